# What the desktop program needs beside itself: the skins (one archive per language and the
# English skin folder as the fall-back), the user manuals, and for installed copies the desktop
# entry and the icon.
#
#   sheetmill_add_skins(TARGET <program> SOURCE_DIR <skins folder>)
#   sheetmill_add_manuals(TARGET <program> SOURCE_DIR <manuals folder>)
#   sheetmill_install_desktop_entry(SOURCE_DIR <folder of sheetmill.desktop and the icons>)
#
# The files are made at build time in the program's output folder (build/bin) and installed
# beside the installed program.

include_guard(GLOBAL)
include(GNUInstallDirs)

set(SHEETMILL_SKIN_LANGUAGES en jp cn)

# The folder the program is built into.
function(_sheetmill_program_dir out)
  if(CMAKE_RUNTIME_OUTPUT_DIRECTORY)
    set(${out} "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_CURRENT_BINARY_DIR}" PARENT_SCOPE)
  endif()
endfunction()

# Packs <SOURCE_DIR>/<language>/ into "VantorSkin+icon_<language>.zip" (the files at the
# archive's root) for en, jp and cn, and copies the English skin to the "skin" folder.
function(sheetmill_add_skins)
  cmake_parse_arguments(ARG "" "TARGET;SOURCE_DIR" "" ${ARGN})
  if(NOT ARG_TARGET OR NOT ARG_SOURCE_DIR)
    message(FATAL_ERROR "sheetmill_add_skins: TARGET and SOURCE_DIR are required")
  endif()
  _sheetmill_program_dir(program_dir)
  set(made)

  foreach(language IN LISTS SHEETMILL_SKIN_LANGUAGES)
    set(folder "${ARG_SOURCE_DIR}/${language}")
    file(GLOB names CONFIGURE_DEPENDS RELATIVE "${folder}" "${folder}/*.xml" "${folder}/*.qss")
    if(NOT names)
      message(FATAL_ERROR "sheetmill_add_skins: no skin files in ${folder}")
    endif()
    list(SORT names)
    list(TRANSFORM names PREPEND "${folder}/" OUTPUT_VARIABLE paths)
    set(archive "${program_dir}/VantorSkin+icon_${language}.zip")
    add_custom_command(
      OUTPUT "${archive}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${program_dir}"
      COMMAND "${CMAKE_COMMAND}" -E rm -f "${archive}"
      COMMAND "${CMAKE_COMMAND}" -E tar cf "${archive}" --format=zip -- ${names}
      WORKING_DIRECTORY "${folder}"
      DEPENDS ${paths}
      COMMENT "Packing the skin archive VantorSkin+icon_${language}.zip"
      VERBATIM)
    list(APPEND made "${archive}")
    install(FILES "${archive}" DESTINATION "${CMAKE_INSTALL_BINDIR}")

    if(language STREQUAL "en")
      foreach(name IN LISTS names)
        add_custom_command(
          OUTPUT "${program_dir}/skin/${name}"
          COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${folder}/${name}"
                  "${program_dir}/skin/${name}"
          DEPENDS "${folder}/${name}"
          VERBATIM)
        list(APPEND made "${program_dir}/skin/${name}")
      endforeach()
      install(FILES ${paths} DESTINATION "${CMAKE_INSTALL_BINDIR}/skin")
    endif()
  endforeach()

  add_custom_target(${ARG_TARGET}_skins ALL DEPENDS ${made})
  add_dependencies(${ARG_TARGET} ${ARG_TARGET}_skins)
endfunction()

# Turns <SOURCE_DIR>/manual.<language>.md into "doc/Sheetmill.<language>.doc" (a rich-text
# document every word processor opens) with <SOURCE_DIR>/md_to_rtf.py.
function(sheetmill_add_manuals)
  cmake_parse_arguments(ARG "" "TARGET;SOURCE_DIR" "" ${ARGN})
  if(NOT ARG_TARGET OR NOT ARG_SOURCE_DIR)
    message(FATAL_ERROR "sheetmill_add_manuals: TARGET and SOURCE_DIR are required")
  endif()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  _sheetmill_program_dir(program_dir)
  set(converter "${ARG_SOURCE_DIR}/md_to_rtf.py")
  set(made)

  foreach(language IN LISTS SHEETMILL_SKIN_LANGUAGES)
    set(manual "${ARG_SOURCE_DIR}/manual.${language}.md")
    set(document "${program_dir}/doc/Sheetmill.${language}.doc")
    add_custom_command(
      OUTPUT "${document}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${program_dir}/doc"
      COMMAND Python3::Interpreter "${converter}" "${manual}" "${document}"
      DEPENDS "${manual}" "${converter}"
      COMMENT "Writing the user manual Sheetmill.${language}.doc"
      VERBATIM)
    list(APPEND made "${document}")
  endforeach()

  add_custom_target(${ARG_TARGET}_manuals ALL DEPENDS ${made})
  add_dependencies(${ARG_TARGET} ${ARG_TARGET}_manuals)
  install(FILES ${made} DESTINATION "${CMAKE_INSTALL_BINDIR}/doc")
endfunction()

# Installs sheetmill.desktop into the applications folder and the icon (sheetmill.svg, and
# sheetmill.png at 256 x 256 when present) into the hicolor icon theme.
function(sheetmill_install_desktop_entry)
  cmake_parse_arguments(ARG "" "SOURCE_DIR" "" ${ARGN})
  if(NOT ARG_SOURCE_DIR)
    message(FATAL_ERROR "sheetmill_install_desktop_entry: SOURCE_DIR is required")
  endif()
  install(FILES "${ARG_SOURCE_DIR}/sheetmill.desktop"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
  install(FILES "${ARG_SOURCE_DIR}/sheetmill.svg"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
  if(EXISTS "${ARG_SOURCE_DIR}/sheetmill.png")
    install(FILES "${ARG_SOURCE_DIR}/sheetmill.png"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps")
  endif()
endfunction()
