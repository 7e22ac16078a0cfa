/*
 * Builds a filter library's path from the folder its own module was loaded from, opens the library
 * and turns its exported names into typed function pointers. One platform block supplies the
 * helpers that differ, so the rest is written once. Load does this work for one library;
 * LoadFilter runs it once per static slot and afterwards answers from what was kept, failures
 * included.
 */
#include "filter_loader.h"

#include <filesystem>
#include <mutex>
#include <string>

#include "sheetmill/status.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace filtergate {
namespace {

namespace fs = std::filesystem;

#if defined(_WIN32)
using Handle = HMODULE;
constexpr const char* kPrefix = "";
constexpr const char* kSuffix = ".dll";
Handle OpenLibrary(const fs::path& path) {
  return LoadLibraryW(path.c_str());
}
void* FindSymbol(Handle library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(library, name));
}
fs::path OwnFolder() {
  HMODULE self = nullptr;
  // Looking the module up by an address inside it finds the library holding this code rather than
  // the program that loaded it. The reference count is left alone, so no FreeLibrary is owed.
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&OwnFolder), &self);
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(self, path, MAX_PATH);
  return fs::path(path).parent_path();
}
#else
using Handle = void*;
constexpr const char* kPrefix = "lib";
constexpr const char* kSuffix = ".so";
Handle OpenLibrary(const fs::path& path) {
  // RTLD_NOW makes unresolved symbols fail here, as a load error, instead of at a later call.
  // RTLD_LOCAL keeps one filter's symbols from serving libraries loaded after it.
  return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}
void* FindSymbol(Handle library, const char* name) {
  return dlsym(library, name);
}
fs::path OwnFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&OwnFolder), &info) == 0 || !info.dli_fname) return {};
  return fs::path(info.dli_fname).parent_path();
}
#endif

const char* LibraryName(FilterLibrary filter) {
  return filter == FilterLibrary::kLedgerline ? "ledgerline" : "gridquill";
}

// The cast is unchecked: a symbol lookup knows only the name, so Function must match the signature
// the library was built with. A missing name leaves the pointer null.
template <typename Function>
bool Bind(Handle library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(FindSymbol(library, name));
  return function != nullptr;
}

struct LoadedFilter {
  // Starts as a failure so that Load can return early when the library does not open.
  int status = sheetmill::kStatusDllLoadFailed;
  FilterExports exports;
};

LoadedFilter Load(FilterLibrary filter) {
  LoadedFilter loaded;
  // On Linux, for example, "lib" + "ledgerline" + ".so" gives libledgerline.so.
  fs::path path = OwnFolder() / (std::string(kPrefix) + LibraryName(filter) + kSuffix);
  Handle library = OpenLibrary(path);
  if (!library) return loaded;  // kept loaded for the life of the process once it opens
  FilterExports& e = loaded.exports;
  // Binding stops at the first missing name, leaving the later pointers null.
  bool complete = Bind(library, sheetmill::kExportGetText, e.getText) &&
                  Bind(library, sheetmill::kExportGetPageText, e.getPageText) &&
                  Bind(library, sheetmill::kExportGetTextStream, e.getTextStream) &&
                  Bind(library, sheetmill::kExportGetPageTextStream, e.getPageTextStream) &&
                  Bind(library, sheetmill::kExportGetProperty, e.getProperty);
  // Bound outside the chain, so its absence does not change the status.
  Bind(library, sheetmill::kExportGetCells, e.getCells);
  loaded.status = complete ? sheetmill::kStatusOk : sheetmill::kStatusDllFuncNotFound;
  return loaded;
}

}  // namespace

int LoadFilter(FilterLibrary filter, FilterExports& exports) {
  static std::once_flag onceLedgerline, onceGridquill;
  static LoadedFilter ledgerline, gridquill;
  bool isLedgerline = filter == FilterLibrary::kLedgerline;
  // Concurrent first callers wait here until one of them has finished loading, so the slot can be
  // read below without a lock. A library added after a failed load is not noticed until the
  // process restarts.
  std::call_once(isLedgerline ? onceLedgerline : onceGridquill,
                 [&] { (isLedgerline ? ledgerline : gridquill) = Load(filter); });
  const LoadedFilter& loaded = isLedgerline ? ledgerline : gridquill;
  // Copied even after a failure, when pointers may be null, so callers must check the status
  // first.
  exports = loaded.exports;
  return loaded.status;
}

}  // namespace filtergate
