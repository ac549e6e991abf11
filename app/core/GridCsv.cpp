#include "GridCsv.h"

#include "GridBulkUpdate.h"
#include "TextFiles.h"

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

// Appends one cell as the dialect writes it.
void appendEncoded(QString& out, QStringView text)
{
    if (text.isEmpty()) {
        out += QLatin1String("\"\"");
        return;
    }
    bool comma = false;
    bool quote = false;
    bool lineBreak = false;
    for (const QChar c : text) {
        comma |= c == QLatin1Char(',');
        quote |= c == kQuote;
        lineBreak |= c == QLatin1Char('\r') || c == QLatin1Char('\n');
    }
    if (!comma && !quote && !lineBreak) {
        out += text;
        return;
    }
    if (comma || quote)
        out += kQuote;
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
    if (comma || quote)
        out += kQuote;
}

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
    QList<int> columns;
    for (int col = 0; col < grid.columnCount(); ++col)
        if (!grid.isColumnHidden(col))
            columns.append(col);

    QByteArray out;
    QString line;
    for (int row = 0; row < grid.rowCount(); ++row) {
        if (progress && row % 1024 == 0 && !progress(row, grid.rowCount()))
            return std::nullopt;
        line.clear();
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (i > 0)
                line += QLatin1Char(',');
            appendEncoded(line, grid.cellView(columns[i], row));
        }
        line += QLatin1String("\r\n");
        out += line.toUtf8();
    }
    return out;
}

FileResult SaveGridCsv(const Grid& grid, const QString& path)
{
    return WriteFileAtomically(path, GridToCsv(grid));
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
