#pragma once

#include "FileResult.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringDecoder>

#include <functional>

#include <vector>

class QIODevice;

// Small pieces shared by the readers and writers of our text files.

// The longest name a file or folder may have, in bytes of its name as the file
// system stores it (UTF-8): NAME_MAX of the Linux file systems. exFAT and NTFS
// count 255 UTF-16 units instead, which a name of 255 UTF-8 bytes never passes.
inline constexpr int kFileNameMaxBytes = 255;

// What the temporary file of a save adds to the name of the file it becomes:
// a "." and six letters.
inline constexpr int kTemporaryNameExtraBytes = 7;

// Writes `bytes` to `path` through a temporary file in the same folder that is
// written, flushed to the disk and closed (each step checked) before it is
// renamed over the old file, so that a failed write never destroys what was
// there. The error names the file and the cause ("No space left on device").
FileResult WriteFileAtomically(const QString& path, const QByteArray& bytes);

// The same for a file made piece by piece, so that a large file is never
// held whole: `produce` hands each piece to the writer it is given, which
// says whether the piece was written, and returns false to give up; a file
// given up on replaces nothing.
using FilePieceWriter = std::function<bool(QByteArrayView piece)>;
FileResult WriteFileAtomically(const QString& path, const std::function<bool(const FilePieceWriter&)>& produce);

// Flushes the file or folder at `path` to the disk (fsync); the error names
// the path and the cause.
FileResult SyncToDisk(const QString& path);

// Files that replace what was there only all together: each is written to its
// temporary file as it comes, and commit() renames them all over the old ones.
// A failed add, or no commit, leaves every old file as it was (the temporary
// files go with the object). commit() first checks that every target can be
// replaced (a folder of that name cannot); should a rename fail all the same,
// the files already placed get their old selves back: each old file stays
// under a temporary name of the set until every file is placed. Where the
// file system can swap two names, the old file leaves in the same step as the
// new one arrives; where it cannot (exFAT, NTFS3, NFS, SMB), it is moved
// aside just before, and for that moment its name is free.
class AtomicFileSet {
public:
    AtomicFileSet() = default;
    ~AtomicFileSet();
    AtomicFileSet(const AtomicFileSet&) = delete;
    AtomicFileSet& operator=(const AtomicFileSet&) = delete;

    FileResult add(const QString& path, const QByteArray& bytes);
    FileResult commit();

private:
    struct Pending {
        QString path;
        QByteArray temporary;
        // Written: the new file is at `temporary`. Swapped: it is in place,
        // the old one at `temporary`. MovedAside: the same, the two moved
        // one after the other. Created: in place where nothing was. Kept:
        // nothing to remove.
        enum State { Written, Swapped, MovedAside, Created, Kept } state = Written;
    };
    static FileResult place(Pending& file);
    static void restore(Pending& file);

    std::vector<Pending> pending_;
};

// Appends `bytes` to `path` (created when missing) and flushes them to the
// disk; when that fails, the file is cut back to its old end.
FileResult AppendToFile(const QString& path, const QByteArray& bytes);

// The lines of a text: CR LF, LF and a lone CR each end a line; a final line
// end gives no further empty line.
QList<QByteArray> SplitTextLines(const QByteArray& text);

// Reads a device line by line with the line ends of SplitTextLines, in pieces,
// so that a large file is never held whole.
class TextLineReader {
public:
    // With `longestLine` set, a longer line comes back as its first
    // longestLine + 1 bytes, so that the caller sees it is too long.
    explicit TextLineReader(QIODevice& device, qsizetype longestLine = -1);
    // The next line without its line end; false at the end or on a read error.
    bool readLine(QByteArray& line);
    // The same without a copy: the view holds until the next call.
    bool readLine(QByteArrayView& line);
    bool failed() const { return failed_; }
    // Bytes consumed so far (for progress).
    qint64 position() const { return consumed_; }
    // Whether the line last read ended with a line end; a last line without
    // one (a file cut off there) did not.
    bool lineEnded() const { return lastEnd_ != LineEnd::None; }
    // The line end between the line last read and the one before it: "\r\n",
    // "\n" or "\r" (empty before the second line).
    QLatin1StringView precedingLineEnd() const;

private:
    enum class LineEnd : quint8 { None, Lf, Cr, CrLf };
    bool fill();
    void ended(LineEnd end);

    QIODevice& device_;
    qsizetype longestLine_;
    QByteArray buffer_;
    qsizetype start_ = 0;
    qint64 consumed_ = 0;
    bool eof_ = false;
    bool failed_ = false;
    bool skipLf_ = false;  // a CR ended the last line: a LF right after it belongs to it
    LineEnd lastEnd_ = LineEnd::None;  // a CR here may yet turn out to be CR LF
    LineEnd precedingEnd_ = LineEnd::None;
};

// Drops a UTF-8 byte-order mark from the start of a file's first line.
QByteArray WithoutByteOrderMark(const QByteArray& firstLine);

// Our text files are UTF-8 or Windows-1252, one byte per character for the
// text that matters. A file in a wider encoding (UTF-16 or UTF-32, either byte
// order, as some editors save) would be read as garbage: this names that
// encoding ("UTF-16LE"), and is empty for any other start. The encoding is
// known by its byte-order mark, or without one by the zero bytes that such a
// file puts beside every ASCII character, which our text never holds; the
// byte order of UTF-16 by its line ends, which tell it also where the text
// opens in another script. Give it the file's first kWideTextLookAhead bytes
// (or the whole file).
inline constexpr qsizetype kWideTextLookAhead = 1 << 16;
QString WideTextEncoding(QByteArrayView fileStart);

// The user's message for a file refused for its wide encoding: it names the
// encoding and asks for UTF-8, then names the file on a line of its own.
QString WideTextEncodingMessage(const QString& encoding, const QString& path);

// Files are written as UTF-8; a line that is not valid UTF-8 comes from an
// older Windows file and is read as Windows-1252.
QString DecodeFileText(const QByteArray& bytes);
// The decoders DecodeFileText uses, for readers that decode a line in pieces
// (split at ASCII characters): the UTF-8 one, or the one for a line that is
// not UTF-8.
QStringDecoder FileTextDecoder(bool utf8, QStringDecoder::Flags flags = QStringDecoder::Flag::Stateless);

// The system's text for an errno value ("No space left on device").
QString SystemErrorText(int error);
