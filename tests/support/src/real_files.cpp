/*
 * Finds real Lotus files for tests under two roots, the repository's test data and a corpus
 * folder, both fixed when the tests are built. A file or folder that is not there gives an empty
 * result instead of an error, and a test can then word its skip message with
 * MissingRealLotusFiles.
 */
#include "sheetmill_fixtures/real_files.h"

#include <algorithm>
#include <map>

namespace fixtures {
namespace {

namespace fs = std::filesystem;

// The repository's copy comes first, so that a file in both is read from the repository.
std::vector<fs::path> LotusRoots() {
  return {fs::path(SHEETMILL_TEST_DATA_DIR) / "lotus", fs::path(SHEETMILL_CORPUS_DIR) / "lotus"};
}

}  // namespace

fs::path RealLotusFile(const std::string& relative) {
  // With an error_code, is_regular_file returns false for an absent root where the other overload
  // could throw.
  std::error_code error;
  for (const fs::path& root : LotusRoots())
    if (fs::is_regular_file(root / relative, error)) return root / relative;
  return {};
}

std::vector<fs::path> RealLotusFiles(std::initializer_list<const char*> folders) {
  std::vector<fs::path> files;
  for (const char* folder : folders) {
    // The map sorts by file name, so the result does not depend on directory order, and emplace
    // keeps the first path stored under a name, which is the repository's.
    std::map<std::string, fs::path> byName;
    for (const fs::path& root : LotusRoots()) {
      std::error_code error;
      // A folder that cannot be opened sets error, and the loop ends before its first entry.
      for (fs::directory_iterator entry(root / folder, error), end; !error && entry != end;
           entry.increment(error))
        if (entry->is_regular_file()) byName.emplace(entry->path().filename().string(), entry->path());
    }
    for (auto& [name, path] : byName) files.push_back(std::move(path));
  }
  return files;
}

std::string MissingRealLotusFiles(const std::vector<std::string>& relatives) {
  std::string names;
  for (const std::string& relative : relatives)
    names += (names.empty() ? "" : ", ") + relative;
  return "not checked: " + names +
         " (files whose licences are not stated stay out of the repository; they are read from " +
         (fs::path(SHEETMILL_CORPUS_DIR) / "lotus").string() + " when that folder is there)";
}

}  // namespace fixtures
