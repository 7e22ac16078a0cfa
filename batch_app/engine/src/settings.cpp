/*
 * Reads and writes the program's INI settings. ProfileFile does the file work: a read loads the
 * file afresh and falls back to the given default, and a write loads it, changes the named values
 * and replaces the whole file, so other values survive. ProgramSettings and StartDirectorySettings
 * add sections, keys, ranges and defaults on top. Writes return false on failure, while a failed
 * read looks the same as a missing value.
 */
#include "sheetmill/engine/settings.h"

// UTF-8 throughout, no wide forms; the template bodies are instantiated here.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <mutex>
#include <system_error>

#include "sheetmill/engine/text.h"

namespace sheetmill {
namespace {

namespace fs = std::filesystem;

// Settings are written from the user-interface thread and, at the end of a run, from the
// conversion thread: one write at a time, so that neither undoes the other's change.
std::mutex& WriteLock() {
  static std::mutex lock;
  return lock;
}

// A settings file is a few hundred bytes; anything that is not a regular file, or far too big
// to be one, reads as empty instead of being loaded whole into memory.
constexpr std::uintmax_t kSettingsFileMax = 1 << 20;

bool Load(const fs::path& path, CSimpleIniA& ini) {
  ini.SetUnicode(true);
  std::error_code error;
  // The type is checked without opening the file, so a pipe cannot block the load. A file of
  // exactly 1048576 bytes still loads.
  if (!fs::is_regular_file(path, error) || fs::file_size(path, error) > kSettingsFileMax || error) {
    return false;
  }
  return ini.LoadFile(path.c_str()) == SI_OK;
}

// The new content goes to a file of its own in the same folder, then takes the old one's name.
bool SaveWhole(const fs::path& path, const CSimpleIniA& ini) {
  static std::atomic<unsigned> counter{0};
  fs::path temporary = path;
  // Process id and counter, as in ".new-4711-0", keep two saves at the same time from sharing a
  // temporary file.
  temporary += ".new-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  std::string content;
  if (ini.Save(content) != SI_OK) return false;
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) return false;
  bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
  // The data must reach the disk before the rename, or a crash could leave the settings name on an
  // incomplete file. Here and in the next line written stands last, so that flushing and closing
  // happen even after a short write.
  written = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0 && written;
  written = std::fclose(file) == 0 && written;
  std::error_code renameError;
  // The rename replaces the old file in one step, so a reader finds either the old content or the
  // new.
  if (written) fs::rename(temporary, path, renameError);
  bool landed = written && !renameError;
  std::error_code ignored;
  if (!landed) fs::remove(temporary, ignored);
  return landed;
}

std::string TrueOrFalse(bool value) {
  return value ? "True" : "False";
}

}  // namespace

bool ProfileFile::Exists() const {
  std::error_code error;
  return fs::is_regular_file(path_, error);
}

std::string ProfileFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view fallback) const {
  CSimpleIniA ini;
  if (!Load(path_, ini)) return std::string(fallback);
  const char* value = ini.GetValue(std::string(section).c_str(), std::string(key).c_str(), nullptr);
  return value ? std::string(value) : std::string(fallback);
}

long ProfileFile::ReadInt(std::string_view section, std::string_view key, long fallback, long low,
                          long high) const {
  std::string text = ReadString(section, key, "");
  long value = 0;
  // Digits at the front are enough: "12px" reads as 12. A leading space or plus sign gives the
  // fallback.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data()) return fallback;
  // A value out of range gives the fallback, not the nearest limit: for EncodingIndex a stored 9
  // reads as 0, not 8.
  return value < low || value > high ? fallback : value;
}

bool ProfileFile::Write(std::initializer_list<ProfileValue> values) {
  // Held from the load to the rename, because a change another thread saved in between would be
  // lost.
  std::lock_guard lock(WriteLock());
  CSimpleIniA ini;
  if (Exists() && !Load(path_, ini)) return false;  // never replace a file we cannot read
  for (const auto& value : values) {
    ini.SetValue(std::string(value.section).c_str(), std::string(value.key).c_str(),
                 value.value.c_str());
  }
  return SaveWhole(path_, ini);
}

int ProgramSettings::EncodingIndex() const {
  return int(file_.ReadInt("Setting", "pGroupName", 0, 0, 8));
}

int ProgramSettings::LanguageIndex() const {
  return int(file_.ReadInt("Setting", "pDefLangName", 0, 0, 5));
}

int ProgramSettings::DialogEncodingIndex() const {
  // Same key as EncodingIndex with another range and default: a stored 12 is 12 here but 0 there,
  // and with nothing stored this gives 10.
  return int(file_.ReadInt("Setting", "pGroupName", 10, 0, 16));
}

