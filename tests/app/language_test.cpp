/*
 * Tests the language table: loading a comma-separated file of numbered texts, looking up a text by
 * column and number with its fall-backs, the debug prefix, and the built-in table that serves
 * before any load. The table and the settings are process-wide and persist between calls, and the
 * first successful load is kept, so the fixture resets both around every test.
 */
#include "Language.h"
#include "RunSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class LanguageTable : public ::testing::Test {
protected:
    // Resetting here as well as in TearDown means a test never sees a table left behind by an
    // earlier test, even one that failed part-way.
    void SetUp() override
    {
        ResetLanguageTableForTests();
        AppSettings().languageDebugMode = false;
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        ResetLanguageTableForTests();
        AppSettings().languageDebugMode = false;
        // Restored here because one test changes the column, and a later test would otherwise read
        // texts from the wrong column.
        AppSettings().languageColumn = 1;
    }
    // Writes the content into the temporary directory and returns its path; a failed open is
    // recorded as a failure, but the path is returned anyway.
    QString write(const QString& name, const QByteArray& content)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(LanguageTable, LooksUpTextsWithEveryFallBack)
{
    // The lines mix CRLF endings, quotes, a line with no comma, one with nothing after its comma,
    // and a second line for number 751; the cases expect the first line's texts for 751.
    const QString path = write("Language.csv",
                               "751,Load Scan Results...,Charger...\r\n"
                               "100,Hundred,,Hundert\r\n"
                               "200,\"Quoted\" text,\r\n"
                               "300\r\n"
                               "301,\r\n"
                               "751,Second line of the same number\r\n");
    ASSERT_TRUE(LoadLanguageTable(path));
    // Column 1 holds the English text. A column past the end, zero or negative gives the last
    // field; an empty field gives column 1; a number without a usable text gives "StringCode_"
    // followed by the number.
    const struct {
        int column;
        int number;
        const char* expected;
    } cases[] = {
        {1, 751, "Load Scan Results..."},
        {2, 751, "Charger..."},
        {6, 751, "Charger..."},  // past the last field: the last field
        {0, 751, "Charger..."},  // zero and negative columns: the last field too
        {-3, 751, "Charger..."},
        {2, 100, "Hundred"},     // empty cell: the English text
        {3, 100, "Hundert"},
        {1, 200, "Quoted text"}, // every double quote removed
        {2, 200, "Quoted text"}, // trailing comma: empty last field, English
        {1, 300, "StringCode_300"}, // no comma: missing
        {1, 301, "StringCode_301"}, // nothing after the comma: missing
        {1, 9999, "StringCode_9999"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageText(c.column, c.number).toStdString(), c.expected) << c.column << "/" << c.number;
}

TEST_F(LanguageTable, DebugModePrefixesFoundTextsOnly)
{
    ASSERT_TRUE(LoadLanguageTable(write("Language.csv", "100,Hundred,,Hundert\n")));
    AppSettings().languageDebugMode = true;
    // In debug mode the empty field of column 2 yields the prefix alone, with no English fall-back
    // behind it.
    EXPECT_EQ(LanguageText(2, 100), "100_");  // the prefix stops the fall-back
    EXPECT_EQ(LanguageText(3, 100), "100_Hundert");
    EXPECT_EQ(LanguageText(1, 9999), "StringCode_9999");
}

TEST_F(LanguageTable, FirstSuccessfulLoadWinsAndMissingFilesRetry)
{
    // A failed load leaves the table unloaded, so a later load may still succeed; after one has
    // succeeded, another load returns true but keeps the first table.
    EXPECT_FALSE(LoadLanguageTable(dir.filePath("absent.csv")));
    EXPECT_FALSE(LanguageTableLoaded());
    EXPECT_EQ(LanguageText(1, 10), "StringCode_10");
    ASSERT_TRUE(LoadLanguageTable(write("a.csv", "10,First\n")));
    EXPECT_TRUE(LoadLanguageTable(write("b.csv", "10,Second\n")));
    EXPECT_EQ(LanguageText(1, 10), "First");
}

TEST_F(LanguageTable, UiTextTakesTheBuiltInTableUntilATableIsLoaded)
{
    // Before any load, UiText answers from the built-in table for column 3; once a file is loaded,
    // it answers from the file.
    AppSettings().languageColumn = 3;
    EXPECT_EQ(UiText(741), "Scannen");
    ASSERT_TRUE(LoadLanguageTable(write("Language.csv", "741,Scan,Scan,Abtasten\n")));
    EXPECT_EQ(UiText(741), "Abtasten");
}

TEST_F(LanguageTable, EmptyPathReadsTheProgramFolder)
{
    write("Language.csv", "10,From the program folder\n");
    // Given an empty path, the loader reads Language.csv from programFolder, which is stored here
    // with a trailing slash.
    AppSettings().programFolder = dir.path() + "/";
    ASSERT_TRUE(LoadLanguageTable(QString()));
    EXPECT_EQ(LanguageText(1, 10), "From the program folder");
}

TEST_F(LanguageTable, ShippedTableHasSixColumnsAndTheFixedWords)
{
    // QUILLON_SOURCE_DIR is a string literal given at build time, joined to the rest of the path.
    const QString shipped = QStringLiteral(QUILLON_SOURCE_DIR "/resources/Language.csv");
    QFile f(shipped);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    int lines = 0;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty())
            continue;
        ++lines;
        const QStringList fields = line.split(',');
        // Seven fields per line: the number and six language columns, none of them empty.
        EXPECT_EQ(fields.size(), 7) << line.toStdString();
        for (const QString& field : fields)
            EXPECT_FALSE(field.isEmpty()) << line.toStdString();
    }
    EXPECT_GT(lines, 90);
    ASSERT_TRUE(LoadLanguageTable(shipped));
    EXPECT_EQ(LanguageText(1, 925), "Mono");
    EXPECT_EQ(LanguageText(1, 332), "Colour");
    EXPECT_EQ(LanguageText(3, 741), "Scannen");
    // Every text the windows and the grids ask for is present.
    for (int n : {4, 10, 20, 21, 22, 23, 24, 25, 29, 32, 68, 69, 84, 85, 153, 284, 473, 638, 734, 735, 736, 737,
                  738, 739, 740, 741, 742, 744, 745, 746, 747, 748, 749, 750, 751, 752, 753, 754, 756, 757, 758,
                  759, 760, 761, 762, 763, 764, 765, 766, 768, 769, 770, 771, 772, 773, 807, 811, 812, 813, 814,
                  818, 821, 843, 844, 845, 846, 866, 867, 869, 877, 882, 883, 884, 888, 895, 898, 903, 904, 905,
                  906, 966})
        EXPECT_FALSE(LanguageText(1, n).startsWith("StringCode_")) << n;
}

} // namespace
