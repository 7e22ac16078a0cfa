// The two "setting.ini" files: the program's own beside the executable, and the one in the
// folder the program was started from (one file when the folders are the same). Every read
// looks at the file as it is now; every write lands at once and whole: the new file is written
// beside the old one and renamed over it, so that a crash never leaves half a settings file.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace sheetmill {

inline constexpr std::string_view kSettingsFileName = "setting.ini";

struct ProfileValue {
  std::string_view section;
  std::string_view key;
  std::string value;
};

// One profile file: sections of keys, compared without regard to case.
class ProfileFile {
 public:
  explicit ProfileFile(std::filesystem::path path) : path_(std::move(path)) {}

  const std::filesystem::path& path() const { return path_; }
  bool Exists() const;
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view fallback) const;
  // The key's number, or the fallback when it is missing, not a number or outside the range.
  long ReadInt(std::string_view section, std::string_view key, long fallback, long low,
               long high) const;
  // Writes all values in one go; creates the file when it is missing. False when the new
  // file could not be put in place (the old one then stays as it was).
  bool Write(std::initializer_list<ProfileValue> values);

 private:
  std::filesystem::path path_;
};

struct ByteOrderSetting {
  bool bigEndian = true;  // "BigEndian" reads "True"
  bool littleEndian = false;
};

// The program's own settings file.
class ProgramSettings {
 public:
  explicit ProgramSettings(const std::filesystem::path& programFolder)
      : file_(programFolder / kSettingsFileName) {}

  bool Exists() const { return file_.Exists(); }
  int EncodingIndex() const;  // [Setting] pGroupName, 0..8, else 0
  int LanguageIndex() const;  // [Setting] pDefLangName, 0..5, else 0
  // The encoding dialog's own ranges: pGroupName 0..16 else 10, pDefLangName 0..4 else 0;
  // 10 and 0 without the file.
  int DialogEncodingIndex() const;
  int DialogLanguageIndex() const;
  ByteOrderSetting ByteOrder() const;
  bool AddTime() const;            // [MoreSet] AddTime is "True"
  bool LineStatus() const;         // [MoreSet] LineStatus is "True"
  std::string OutputPath() const;  // [MainWnd] FileOutPutPath
  int FolderChoice() const;        // [MainWnd] FolderChoice, 0..3; -1 when missing

  bool SetByteOrder(bool bigEndian);  // both keys at once
  bool SetAddTime(bool on);
  bool SetLineStatus(bool on);
  bool SetListPositions(int encodingIndex, int languageIndex);
  // The folder choice, and the folder itself unless it is empty (the same-folder choice and a
  // folder not yet chosen have none to keep).
  bool SetOutputChoice(int folderChoice, std::string_view outputPath);
  // What the close button keeps when the output folder field is not empty.
  bool SaveOnClose(std::string_view outputPath, int encodingIndex, int languageIndex);

  ProfileFile& file() { return file_; }

 private:
  ProfileFile file_;
};

// Where the main window's language and encoding lists start: Japanese and "Shift_JIS" (3 and 4)
// without a program settings file, else the stored positions.
struct ListPositions {
  int languageIndex;
  int encodingIndex;
};
ListPositions MainWindowListPositions(const ProgramSettings& settings);

// The settings file of the folder the program was started from.
class StartDirectorySettings {
 public:
  explicit StartDirectorySettings(const std::filesystem::path& startFolder)
      : file_(startFolder / kSettingsFileName) {}

  // [OutputPath] FilePath, or the Desktop folder ending with "/" when missing.
  std::string OutputFolder(const std::filesystem::path& desktop) const;
  // [LanguageVersion] Language, "NO" when missing.
  std::string Language() const;

  ProfileFile& file() { return file_; }

 private:
  ProfileFile file_;
};

// The folder choice a stored output folder selects: 1 the Desktop, 2 Documents, 3 any other
// (compared without regard to case).
int FolderChoiceOf(std::string_view folder, const std::filesystem::path& desktop,
                   const std::filesystem::path& documents);

}  // namespace sheetmill
