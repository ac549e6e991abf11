#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <array>
#include <optional>

// The update control file "AutoUpdate.INF" on the update server, an INI file:
//
//   [Update]
//   Version=1.2.0.0
//   Files=2
//
//   [File1]
//   Name=TarnwellQuillon
//   Url=1.2.0/TarnwellQuillon
//   Size=4187312
//   Sha256=9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08
//   Executable=1
//
//   [File2]
//   ...
//
// Version: 1 to 4 numbers; an update when newer than the running program's.
// Files: how many [FileN] sections follow (1 to kMaxUpdateFiles).
// Name: the path inside the program folder, "/" between folders. It must stay
//   inside the folder: no absolute path, no "..", no backslash or colon, no
//   empty folder name.
// Url (optional): where to fetch the file, relative to the control file's
//   address or a full http(s) address; Name when absent.
// Size: the file's length in bytes, and the most its download may bring
//   (0: an empty file). Sha256: its SHA-256 sum, 64 hex digits.
// Executable (optional, 0 or 1): the installed file is made executable.

inline constexpr int kMaxUpdateFiles = 1000;
inline constexpr qint64 kMaxUpdateFileSize = qint64(2) << 30;
inline constexpr qint64 kMaxControlFileSize = 256 * 1024;

struct UpdateVersion {
    std::array<int, 4> parts{0, 0, 0, 0};
    QString text() const;
};

struct UpdateFile {
    QString name;        // relative path inside the program folder
    QString url;         // as written (may be relative)
    qint64 size = 0;
    QByteArray sha256;   // 32 bytes
    bool executable = false;
};

struct UpdateControl {
    UpdateVersion version;
    QVector<UpdateFile> files;
};

// "1", "1.2", "1.2.3" or "1.2.3.4", each part 0..999999; nothing else.
std::optional<UpdateVersion> ParseUpdateVersion(const QString& text);
// -1, 0 or 1 as `a` is older than, equal to or newer than `b`.
int CompareUpdateVersions(const UpdateVersion& a, const UpdateVersion& b);

// Whether `name` is a relative path that stays inside the folder it is taken in.
bool IsSafeUpdatePath(const QString& name);

// What two paths of one update must not share: paths that differ only in
// letter case are one file on a case-blind file system (a program folder on a
// USB stick). The control file, the install and the journal refuse a second
// path of the same key alike, so that an update cut short can always be
// settled at the next start.
QString UpdatePathKey(const QString& name);
// The refusal of a path named twice, so.
QString UpdatePathNamedTwice(const QString& name);

// The control file, or nullopt with `error` set: a missing or malformed key,
// a path outside the program folder, a repeated name, too many files.
std::optional<UpdateControl> ParseUpdateControlFile(const QByteArray& bytes, QString* error);
