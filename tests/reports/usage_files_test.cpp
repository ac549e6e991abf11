// Usage archives (ZIP files made here with the zip tool) and saved usage
// lists appended to the usage grid.
#include "ColumnIndex.h"
#include "Grid.h"
#include "GridCaptions.h"
#include "GridCsv.h"
#include "usage/UsageArchive.h"
#include "usage/UsageFile.h"
#include "usage/UsageRows.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Status = UsageFileOutcome::Status;

// Each test gets a fresh grid holding only its caption row and an empty temporary directory; data
// rows start at index 1, and a refused or failed file must leave rowCount() at 1.
class UsageFiles : public ::testing::Test {
protected:
    // Runs once before the first test of the suite rather than once per test, so every grid the
    // tests build shares the one table.
    static void SetUpTestSuite() { BuildColumnIndexTable(); }

    // Every file a test makes or reads lives in the fixture's temporary directory, which goes away
    // with the fixture.
    QString path(const QString& name) const { return dir.filePath(name); }

    // Returns void because gtest's ASSERT macros can only return from such a function; a failed
    // open or short write ends this helper, not the test, which goes on with the failure recorded.
    void writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    // An archive as the agent leaves it: the entry "log" enciphered with `password`.
    void makeArchive(const QString& name, const QByteArray& log, const QString& password = kUsageArchivePassword) const
    {
        // The log is written in a separate temporary directory and zip runs there, so the archive
        // holds one entry named just log with no path, and the loose file is gone once work is
        // destroyed.
        QTemporaryDir work;
        QFile f(work.filePath(QStringLiteral("log")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(log), log.size());
        f.close();
        QProcess zip;
        zip.setWorkingDirectory(work.path());
        // -q keeps zip quiet and -P enciphers the entry with the given password; the archive
        // itself is written into the fixture directory through its full path.
        zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-P"), password, path(name),
                                          QStringLiteral("log")});
        // waitForFinished returns false on timeout or when zip could not be started, so a missing
        // zip tool fails here rather than later on a missing archive.
        ASSERT_TRUE(zip.waitForFinished(120000));
        ASSERT_EQ(zip.exitCode(), 0) << zip.readAllStandardError().toStdString();
    }

    Grid grid{kUsageGridColumns, 0};
    QTemporaryDir dir;
};

// A job line of eight fields whose first starts with two backslashes; a line whose first field
// does not start that way, even after one space, is not read as a job (see the "not job lines"
// case).
const QStringList kJob = {"\\\\PC01", "Printer1", "jsmith", "Report.doc", "01/03/2012", "10:15:00", "3", "24576"};

