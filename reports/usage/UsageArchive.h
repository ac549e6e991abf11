#pragma once

#include <QByteArray>
#include <QString>

// Reads the job log of a usage archive: a ZIP file whose entry "log" is
// enciphered with the archive password (traditional PKWARE encryption).
struct ArchiveLog {
    enum class Status {
        Read,         // `text` holds the entry
        Missing,      // no such file: nothing to read, nothing to say
        BadPassword,  // the password does not open the entry
        NoLog,        // a ZIP file without the entry
        Damaged,      // not a ZIP file, or the entry does not decompress
        TooLarge,     // the entry is larger than kMaxLogBytes
    };
    Status status = Status::Missing;
    QByteArray text;
    QString detail;  // libzip's account of a damaged archive
};

// The password every usage archive is made with; the agent that writes the
// archives and this reader share it.
inline constexpr const char* kUsageArchivePassword = "Ostrelle-usage-2024";

// A job log of a busy computer is tens of MB; anything beyond this is not one.
inline constexpr qint64 kMaxLogBytes = 256ll * 1024 * 1024;

ArchiveLog ReadArchiveLog(const QString& path, const char* password = kUsageArchivePassword);
