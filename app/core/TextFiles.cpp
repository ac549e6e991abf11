#include "TextFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes all of `size` bytes, retrying interrupted and short writes.
bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(std::min<qint64>(size, 1 << 20)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// The mode a new file gets from the process's umask.
mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

FileResult failure(const char* what, const QString& path, int error)
{
    return FileResult::failure(QStringLiteral("%1 %2: %3").arg(QLatin1String(what), QDir::toNativeSeparators(path),
                                                                 SystemErrorText(error)));
}

} // namespace

QString SystemErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

FileResult WriteFileAtomically(const QString& path, const QByteArray& bytes)
{
    return WriteFileAtomically(path, [&bytes](const FilePieceWriter& write) { return write(bytes); });
}

FileResult WriteFileAtomically(const QString& path, const std::function<bool(const FilePieceWriter&)>& produce)
{
    const QFileInfo target(path);
    const QByteArray finalName = QFile::encodeName(target.absoluteFilePath());
    QByteArray temporary = finalName + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return failure("Cannot create", path, errno);

    // The new file keeps the permissions of the one it replaces.
    struct stat old;
    const mode_t mode = ::stat(finalName.constData(), &old) == 0 ? (old.st_mode & 07777) : newFileMode();
    int error = 0;
    const char* step = "Cannot write";
    int writeError = 0;
    const FilePieceWriter write = [fd, &writeError](QByteArrayView piece) {
        if (writeError == 0 && !writeAll(fd, piece.data(), piece.size()))
            writeError = errno;
        return writeError == 0;
    };
    if (!produce(write))
        error = writeError != 0 ? writeError : ECANCELED;
    else if (::fchmod(fd, mode) != 0)
        error = errno;
    else if (::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), finalName.constData()) != 0) {
        error = errno;
        step = "Cannot replace";
    }
    if (error != 0) {
        ::unlink(temporary.constData());
        return failure(step, path, error);
    }
    // The rename itself reaches the disk with the folder.
    const int dir = ::open(QFile::encodeName(target.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return FileResult::success();
}

FileResult AppendToFile(const QString& path, const QByteArray& bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return failure("Cannot open", path, errno);
    struct stat before;
    const bool sized = ::fstat(fd, &before) == 0;
    int error = 0;
    if (!writeAll(fd, bytes.constData(), bytes.size()) || ::fsync(fd) != 0) {
        error = errno;
        // Half a line in a log helps nobody: take back what got written.
        if (sized && ::ftruncate(fd, before.st_size) == 0)
            ::fsync(fd);
    }
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error == 0 ? FileResult::success() : failure("Cannot write", path, error);
}

QList<QByteArray> SplitTextLines(const QByteArray& text)
{
    QList<QByteArray> lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = text[i];
        if (c != '\n' && c != '\r')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

TextLineReader::TextLineReader(QIODevice& device, qsizetype longestLine)
    : device_(device)
    , longestLine_(longestLine)
{
}

bool TextLineReader::fill()
{
    if (eof_)
        return false;
    if (start_ > 0) {
        buffer_.remove(0, start_);
        start_ = 0;
    }
    constexpr qint64 kChunk = 1 << 16;
    const qsizetype old = buffer_.size();
    buffer_.resize(old + kChunk);
    const qint64 n = device_.read(buffer_.data() + old, kChunk);
    if (n <= 0) {
        buffer_.resize(old);
        eof_ = true;
        failed_ = n < 0;
        return false;
    }
    buffer_.resize(old + n);
    return true;
}

bool TextLineReader::readLine(QByteArray& line)
{
    QByteArrayView view;
    const bool read = readLine(view);
    line = view.toByteArray();
    return read;
}

bool TextLineReader::readLine(QByteArrayView& line)
{
    line = QByteArrayView();
    qsizetype scanFrom = start_;
    for (;;) {
        if (skipLf_ && start_ < buffer_.size()) {
            if (buffer_[start_] == '\n') {
                ++start_;
                ++consumed_;
            }
            skipLf_ = false;
            scanFrom = start_;
        }
        const qsizetype n = buffer_.size();
        for (qsizetype i = scanFrom; i < n; ++i) {
            const char c = buffer_[i];
            if (c != '\n' && c != '\r')
                continue;
            line = QByteArrayView(buffer_.constData() + start_, i - start_);
            consumed_ += i + 1 - start_;
            start_ = i + 1;
            skipLf_ = c == '\r';
            return true;
        }
        const qsizetype scanned = buffer_.size() - start_;
        if (longestLine_ >= 0 && scanned > longestLine_) {
            line = QByteArrayView(buffer_.constData() + start_, longestLine_ + 1);
            consumed_ += line.size();
            start_ += line.size();
            return true;
        }
        if (!fill()) {
            if (failed_ || start_ >= buffer_.size())
                return false;
            // A last line without a line end.
            line = QByteArrayView(buffer_.constData() + start_, buffer_.size() - start_);
            consumed_ += line.size();
            start_ = buffer_.size();
            return true;
        }
        scanFrom = start_ + scanned;
    }
}

QByteArray WithoutByteOrderMark(const QByteArray& firstLine)
{
    return firstLine.startsWith("\xEF\xBB\xBF") ? firstLine.mid(3) : firstLine;
}

QStringDecoder FileTextDecoder(bool utf8, QStringDecoder::Flags flags)
{
    if (utf8)
        return QStringDecoder(QStringDecoder::Utf8, flags);
    QStringDecoder windows("windows-1252", flags);
    if (windows.isValid())
        return windows;
    return QStringDecoder(QStringDecoder::Latin1, flags);
}

QString DecodeFileText(const QByteArray& bytes)
{
    QStringDecoder utf8 = FileTextDecoder(true);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder other = FileTextDecoder(false);
    return other(bytes);
}
