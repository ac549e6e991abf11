// The pricing file reader, the price text, the three ways prices are written
// into the scan grids, and the pricing-file editor's file.
#include "ColumnIndex.h"
#include "GridCaptions.h"
#include "Paths.h"
#include "PriceReader.h"
#include "pricing/PriceText.h"
#include "pricing/PricingApply.h"
#include "pricing/PricingFile.h"
#include "pricing/PricingTable.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <limits>
#include <vector>

namespace {

int col(const char* key)
{
    return ColumnIndex(QLatin1String(key));
}

// The bytes of a literal that holds NUL characters.
template <std::size_t N>
QByteArray bytes(const char (&literal)[N])
{
    return QByteArray(literal, N - 1);
}

// --- GetField ------------------------------------------------------------------

struct FieldCase {
    const char* line;
    int index;
    const char* expected;
};

TEST(PricingFileTest, GetFieldSplitsAtCommasOutsideQuotes)
{
    const FieldCase cases[] = {
        {"HP,,0.05,0.01", 0, "HP"},
        {"HP,,0.05,0.01", 1, ""},
        {"HP,,0.05,0.01", 2, "0.05"},
        {"HP,,0.05,0.01", 3, "0.01"},
        {"HP,,0.05,0.01", 4, ""},               // missing fields are empty
        {"HP,LJ,1,2,extra,more", 3, "2"},
        {"\"Hewlett, Packard\",LJ 4,1,2", 0, "Hewlett, Packard"},  // quoted comma, quotes dropped
        {"\"Hewlett, Packard\",LJ 4,1,2", 1, "LJ 4"},
        {"Ca\"\"non,x,1,2", 0, "Canon"},         // a doubled quote yields nothing
        {"\"HP,LJ,1,2", 0, "HP,LJ,1,2"},        // a quote never closed keeps every comma
        {"ab", 0, "ab"},
        {"a", 0, ""},                           // one character: every field empty
        {"", 0, ""},
        {",,,", 0, ""},
        {",,,", 3, ""},
        {"HP,,0.05,0.01", -1, ""},
    };
    for (const FieldCase& c : cases)
        EXPECT_EQ(GetField(QString::fromUtf8(c.line), c.index), QString::fromUtf8(c.expected))
            << c.line << " field " << c.index;
}

TEST(PricingFileTest, RulePricesTakeTheDecimalSeparator)
{
    const PriceRule comma = PriceRuleFromLine(u"HP,LaserJet 4.0,0.05,1.2.3", QStringLiteral(","));
    EXPECT_EQ(comma.manufacturer, "HP");
    EXPECT_EQ(comma.model, "LaserJet 4.0");  // only the prices change
    EXPECT_EQ(comma.colourCost, "0,05");
    EXPECT_EQ(comma.bwCost, "1.2.3");        // not validated: written as it stands

    const PriceRule dot = PriceRuleFromLine(u"Canon,,free,0.01", QStringLiteral("."));
    EXPECT_EQ(dot.colourCost, "free");
    EXPECT_EQ(dot.bwCost, "0.01");

    // A price typed with a "," as its one mark is never read as grouped.
    const PriceRule typedComma = PriceRuleFromLine(u"Canon,,\"0,05\",\"1,234.5\"", QStringLiteral("."));
    EXPECT_EQ(typedComma.colourCost, "0.05");
    EXPECT_EQ(typedComma.bwCost, "1,234.5");  // two marks: left as it stands

    // A price whose amount the new mark leaves unsure keeps the file's text,
    // so that the report names it as the file holds it.
    const struct {
        const char16_t* line;
        const char* separator;
        const char* colour;
        const char* bw;
    } unsure[] = {
        {u"HP,,1.000,0.5", ",", "1.000", "0,5"},
        {u"HP,,\"1,000\",\"0,5\"", ".", "1,000", "0.5"},
        {u"HP,,1.234.5,ask", ",", "1.234.5", "ask"},
        {u"HP,,\"1.234,5\",1.5E2", ",", "1.234,5", "1,5E2"},  // the file's text reads 1234.5 for sure
    };
    for (const auto& c : unsure) {
        const PriceRule rule = PriceRuleFromLine(c.line, QString::fromLatin1(c.separator));
        EXPECT_EQ(rule.colourCost.toStdString(), c.colour);
        EXPECT_EQ(rule.bwCost.toStdString(), c.bw);
    }
}

// --- line reader ---------------------------------------------------------------

QStringList readAll(const QByteArray& bytes, FileResult* status = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    PricingLineReader reader(buffer, QStringLiteral("test.prc"));
    QStringList lines;
    while (const auto line = reader.next())
        lines << *line;
    if (status)
        *status = reader.status();
    return lines;
}

TEST(PricingFileTest, ReaderSplitsLinesAndRefusesWhatIsNoText)
{
    FileResult status;
    EXPECT_EQ(readAll("a,b\r\nc\n\nd", &status), (QStringList{"a,b", "c", "", "d"}));
    EXPECT_TRUE(status.ok);
    EXPECT_EQ(readAll("a\r\n"), QStringList{"a"});  // a final line end gives no further line
    EXPECT_EQ(readAll(""), QStringList{});
    EXPECT_EQ(readAll("Ricoh,Aficio \xe9,1,2\n"), QStringList{QString::fromUtf8("Ricoh,Aficio é,1,2")});

    // A line as long as a line may be is read; one byte more is refused, and
    // nothing after it is read.
    const QByteArray longest(kMaxPricingLineBytes, 'x');
    EXPECT_EQ(readAll(longest + "\nnext", &status).size(), 2);
    EXPECT_TRUE(status.ok);
    EXPECT_EQ(readAll("first\n" + longest + "y\nnext", &status), QStringList{"first"});
    EXPECT_FALSE(status.ok);
    EXPECT_TRUE(status.error.contains("line 2")) << status.error.toStdString();

    EXPECT_EQ(readAll(bytes("first\nPK\x03\x04\0\0binary\nnext"), &status), QStringList{"first"});
    EXPECT_FALSE(status.ok);
    EXPECT_TRUE(status.error.contains("binary")) << status.error.toStdString();
}

// --- price text ----------------------------------------------------------------

struct PriceCase {
    double value;
    double rounded;
    const char* english;  // en_GB
    const char* german;   // de_DE (a no-break space before the euro sign)
};

TEST(PriceTextTest, FiveDecimalsAsTypedInTheLocaleCurrencyOrScientific)
{
    const QLocale gb(QLocale::English, QLocale::UnitedKingdom);
    const QLocale de(QLocale::German, QLocale::Germany);
    const PriceCase cases[] = {
        {0.0125, 0.0125, "£0.01250", "0,01250\u00a0€"},  // a common click price, not 0.013
        {1.2345, 1.2345, "£1.23450", "1,23450\u00a0€"},
        {0.05, 0.05, "£0.05000", "0,05000\u00a0€"},
        {0.01234, 0.01234, "£0.01234", "0,01234\u00a0€"},
        {0.012345, 0.01235, "£0.01235", "0,01235\u00a0€"},  // half away from zero at the fifth decimal
        {0.000004, 0, "£0.00000", "0,00000\u00a0€"},
        {0.000005, 0.00001, "£0.00001", "0,00001\u00a0€"},
        {0.0000149, 0.00001, "£0.00001", "0,00001\u00a0€"},
        {0, 0, "£0.00000", "0,00000\u00a0€"},
        {7.46, 7.46, "£7.46000", "7,46000\u00a0€"},
        {99.4, 99.4, "£99.40000", "99,40000\u00a0€"},
        {-0.0125, -0.0125, "(£0.01250)", "-0,01250\u00a0€"},  // the locales' own negative forms
        {-0.000001, 0, "£0.00000", "0,00000\u00a0€"},        // no negative zero
        {99.999995, 100, "1E2", "1E2"},                       // rounds up into the scientific form
        {150, 150, "1.5E2", "1,5E2"},
        {100, 100, "1E2", "1E2"},
        {1234, 1234, "1.234E3", "1,234E3"},
        {-1234.5, -1234.5, "-1.2345E3", "-1,2345E3"},
        {999999999.99999, 999999999.99999, "9.9999999999999E8", "9,9999999999999E8"},
        {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), "1.7976931348623157E308",
         "1,7976931348623157E308"},
        {std::numeric_limits<double>::denorm_min(), 0, "£0.00000", "0,00000\u00a0€"},
    };
    for (const PriceCase& c : cases) {
        EXPECT_EQ(RoundPrice(c.value), c.rounded) << c.value;
        EXPECT_EQ(PriceText(c.value, gb), QString::fromUtf8(c.english)) << c.value;
        EXPECT_EQ(PriceText(c.value, de), QString::fromUtf8(c.german)) << c.value;
    }
    EXPECT_EQ(RoundPrice(std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(RoundPrice(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(PriceTextTest, ThePriceTextReadsBackAsThePriceWhateverLocaleWroteIt)
{
    // A scan priced on one machine is charged on another: the text alone
    // must give the amount, exactly, with the currency and the negative form
    // of the locale that wrote it.
    // Every locale the platform knows, since any of them may be a machine's
    // own, with the smallest and largest prices the dialog takes.
    QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    locales << QLocale::c() << QLocale::system();
    for (const QLocale& locale : locales) {
        // 1.125, 1.234 and 1234 too: the program's own texts never read as a grouped thousand.
        for (double value : {0.0125, 1.2345, 0.05, 7.46, 42.0, 0.0, -0.3, -0.0125, -99.0, 150.0, -1234.5, 99.99999,
                             0.00001, -0.00001, 123456789.12345, 1e9, -1e9, 1.125, 1.234, -1.234, 1234.0, 999.0}) {
            const QString text = PriceText(value, locale);
            EXPECT_EQ(ReadPriceText(text), RoundPrice(value)) << locale.bcp47Name().toStdString() << " "
                                                               << text.toStdString();
        }
    }
}

// --- apply modes -----------------------------------------------------------------

// A scan grid whose rows hold a manufacturer, a model and the price "old" in
// both price cells, so that written cells (even written empty) show.
class PricingGrids : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (ColumnIndex(QStringLiteral("idxIP")) < 0)
            BuildColumnIndexTable();
    }

    static Grid scanGrid(const std::vector<std::pair<QString, QString>>& devices)
    {
        Grid grid(kScanGridColumns, kScanGridFixedColumns);
        grid.setCaptions(ScanGridDesignCaptions(false));
        for (const auto& [maker, model] : devices) {
            const int row = grid.addRow();
            grid.setCell(col("idxManufacturer"), row, maker);
            grid.setCell(col("idxModel"), row, model);
            grid.setCell(col("idxColourCost"), row, QStringLiteral("old"));
            grid.setCell(col("idxBWCost"), row, QStringLiteral("old"));
        }
        return grid;
    }

    // "colour/bw" of every data row.
    static QStringList prices(const Grid& grid)
    {
        QStringList result;
        for (int row = 1; row < grid.rowCount(); ++row)
            result << grid.cell(col("idxColourCost"), row) + "/" + grid.cell(col("idxBWCost"), row);
        return result;
    }

    static QString writeFile(const QTemporaryDir& dir, const QByteArray& bytes)
    {
        const QString path = dir.filePath(QStringLiteral("rules.prc"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    Grid current = scanGrid({{"HP", "LaserJet 4"},
                             {"hp inc.", "OfficeJet Pro"},
                             {"", "LaserJet 4"},
                             {"Hewlett-Packard", "Color LaserJet"},
                             {"Canon, Inc.", "iR-ADV C5535"},
                             {"Canon", ""}});
    Grid previous = scanGrid({{"HP", "LaserJet 4"}, {"Kyocera", "FS-2100D"}});
};

struct FileModeCase {
    const char* name;
    QByteArray file;
    QStringList current;
};

TEST_F(PricingGrids, FileModePricesMatchingRowsInFileOrder)
{
    const QString o = QStringLiteral("old/old");
    const FileModeCase cases[] = {
        {"any model of a manufacturer, any letter case, never an empty cell", "HP,,0.05,0.01",
         {"0.05/0.01", "0.05/0.01", o, o, o, o}},
        {"model matched as a substring, ignoring case", "hp,laserjet,1,2",
         {"1/2", o, o, o, o, o}},
        {"an empty manufacturer field matches nothing", ",LaserJet,1,2", {o, o, o, o, o, o}},
        {"the later rule wins", "HP,,1,1\nHP,laserjet,2,2\n", {"2/2", "1/1", o, o, o, o}},
        {"the later rule wins the other way round", "HP,laserjet,2,2\r\nHP,,1,1\r\n",
         {"1/1", "1/1", o, o, o, o}},
        {"a quoted manufacturer holds its comma", "\"Canon, Inc\",,3,4", {o, o, o, o, "3/4", o}},
        {"a model never matches an empty model cell", "Canon,i,5,6", {o, o, o, o, "5/6", o}},
        {"empty prices are written too", "HP,LaserJet,,", {"/", o, o, o, o, o}},
        {"short, empty and comma lines change nothing", "H\n\n,,,\n", {o, o, o, o, o, o}},
        {"fields past the fourth are ignored", "Canon,,7,8,9,10", {o, o, o, o, "7/8", "7/8"}},
        {"the caption row is never a device", "Manufacturer,,9,9\nModel,,9,9", {o, o, o, o, o, o}},
        {"only the letters a to z change case", "\xc3\xa9pson,,1,1\nHEWLETT-PACKARD,,2,2",
         {o, o, o, "2/2", o, o}},
    };
    QTemporaryDir dir;
    for (const FileModeCase& c : cases) {
        Grid grid = scanGrid({{"HP", "LaserJet 4"},
                              {"hp inc.", "OfficeJet Pro"},
                              {"", "LaserJet 4"},
                              {"Hewlett-Packard", "Color LaserJet"},
                              {"Canon, Inc.", "iR-ADV C5535"},
                              {"Canon", ""}});
        Grid epson = scanGrid({{QString::fromUtf8("ÉPSON"), "x"}});
        const FileResult result = ApplyPricingFile({&grid, &epson}, writeFile(dir, c.file), QStringLiteral("."));
        EXPECT_TRUE(result.ok) << c.name << ": " << result.error.toStdString();
        EXPECT_EQ(prices(grid), c.current) << c.name;
        EXPECT_EQ(prices(epson), QStringList{o}) << c.name;
        EXPECT_EQ(grid.caption(col("idxColourCost")), "Colour Cost per Page") << c.name;
    }
}

TEST_F(PricingGrids, FileModeWritesTheTargetsOnlyWithTheLocaleSeparator)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "HP,,0.05,0.01\n");

    ASSERT_TRUE(ApplyPricingFile({nullptr, &previous}, path, QStringLiteral(",")).ok);
    EXPECT_EQ(prices(previous), (QStringList{"0,05/0,01", "old/old"}));
    EXPECT_EQ(prices(current), QStringList(6, "old/old"));

    ASSERT_TRUE(ApplyPricingFile({nullptr, nullptr}, path, QStringLiteral(".")).ok);
    EXPECT_EQ(prices(current), QStringList(6, "old/old"));

    Grid empty = scanGrid({});
    ASSERT_TRUE(ApplyPricingFile({&empty}, path, QStringLiteral(".")).ok);
    EXPECT_EQ(empty.rowCount(), 1);
}

TEST_F(PricingGrids, FileModeErrorsKeepTheRulesAppliedBefore)
{
    QTemporaryDir dir;
    const QString untouched = QStringLiteral("old/old");
    const PricingTargets targets{&current, &previous};

    for (const QString& path : {QString(), dir.filePath("missing.prc"), dir.path()}) {
        const FileResult result = ApplyPricingFile(targets, path, QStringLiteral("."));
        EXPECT_FALSE(result.ok) << path.toStdString();
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_EQ(prices(current), QStringList(6, untouched));
    }

    const QByteArray tenMegabytes(10 * 1024 * 1024, 'x');
    const struct {
        const char* name;
        QByteArray file;
    } broken[] = {
        {"a 10 MB line", "HP,,1,2\n" + tenMegabytes + "\nCanon,,3,4\n"},
        {"binary data", bytes("HP,,1,2\n\x89PNG\r\n\x1a\n\0\0\0\rIHDR\nCanon,,3,4\n")},
    };
    for (const auto& c : broken) {
        Grid grid = scanGrid({{"HP", "x"}, {"Canon", "y"}});
        const FileResult result = ApplyPricingFile({&grid}, writeFile(dir, c.file), QStringLiteral("."));
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_TRUE(result.error.contains("rules.prc")) << c.name << ": " << result.error.toStdString();
        EXPECT_EQ(prices(grid), (QStringList{"1/2", untouched})) << c.name;
    }
}

TEST_F(PricingGrids, ModelModeMatchesExactly)
{
    const QString o = QStringLiteral("old/old");
    const struct {
        const char* manufacturer;
        const char* model;
        QStringList current;
        QStringList previous;
    } cases[] = {
        {"HP", "LaserJet 4", {"c/b", o, o, o, o, o}, {"c/b", o}},
        {"HP", "", {"c/b", o, o, o, o, o}, {"c/b", o}},  // every model of the manufacturer
        {"hp", "", {o, o, o, o, o, o}, {o, o}},          // letter case counts
        {"HP", "LaserJet", {o, o, o, o, o, o}, {o, o}},  // whole text only
        {"", "", {o, o, "c/b", o, o, o}, {o, o}},        // only empty manufacturer cells
        {"Canon", "", {o, o, o, o, o, "c/b"}, {o, o}},
    };
    for (const auto& c : cases) {
        Grid cur = current;
        Grid prev = previous;
        const int written = ApplyPriceToModel({&cur, &prev}, QString::fromUtf8(c.manufacturer),
                                              QString::fromUtf8(c.model), QStringLiteral("c"), QStringLiteral("b"));
        EXPECT_EQ(prices(cur), c.current) << c.manufacturer << "/" << c.model;
        EXPECT_EQ(prices(prev), c.previous) << c.manufacturer << "/" << c.model;
        EXPECT_EQ(written, c.current.count("c/b") + c.previous.count("c/b"));
    }
}

TEST_F(PricingGrids, AllModeWritesEveryDataRowOfTheTargets)
{
    EXPECT_EQ(ApplyPriceToAll({&current, nullptr}, QStringLiteral("£0.01300"), QStringLiteral("1.5E2")), 6);
    EXPECT_EQ(prices(current), QStringList(6, QString::fromUtf8("£0.01300/1.5E2")));
    EXPECT_EQ(prices(previous), QStringList(2, "old/old"));
    EXPECT_EQ(current.caption(col("idxBWCost")), "B&W Cost per Page");

    Grid empty = scanGrid({});
    EXPECT_EQ(ApplyPriceToAll({&empty}, "c", "b"), 0);
    EXPECT_EQ(empty.rowCount(), 1);
    EXPECT_EQ(empty.caption(col("idxColourCost")), "Colour Cost per Page");
}

TEST_F(PricingGrids, ManufacturerAndModelLists)
{
    Grid cur = scanGrid({{"HP", "B"}, {"canon", "x"}, {"", "y"}, {"Canon", "z"}, {"HP", "a"}, {"HP", ""}});
    Grid prev = scanGrid({{"brother", "q"}, {"hp", "b"}, {"HP", "C"}});
    // Sorted without regard to case; the form met first stays.
    EXPECT_EQ(PricingManufacturers({&cur, &prev}), (QStringList{"brother", "canon", "HP"}));
    EXPECT_EQ(PricingManufacturers({nullptr, &prev}), (QStringList{"brother", "hp"}));
    // Models of the exact manufacturer text; the empty model is an entry.
    EXPECT_EQ(PricingModels({&cur, &prev}, "HP"), (QStringList{"", "a", "B", "C"}));
    EXPECT_EQ(PricingModels({&cur, &prev}, "hp"), QStringList{"b"});
    EXPECT_EQ(PricingModels({&cur, &prev}, ""), QStringList{"y"});
}

// --- the editor's file --------------------------------------------------------------

TEST(PricingTableTest, LoadsAndSavesThroughTheGridDialect)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("edit.prc");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("HP,,0.05,0.01\r\n\"Canon, Inc\",iR,0.1,0.02\n\nXerox,Phaser,1,2,note\n");
    }
    PricingTable table;
    ASSERT_TRUE(LoadPricingTable(path, table).ok);
    EXPECT_EQ(table.columns, 5);  // a line with a fifth field widens every row
    ASSERT_EQ(table.rows.size(), 4);
    EXPECT_EQ(table.rows[0], (QStringList{"HP", "", "0.05", "0.01", ""}));
    EXPECT_EQ(table.rows[1], (QStringList{"Canon, Inc", "iR", "0.1", "0.02", ""}));
    EXPECT_EQ(table.rows[2], QStringList(5, QString()));
    EXPECT_EQ(table.rows[3], (QStringList{"Xerox", "Phaser", "1", "2", "note"}));

    table.rows[1][0] = QStringLiteral("Canon \"Europe\", Ltd");
    table.rows.append(QStringList{"Kyocera", "", "", ""});  // a row added shorter than the table
    ASSERT_TRUE(SavePricingTable(table, path).ok);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    EXPECT_EQ(saved, QByteArray("HP,,0.05,0.01,\r\n"
                                "\"Canon \"\"Europe\"\", Ltd\",iR,0.1,0.02,\r\n"
                                ",,,,\r\n"
                                "Xerox,Phaser,1,2,note\r\n"
                                "Kyocera,,,,\r\n"));
    // The rule reader takes the quoted manufacturer as one field.
    EXPECT_EQ(GetField(QString::fromUtf8(saved.split('\n')[1]), 0), "Canon Europe, Ltd");
    EXPECT_EQ(GetField(QString::fromUtf8(saved.split('\n')[1]), 2), "0.1");

    PricingTable reloaded;
    ASSERT_TRUE(LoadPricingTable(path, reloaded).ok);
    EXPECT_EQ(reloaded.rows[1][0], "Canon \"Europe\", Ltd");
}

TEST(PricingTableTest, RefusesWhatIsNoPricingFile)
{
    QTemporaryDir dir;
    const QString wide = dir.filePath("wide.prc");
    {
        QFile file(wide);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("HP,,1,2\n" + QByteArray(PricingTable::kMaxColumns, ',') + "\n");
    }
    PricingTable table;
    table.rows = {{"kept", "", "", ""}};
    for (const QString& path : {dir.filePath("missing.prc"), dir.path(), wide}) {
        const FileResult result = LoadPricingTable(path, table);
        EXPECT_FALSE(result.ok) << path.toStdString();
        EXPECT_EQ(table.rows.size(), 1);  // the table is left as it was
    }
    EXPECT_FALSE(SavePricingTable(table, dir.filePath("no/such/folder/x.prc")).ok);
}

} // namespace
