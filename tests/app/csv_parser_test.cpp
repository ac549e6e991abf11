#include "CsvParser.h"
#include "Paths.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

TEST(SplitCsvLine, FourStateScanner)
{
    const struct {
        const char* line;
        QStringList fields;
    } cases[] = {
        {"", {}},
        {"a,b,c", {"a", "b", "c"}},
        {" a , b ", {" a ", " b "}},
        {"a,", {"a", ""}},
        {",", {"", ""}},
        {",,", {"", "", ""}},
        {"a,,b", {"a", "", "b"}},
        {"\"\"", {""}},
        {"\"\",\"\"", {"", ""}},
        {"\"a,b\",c", {"a,b", "c"}},
        {"\"a\"\"b\"", {"a\"b"}},
        {"\"a\"\"\",x", {"a\"", "x"}},
        {"a\"b,c", {"a\"b", "c"}},
        // Text after a closing quote is dropped up to the next quote, which re-opens the field.
        {"\"ab\"cd,\"ef\"", {"ab\"ef"}},
        // A line that ends inside a quoted field loses that field.
        {"\"abc", {}},
        {"x,\"abc", {"x"}},
        {"x,\"a,b", {"x"}},
        {"\"a\x0b" "b,c\"", {"a\x0b" "b,c"}},
    };
    for (const auto& c : cases) {
        QStringList fields;
        SplitCsvLine(QString::fromLatin1(c.line), fields);
        EXPECT_EQ(fields, c.fields) << c.line;
    }
}

TEST(SplitCsvLine, AppendsToTheListAndHonoursTheDelimiter)
{
    QStringList fields{"kept"};
    SplitCsvLine("a\tb,c", fields, QLatin1Char('\t'));
    EXPECT_EQ(fields, (QStringList{"kept", "a", "b,c"}));
}

class CsvParserFile : public ::testing::Test {
protected:
    QString write(const QByteArray& content)
    {
        const QString path = dir.filePath("records.csv");
        EXPECT_TRUE(testsupport::writeFile(path, content));
        return path;
    }
    QList<QStringList> readAll(const QString& path)
    {
        TCsvParser parser;
        EXPECT_TRUE(parser.Open(path).ok);
        QList<QStringList> records;
        while (parser.ReadRecord())
            records.append(parser.Fields());
        EXPECT_TRUE(parser.error().isEmpty());
        EXPECT_TRUE(parser.Fields().isEmpty());
        parser.Close();
        EXPECT_FALSE(parser.isOpen());
        return records;
    }
    QTemporaryDir dir;
};

TEST_F(CsvParserFile, LineEndsEmptyLinesAndAFinalLineWithoutEnd)
{
    // CR LF, LF and a lone CR each end a line, also across the reader's pieces.
    const auto records = readAll(write("a,b\r\nc\n\r\nd\re,f\r\ng"));
    EXPECT_EQ(records, (QList<QStringList>{{"a", "b"}, {"c"}, {}, {"d"}, {"e", "f"}, {"g"}}));
    EXPECT_EQ(readAll(write("\xEF\xBB\xBF" "a\rb\r")), (QList<QStringList>{{"a"}, {"b"}}));
    const QByteArray piece(65535, 'x');  // a CR LF split between two reads
    EXPECT_EQ(readAll(write(piece + "\r\ny")).size(), 2);
    // A final line end gives no further record.
    EXPECT_EQ(readAll(write("a\r\n")).size(), 1);
    EXPECT_TRUE(readAll(write("")).isEmpty());
}

TEST_F(CsvParserFile, ReadsLongLinesWholeAndUtf8Unchanged)
{
    const QByteArray longField(200000, 'x');
    const auto records = readAll(write(longField + ",\xc3\xa9t\xc3\xa9 \xe2\x82\xac\r\n"));
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0][0].size(), 200000);
    EXPECT_EQ(records[0][1], QString::fromUtf8("\xc3\xa9t\xc3\xa9 \xe2\x82\xac"));
    // An older Windows file: not UTF-8, read as Windows-1252.
    EXPECT_EQ(readAll(write("caf\xe9,\x80\r\n"))[0], (QStringList{QString::fromUtf8("caf\xc3\xa9"), QString::fromUtf8("\xe2\x82\xac")}));
}

// A quoted cell that holds line breaks (a spreadsheet's Alt+Enter) is one
// cell of one record, with its line breaks as the file has them; the record
// is numbered by the line it begins on.
TEST_F(CsvParserFile, QuotedCellGoesOnOverItsLineBreaks)
{
    const struct {
        QByteArray content;
        QList<QStringList> records;
        QList<qint64> firstLines;
    } cases[] = {
        {"a,\"x\r\ny\",b\r\nc\r\n", {{"a", "x\r\ny", "b"}, {"c"}}, {1, 3}},
        {"\"x\ny\"\nz", {{"x\ny"}, {"z"}}, {1, 3}},
        {"\"x\ry\"\r", {{"x\ry"}}, {1}},
        {"h\r\n\"x\r\n\r\ny\",z\r\n", {{"h"}, {"x\r\n\r\ny", "z"}}, {1, 2}},
        // A doubled double quote at a line end stays in the cell.
        {"\"say \"\"\r\nhi\"\"\"\r\n", {{"say \"\r\nhi\""}}, {1}},
        // Our own files write a cell's line breaks as the character 11.
        {"\"a\x0b" "b,c\",d\r\n", {{"a\x0b" "b,c", "d"}}, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content.toStdString());
        TCsvParser parser;
        ASSERT_TRUE(parser.Open(write(c.content)).ok);
        QList<QStringList> records;
        QList<qint64> firstLines;
        while (parser.ReadRecord()) {
            records.append(parser.Fields());
            firstLines.append(parser.recordLine());
        }
        EXPECT_EQ(records, c.records);
        EXPECT_EQ(firstLines, c.firstLines);
        EXPECT_EQ(parser.openQuoteLine(), 0);
    }
    // A CR LF in a cell split between two reads of the file is one line break.
    const QByteArray x(65534, 'x');
    EXPECT_EQ(readAll(write("\"" + x + "\r\ny\"\r\n")), (QList<QStringList>{{QString::fromLatin1(x) + "\r\ny"}}));
}

TEST_F(CsvParserFile, MissingFileIsReportedAndTabKindSplitsOnTabs)
{
    TCsvParser parser;
    const FileResult result = parser.Open(dir.filePath("absent.csv"));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains("absent.csv"));
    EXPECT_FALSE(parser.ReadRecord());

    ASSERT_TRUE(parser.Open(write("a\tb,c\r\n")).ok);
    parser.SetDelimiterKind(1);
    parser.SetDelimiterKind(7);
    ASSERT_TRUE(parser.ReadRecord());
    EXPECT_EQ(parser.Fields(), (QStringList{"a", "b,c"}));
}

} // namespace
