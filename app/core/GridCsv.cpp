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

QString EncodeCsvCell(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("\"\"");
    QString out = text;
    out.replace(kQuote, QStringLiteral("\"\""));
    if (out.contains(QLatin1Char(','))) {
        // A bare LF would split the record just as CR LF would.
        out.replace(QStringLiteral("\r\n"), QString(kVerticalTab));
        out.replace(QLatin1Char('\n'), kVerticalTab);
        return kQuote + out + kQuote;
    }
    if (out.contains(kQuote))
        return kQuote + out + kQuote;
    return out;
}

QByteArray GridToCsv(const Grid& grid)
{
    QList<int> columns;
    for (int col = 0; col < grid.columnCount(); ++col)
        if (!grid.isColumnHidden(col))
            columns.append(col);

    QByteArray out;
    QString line;
    for (int row = 0; row < grid.rowCount(); ++row) {
        line.clear();
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (i > 0)
                line += QLatin1Char(',');
            line += EncodeCsvCell(grid.cell(columns[i], row));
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

    QList<QByteArray> rawLines = content.split('\n');
    if (content.endsWith('\n'))
        rawLines.removeLast();
    QStringList lines;
    lines.reserve(rawLines.size());
    for (const QByteArray& raw : rawLines)
        lines.append(DecodeFileText(StripLineEnd(raw)));

    const QChar delimiter = DetectCsvDelimiter(lines.value(0), lines.value(1));
    GridBulkUpdate bulk(grid);
    grid.clearToCaptionRow();
    grid.setRowCount(static_cast<int>(lines.size()));
    for (int row = 0; row < lines.size(); ++row) {
        const QStringList fields = SplitDelimitedLine(lines[row], delimiter);
        for (int col = 0; col < grid.columnCount(); ++col)
            grid.setCell(col, row, fields.value(col));
    }
    return FileResult::success();
}
