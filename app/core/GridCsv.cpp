#include "GridCsv.h"

#include "GridBulkUpdate.h"
#include "TextFiles.h"

#include <QDir>
#include <QFile>

namespace {

const QChar kQuote = QLatin1Char('"');
const QChar kVerticalTab = QChar(11);

// Occurrences of `ch` in `line`, all of them or only those outside double quotes.
int countOf(const QString& line, QChar ch, bool outsideQuotes)
{
    int count = 0;
    bool quoted = false;
    for (const QChar c : line) {
        if (c == kQuote)
            quoted = !quoted;
        else if (c == ch && !(outsideQuotes && quoted))
            ++count;
    }
    return count;
}

const QString kDelimiterCandidates = QStringLiteral(",;#\t|@*-+&");

} // namespace

namespace {

// How a cell is written: enclosed in double quotes (a comma or a double
// quote in it), and whether characters change (double quotes, line breaks).
struct CellQuoting {
    bool enclose = false;
    bool rewrite = false;
};

CellQuoting quotingOf(QStringView text)
{
    bool comma = false;
    bool quote = false;
    bool lineBreak = false;
    for (const QChar c : text) {
        comma |= c == QLatin1Char(',');
        quote |= c == kQuote;
        lineBreak |= c == QLatin1Char('\r') || c == QLatin1Char('\n');
    }
    return {comma || quote, quote || lineBreak};
}

// Appends a cell's characters, or a slice of them, as the dialect writes them.
void appendBody(QString& out, QStringView text, bool rewrite)
{
    if (!rewrite) {
        out += text;
        return;
    }
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == kQuote) {
            out += kQuote;
            out += kQuote;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // Any line break would end the record: CR LF, LF and CR alike.
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            out += kVerticalTab;
        } else {
            out += c;
        }
    }
}

// Appends one cell as the dialect writes it.
void appendEncoded(QString& out, QStringView text)
{
    if (text.isEmpty()) {
        out += QLatin1String("\"\"");
        return;
    }
    const CellQuoting quoting = quotingOf(text);
    if (quoting.enclose)
        out += kQuote;
    appendBody(out, text, quoting.rewrite);
    if (quoting.enclose)
        out += kQuote;
}

// The rows of a grid as lines of the dialect, handed on in pieces of about a
// megabyte, a long cell in slices: what is written can be many times what the
// grid holds (a usage row keeps a repeated field once, the file has it in
// every column), so neither the file nor a long line is ever held whole.
class CsvPieces {
public:
    explicit CsvPieces(const FilePieceWriter& write)
        : write_(write)
    {
    }

    // False when a write failed or `progress` cancelled.
    bool writeGrid(const Grid& grid, const WorkProgress& progress = {})
    {
        QList<int> columns;
        for (int col = 0; col < grid.columnCount(); ++col)
            if (!grid.isColumnHidden(col))
                columns.append(col);
        for (int row = 0; row < grid.rowCount() && ok_; ++row) {
            if (progress && row % 1024 == 0 && !progress(row, grid.rowCount()))
                return false;
            for (qsizetype i = 0; i < columns.size(); ++i) {
                if (i > 0)
                    text_ += QLatin1Char(',');
                appendCell(grid.cellView(columns[i], row));
            }
            text_ += QLatin1String("\r\n");
            take();
        }
        return finish();
    }

private:
    static constexpr qsizetype kPiece = 1 << 20;
    static constexpr qsizetype kSlice = 1 << 16;

    void appendCell(QStringView cell)
    {
        if (cell.size() <= kSlice) {
            appendEncoded(text_, cell);
            return;
        }
        const CellQuoting quoting = quotingOf(cell);
        if (quoting.enclose)
            text_ += kQuote;
        for (qsizetype at = 0; at < cell.size() && ok_;) {
            qsizetype end = std::min(at + kSlice, cell.size());
            // A slice neither splits a surrogate pair nor a CR LF.
            if (end < cell.size() && (cell[end - 1].isHighSurrogate() || cell[end - 1] == QLatin1Char('\r')))
                --end;
            appendBody(text_, cell.mid(at, end - at), quoting.rewrite);
            take();
            at = end;
        }
        if (quoting.enclose)
            text_ += kQuote;
    }

    // Moves the text so far into the piece, handing the piece on once full.
    void take()
    {
        piece_ += text_.toUtf8();
        text_.resize(0);
        if (piece_.size() >= kPiece && ok_) {
            ok_ = write_(piece_);
            piece_.resize(0);
        }
    }

    bool finish()
    {
        if (ok_ && !piece_.isEmpty())
            ok_ = write_(piece_);
        return ok_;
    }

