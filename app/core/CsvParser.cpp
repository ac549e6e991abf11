#include "CsvParser.h"

#include "TextFiles.h"

namespace {

// The four-state scanner over a line's characters. SplitCsvLine runs it over
// one line; a record runs it line by line, so that a quoted field can go on
// over a line end: the state and the field buffer stay between lines.
struct CsvScanner {
    enum class State { StartOfField, Unquoted, Quoted, AfterQuote };

    CsvScanner(QStringList& fields, QChar delimiter)
        : fields(fields)
        , delimiter(delimiter)
    {
    }

    QStringList& fields;
    const QChar delimiter;
    State state = State::StartOfField;
    QString buffer;
    // The field open at the end of the last line began on it.
    bool openedOnLine = false;

    // Runs over one line; afterwards state is Quoted when the line ended
    // inside a quoted field, with its text so far in buffer.
    void scan(QStringView line)
    {
        const QChar quote = QLatin1Char('"');
        openedOnLine = false;
        const qsizetype n = line.size();
        for (qsizetype i = 0; i < n; ++i) {
            const QChar ch = line[i];
            const bool last = i == n - 1;
            switch (state) {
            case State::StartOfField:
                buffer.clear();
                if (ch == quote) {
                    state = State::Quoted;
                    openedOnLine = true;
                } else if (ch == delimiter) {
                    fields.append(QString());
                    if (last)
                        fields.append(QString());
                } else {
                    buffer = ch;
                    state = State::Unquoted;
                    if (last)
                        fields.append(buffer);
                }
                break;
            case State::Unquoted:
                if (ch == delimiter) {
                    fields.append(buffer);
                    if (last)
                        fields.append(QString());
                    else
                        state = State::StartOfField;
                } else {
                    buffer += ch;
                    if (last)
                        fields.append(buffer);
                }
                break;
            case State::Quoted:
                if (ch != quote) {
                    buffer += ch;
                } else if (last) {
                    fields.append(buffer);
                    state = State::StartOfField;
                } else {
                    state = line[i + 1] == delimiter ? State::Unquoted : State::AfterQuote;
                }
                break;
            case State::AfterQuote:
                if (ch == quote) {
                    buffer += quote;
                    state = State::Quoted;
                }
                break;
            }
        }
    }
};

} // namespace

void SplitCsvLine(const QString& line, QStringList& fields, QChar delimiter)
{
    CsvScanner(fields, delimiter).scan(line);
}

FileResult TCsvParser::Open(const QString& path)
{
    Close();
    error_.clear();
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadOnly))
        return FileResult::failure(QStringLiteral("Cannot open %1: %2").arg(path, file_.errorString()));
    open_ = true;
    firstLine_ = true;
    lineNumber_ = 0;
    recordLine_ = 0;
    openQuoteLine_ = 0;
    reader_ = std::make_unique<TextLineReader>(file_);
    return FileResult::success();
}

bool TCsvParser::ReadRecord()
{
    fields_.clear();
    if (!open_ || !nextLine())
        return false;
    recordLine_ = lineNumber_;
    CsvScanner scanner(fields_, delimiter_);
    qint64 opened = 0;
    for (;;) {
        scanner.scan(line_);
        if (scanner.state != CsvScanner::State::Quoted)
            return true;
        // A quoted field holds a line break (a spreadsheet's Alt+Enter): it
        // goes on over the next line, with the line break the file has.
        if (scanner.openedOnLine)
            opened = lineNumber_;
        if (!nextLine()) {
            // The file ends inside the field: it was cut off, and the field is lost.
            openQuoteLine_ = opened;
            return true;
        }
        scanner.buffer += reader_->precedingLineEnd();
    }
}

bool TCsvParser::nextLine()
{
    if (!reader_->readLine(raw_)) {
        if (reader_->failed())
            error_ = QStringLiteral("Cannot read %1: %2").arg(file_.fileName(), file_.errorString());
        return false;
    }
    if (firstLine_) {
        raw_ = WithoutByteOrderMark(raw_);
        firstLine_ = false;
    }
    line_ = DecodeFileText(raw_);
    ++lineNumber_;
    return true;
}

void TCsvParser::SetDelimiterKind(int kind)
{
    delimiterKind_ = kind;
    if (kind == 0)
        delimiter_ = QLatin1Char(',');
    else if (kind == 1)
        delimiter_ = QLatin1Char('\t');
}

void TCsvParser::Close()
{
    reader_.reset();
    if (open_)
        file_.close();
    open_ = false;
}
