#include "TextFiles.h"

#include "Language.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstdio>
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

// Creates a new file beside `finalName` under a random name, with `mode` as
// the kernel narrows it by the umask. The umask itself is never touched: other
// threads create files meanwhile.
int createTemporary(const QByteArray& finalName, mode_t mode, QByteArray& name)
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr int kRandomLetters = kTemporaryNameExtraBytes - 1;  // after the "."
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = finalName + '.';
        for (int i = 0; i < kRandomLetters; ++i)
            name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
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

namespace {

// Writes what `produce` makes to a new temporary file beside `path`, flushed
// to the disk and closed, with the permissions of the file it is to replace;
// sets `temporary` to its name. On failure nothing is left behind.
FileResult writeTemporary(const QString& path, const std::function<bool(const FilePieceWriter&)>& produce,
                          QByteArray& temporary)
{
    const QByteArray finalName = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    // The new file keeps the permissions of the one it replaces; a first one
    // gets those of any new file.
    struct stat old;
    const bool replacing = ::stat(finalName.constData(), &old) == 0;
    const int fd = createTemporary(finalName, replacing ? 0600 : 0666, temporary);
    if (fd < 0)
        return failure("Cannot create", path, errno);

    int error = 0;
    int writeError = 0;
    const FilePieceWriter write = [fd, &writeError](QByteArrayView piece) {
        if (writeError == 0 && !writeAll(fd, piece.data(), piece.size()))
            writeError = errno;
        return writeError == 0;
    };
    // A writer that lost a piece fails the file even when its producer went on.
    if (!produce(write) || writeError != 0)
        error = writeError != 0 ? writeError : ECANCELED;
    else if (replacing && ::fchmod(fd, old.st_mode & 07777) != 0)
        error = errno;
    else if (::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        return failure("Cannot write", path, error);
    }
    return FileResult::success();
}

FileResult replaceWith(const QByteArray& temporary, const QString& path)
{
    if (::rename(temporary.constData(), QFile::encodeName(QFileInfo(path).absoluteFilePath()).constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return failure("Cannot replace", path, error);
    }
    return FileResult::success();
}

// Whether a rename can put a file at `path`: nothing there, or something
// other than a folder that the folder's sticky bit does not keep from us.
FileResult checkReplaceable(const QString& path)
{
    const QFileInfo info(path);
    const QByteArray name = QFile::encodeName(info.absoluteFilePath());
    struct stat target;
    if (::lstat(name.constData(), &target) != 0)
        return errno == ENOENT ? FileResult::success() : failure("Cannot replace", path, errno);
    if (S_ISDIR(target.st_mode))
        return failure("Cannot replace", path, EISDIR);
    struct stat folder;
    const uid_t user = ::geteuid();
    if (user != 0 && ::stat(QFile::encodeName(info.absolutePath()).constData(), &folder) == 0 &&
        (folder.st_mode & S_ISVTX) && target.st_uid != user && folder.st_uid != user)
        return failure("Cannot replace", path, EPERM);
    return FileResult::success();
}

// The renames themselves reach the disk with the folder; the new files are in
// place either way, so a failure here is no failed save.
void syncFolderOf(const QString& path)
{
    SyncToDisk(QFileInfo(path).absolutePath());
}

} // namespace

FileResult WriteFileAtomically(const QString& path, const QByteArray& bytes)
{
    return WriteFileAtomically(path, [&bytes](const FilePieceWriter& write) { return write(bytes); });
}

FileResult WriteFileAtomically(const QString& path, const std::function<bool(const FilePieceWriter&)>& produce)
{
    QByteArray temporary;
    if (FileResult written = writeTemporary(path, produce, temporary); !written)
        return written;
    if (FileResult replaced = replaceWith(temporary, path); !replaced)
        return replaced;
    syncFolderOf(path);
    return FileResult::success();
}

FileResult SyncToDisk(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return failure("Cannot open", path, errno);
    int error = ::fsync(fd) == 0 ? 0 : errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error == 0 ? FileResult::success() : failure("Cannot write to the disk", path, error);
}

AtomicFileSet::~AtomicFileSet()
{
    // The new files of a set never committed, and nothing that holds an old file.
    for (const Pending& file : pending_)
        if (file.state == Pending::Written)
            ::unlink(file.temporary.constData());
}

FileResult AtomicFileSet::add(const QString& path, const QByteArray& bytes)
{
    QByteArray temporary;
    FileResult written =
        writeTemporary(path, [&bytes](const FilePieceWriter& write) { return write(bytes); }, temporary);
    if (written)
        pending_.push_back({path, temporary});
    return written;
}

FileResult AtomicFileSet::commit()
{
    // Every file is on the disk already; what is left are renames within
    // their folders, which need no space. A target that cannot take its file
    // is found before the first rename, so that no other file is replaced.
    for (const Pending& file : pending_)
        if (FileResult replaceable = checkReplaceable(file.path); !replaceable)
            return replaceable;
    // Should a rename fail all the same, the files placed before it get their
    // old selves back.
    for (size_t i = 0; i < pending_.size(); ++i) {
        if (FileResult placed = place(pending_[i]); !placed) {
            for (size_t j = i; j-- > 0;)
                restore(pending_[j]);
            return placed;
        }
    }
    for (const Pending& file : pending_)
        syncFolderOf(file.path);
    // Only now are the old files let go: the temporary names hold them.
    for (const Pending& file : pending_)
        if (file.state == Pending::Swapped || file.state == Pending::MovedAside)
            ::unlink(file.temporary.constData());
    pending_.clear();
    return FileResult::success();
}

FileResult AtomicFileSet::place(Pending& file)
{
    const QByteArray target = QFile::encodeName(QFileInfo(file.path).absoluteFilePath());
    struct stat old;
    const bool existed = ::lstat(target.constData(), &old) == 0;
    // An old file takes the temporary name in the same step, so that the
    // target is never missing and the old file can come back. Where nothing
    // was, a file that turns up meanwhile is not ours to take the place of,
    // nor to remove on a rollback.
    if (::renameat2(AT_FDCWD, file.temporary.constData(), AT_FDCWD, target.constData(),
                    existed ? RENAME_EXCHANGE : RENAME_NOREPLACE) == 0) {
        file.state = existed ? Pending::Swapped : Pending::Created;
        return FileResult::success();
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return failure("Cannot replace", file.path, errno);
    // A file system that cannot swap names (exFAT, NTFS3, NFS, SMB): where
    // nothing was, a plain rename; otherwise the old file is first moved to a
    // temporary name of its own, reserved so that the move replaces nothing
    // else, and the new file then takes its name.
    if (!existed) {
        if (::rename(file.temporary.constData(), target.constData()) != 0)
            return failure("Cannot replace", file.path, errno);
        file.state = Pending::Created;
        return FileResult::success();
    }
    QByteArray aside;
    const int reserved = createTemporary(target, 0600, aside);
    if (reserved < 0)
        return failure("Cannot replace", file.path, errno);
    ::close(reserved);
    if (::rename(target.constData(), aside.constData()) != 0) {
        const int error = errno;
        ::unlink(aside.constData());
        return failure("Cannot replace", file.path, error);
    }
    if (::rename(file.temporary.constData(), target.constData()) != 0) {
        const int error = errno;
        // Should the old file not go back, its temporary name keeps it.
        ::rename(aside.constData(), target.constData());
        return failure("Cannot replace", file.path, error);
    }
    file.temporary = aside;
    file.state = Pending::MovedAside;
    return FileResult::success();
}

void AtomicFileSet::restore(Pending& file)
{
    const QByteArray target = QFile::encodeName(QFileInfo(file.path).absoluteFilePath());
    switch (file.state) {
    case Pending::Swapped:
        // Should the swap back fail, the temporary name keeps the old file.
        file.state = ::renameat2(AT_FDCWD, file.temporary.constData(), AT_FDCWD, target.constData(),
                                 RENAME_EXCHANGE) == 0
                         ? Pending::Written
                         : Pending::Kept;
        break;
    case Pending::MovedAside:
        // The old file replaces the new one; should that fail, its temporary
        // name keeps it.
        ::rename(file.temporary.constData(), target.constData());
        file.state = Pending::Kept;
        break;
    case Pending::Created:
        // The file was not there before.
        ::unlink(target.constData());
        file.state = Pending::Kept;
        break;
    default:
        break;
    }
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
                lastEnd_ = LineEnd::CrLf;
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
            ended(skipLf_ ? LineEnd::Cr : LineEnd::Lf);
            return true;
        }
        const qsizetype scanned = buffer_.size() - start_;
        if (longestLine_ >= 0 && scanned > longestLine_) {
            line = QByteArrayView(buffer_.constData() + start_, longestLine_ + 1);
            consumed_ += line.size();
            start_ += line.size();
            ended(LineEnd::None);
            return true;
        }
        if (!fill()) {
            if (failed_ || start_ >= buffer_.size())
                return false;
            // A last line without a line end.
            line = QByteArrayView(buffer_.constData() + start_, buffer_.size() - start_);
            consumed_ += line.size();
            start_ = buffer_.size();
            ended(LineEnd::None);
            return true;
        }
        scanFrom = start_ + scanned;
    }
}

