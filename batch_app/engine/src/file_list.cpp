/*
 * Holds the files to convert, with a state and a reason for each, and supplies the column texts
 * and the sorting. entries_ keeps the rows in list order, while keys_ holds one folder-and-name
 * key per row to refuse duplicates, so adding and removing must change both. The public methods
 * lock mutex_ and hand back copies, so no caller keeps a reference into the list. A row number is
 * only a position: after a removal, a move or a sort it can mean another file.
 */
#include "sheetmill/engine/file_list.h"

#include <algorithm>

#include "sheetmill/engine/messages.h"
#include "sheetmill/engine/text.h"

namespace sheetmill {
namespace {

// Letter case folded for ordering: names that differ only in case sort together, and their
// tie is then broken by the other column.
int CompareFolded(std::u16string_view left, std::u16string_view right) {
  // Only A to Z are folded, by adding 32; other letters compare by their UTF-16 units. If one text
  // is the start of the other, the shorter comes first.
  size_t count = std::min(left.size(), right.size());
  for (size_t i = 0; i < count; ++i) {
    char16_t a = (left[i] >= u'A' && left[i] <= u'Z') ? char16_t(left[i] + 32) : left[i];
    char16_t b = (right[i] >= u'A' && right[i] <= u'Z') ? char16_t(right[i] + 32) : right[i];
    if (a != b) return a < b ? -1 : 1;
  }
  return left.size() == right.size() ? 0 : (left.size() < right.size() ? -1 : 1);
}

// Folded first, then exact, so that the order is total and never contradicts itself.
int CompareText(std::u16string_view left, std::u16string_view right) {
  int folded = CompareFolded(left, right);
  return folded != 0 ? folded : left.compare(right);
}

std::u16string ColumnText(const FileEntry& entry, Column column) {
  switch (column) {
    case Column::kName:
      return entry.name;
    case Column::kEncryption:
      return EncryptionText(entry.encryption);
    case Column::kState:
      return StateText(entry.state);
    case Column::kFolder:
      return entry.folder;
  }
  return {};
}

// The primary key in the chosen direction; ties go to the other keys, always ascending.
bool Precedes(const FileEntry& a, const FileEntry& b, Column column, bool descending) {
  auto primary = [&](int order) { return descending ? order > 0 : order < 0; };
  int order = 0;
  if (column == Column::kName || column == Column::kFolder) {
    order = CompareFolded(ColumnText(a, column), ColumnText(b, column));
  } else {
    // These two columns are ordered by their translated text, so the order of the rows depends on
    // the message language.
    order = ColumnText(a, column).compare(ColumnText(b, column));
  }
  if (order != 0) return primary(order);
  if (column == Column::kFolder) {
    if (int byName = CompareText(a.name, b.name)) return byName < 0;
  } else if (column != Column::kName) {
    if (int byName = CompareFolded(a.name, b.name)) return byName < 0;
  }
  if (int byFolder = CompareText(a.folder, b.folder)) return byFolder < 0;
  // Reached when the folders are equal and the names differ at most in letter case. Unlike the
  // tie-breaks above, this one follows the chosen direction: "a.wk4" comes after "A.wk4" ascending
  // and before it descending.
  if (int byName = a.name.compare(b.name)) return primary(byName);
  return false;
}

}  // namespace

std::u16string EncryptionText(Encryption encryption) {
  switch (encryption) {
    case Encryption::kUnencrypted:
      return LoadMessage(MessageId::kUnencrypted);
    case Encryption::kDecrypted:
      return LoadMessage(MessageId::kDecrypted);
    case Encryption::kEncrypted:
      return LoadMessage(MessageId::kEncrypted);
  }
  return {};
}

std::u16string StateText(EntryState state) {
  switch (state) {
    case EntryState::kWaitingConversion:
      return LoadMessage(MessageId::kWaitingConversion);
    case EntryState::kConverting:
      return LoadMessage(MessageId::kConverting);
    case EntryState::kSuccess:
      return LoadMessage(MessageId::kSuccess);
    case EntryState::kEmpty:
      return LoadMessage(MessageId::kEmptyState);
    case EntryState::kSkipped:
      return LoadMessage(MessageId::kSkippedState);
    case EntryState::kFailed:
      return LoadMessage(MessageId::kFailed);
  }
  return {};
}

// A NUL cannot be part of a path, so it keeps folder and name apart.
std::u16string FileList::KeyOf(std::u16string_view folder, std::u16string_view name) {
  // Without the separator, folder "/ab" with name "c" and folder "/a" with name "bc" would share
  // the key "/abc". Letter case is kept, so names that differ in case are different files.
  std::u16string key(folder);
  key += u'\0';
  key += name;
  return key;
}

bool FileList::AddEntry(FileEntry entry) {
  size_t row = 0;
  FileListObserver* observer = nullptr;
  {
    std::lock_guard lock(mutex_);
    // The insert tests and claims the key in one step; a duplicate leaves the list as it was.
    if (!keys_.insert(KeyOf(entry.folder, entry.name)).second) return false;
    entry.state = EntryState::kWaitingConversion;
    entries_.push_back(std::move(entry));
    row = entries_.size() - 1;
    observer = observer_;
  }
  // Called with the lock released, so the observer can read the list from RowAppended without
  // deadlocking on mutex_.
  if (observer) observer->RowAppended(row);
  return true;
}

bool FileList::Contains(std::u16string_view folder, std::u16string_view name) const {
  std::lock_guard lock(mutex_);
  return keys_.contains(KeyOf(folder, name));
}

size_t FileList::Count() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

std::optional<FileEntry> FileList::Entry(size_t row) const {
  std::lock_guard lock(mutex_);
  if (row >= entries_.size()) return std::nullopt;
  return entries_[row];
}

std::u16string FileList::Text(size_t row, Column column) const {
  std::lock_guard lock(mutex_);
  if (row >= entries_.size()) return {};
  std::u16string text = ColumnText(entries_[row], column);
  if (text.size() > kColumnTextMax) text.resize(kColumnTextMax);
  return text;
}

std::u16string FileList::SourcePath(size_t row) const {
  std::lock_guard lock(mutex_);
  if (row >= entries_.size()) return {};
  const FileEntry& entry = entries_[row];
  std::u16string path = entry.folder;
  // The slash is added only where it is missing: "/data" gives "/data/a.wk4", "/" gives "/a.wk4",
  // and an empty folder leaves the bare name.
  if (!path.empty() && path.back() != u'/') path += u'/';
  return path + entry.name;
}

void FileList::SetState(size_t row, EntryState state, CatalogueText reason) {
  std::lock_guard lock(mutex_);
  if (row >= entries_.size()) return;
  entries_[row].state = state;
  entries_[row].reason = std::move(reason);
}

void FileList::ResetStates() {
  std::lock_guard lock(mutex_);
  for (auto& entry : entries_) {
    entry.state = EntryState::kWaitingConversion;
    entry.reason = {};
  }
}

bool FileList::Remove(size_t row) {
  std::lock_guard lock(mutex_);
  if (row >= entries_.size()) return false;
  // The key goes first because it is built from the entry about to be erased. Left behind, it
  // would make AddEntry refuse the file from then on.
  keys_.erase(KeyOf(entries_[row].folder, entries_[row].name));
  entries_.erase(entries_.begin() + std::ptrdiff_t(row));
  return true;
}

void FileList::RemoveAll() {
  std::lock_guard lock(mutex_);
  entries_.clear();
  keys_.clear();
}

bool FileList::MoveUp(size_t row) {
  std::lock_guard lock(mutex_);
  // Row 0 is refused before row - 1 is formed, which would wrap round. keys_ holds no positions,
  // so a swap leaves it valid.
  if (row < 1 || row >= entries_.size()) return false;
  std::swap(entries_[row - 1], entries_[row]);
  return true;
}

bool FileList::MoveDown(size_t row) {
  std::lock_guard lock(mutex_);
  if (row + 1 >= entries_.size()) return false;
  std::swap(entries_[row], entries_[row + 1]);
  return true;
}

void FileList::SortByColumn(Column column) {
  std::lock_guard lock(mutex_);
  bool& descending = descending_[size_t(column)];
  // The direction flips before the sort, and even when there are too few rows to sort. After
  // ResetSortOrder the first sort by a column is therefore descending and the second ascending.
  descending = !descending;
  if (entries_.size() < 2) return;
  std::sort(entries_.begin(), entries_.end(), [&](const FileEntry& a, const FileEntry& b) {
    return Precedes(a, b, column, descending);
  });
}

bool FileList::SortsDescending(Column column) const {
  std::lock_guard lock(mutex_);
  return descending_[size_t(column)];
}

void FileList::ResetSortOrder() {
  std::lock_guard lock(mutex_);
  descending_ = {};
}

void FileList::SetObserver(FileListObserver* observer) {
  std::lock_guard lock(mutex_);
  observer_ = observer;
}

}  // namespace sheetmill
