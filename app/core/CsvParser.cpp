#include "CsvParser.h"

#include "TextFiles.h"

void SplitCsvLine(const QString& line, QStringList& fields, QChar delimiter)
{
    enum class State { StartOfField, Unquoted, Quoted, AfterQuote };
    const QChar quote = QLatin1Char('"');
    State state = State::StartOfField;
    QString buffer;
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = line[i];
        const bool last = i == n - 1;
        switch (state) {
        case State::StartOfField:
            buffer.clear();
            if (ch == quote) {
                state = State::Quoted;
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
            if (ch != quote)
                buffer += ch;
            else if (last)
                fields.append(buffer);
            else if (line[i + 1] == delimiter)
                state = State::Unquoted;
            else
                state = State::AfterQuote;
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
    openQuoteLine_ = 0;
    reader_ = std::make_unique<TextLineReader>(file_);
    return FileResult::success();
}

bool TCsvParser::ReadRecord()
{
    fields_.clear();
    if (!open_)
        return false;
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
    followQuotes(line_);
    SplitCsvLine(line_, fields_, delimiter_);
    return true;
}

// The double quotes of a line as SplitCsvLine reads them, with a quoted field
// that the line end leaves open going on at the start of the next line.
void TCsvParser::followQuotes(const QString& line)
{
    enum class State { StartOfField, Unquoted, Quoted, AfterQuote };
    const QChar quote = QLatin1Char('"');
    State state = openQuoteLine_ > 0 ? State::Quoted : State::StartOfField;
    qint64 opened = openQuoteLine_;
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = line[i];
        switch (state) {
        case State::StartOfField:
            if (ch == quote) {
                state = State::Quoted;
                opened = lineNumber_;
            } else if (ch != delimiter_) {
                state = State::Unquoted;
            }
            break;
        case State::Unquoted:
            if (ch == delimiter_)
                state = State::StartOfField;
            break;
        case State::Quoted:
            if (ch != quote)
                break;
            if (i + 1 == n)
                state = State::StartOfField;
            else
                state = line[i + 1] == delimiter_ ? State::Unquoted : State::AfterQuote;
            break;
        case State::AfterQuote:
            if (ch == quote)
                state = State::Quoted;
            break;
        }
    }
    openQuoteLine_ = state == State::Quoted ? opened : 0;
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
