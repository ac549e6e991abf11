/*
 * Reads workbooks back through xlrd in a Python subprocess, so the tests can inspect a file with a
 * reader separate from the writer. The embedded script opens the file with formatting info and
 * walks every cell of the first sheet. It prints one JSON object with the sheet count, the
 * dimensions, each cell's type, value, number format and style parentage, and the warning, note
 * and error lines of xlrd's log. XlrdSheet::read keeps the cell array, and cell() decodes one
 * entry on demand.
 */
#include "XlrdReader.h"

#include <QJsonDocument>
#include <QProcess>

namespace {

// The ctype codes map as 0 empty, 1 text, 2 number, 3 date, 6 blank, and anything else other. A
// date cell carries both its raw serial and a YYYY-MM-DD string built with the workbook's date
// mode.
const char* kDumpScript = R"PY(
import io, json, sys, xlrd
log = io.StringIO()
book = xlrd.open_workbook(sys.argv[1], formatting_info=True, verbosity=1, logfile=log)
sheet = book.sheet_by_index(0)
kinds = {0: 'empty', 1: 'text', 2: 'number', 3: 'date', 6: 'blank'}
cells = []
for r in range(sheet.nrows):
    row = []
    for c in range(sheet.ncols):
        cell = sheet.cell(r, c)
        xf = book.xf_list[sheet.cell_xf_index(r, c)]
        fmt = book.format_map[xf.format_key].format_str
        # A cell names a cell style, which in turn names a style it derives from.
        cell_style = bool(not xf.is_style and xf.parent_style_index < len(book.xf_list) and
                          book.xf_list[xf.parent_style_index].is_style)
        item = {'type': kinds.get(cell.ctype, 'other'), 'format': fmt, 'cellStyle': cell_style}
        if cell.ctype == 1:
            item['text'] = cell.value
        elif cell.ctype in (2, 3):
            item['number'] = cell.value
        if cell.ctype == 3:
            y, m, d, *_ = xlrd.xldate_as_tuple(cell.value, book.datemode)
            item['date'] = '%04d-%02d-%02d' % (y, m, d)
        row.append(item)
    cells.append(row)
print(json.dumps({'sheets': book.nsheets, 'rows': sheet.nrows, 'cols': sheet.ncols,
                  'cells': cells,
                  'log': '\n'.join(l for l in log.getvalue().splitlines() if 'WARNING' in l or 'NOTE' in l or 'ERROR' in l)}))
)PY";

} // namespace

QString RunPython(const QString& script, const QStringList& arguments, QString* error)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + arguments);
    // A timeout, a crash and a non-zero exit all count as failure. The error text joins Python's
    // standard error with QProcess's own message, and standard output is discarded.
    if (!python.waitForFinished(120000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(python.readAllStandardError()) + python.errorString();
        return {};
    }
    return QString::fromUtf8(python.readAllStandardOutput());
}

XlrdSheet XlrdSheet::read(const QString& path)
{
    XlrdSheet sheet;
    const QString output = RunPython(QString::fromUtf8(kDumpScript), {path}, &sheet.error);
    // On error the counts stay zero and cells_ stays empty, so cell() reports every position as
    // "empty".
    if (!sheet.error.isEmpty())
        return sheet;
    const QJsonObject root = QJsonDocument::fromJson(output.toUtf8()).object();
    sheet.sheets = root.value(QStringLiteral("sheets")).toInt();
    sheet.rows = root.value(QStringLiteral("rows")).toInt();
    sheet.cols = root.value(QStringLiteral("cols")).toInt();
    sheet.log = root.value(QStringLiteral("log")).toString();
    sheet.cells_ = root.value(QStringLiteral("cells")).toArray();
    return sheet;
}

XlrdCell XlrdSheet::cell(int row, int col) const
{
    XlrdCell cell;
    // Out-of-range positions return "empty" with default fields. Keys missing from an entry read
    // as an empty string, 0 or false; for example, a number cell has no "text" key.
    cell.type = QStringLiteral("empty");
    if (row < 0 || row >= cells_.size())
        return cell;
    const QJsonArray cols = cells_.at(row).toArray();
    if (col < 0 || col >= cols.size())
        return cell;
    const QJsonObject item = cols.at(col).toObject();
    cell.type = item.value(QStringLiteral("type")).toString();
    cell.text = item.value(QStringLiteral("text")).toString();
    cell.number = item.value(QStringLiteral("number")).toDouble();
    cell.format = item.value(QStringLiteral("format")).toString();
    cell.date = item.value(QStringLiteral("date")).toString();
    cell.cellStyle = item.value(QStringLiteral("cellStyle")).toBool();
    return cell;
}
