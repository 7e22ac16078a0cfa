/*
 * Reads and writes whole files for the tests and parses simple CSV tables, with the corpus folder
 * fixed at build time by a macro. The functions share no state, and each stream closes when its
 * function returns. A file that cannot be opened raises std::runtime_error with its path, so a
 * missing fixture is not mistaken for empty data.
 */
#include "support/corpus.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace pixelsieve::testing {

std::filesystem::path CorpusDir() {
  return SHEETMILL_TEST_DATA_DIR;
}

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot open " + path.string());
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // One check covers both steps: if the open failed, the write does nothing and the stream is
  // still in its failed state.
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

std::vector<std::map<std::string, std::string>> ReadCsv(const std::filesystem::path& path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot open " + path.string());
  const auto split = [](const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    for (std::string field; std::getline(stream, field, ',');)
      fields.push_back(field);
    // std::getline yields no field after a final comma, so "a,b," would give two fields; this adds
    // the empty third.
    if (!line.empty() && line.back() == ',') fields.emplace_back();
    return fields;
  };
  std::string line;
  std::getline(file, line);
  const std::vector<std::string> names = split(line);
  std::vector<std::map<std::string, std::string>> rows;
  while (std::getline(file, line)) {
    if (line.empty()) continue;
    const std::vector<std::string> fields = split(line);
    std::map<std::string, std::string> row;
    // A short row simply lacks the keys of its missing columns, and fields beyond the header are
    // dropped.
    for (std::size_t i = 0; i < names.size() && i < fields.size(); ++i)
      row[names[i]] = fields[i];
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace pixelsieve::testing