TEST_F(UsageFiles, ArchiveJobLinesBecomeRows)
{
    struct Case {
        const char* name;
        QByteArray log;
        QList<QStringList> rows;  // the first nine cells of each row
    };
    // With five fields the fifth value also fills the sixth to eighth cells, while the ninth, the
    // port, stays empty.
    const QStringList fiveFields = {"\\\\PC01", "Printer1", "jsmith", "Report.doc", "01/03/2012",
                                    "01/03/2012", "01/03/2012", "01/03/2012", ""};
    // An archive never fills the ninth cell: fields after the eighth are dropped, a lone CR ends a
    // line as LF and CRLF do, and a trailing comma gives an empty last field that then repeats,
    // leaving the third to eighth cells empty.
    const Case cases[] = {
        {"eight fields", kJob.join(',').toUtf8() + "\r\n", {kJob + QStringList{""}}},
        {"fields after the eighth are not read", kJob.join(',').toUtf8() + ",LPT1,extra\n", {kJob + QStringList{""}}},
        {"five fields repeat the last", "\\\\PC01,Printer1,jsmith,Report.doc,01/03/2012\n", {fiveFields}},
        {"not job lines", "Computer,Printer,User\n\nPC01,Printer1,jsmith\n \\\\PC02,x\n", {}},
        {"lone CR line ends", "\\\\A,p1\r\\\\B,p2\r", {{"\\\\A", "p1", "p1", "p1", "p1", "p1", "p1", "p1", ""},
                                                        {"\\\\B", "p2", "p2", "p2", "p2", "p2", "p2", "p2", ""}}},
        {"a line ending in a comma", "\\\\A,p1,\n", {{"\\\\A", "p1", "", "", "", "", "", "", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to the caption row so each case's rows start again at index 1.
        grid.clearToCaptionRow();
        makeArchive(QStringLiteral("jobs.ukt"), c.log);
        const UsageFileOutcome outcome = ProcessUKTFile(grid, path(QStringLiteral("jobs.ukt")));
        ASSERT_EQ(outcome.status, Status::Added);
        EXPECT_EQ(outcome.rows, c.rows.size());
        ASSERT_EQ(grid.rowCount(), 1 + c.rows.size());
        for (int r = 0; r < c.rows.size(); ++r) {
            // Row r of the case is grid row r + 1, below the captions.
            EXPECT_EQ(grid.rowCells(r + 1).mid(0, 9), c.rows[r]) << "row " << r + 1;
            // Columns 9 and 10 stay empty for every archive row.
            EXPECT_EQ(grid.cell(9, r + 1), QString());   // Copies
            EXPECT_EQ(grid.cell(10, r + 1), QString());  // JobID
        }
        // Removed so the next case's zip run makes a new archive instead of updating the log entry
        // in this one.
        QFile::remove(path(QStringLiteral("jobs.ukt")));
    }
}

TEST_F(UsageFiles, ArchivesThatGiveNoRows)
{
    // Made with another password, so the right one cannot decipher it.
    makeArchive(QStringLiteral("wrong.ukt"), kJob.join(',').toUtf8(), QStringLiteral("not-the-password"));
    // Starts with a ZIP local header signature but holds no valid archive after it.
    writeFile(QStringLiteral("damaged.ukt"), QByteArrayLiteral("PK\x03\x04 this is not really a zip file"));
    writeFile(QStringLiteral("notes.txt"), "x");
    {
        // Enciphered with the right password, but its only entry is notes.txt, so there is no log
        // entry to read.
        QProcess zip;
        zip.setWorkingDirectory(dir.path());
        zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-P"), QString::fromLatin1(kUsageArchivePassword),
                                          QStringLiteral("nolog.ukt"), QStringLiteral("notes.txt")});
        ASSERT_TRUE(zip.waitForFinished(60000));
    }
    {
        // Not enciphered, stored as it is, one byte of the log changed: its checksum fails.
        QProcess zip;
        zip.setWorkingDirectory(dir.path());
        // Written into the fixture directory, where zip runs, so the entry is named log.
        writeFile(QStringLiteral("log"), kJob.join(',').toUtf8());
        // -0 stores the log uncompressed, so its text appears as it is in the archive bytes and
        // indexOf can find it; -X leaves out extra file attributes.
        zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-0"), QStringLiteral("-X"),
                                          QStringLiteral("crc.ukt"), QStringLiteral("log")});
        ASSERT_TRUE(zip.waitForFinished(60000));
        QFile archive(path(QStringLiteral("crc.ukt")));
        ASSERT_TRUE(archive.open(QIODevice::ReadWrite));
        QByteArray bytes = archive.readAll();
        // The first match lies in the stored data after the local header, whose name is only log;
        // one changed letter keeps the length but no longer matches the CRC zip recorded.
        const qsizetype at = bytes.indexOf("Printer1");
        ASSERT_GT(at, 0);
        bytes[at] = 'p';
        // Bytes of the same length written from the start overwrite the archive in place.
        archive.seek(0);
        archive.write(bytes);
    }
    struct Case {
        const char* file;
        Status status;
    };
    // Each bad archive must leave the grid at its caption row; Missing is for a path that does not
    // exist at all.
    for (const Case& c : {Case{"wrong.ukt", Status::BadPassword}, Case{"missing.ukt", Status::Missing},
                          Case{"damaged.ukt", Status::Refused}, Case{"nolog.ukt", Status::Refused},
                          Case{"crc.ukt", Status::Refused}}) {
        SCOPED_TRACE(c.file);
        const UsageFileOutcome outcome = ProcessUKTFile(grid, path(QString::fromLatin1(c.file)));
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(grid.rowCount(), 1);
        // Only a refusal is checked for the file name in its message.
        if (c.status == Status::Refused) {
            EXPECT_TRUE(outcome.message.contains(QString::fromLatin1(c.file)));
        }
    }
}

