/*
 * Finds the bytes of skin files, first in an optional zip archive and then in a folder. One state
 * guarded by a mutex holds both places and, if asked for, the archive's unpacked contents.
 * SetResourceArchive opens an archive before making it current, and ReadResource copies the state
 * under the lock and does its file work after releasing it. A relative archive path is resolved
 * against the folder, so the folder has to be set first.
 */
#include "windowkit/resources.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <mutex>
#include <system_error>

#include "zip_archive.h"

namespace windowkit {
namespace {

namespace fs = std::filesystem;

// What the skin is read from. Archives are switched on the window thread while worker threads
// may read, so every access goes through the mutex; the bytes themselves are implicitly shared
// and handed out as copies.
struct ResourceState {
  std::mutex mutex;
  fs::path folder;
  fs::path archive;  // empty: none
  bool cached = false;
  QHash<QString, QByteArray> cache;
};

ResourceState& State() {
  static ResourceState state;
  return state;
}

QString PathText(const fs::path& path) {
  return QString::fromStdString(path.string());
}

void SetError(QString* error, const QString& text) {
  if (error) *error = text;
}

// Skin files are named relative to the skin; a name that climbs out of it or names another
// place altogether is refused rather than resolved.
bool IsSafeResourceName(const QString& name) {
  if (name.isEmpty() || name.contains(QChar(0))) return false;
  if (name.startsWith(u'/') || name.startsWith(u'\\')) return false;
  if (name.size() >= 2 && name[1] == u':') return false;  // a drive letter
  static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
  const QStringList parts = name.split(separators);
  // Only a whole part equal to .. is refused: a/../b.png fails, while a..b.png passes.
  return !parts.contains(QStringLiteral(".."));
}

fs::path ResolveArchivePath(const fs::path& archive, const fs::path& folder) {
  if (archive.is_absolute()) return archive;
  // With the folder /app/skin, skin.zip becomes /app/skin.zip: beside the folder, not inside it.
  return folder.parent_path() / archive;
}

std::optional<QByteArray> ReadFromFolder(const fs::path& folder, const QString& name,
                                         QString* error) {
  if (folder.empty()) return std::nullopt;
  const fs::path path = folder / name.toStdString();
  std::error_code ec;
  // A missing file leaves error untouched, so that ReadResource can tell not found from
  // unreadable.
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  const auto size = fs::file_size(path, ec);
  if (ec || size > static_cast<std::uintmax_t>(detail::kMaxEntryBytes)) {
    SetError(error, QStringLiteral("the skin file \"%1\" is larger than the %2 bytes a skin file "
                                   "may have")
                        .arg(PathText(path))
                        .arg(detail::kMaxEntryBytes));
    return std::nullopt;
  }
  QFile file(PathText(path));
  if (!file.open(QIODevice::ReadOnly)) {
    SetError(error, QStringLiteral("cannot read the skin file \"%1\": %2")
                        .arg(PathText(path), file.errorString()));
    return std::nullopt;
  }
  return file.readAll();
}

std::optional<QByteArray> ReadFromArchive(const fs::path& archive, bool cached,
                                          const QHash<QString, QByteArray>& cache,
                                          const QString& name, QString* error) {
  if (archive.empty()) return std::nullopt;
  // A cached archive is answered from the hash alone, by exact name; without the cache the archive
  // is opened anew for each read.
  if (cached) {
    const auto found = cache.constFind(name);
    if (found == cache.constEnd()) return std::nullopt;
    return *found;
  }
  std::optional<detail::ZipArchive> opened = detail::ZipArchive::Open(archive, error);
  if (!opened) return std::nullopt;
  return opened->Read(name, error);
}

}  // namespace

void SetResourceFolder(const std::filesystem::path& folder) {
  ResourceState& state = State();
  std::lock_guard lock(state.mutex);
  state.folder = folder;
}

std::filesystem::path ResourceFolder() {
  ResourceState& state = State();
  std::lock_guard lock(state.mutex);
  return state.folder;
}

bool SetResourceArchive(const std::filesystem::path& archive, bool cached, QString* error) {
  ResourceState& state = State();
  fs::path resolved;
  QHash<QString, QByteArray> cache;
  if (!archive.empty()) {
    // ResourceFolder locks the same mutex, which isn't recursive, so it has to be called before
    // this function takes the lock.
    resolved = ResolveArchivePath(archive, ResourceFolder());
    std::optional<detail::ZipArchive> opened = detail::ZipArchive::Open(resolved, error);
    std::optional<QHash<QString, QByteArray>> entries;
    if (opened && cached) entries = opened->ReadAll(error);
    if (!opened || (cached && !entries)) {
      std::lock_guard lock(state.mutex);
      // A failed switch drops the previous archive as well, leaving only the folder to read from.
      // The cached flag may keep its old value, since ReadFromArchive tests for an empty path
      // first.
      state.archive.clear();
      state.cache.clear();
      return false;
    }
    if (entries) cache = std::move(*entries);
  }
  // The archive is opened and unpacked before the lock is taken, so readers go on with the old one
  // until the three fields change together.
  std::lock_guard lock(state.mutex);
  state.archive = resolved;
  state.cached = cached;
  state.cache = std::move(cache);
  return true;
}

std::filesystem::path ResourceArchive() {
  ResourceState& state = State();
  std::lock_guard lock(state.mutex);
  return state.archive;
}

std::optional<QByteArray> ReadResource(const QString& fileName, QString* error) {
  if (!IsSafeResourceName(fileName)) {
    SetError(error, QStringLiteral("\"%1\" is not the name of a skin file").arg(fileName));
    return std::nullopt;
  }
  ResourceState& state = State();
  fs::path folder, archive;
  bool cached = false;
  QHash<QString, QByteArray> cache;
  {
    // Copying the hash is cheap because it is implicitly shared; a switch of archive during the
    // read can't disturb these copies.
    std::lock_guard lock(state.mutex);
    folder = state.folder;
    archive = state.archive;
    cached = state.cached;
    cache = state.cache;
  }
  QString archiveError, folderError;
  // The archive wins over the folder. If it fails but the folder has the file, the archive's error
  // is dropped and the read succeeds.
  if (auto bytes = ReadFromArchive(archive, cached, cache, fileName, &archiveError)) return bytes;
  if (auto bytes = ReadFromFolder(folder, fileName, &folderError)) return bytes;
  QStringList reasons;
  for (const QString& reason : {archiveError, folderError}) {
    if (!reason.isEmpty()) reasons << reason;
  }
  // No reason from either place means that neither has the file.
  if (reasons.isEmpty()) {
    SetError(error,
             QStringLiteral("the skin file \"%1\" is neither in the skin archive \"%2\" nor in "
                            "the skin folder \"%3\"")
                 .arg(fileName, archive.empty() ? QStringLiteral("(none)") : PathText(archive),
                      folder.empty() ? QStringLiteral("(none)") : PathText(folder)));
  } else {
    SetError(error, QStringLiteral("cannot read the skin file \"%1\": %2")
                        .arg(fileName, reasons.join(QStringLiteral("; "))));
  }
  return std::nullopt;
}

}  // namespace windowkit
