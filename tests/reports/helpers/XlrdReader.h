#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Reads a workbook back with Debian's xlrd (a reader that is not ours) and
// gives its first sheet: every cell's type, value and number format. Also
// what xlrd logged (it warns about structures it had to guess at).
struct XlrdCell {
    QString type;       // "empty", "text", "number", "date", "blank", "other"
    QString text;       // text cells
    double number = 0;  // number and date cells
    QString format;     // the cell's number format string
    QString date;       // date cells: "YYYY-MM-DD"
    bool cellStyle = false;   // the cell's style is a cell style derived from a named style
};

class XlrdSheet {
public:
    // Empty error: read; otherwise what went wrong (xlrd refused the file, for one).
    static XlrdSheet read(const QString& path);

    QString error;
    QString log;
    int sheets = 0;
    int rows = 0;
    int cols = 0;
    XlrdCell cell(int row, int col) const;

private:
    QJsonArray cells_;
};

// Runs /usr/bin/python3 with a script and arguments; returns its standard
// output, or an empty text with `error` set.
QString RunPython(const QString& script, const QStringList& arguments, QString* error);
