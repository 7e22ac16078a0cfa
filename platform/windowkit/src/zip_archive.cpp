/*
 * Reads entries of a zip archive through libzip and reports failures as display text. Open checks
 * the entry count and returns an object that owns the libzip handle; Read looks up one name and
 * ReadAll walks the whole archive, both leaving the size limit, the read and the damage check to
 * ReadIndex. The handle moves with the object, and the last owner discards it.
 */
#include "zip_archive.h"

#include <zip.h>

#include <utility>

namespace windowkit::detail {
namespace {

QString LibzipErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  QString text = QString::fromUtf8(zip_error_strerror(&error));
  zip_error_fini(&error);
  return text;
}

void SetError(QString* error, const QString& text) {
  if (error) *error = text;
}

}  // namespace

std::optional<ZipArchive> ZipArchive::Open(const std::filesystem::path& path, QString* error) {
  const QString displayName = QString::fromStdString(path.string());
  int code = 0;
  // No ZIP_CHECKCONS: it refuses the archives libarchive writes (CMake's "tar --format=zip"),
  // whose local headers defer sizes to data descriptors. Damaged data is still caught, entry by
  // entry, by the CRC check when it is read.
  zip* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (!archive) {
    SetError(error, QStringLiteral("cannot open the skin archive \"%1\": %2")
                        .arg(displayName, LibzipErrorText(code)));
    return std::nullopt;
  }
  // From here on the object owns the handle, so the early return below closes it too.
  ZipArchive opened(archive, displayName);
  const zip_int64_t entries = zip_get_num_entries(archive, 0);
  if (entries < 0 || entries > kMaxEntries) {
    SetError(error, QStringLiteral("the skin archive \"%1\" holds %2 entries, more than the %3 a "
                                   "skin may have")
                        .arg(displayName)
                        .arg(entries)
                        .arg(kMaxEntries));
    return std::nullopt;
  }
  return opened;
}

ZipArchive::ZipArchive(zip* archive, QString displayName)
    : archive_(archive), displayName_(std::move(displayName)) {}

// The source is left with a null handle, so its destructor discards nothing.
ZipArchive::ZipArchive(ZipArchive&& other) noexcept
    : archive_(std::exchange(other.archive_, nullptr)),
      displayName_(std::move(other.displayName_)) {}

ZipArchive& ZipArchive::operator=(ZipArchive&& other) noexcept {
  if (this != &other) {
    // The handle already held has to go before it is overwritten, or it would leak. zip_discard
    // closes without writing anything back.
    if (archive_) zip_discard(archive_);
    archive_ = std::exchange(other.archive_, nullptr);
    displayName_ = std::move(other.displayName_);
  }
  return *this;
}

ZipArchive::~ZipArchive() {
  if (archive_) zip_discard(archive_);
}

std::optional<QByteArray> ZipArchive::Read(const QString& name, QString* error) const {
  const zip_int64_t index = zip_name_locate(archive_, name.toUtf8().constData(), 0);
  // A missing entry returns nullopt without touching error, unlike an entry that is present but
  // can't be read.
  if (index < 0) return std::nullopt;
  return ReadIndex(index, error);
}

std::optional<QHash<QString, QByteArray>> ZipArchive::ReadAll(QString* error) const {
  QHash<QString, QByteArray> entries;
  const zip_int64_t count = zip_get_num_entries(archive_, 0);
  for (zip_int64_t index = 0; index < count; ++index) {
    const char* rawName = zip_get_name(archive_, index, 0);
    if (!rawName) continue;  // an entry deleted in the directory: nothing to read
    const QString name = QString::fromUtf8(rawName);
    // A name ending in a slash is a directory entry and has no contents.
    if (name.endsWith(u'/')) continue;
    std::optional<QByteArray> bytes = ReadIndex(index, error);
    // One unreadable entry fails the whole call, and the entries read so far are dropped.
    if (!bytes) return std::nullopt;
    entries.insert(name, std::move(*bytes));
  }
  return entries;
}

std::optional<QByteArray> ZipArchive::ReadIndex(std::int64_t index, QString* error) const {
  const QString entryName = QString::fromUtf8(zip_get_name(archive_, index, 0));
  zip_stat_t stat;
  zip_stat_init(&stat);
  // libzip marks which fields it filled in, so the size may be used only if ZIP_STAT_SIZE is set.
  if (zip_stat_index(archive_, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
    SetError(error, QStringLiteral("\"%1\" in the skin archive \"%2\" has no readable size")
                        .arg(entryName, displayName_));
    return std::nullopt;
  }
  // Checked before the buffer is allocated, since the size is only what the archive claims.
  if (stat.size > static_cast<zip_uint64_t>(kMaxEntryBytes)) {
    SetError(error, QStringLiteral("\"%1\" in the skin archive \"%2\" is %3 bytes, more than the "
                                   "%4 a skin file may have")
                        .arg(entryName, displayName_)
                        .arg(stat.size)
                        .arg(kMaxEntryBytes));
    return std::nullopt;
  }
  zip_file_t* file = zip_fopen_index(archive_, index, 0);
  if (!file) {
    SetError(error, QStringLiteral("cannot read \"%1\" in the skin archive \"%2\": %3")
                        .arg(entryName, displayName_, QString::fromUtf8(zip_strerror(archive_))));
    return std::nullopt;
  }
  QByteArray bytes(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
  const zip_int64_t got = zip_fread(file, bytes.data(), stat.size);
  // One more read must find the end: it makes libzip check the CRC, and it catches an entry
  // whose data runs past its declared size.
  char probe = 0;
  // For a declared size of 100, got must be 100 and extra 0. A short read skips the probe and
  // leaves extra at -1, which fails the test below.
  const zip_int64_t extra =
      got == static_cast<zip_int64_t>(stat.size) ? zip_fread(file, &probe, 1) : -1;
  // The text belongs to the open file, so it is copied before zip_fclose.
  const QString reason = QString::fromUtf8(zip_file_strerror(file));
  zip_fclose(file);
  if (got != static_cast<zip_int64_t>(stat.size) || extra != 0) {
    SetError(error, QStringLiteral("\"%1\" in the skin archive \"%2\" is damaged: %3")
                        .arg(entryName, displayName_,
                             extra > 0 ? QStringLiteral("longer than its declared size") : reason));
    return std::nullopt;
  }
  return bytes;
}

}  // namespace windowkit::detail
