# Helpers that give every library, program, test, fuzzer and benchmark of the suite the same shape.

set(SHEETMILL_PC_TEMPLATE "${CMAKE_CURRENT_LIST_DIR}/library.pc.in")

# sheetmill_shared_library(<target> OUTPUT_NAME <name> DESCRIPTION <text>
#                          SOURCES ... [INCLUDE_DIR <public include dir>]
#                          [LINK_PUBLIC ...] [LINK_PRIVATE ...] [PC_REQUIRES <pkg-config names>])
# Builds lib<name>.so into build/lib with hidden symbols (exports are marked in the headers),
# installs it with its public headers and writes a pkg-config file for it.
function(sheetmill_shared_library target)
  cmake_parse_arguments(ARG "" "OUTPUT_NAME;DESCRIPTION;INCLUDE_DIR;PC_REQUIRES"
                        "SOURCES;LINK_PUBLIC;LINK_PRIVATE" ${ARGN})
  add_library(${target} SHARED ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${ARG_OUTPUT_NAME}
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR})
  if(ARG_INCLUDE_DIR)
    target_include_directories(${target} PUBLIC
      $<BUILD_INTERFACE:${ARG_INCLUDE_DIR}>
      $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
    install(DIRECTORY ${ARG_INCLUDE_DIR}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  endif()
  target_link_libraries(${target} PUBLIC ${ARG_LINK_PUBLIC} PRIVATE ${ARG_LINK_PRIVATE})
  install(TARGETS ${target} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

  set(PC_NAME ${ARG_OUTPUT_NAME})
  set(PC_DESCRIPTION "${ARG_DESCRIPTION}")
  set(PC_REQUIRES "${ARG_PC_REQUIRES}")
  file(RELATIVE_PATH PC_PREFIX_FROM_PCDIR "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
  configure_file(${SHEETMILL_PC_TEMPLATE} "${CMAKE_BINARY_DIR}/pkgconfig/${ARG_OUTPUT_NAME}.pc" @ONLY)
  install(FILES "${CMAKE_BINARY_DIR}/pkgconfig/${ARG_OUTPUT_NAME}.pc"
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()

# sheetmill_program(<target> FOLDER <folder> SOURCES ... [LINK ...]): an executable in
# build/<folder>, the shape every test, fuzz and benchmark program shares.
function(sheetmill_program target)
  cmake_parse_arguments(ARG "" "FOLDER" "SOURCES;LINK" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LINK})
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/${ARG_FOLDER}")
endfunction()

# sheetmill_test(<target> SOURCES ... [LINK ...] [WORKING_DIRECTORY <dir>])
# A GoogleTest program in build/tests, registered with CTest test by test.
function(sheetmill_test target)
  if(NOT SHEETMILL_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "WORKING_DIRECTORY" "SOURCES;LINK" ${ARGN})
  sheetmill_program(${target} FOLDER tests SOURCES ${ARG_SOURCES}
                    LINK ${ARG_LINK} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    SHEETMILL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    SHEETMILL_TEST_DATA_DIR="${SHEETMILL_TEST_DATA_DIR}")
  if(NOT ARG_WORKING_DIRECTORY)
    set(ARG_WORKING_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  endif()
  # Each test is named after its program too, so that `ctest -R windowkit` picks one library's.
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       TEST_PREFIX "${target}."
                       WORKING_DIRECTORY ${ARG_WORKING_DIRECTORY})
endfunction()

# sheetmill_fuzzer(<target> SOURCES ... [LINK ...]): a libFuzzer program in build-fuzz/fuzz.
function(sheetmill_fuzzer target)
  if(SHEETMILL_FUZZ)
    sheetmill_program(${target} FOLDER fuzz ${ARGN})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  endif()
endfunction()

# sheetmill_test_uses_filters(<target>): the test converts real files, and the dispatcher loads
# the filter libraries at run time, so they are built before it.
function(sheetmill_test_uses_filters target)
  foreach(filter IN ITEMS ledgerline gridquill tallyleaf)
    if(TARGET ${filter})
      add_dependencies(${target} ${filter})
    endif()
  endforeach()
endfunction()

# sheetmill_benchmark(<target> SOURCES ... [LINK ...]): a Google Benchmark program in build/bench.
function(sheetmill_benchmark target)
  if(SHEETMILL_BENCH)
    find_package(benchmark REQUIRED)
    sheetmill_program(${target} FOLDER bench ${ARGN})
    target_link_libraries(${target} PRIVATE benchmark::benchmark)
  endif()
endfunction()

# sheetmill_filter_library(<name> DESCRIPTION <text> SOURCES ... [TESTS ...] [TEST_SUPPORT ...])
# A Lotus filter with everything around it, all named after it. Its engine (the SOURCES, from
# the folder's src/) is the static library <name>_core, so that tests can drive its pieces;
# lib<name>.so is src/exports.cpp over it and exports only the six filter functions, none of
# the symbols of the static pieces inside it. Beside it:
#   <name>_test_support  the TEST_SUPPORT sources (helpers of the filter's own tests, from tests/)
#                        over the shared fixtures, with tests/ on the include path
#   <name>_tests         the TESTS
#   <name>_fuzzer        fuzz/<name>_fuzzer.cpp over the shared fuzz driver
#   <name>_bench         bench/<name>_bench.cpp over the shared benchmark loop
function(sheetmill_filter_library name)
  cmake_parse_arguments(ARG "" "DESCRIPTION" "SOURCES;TESTS;TEST_SUPPORT" ${ARGN})
  add_library(${name}_core STATIC ${ARG_SOURCES})
  set_target_properties(${name}_core PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    POSITION_INDEPENDENT_CODE ON)
  target_include_directories(${name}_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name}_core PUBLIC
    sheetmill::filter_api sheetmill::commbase sheetmill::hostlayer sheetmill::lotus_common)
  sheetmill_shared_library(${name}
    OUTPUT_NAME ${name}
    DESCRIPTION "${ARG_DESCRIPTION}"
    SOURCES src/exports.cpp
    LINK_PUBLIC sheetmill::filter_api
    LINK_PRIVATE ${name}_core)
  add_library(sheetmill::${name} ALIAS ${name})
  target_link_options(${name} PRIVATE "LINKER:--exclude-libs,ALL")

  sheetmill_fuzzer(${name}_fuzzer SOURCES fuzz/${name}_fuzzer.cpp
                   LINK ${name} sheetmill_filter_fuzz_driver)
  if(NOT SHEETMILL_TESTS)
    return()
  endif()
  if(ARG_TEST_SUPPORT)
    add_library(${name}_test_support STATIC ${ARG_TEST_SUPPORT})
    set(scope PUBLIC)
  else()
    add_library(${name}_test_support INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name}_test_support ${scope} ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_link_libraries(${name}_test_support ${scope}
    ${name} sheetmill::fixtures sheetmill::filter_api sheetmill::commbase sheetmill::hostlayer)
  sheetmill_test(${name}_tests SOURCES ${ARG_TESTS} LINK ${name}_test_support ${name}_core)
  sheetmill_benchmark(${name}_bench SOURCES bench/${name}_bench.cpp
                      LINK ${name}_test_support sheetmill_filter_bench)
endfunction()
