// Access to the shared corpus of real files and small file helpers for the tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace pixelsieve::testing {

// The folder of real files that travels with the repository (tests/data).
std::filesystem::path CorpusDir();

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// A CSV file with a header line, as rows of column name -> value. Values hold no commas.
std::vector<std::map<std::string, std::string>> ReadCsv(const std::filesystem::path& path);

// Lowercase hex SHA-256 of the bytes.
std::string Sha256Hex(const std::uint8_t* data, std::size_t length);

}  // namespace pixelsieve::testing