int ProgramSettings::DialogLanguageIndex() const {
  return int(file_.ReadInt("Setting", "pDefLangName", 0, 0, 4));
}

ByteOrderSetting ProgramSettings::ByteOrder() const {
  std::string big = file_.ReadString("Setting", "BigEndian", "0");
  std::string little = file_.ReadString("Setting", "LittleEndian", "0");
  // Big-endian is the default when both are missing or "0". Two stored "False" values do not
  // trigger it and give neither order.
  if (big == "0" && little == "0") big = "True";
  return ByteOrderSetting{big == "True", little == "True"};
}

bool ProgramSettings::AddTime() const {
  // Only the exact text "True" turns it on; "true" or "1" reads as off.
  return file_.ReadString("MoreSet", "AddTime", "") == "True";
}

bool ProgramSettings::LineStatus() const {
  return file_.ReadString("MoreSet", "LineStatus", "") == "True";
}

std::string ProgramSettings::OutputPath() const {
  return file_.ReadString("MainWnd", "FileOutPutPath", "");
}

int ProgramSettings::FolderChoice() const {
  return int(file_.ReadInt("MainWnd", "FolderChoice", -1, 0, 3));
}

bool ProgramSettings::SetOutputChoice(int folderChoice, std::string_view outputPath) {
  // A choice of -1 is stored as 4294967295, which FolderChoice finds out of range and turns back
  // into -1, its value for no valid choice.
  std::string choice = std::to_string(unsigned(folderChoice));
  if (outputPath.empty()) return file_.Write({{"MainWnd", "FolderChoice", choice}});
  return file_.Write({{"MainWnd", "FolderChoice", choice},
                      {"MainWnd", "FileOutPutPath", std::string(outputPath)}});
}

bool ProgramSettings::SetByteOrder(bool bigEndian) {
  return file_.Write({{"Setting", "BigEndian", TrueOrFalse(bigEndian)},
                      {"Setting", "LittleEndian", TrueOrFalse(!bigEndian)}});
}

bool ProgramSettings::SetAddTime(bool on) {
  return file_.Write({{"MoreSet", "AddTime", TrueOrFalse(on)}});
}

bool ProgramSettings::SetLineStatus(bool on) {
  return file_.Write({{"MoreSet", "LineStatus", TrueOrFalse(on)}});
}

bool ProgramSettings::SetListPositions(int encodingIndex, int languageIndex) {
  return file_.Write({{"Setting", "pGroupName", std::to_string(unsigned(encodingIndex))},
                      {"Setting", "pDefLangName", std::to_string(unsigned(languageIndex))}});
}

bool ProgramSettings::SaveOnClose(std::string_view outputPath, int encodingIndex,
                                  int languageIndex) {
  // Without a path nothing is saved, not even the list positions.
  if (outputPath.empty()) return false;
  return file_.Write({{"MainWnd", "FileOutPutPath", std::string(outputPath)},
                      {"Setting", "pGroupName", std::to_string(unsigned(encodingIndex))},
                      {"Setting", "pDefLangName", std::to_string(unsigned(languageIndex))}});
}

ListPositions MainWindowListPositions(const ProgramSettings& settings) {
  // Language 3 and encoding 4 apply only while there is no file; one that exists but lacks the
  // keys gives 0 and 0.
  if (!settings.Exists()) return ListPositions{3, 4};
  return ListPositions{settings.LanguageIndex(), settings.EncodingIndex()};
}

std::string StartDirectorySettings::OutputFolder(const fs::path& desktop) const {
  std::string fallback = desktop.string();
  // Only the fallback gets a closing slash; a stored folder comes back as written.
  if (fallback.empty() || fallback.back() != '/') fallback += '/';
  return file_.ReadString("OutputPath", "FilePath", fallback);
}

std::string StartDirectorySettings::Language() const {
  return file_.ReadString("LanguageVersion", "Language", "NO");
}

int FolderChoiceOf(std::string_view folder, const fs::path& desktop, const fs::path& documents) {
  auto same = [&](const fs::path& known) {
    // Closing slashes do not count, except that a lone "/" is kept. Only the text is compared, so
    // a link that leads to the desktop does not match it.
    std::string a(folder), b = known.string();
    while (a.size() > 1 && a.back() == '/')
      a.pop_back();
    while (b.size() > 1 && b.back() == '/')
      b.pop_back();
    return EqualsIgnoringCase(a, b);
  };
  // The desktop is tested first and wins if both are the same folder; 3 stands for any other
  // folder.
  if (same(desktop)) return 1;
  if (same(documents)) return 2;
  return 3;
}

}  // namespace sheetmill
