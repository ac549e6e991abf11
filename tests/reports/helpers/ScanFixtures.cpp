/*
 * Builds small scan grids for the export tests and reads CSV output back through Python. ScanGrid
 * takes its captions from the column index table, so it builds that table if needed, then appends
 * one row per ScanRow. ReadCsvWithPython runs Python's csv reader through RunPython and turns the
 * JSON it prints into lists of strings.
 */
#include "ScanFixtures.h"

#include "ColumnIndex.h"
#include "XlrdReader.h"

#include <QJsonArray>
#include <QJsonDocument>

Grid ScanGrid(std::initializer_list<ScanRow> rows)
{
    if (ColumnIndex(QStringLiteral("idxIP")) < 0)
        BuildColumnIndexTable();
    Grid grid(85, 3);
    QStringList captions;
    for (int i = 0; i < 85; ++i)
        captions << QString();
    for (const QString& line : ColumnIndexLines()) {
        const QString key = line.section(QLatin1Char('='), 0, 0);
        // Each line has the form key=number. "idxIP" passes the capital-letter test, and only the
        // first key seen for an index below 85 becomes its caption.
        const int index = line.section(QLatin1Char('='), 1).toInt();
        // The scan columns are the keys "idx" followed by a capital letter.
        if (key.size() > 3 && key.at(3).isUpper() && index < 85 && captions[index].isEmpty())
            captions[index] = key;
    }
    grid.setCaptions(captions);
    for (const ScanRow& row : rows) {
        const int r = grid.addRow();
        for (const auto& [key, text] : row)
            grid.setCell(ColumnIndex(QLatin1String(key)), r, text);
    }
    return grid;
}

QList<QStringList> ReadCsvWithPython(const QString& path, QString* error)
{
    const QString output = RunPython(QStringLiteral("import csv, json, sys\n"
                                                    "print(json.dumps(list(csv.reader(open(sys.argv[1], "
                                                    "newline='', encoding='utf-8')))))\n"),
                                     {path}, error);
    QList<QStringList> records;
    // If Python failed, the output is empty, fromJson gives a null document, and the result is an
    // empty list; only `error` says why.
    for (const QJsonValue& record : QJsonDocument::fromJson(output.toUtf8()).array()) {
        QStringList fields;
        for (const QJsonValue& field : record.toArray())
            fields << field.toString();
        records << fields;
    }
    return records;
}
