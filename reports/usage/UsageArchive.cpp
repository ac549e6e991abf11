#include "UsageArchive.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>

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

// The opened entry as a sequential device, bounded to kMaxLogBytes. A read
// error ends its data and is kept for the caller.
class EntryDevice : public QIODevice {
public:
    EntryDevice(zip_file_t* entry, bool encrypted, qint64 declaredSize)
        : entry_(entry)
        , encrypted_(encrypted)
        , declaredSize_(declaredSize)
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    // The size the archive's directory gives: for progress only.
    qint64 size() const override { return declaredSize_; }
    const ArchiveLog& outcome() const { return outcome_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (outcome_.status != ArchiveLog::Status::Read)
            return -1;
        const zip_int64_t n = zip_fread(entry_, data, static_cast<zip_uint64_t>(maxSize));
        if (n < 0) {
            const int code = zip_error_code_zip(zip_file_get_error(entry_));
            // The traditional cipher lets about one wrong password in 256 past
            // the header check; what it then deciphers is noise, which fails
            // to inflate or fails the checksum at the end. An entry that is
            // not enciphered fails either way only when it is damaged.
            const bool noise = code == ZIP_ER_CRC || code == ZIP_ER_ZLIB || code == ZIP_ER_COMPRESSED_DATA;
            if (code == ZIP_ER_WRONGPASSWD || (noise && encrypted_))
                outcome_ = Failure(ArchiveLog::Status::BadPassword);
            else
                outcome_ = Failure(ArchiveLog::Status::Damaged, QString::fromUtf8(zip_file_strerror(entry_)));
            return -1;
        }
        total_ += n;
        if (total_ > kMaxLogBytes) {
            outcome_ = Failure(ArchiveLog::Status::TooLarge);
            return -1;
        }
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    zip_file_t* entry_;
    bool encrypted_;
    qint64 declaredSize_;
    qint64 total_ = 0;
    ArchiveLog outcome_ = Failure(ArchiveLog::Status::Read);
};

}  // namespace

ArchiveLog ReadArchiveLog(const QString& path, const std::function<void(QIODevice& log)>& read, const char* password)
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
    // The size in the directory is the archive's word; the read is bounded on its own as well.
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

    EntryDevice device(entry.get(), encrypted, (stat.valid & ZIP_STAT_SIZE) ? qint64(stat.size) : 0);
    read(device);
    return device.outcome();
}
