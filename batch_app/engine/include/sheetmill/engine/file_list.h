// The queue of Lotus files to convert, in display order. Adding threads append to it while the
// user-interface thread reads rows and the conversion thread sets states, so every operation
// takes the list's lock: a reader never sees the table while it grows.
#pragma once

#include <array>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "sheetmill/engine/messages.h"

namespace sheetmill {

enum class Encryption { kUnencrypted, kDecrypted, kEncrypted };
enum class EntryState { kWaitingConversion, kConverting, kSuccess, kEmpty, kSkipped, kFailed };

struct FileEntry {
  std::u16string name;    // file name with extension, no folder
  std::u16string folder;  // as the add path produced it (with or without the final "/")
  Encryption encryption = Encryption::kUnencrypted;
  std::u16string password;
  EntryState state = EntryState::kWaitingConversion;
  CatalogueText reason;  // why the last run failed the entry; empty otherwise
};

// The list view's columns.
enum class Column : int { kName = 0, kEncryption = 1, kState = 2, kFolder = 3 };
inline constexpr size_t kColumnCount = 4;
inline constexpr size_t kColumnTextMax = 259;

// Told of every appended row; the window hands the new row to its own thread from here.
class FileListObserver {
 public:
  virtual ~FileListObserver() = default;
  virtual void RowAppended(size_t row) = 0;
};

class FileList {
 public:
  // Appends unless an entry with the same folder and name text (exactly) is listed; a
  // duplicate is dropped without a word. Returns whether the entry was appended.
  bool AddEntry(FileEntry entry);
  bool Contains(std::u16string_view folder, std::u16string_view name) const;

  size_t Count() const;
  std::optional<FileEntry> Entry(size_t row) const;
  // The text of a cell, in the current language for the encryption and state columns.
  std::u16string Text(size_t row, Column column) const;
  // Folder, a "/" unless the folder ends with one, and name.
  std::u16string SourcePath(size_t row) const;

  // The reason says why a failed entry failed; other states clear it.
  void SetState(size_t row, EntryState state, CatalogueText reason = {});
  void ResetStates();  // every entry back to "Waiting conversion", without a reason

  bool Remove(size_t row);  // false for a row outside the table
  void RemoveAll();
  // Moves the entry one place; false (and nothing changes) at the ends or outside the table.
  bool MoveUp(size_t row);
  bool MoveDown(size_t row);
  // Each click on a column toggles its direction: first descending, then ascending.
  void SortByColumn(Column column);
  bool SortsDescending(Column column) const;
  // Every column back to its first direction (a fresh window starts unsorted).
  void ResetSortOrder();

  void SetObserver(FileListObserver* observer);

 private:
  static std::u16string KeyOf(std::u16string_view folder, std::u16string_view name);

  mutable std::mutex mutex_;
  std::vector<FileEntry> entries_;
  // Folder and name of every entry: the duplicate test of a folder of thousands of files must
  // not walk the whole list for each one.
  std::unordered_set<std::u16string> keys_;
  std::array<bool, kColumnCount> descending_{};
  FileListObserver* observer_ = nullptr;
};

// The shown texts of the entry fields that the program keeps as states.
std::u16string EncryptionText(Encryption encryption);
std::u16string StateText(EntryState state);

}  // namespace sheetmill
