// Reading skin archives: a thin layer over libzip that refuses archives and entries too large
// to be a skin, so that a damaged or hostile file costs neither memory nor time.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <optional>

struct zip;

namespace windowkit::detail {

// Limits no skin comes near: layouts and style sheets are kilobytes, images a few hundred.
inline constexpr std::int64_t kMaxEntryBytes = 8 * 1024 * 1024;
inline constexpr std::int64_t kMaxEntries = 1024;

class ZipArchive {
 public:
  // Opens the archive and checks its directory; nullopt with the reason in *error.
  static std::optional<ZipArchive> Open(const std::filesystem::path& path, QString* error);

  ZipArchive(ZipArchive&& other) noexcept;
  ZipArchive& operator=(ZipArchive&& other) noexcept;
  ~ZipArchive();

  // The bytes of the entry, nullopt when the archive has no such entry; *error is set when the
  // entry exists but cannot be read (too large, damaged).
  std::optional<QByteArray> Read(const QString& name, QString* error) const;
  // Every file entry by name (folders left out); nullopt when one of them cannot be read.
  std::optional<QHash<QString, QByteArray>> ReadAll(QString* error) const;

 private:
  ZipArchive(::zip* archive, QString displayName);
  std::optional<QByteArray> ReadIndex(std::int64_t index, QString* error) const;

  ::zip* archive_ = nullptr;
  QString displayName_;
};

}  // namespace windowkit::detail
