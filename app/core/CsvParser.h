#pragma once

#include "FileResult.h"

#include "TextFiles.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>

// Appends the fields of one line to `fields`: a four-state scanner over the
// characters. A doubled double quote inside a quoted field gives one double
// quote, text after a closing double quote is dropped up to the next double
// quote, a trailing delimiter gives a trailing empty field, blanks stay part of
// the field, an empty line gives no field, and a line that ends inside a quoted
// field loses that field.
void SplitCsvLine(const QString& line, QStringList& fields, QChar delimiter = QLatin1Char(','));

// Reads a comma-separated file record by record.
class TCsvParser {
public:
    TCsvParser() = default;
    ~TCsvParser() { Close(); }
    TCsvParser(const TCsvParser&) = delete;
    TCsvParser& operator=(const TCsvParser&) = delete;

    // Opens `path` for reading; the result tells why it could not be.
    FileResult Open(const QString& path);
    // Empties Fields; false at the end of the file (or on a read error, which
    // error() then tells); otherwise splits the next record into Fields. A
    // record is a line, or more where a quoted field holds line breaks: the
    // field keeps them as the file has them. CR LF, LF and a lone CR each end
    // a line; a UTF-8 byte-order mark before the first line is dropped.
    bool ReadRecord();
    // 0 comma, 1 tab; other kinds leave the delimiter as it is.
    void SetDelimiterKind(int kind);
    void Close();

    bool isOpen() const { return open_; }
    const QStringList& Fields() const { return fields_; }
    // The number of the line the record last read began on, and of the
    // line last read.
    qint64 recordLine() const { return recordLine_; }
    qint64 lineNumber() const { return lineNumber_; }
    // Whether the line last read ended with a line end (a file cut off in
    // its last line did not).
    bool lineEnded() const { return reader_ && reader_->lineEnded(); }
    // Bytes read so far and the file's size (for progress).
    qint64 position() const { return reader_ ? reader_->position() : 0; }
    qint64 size() const { return open_ ? file_.size() : 0; }
    QChar delimiter() const { return delimiter_; }
    // 0 unless the file ends inside a field opened by a double quote: then
    // the number of the line that opened it. A file that ends so was cut off.
    qint64 openQuoteLine() const { return openQuoteLine_; }
    // Empty unless the last ReadRecord stopped on a read error.
    const QString& error() const { return error_; }

private:
    bool nextLine();

    bool open_ = false;
    QStringList fields_;
    QFile file_;
    std::unique_ptr<TextLineReader> reader_;
    bool firstLine_ = true;
    QByteArray raw_;
    QString line_;
    int delimiterKind_ = 0;
    QChar delimiter_ = QLatin1Char(',');
    QString error_;
    qint64 lineNumber_ = 0;
    qint64 recordLine_ = 0;
    qint64 openQuoteLine_ = 0;
};