    const FilePieceWriter& write_;
    QString text_;
    QByteArray piece_;
    bool ok_ = true;
};

} // namespace

QString EncodeCsvCell(const QString& text)
{
    QString out;
    appendEncoded(out, text);
    return out;
}

QByteArray GridToCsv(const Grid& grid)
{
    return *GridToCsv(grid, {});
}

std::optional<QByteArray> GridToCsv(const Grid& grid, const WorkProgress& progress)
{
    QByteArray out;
    const bool done = CsvPieces(FilePieceWriter([&out](QByteArrayView piece) {
                          out += piece;
                          return true;
                      }))
                          .writeGrid(grid, progress);
    if (!done)
        return std::nullopt;
    return out;
}

FileResult SaveGridCsv(const Grid& grid, const QString& path)
{
    return SaveGridCsv(grid, path, {});
}

FileResult SaveGridCsv(const Grid& grid, const QString& path, const WorkProgress& progress,
                       const QByteArray& trailer)
{
    bool cancelled = false;
    const WorkProgress watched = WatchCancel(progress, cancelled);
    const FileResult saved = WriteFileAtomically(path, [&](const FilePieceWriter& write) {
        return CsvPieces(write).writeGrid(grid, watched) && (trailer.isEmpty() || write(trailer));
    });
    if (cancelled)
        return FileResult::cancellation(QStringLiteral("Saving %1 was cancelled.").arg(QDir::toNativeSeparators(path)));
    return saved;
}

QChar DetectCsvDelimiter(const QString& firstLine, const QString& secondLine)
{
    // Equal in both lines and most frequent, counting outside quotes, then all.
    for (const bool outsideQuotes : {true, false}) {
        int best = -1;
        int bestCount = 0;
        for (qsizetype i = 0; i < kDelimiterCandidates.size(); ++i) {
            const int a = countOf(firstLine, kDelimiterCandidates[i], outsideQuotes);
            const int b = countOf(secondLine, kDelimiterCandidates[i], outsideQuotes);
            if (a == b && a > bestCount) {
                best = static_cast<int>(i);
                bestCount = a;
            }
        }
        if (best >= 0)
            return kDelimiterCandidates[best];
    }
    int best = -1;
    int bestCount = 0;
    for (qsizetype i = 0; i < kDelimiterCandidates.size(); ++i) {
        const int count = std::max(countOf(firstLine, kDelimiterCandidates[i], false),
                                   countOf(secondLine, kDelimiterCandidates[i], false));
        if (count > bestCount) {
            best = static_cast<int>(i);
            bestCount = count;
        }
    }
    return best >= 0 ? kDelimiterCandidates[best] : QLatin1Char(',');
}

QStringList SplitDelimitedLine(const QString& line, QChar delimiter)
{
    QStringList fields;
    if (line.isEmpty())
        return fields;
    const qsizetype n = line.size();
    qsizetype i = 0;
    for (;;) {
        QString field;
        if (i < n && line[i] == kQuote) {
            ++i;
            while (i < n) {
                if (line[i] == kQuote) {
                    if (i + 1 < n && line[i + 1] == kQuote) {
                        field += kQuote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
        }
        // Unquoted text, or whatever follows a closing quote, runs to the delimiter.
        while (i < n && line[i] != delimiter)
            field += line[i++];
        field.replace(kVerticalTab, QStringLiteral("\r\n"));
        fields.append(field);
        if (i >= n)
            break;
        ++i;  // the delimiter; one after the last character opens an empty field
    }
    return fields;
}

FileResult LoadGridCsvByPosition(Grid& grid, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileResult::failure(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return FileResult::failure(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    if (content.isEmpty())
        return FileResult::failure(QStringLiteral("File is empty"));

    const QList<QByteArray> rawLines = SplitTextLines(content);
    QStringList lines;
    lines.reserve(rawLines.size());
    for (const QByteArray& raw : rawLines)
        lines.append(DecodeFileText(lines.isEmpty() ? WithoutByteOrderMark(raw) : raw));
    if (lines.isEmpty())
        return FileResult::failure(QStringLiteral("File is empty"));

    const QChar delimiter = DetectCsvDelimiter(lines.value(0), lines.value(1));
    GridBulkUpdate bulk(grid);
    grid.clearToCaptionRow();
    grid.setRowCount(static_cast<int>(lines.size()));
    for (int row = 0; row < lines.size(); ++row)
        grid.setRowCells(row, SplitDelimitedLine(lines[row], delimiter));
    return FileResult::success();
}
