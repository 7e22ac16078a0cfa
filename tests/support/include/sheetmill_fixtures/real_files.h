// Real Lotus files written by other programs. Those whose licences allow it travel with the
// repository (tests/data/lotus); the others stay in the wider collection beside the checkout
// (SHEETMILL_CORPUS_DIR), which a clone elsewhere does not have. Tests ask for a file by its
// place in either (for example "wk4/sheetjs-CRLFR9.WK4") and never care which one holds it.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace fixtures {

// The file, from the repository when it is there, else from the wider collection; an empty
// path when neither has it.
std::filesystem::path RealLotusFile(const std::string& relative);

// Every file of the given format folders ("wk4", "123", ...) from both places, each name once,
// sorted by name within each folder.
std::vector<std::filesystem::path> RealLotusFiles(std::initializer_list<const char*> folders);

// The skip message of a test that needs files only the wider collection holds, naming them.
std::string MissingRealLotusFiles(const std::vector<std::string>& relatives);

}  // namespace fixtures
