#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class QIODevice;

// Reads the job log of a usage archive: a ZIP file whose entry "log" is
// enciphered with the archive password (traditional PKWARE encryption).
struct ArchiveLog {
    enum class Status {
        Read,         // the entry was read without an error (as far as the reader went)
        Missing,      // no such file: nothing to read, nothing to say
        BadPassword,  // the password does not open the entry
        NoLog,        // a ZIP file without the entry
        Damaged,      // not a ZIP file, or the entry does not decompress
        TooLarge,     // the entry is larger than kMaxLogBytes
    };
    Status status = Status::Missing;
    QString detail;  // libzip's account of a damaged archive
};

// The password every usage archive is made with; the agent that writes the
// archives and this reader share it.
inline constexpr const char* kUsageArchivePassword = "Ostrelle-usage-2024";

// A job log of a busy computer is tens of MB; anything beyond this is not one.
inline constexpr qint64 kMaxLogBytes = 256ll * 1024 * 1024;

// Opens the entry "log" and hands it to `read` as a device that reads it in
// pieces, so that the log is never held whole. A wrong password can pass the
// entry's header check and a damaged entry fails as it is read: a read error
// ends the device's data, and the status says what it was. `read` is not
// called when the entry does not open.
ArchiveLog ReadArchiveLog(const QString& path, const std::function<void(QIODevice& log)>& read,
                          const char* password = kUsageArchivePassword);