// About one wrong password in 256 passes the cipher's header check, and the
// noise it deciphers fails to inflate or fails the checksum: still a wrong
// password, not a damaged archive. Among thousands some always pass.
TEST_F(UsageFiles, EveryWrongPasswordReadsAsAWrongPassword)
{
    QByteArray log;
    for (int i = 0; i < 200; ++i)
        log += kJob.join(',').toUtf8() + "\r\n";
    makeArchive(QStringLiteral("jobs.ukt"), log);
    // The reader takes the whole entry, so a wrong password that passes the header check still
    // goes through inflation and the checksum before a status comes back.
    const auto readAll = [](QIODevice& device) { device.readAll(); };
    QMap<ArchiveLog::Status, int> statuses;
    for (int i = 0; i < 4000; ++i) {
        const QByteArray password = "wrong-" + QByteArray::number(i);
        // Each of the 4000 passwords differs by its number; the map counts how often each status
        // came back.
        ++statuses[ReadArchiveLog(path(QStringLiteral("jobs.ukt")), readAll, password.constData()).status];
    }
    // On failure the message shows how many were taken for damage instead.
    EXPECT_EQ(statuses.value(ArchiveLog::Status::BadPassword), 4000) << "damaged: " << statuses.value(ArchiveLog::Status::Damaged);
    // The right password still reads, so the 4000 results come from password checks and not from
    // an archive no password could open.
    EXPECT_EQ(ReadArchiveLog(path(QStringLiteral("jobs.ukt")), readAll, kUsageArchivePassword).status,
              ArchiveLog::Status::Read);
}

TEST_F(UsageFiles, OversizedLogIsRefusedWithoutReadingIt)
{
    // 300 MB of zeros compress to a few hundred KB: the archive is small, its log is not.
    QTemporaryDir work;
    QFile log(work.filePath(QStringLiteral("log")));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    // resize extends the empty file to 300 MiB of zero bytes without writing them one by one.
    ASSERT_TRUE(log.resize(300ll * 1024 * 1024));
    log.close();
    QProcess zip;
    zip.setWorkingDirectory(work.path());
    zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-P"), QString::fromLatin1(kUsageArchivePassword),
                                      path(QStringLiteral("big.ukt")), QStringLiteral("log")});
    // Five minutes allowed, as zip has to compress all 300 MiB.
    ASSERT_TRUE(zip.waitForFinished(300000));
    // The large source is deleted as soon as the archive exists.
    QFile::remove(log.fileName());

    const UsageFileOutcome outcome = ProcessUKTFile(grid, path(QStringLiteral("big.ukt")));
    EXPECT_EQ(outcome.status, Status::Refused);
    // The refusal names the size limit in its message, and no row is added.
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("larger than")));
    EXPECT_EQ(grid.rowCount(), 1);
}

