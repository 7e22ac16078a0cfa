// Where layout files and style sheets come from: the current skin archive (a zip file), else the
// resource folder. The program sets both at start-up and switches the archive when the user
// picks another language; every build of a layout reads through here.
#pragma once

#include <QByteArray>
#include <QString>
#include <filesystem>
#include <optional>

namespace windowkit {

// The folder read when no archive is set or the archive lacks a file ("<program>/skin").
void SetResourceFolder(const std::filesystem::path& folder);
std::filesystem::path ResourceFolder();

// The skin archive, a file name inside the resource folder's parent or a full path; an empty
// path means none. With caching the archive's entries are read once and kept in memory until
// another archive is set. Returns false (and keeps no archive) when it cannot be opened; the
// reason goes to *error.
bool SetResourceArchive(const std::filesystem::path& archive, bool cached = true,
                        QString* error = nullptr);
std::filesystem::path ResourceArchive();

// The bytes of a skin file ("vantormain+list.xml", "skin.qss"): from the archive first, then
// from the resource folder. nullopt when neither holds it; the reason goes to *error.
// Safe to call from any thread.
std::optional<QByteArray> ReadResource(const QString& fileName, QString* error = nullptr);

}  // namespace windowkit
