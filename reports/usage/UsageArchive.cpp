#include "UsageArchive.h"

#include <QFileInfo>

#include <zip.h>

#include <memory>

namespace {

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct EntryCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

ArchiveLog Failure(ArchiveLog::Status status, const QString& detail = QString())
{
    ArchiveLog log;
    log.status = status;
    log.detail = detail;
    return log;
}

}  // namespace

ArchiveLog ReadArchiveLog(const QString& path, const char* password)
{
    if (!QFileInfo(path).isFile())
        return Failure(ArchiveLog::Status::Missing);

    int openError = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &openError));
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, openError);
        const QString detail = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        return Failure(ArchiveLog::Status::Damaged, detail);
    }

    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive.get(), "log", 0, &stat) != 0)
        return Failure(ArchiveLog::Status::NoLog);
    // The size in the directory is the archive's word; the read below is bounded on its own as well.
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > static_cast<zip_uint64_t>(kMaxLogBytes))
        return Failure(ArchiveLog::Status::TooLarge);

    const bool encrypted = !(stat.valid & ZIP_STAT_ENCRYPTION_METHOD) || stat.encryption_method != ZIP_EM_NONE;

    std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_encrypted(archive.get(), "log", 0, password));
    if (!entry) {
        const int code = zip_error_code_zip(zip_get_error(archive.get()));
        if (code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_NOPASSWD)
            return Failure(ArchiveLog::Status::BadPassword);
        return Failure(ArchiveLog::Status::Damaged, QString::fromUtf8(zip_strerror(archive.get())));
    }

    ArchiveLog log;
    log.status = ArchiveLog::Status::Read;
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t n = zip_fread(entry.get(), buffer, sizeof buffer);
        if (n < 0) {
            const int code = zip_error_code_zip(zip_file_get_error(entry.get()));
            // The traditional cipher lets one wrong password in 256 past the
            // header check; the checksum at the end then fails. An entry that
            // is not enciphered fails its checksum only when it is damaged.
            if (code == ZIP_ER_WRONGPASSWD || (code == ZIP_ER_CRC && encrypted))
                return Failure(ArchiveLog::Status::BadPassword);
            return Failure(ArchiveLog::Status::Damaged, QString::fromUtf8(zip_file_strerror(entry.get())));
        }
        if (n == 0)
            break;
        if (log.text.size() + n > kMaxLogBytes)
            return Failure(ArchiveLog::Status::TooLarge);
        log.text.append(buffer, static_cast<qsizetype>(n));
    }
    return log;
}