// One Load holds what its bound allows: the archive whose rows would take it
// past the bound adds none and is named in the refusal, the rows of the file
// before it stay, and a file that still fits is read after it.
TEST_F(UsageFiles, AnArchiveOverTheBoundOfOneLoadIsRefusedAndWhatWasLoadedStays)
{
    // Each job names a different document, Report 0.doc upwards, so the last row kept from the
    // small archive can be told by name.
    auto jobs = [](int count) {
        QByteArray log;
        for (int i = 0; i < count; ++i)
            log += "\\\\PC01,Printer1,jsmith,Report " + QByteArray::number(i) + ".doc,01/03/2012,10:15:00,3,24576\r\n";
        return log;
    };
    makeArchive(QStringLiteral("small.ukt"), jobs(10));
    makeArchive(QStringLiteral("large.ukt"), jobs(200));
    // A 32 KiB budget passed by reference: each file that is added lowers it by what it took.
    qint64 left = 32 * 1024;

    UsageFileOutcome outcome = ProcessUKTFile(grid, path(QStringLiteral("small.ukt")), left);
    ASSERT_EQ(outcome.status, Status::Added);
    EXPECT_EQ(grid.rowCount(), 11);
    // What the ten small rows used is 32 * 1024 - afterSmall, which must be more than zero.
    const qint64 afterSmall = left;
    EXPECT_LT(afterSmall, 32 * 1024);
    // A later Load has room only for what the rows already held leave.
    EXPECT_EQ(UsageLoadRoom(grid), kMaxUsageLoadBytes - (32 * 1024 - afterSmall));

    // Two hundred rows do not fit in what remains, so the archive is refused as a whole.
    outcome = ProcessUKTFile(grid, path(QStringLiteral("large.ukt")), left);
    EXPECT_EQ(outcome.status, Status::OverLoadBound);
    EXPECT_TRUE(outcome.message.contains(QDir::toNativeSeparators(path(QStringLiteral("large.ukt")))))
        << outcome.message.toStdString();
    EXPECT_EQ(outcome.rows, 0);
    // A refused archive takes nothing from the budget and adds no row; row 10, the last small row,
    // still names Report 9.doc in column 3.
    EXPECT_EQ(left, afterSmall);
    ASSERT_EQ(grid.rowCount(), 11);
    EXPECT_EQ(grid.cell(3, 10), QStringLiteral("Report 9.doc"));

    // The same small archive still fits in what is left and adds ten more rows, 21 with the
    // captions.
    EXPECT_EQ(ProcessUKTFile(grid, path(QStringLiteral("small.ukt")), left).status, Status::Added);
    EXPECT_EQ(grid.rowCount(), 21);
}

TEST_F(UsageFiles, ListsAndArchivesAreToldApartByExtension)
{
    const QByteArray jobs = kJob.join(',').toUtf8() + "\n";
    // Upper-case Ukt is still taken as an archive, while a name ending in .ukt.txt is read as a
    // list.
    makeArchive(QStringLiteral("mixed.Ukt"), jobs);
    // A list's first line is its caption line; the job line below it is a row.
    writeFile(QStringLiteral("list.ukt.txt"), "Computer,Printer\n" + jobs);
    EXPECT_TRUE(IsUsageArchiveName(QStringLiteral("a.Ukt")));
    EXPECT_FALSE(IsUsageArchiveName(QStringLiteral("a.ukt.txt")));

    EXPECT_EQ(ProcessUKTFile(grid, path(QStringLiteral("mixed.Ukt"))).rows, 1);
    EXPECT_EQ(ProcessUKTFile(grid, path(QStringLiteral("list.ukt.txt"))).rows, 1);
    // Caption row plus one row from each file; the first eight cells match and only the ninth
    // differs.
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.rowCells(1).mid(0, 8), grid.rowCells(2).mid(0, 8));
    EXPECT_EQ(grid.cell(8, 1), QString());               // an archive fills no port
    EXPECT_EQ(grid.cell(8, 2), QStringLiteral("24576"));  // a list's missing ninth field repeats its last
}