void TextLineReader::ended(LineEnd end)
{
    // A CR LF of the line before is known by now: the LF was looked for first.
    precedingEnd_ = lastEnd_;
    lastEnd_ = end;
}

QLatin1StringView TextLineReader::precedingLineEnd() const
{
    switch (precedingEnd_) {
    case LineEnd::CrLf:
        return QLatin1StringView("\r\n");
    case LineEnd::Lf:
        return QLatin1StringView("\n");
    case LineEnd::Cr:
        return QLatin1StringView("\r");
    case LineEnd::None:
        break;
    }
    return QLatin1StringView();
}

QByteArray WithoutByteOrderMark(const QByteArray& firstLine)
{
    return firstLine.startsWith("\xEF\xBB\xBF") ? firstLine.mid(3) : firstLine;
}

namespace {

// The file's start that the zero bytes are counted in.
constexpr qsizetype kWideTextSample = 64;

// A wide encoding without a byte-order mark, told by where the zero bytes of
// the file's start stand: UTF-32 keeps the two high bytes of every character
// zero, UTF-16 the high byte of the ASCII ones, which are most of the text of
// a range or settings file. A stray zero byte names no encoding.
std::optional<QStringConverter::Encoding> unmarkedWideEncoding(QByteArrayView fileStart)
{
    const QByteArrayView sample = fileStart.first(std::min(fileStart.size(), kWideTextSample));
    qsizetype zeros[4] = {};
    qsizetype places[4] = {};
    for (qsizetype i = 0; i < sample.size(); ++i) {
        ++places[i % 4];
        if (sample[i] == '\0')
            ++zeros[i % 4];
    }
    if (zeros[0] + zeros[1] + zeros[2] + zeros[3] == 0)
        return std::nullopt;
    const auto allZero = [&](int a, int b) { return zeros[a] == places[a] && zeros[b] == places[b]; };
    if (sample.size() >= 4 && allZero(2, 3) && zeros[0] < places[0])
        return QStringConverter::Utf32LE;
    if (sample.size() >= 4 && allZero(0, 1) && zeros[3] < places[3])
        return QStringConverter::Utf32BE;
    const qsizetype units = sample.size() / 2;
    const qsizetype evenZeros = zeros[0] + zeros[2];
    const qsizetype oddZeros = zeros[1] + zeros[3];
    if (oddZeros > evenZeros && 2 * oddZeros >= units)
        return QStringConverter::Utf16LE;
    if (evenZeros > oddZeros && 2 * evenZeros >= units)
        return QStringConverter::Utf16BE;
    return std::nullopt;
}

// UTF-16 without a mark, by its line ends: each CR and LF is a unit with a
// zero high byte, in one byte order only. Two such units at least, so that a
// stray zero byte beside a line end names nothing. They tell UTF-16 whose
// start is another script (a comment in Cyrillic or Japanese), which has few
// zero bytes there, and its byte order where the start's zero bytes mislead:
// a character U+xx00 ("Ѐ") puts its zero byte where the other order puts an
// ASCII character's.
std::optional<QStringConverter::Encoding> utf16ByLineEnds(QByteArrayView text)
{
    const QByteArrayView sample = text.first(std::min(text.size(), kWideTextLookAhead) & ~qsizetype(1));
    const auto lineEnd = [](char c) { return c == '\r' || c == '\n'; };
    qsizetype little = 0;
    qsizetype big = 0;
    for (qsizetype i = 0; i < sample.size(); i += 2) {
        if (lineEnd(sample[i]) && sample[i + 1] == '\0')
            ++little;
        else if (sample[i] == '\0' && lineEnd(sample[i + 1]))
            ++big;
    }
    if (little >= 2 && big == 0)
        return QStringConverter::Utf16LE;
    if (big >= 2 && little == 0)
        return QStringConverter::Utf16BE;
    return std::nullopt;
}

} // namespace

QString WideTextEncoding(QByteArrayView fileStart)
{
    std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(fileStart);
    if (!encoding)
        encoding = unmarkedWideEncoding(fileStart);
    // The line ends settle UTF-16 and its byte order; the zero bytes alone only
    // a text without line ends.
    if (!encoding || *encoding == QStringConverter::Utf16LE || *encoding == QStringConverter::Utf16BE)
        if (const auto byLineEnds = utf16ByLineEnds(fileStart))
            encoding = byLineEnds;
    if (!encoding || *encoding == QStringConverter::Utf8)
        return QString();
    return QString::fromLatin1(QStringConverter::nameForEncoding(*encoding));
}

QString WideTextEncodingMessage(const QString& encoding, const QString& path)
{
    // "This file is saved as %1 text that the program does not read. Save it as UTF-8:"
    constexpr int kTextWideEncoding = 1336;
    return UiText(kTextWideEncoding).arg(encoding) + QLatin1Char('\n') + QDir::toNativeSeparators(path);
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