TEST_F(UsageFiles, ListRowsAndEmptyRows)
{
    struct Case {
        const char* name;
        QByteArray list;
        QList<QStringList> rowsAfterRemoval;  // first nine cells
    };
    // Nine fields: in a list the ninth is read as the port.
    const QStringList withPort = kJob + QStringList{"LPT1"};
    // Nine empty strings, the cells of a row read from an empty line.
    const QStringList empty(9);
    const Case cases[] = {
        {"ninth field is the port", "captions\n" + withPort.join(',').toUtf8() + "\n", {withPort}},
        {"caption line only", "Computer,Printer,User\r\n", {}},
        {"empty line in the middle goes", "captions\n" + withPort.join(',').toUtf8() + "\n\n" +
                                              withPort.join(',').toUtf8() + "\n",
         {withPort, withPort}},
        {"an empty first row stays", "captions\n\n" + withPort.join(',').toUtf8() + "\n", {empty, withPort}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.clearToCaptionRow();
        writeFile(QStringLiteral("list.csv"), c.list);
        // An empty line is read as a row; RemoveEmptyUsageRows then drops empty rows except the
        // first data row.
        ASSERT_EQ(ProcessUKTFile(grid, path(QStringLiteral("list.csv"))).status, Status::Added);
        RemoveEmptyUsageRows(grid);
        ASSERT_EQ(grid.rowCount(), 1 + c.rowsAfterRemoval.size());
        for (int r = 0; r < c.rowsAfterRemoval.size(); ++r)
            EXPECT_EQ(grid.rowCells(r + 1).mid(0, 9), c.rowsAfterRemoval[r]) << "row " << r + 1;
    }
    // A list that cannot be opened gives ListUnreadable, where a missing archive gives Missing.
    EXPECT_EQ(ProcessUKTFile(grid, path(QStringLiteral("absent.csv"))).status, Status::ListUnreadable);
}

TEST_F(UsageFiles, EmptyRowsGoInOnePassKeepingOrder)
{
    // Loop steps i = 0..5 become grid rows 1..6; column 0 is filled for i = 0, 1, 3 and 5, and
    // column 6 carries i for every row.
    for (int i = 0; i < 6; ++i) {
        const int row = grid.addRow();
        if (i % 2 == 1 || i == 0)
            grid.setCell(0, row, QStringLiteral("PC%1").arg(i));
        grid.setCell(6, row, QString::number(i));
    }
    // Now rows 1, 3 and 5 are empty in column 0; rows 3 and 5 go although column 6 holds a value,
    // and row 1 stays, leaving 0, 1, 3, 5 in order.
    grid.setCell(0, 1, QString());  // the first data row stays even when empty
    RemoveEmptyUsageRows(grid);
    QStringList pages;
    for (int row = 1; row < grid.rowCount(); ++row)
        pages << grid.cell(6, row);
    EXPECT_EQ(pages, (QStringList{"0", "1", "3", "5"}));
}

TEST_F(UsageFiles, SavedListReadsBackCellForCell)
{
    // The saved CSV starts with these captions, which the reader takes as the caption line.
    grid.setCaptions(UsageGridDesignCaptions());
    // Cells with a comma, quotes and non-ASCII letters must survive quoting and encoding; all
    // eleven columns are compared.
    const QList<QStringList> rows = {
        {"\\\\PC01", "Printer, 2nd floor", "jsmith", "Quote \"A\".doc", "01/03/2012", "10:15:00", "3", "24576", "", "", ""},
        {"\\\\PC02", "Laser", "müller", "Bericht.pdf", "02/03/2012", "11:00:00", "12", "1024", "USB001", "", ""},
    };
    for (const QStringList& cells : rows) {
        const int row = grid.addRow();
        for (int col = 0; col < cells.size(); ++col)
            grid.setCell(col, row, cells[col]);
    }
    ASSERT_TRUE(SaveGridCsv(grid, path(QStringLiteral("usage.csv"))));

    // A fresh grid, so the two rows compared come only from the file.
    Grid loaded(kUsageGridColumns, 0);
    ASSERT_EQ(ProcessUKTFile(loaded, path(QStringLiteral("usage.csv"))).rows, 2);
    for (int r = 0; r < rows.size(); ++r)
        EXPECT_EQ(loaded.rowCells(r + 1), rows[r]);
}

}  // namespace
