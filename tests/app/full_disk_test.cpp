// Every kind of save on a small file system that is full: the save fails with
// the cause, and the file that was there stays as it was.
#include "ColumnIndex.h"
#include "DebugLog.h"
#include "GridCsv.h"
#include "RangeList.h"
#include "RunSettings.h"
#include "ScanFiles.h"
#include "ScanSaves.h"
#include "StartupSettings.h"
#include "TextFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <functional>
#include <sys/mount.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

class FullDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuildColumnIndexTable();
        ASSERT_TRUE(dir.isValid());
        mountPoint = QFile::encodeName(dir.path());
        mounted = mount("quillon-full", mountPoint.constData(), "tmpfs", 0, "size=256k") == 0;
        if (!mounted)
            GTEST_SKIP() << "cannot mount a small file system here";
    }
    void TearDown() override
    {
        if (mounted)
            umount(mountPoint.constData());
    }
    // Takes every free block of the file system.
    void fill()
    {
        const int fd = ::open(QFile::encodeName(dir.filePath("filler")).constData(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        const QByteArray block(4096, 'f');
        while (::write(fd, block.constData(), block.size()) > 0) {
        }
        ::close(fd);
    }
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    QTemporaryDir dir;
    QByteArray mountPoint;
    bool mounted = false;
};

Grid smallScan(int devices)
{
    Grid grid(85, 3);
    grid.setCaptions({"IP Address", "Serial Number", "Device Description"});
    for (int i = 0; i < devices; ++i) {
        const int row = grid.addRow();
        grid.setCell(0, row, QStringLiteral("10.0.0.%1").arg(i + 1));
        grid.setCell(2, row, QStringLiteral("Laser, \"office\" %1").arg(i));
    }
    return grid;
}

TEST_F(FullDisk, EverySaveFailsWithItsCauseAndKeepsTheOldFile)
{
    ScanRangeState ranges;
    ranges.quick.setQuickScanRange("10.0.0.1", "255.255.255.0");
    RunSettings settings;
    // One save of each kind; `version` makes the second save differ from the first.
    struct Kind {
        const char* file;
        std::function<FileResult(const QString& path, int version)> save;
    };
    const Kind kinds[] = {
        {"scan.csv", [&](const QString& p, int v) { return SaveCurrentScan(smallScan(v * 3), p, ranges); }},
        {"comparison.csv", [&](const QString& p, int v) { return SaveGridCsv(smallScan(v * 2), p); }},
        {"IPRange.ips",
         [&](const QString& p, int v) {
             RangeList list;
             list.setLines(QStringList(v, QStringLiteral("10.0.0.1 - 10.0.0.9")));
             return list.save(p);
         }},
        {"TarnwellQuillon.INI",
         [&](const QString& p, int v) {
             settings.community = QStringLiteral("community%1").arg(v);
             QString error;
             return WriteBackSnmpSettings(settings, p, &error) ? FileResult::success() : FileResult::failure(error);
         }},
        // Longer than the free end of the file's last block, so that the append needs a new one.
        {"dezarari.txt", [&](const QString& p, int v) { return AppendToFile(p, QByteArray(v * 3000, 'x') + '\n'); }},
    };
    QStringList names{"filler"};
    for (const Kind& kind : kinds) {
        ASSERT_TRUE(kind.save(path(kind.file), 1)) << kind.file;
        names << kind.file;
    }
    QHash<QString, QByteArray> before;
    for (const Kind& kind : kinds)
        before[kind.file] = readAll(path(kind.file));
    fill();

    for (const Kind& kind : kinds) {
        const FileResult result = kind.save(path(kind.file), 2);
        EXPECT_FALSE(result.ok) << kind.file;
        EXPECT_TRUE(result.error.contains("No space left on device")) << kind.file << ": " << result.error.toStdString();
        EXPECT_TRUE(result.error.contains(kind.file)) << result.error.toStdString();
        EXPECT_EQ(readAll(path(kind.file)), before[kind.file]) << kind.file;
    }
    // No temporary file is left behind.
    names.sort();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), names);

    // The automatic saves after a scan stop at the first failure and say so.
    const Grid none(11);
    const ScanSaveResult automatic =
        SaveScanOutputs(smallScan(2), none, none, dir.path(), "Acme", ranges, [] { return QDateTime(); });
    EXPECT_TRUE(automatic.saved.isEmpty());
    EXPECT_TRUE(automatic.result.error.contains("No space left on device"));

    // The debug log passes the cause to its caller.
    RunSettings& app = AppSettings();
    const RunSettings saved = app;
    app.dataFolder = dir.path() + "/";
    app.debug = true;
    try {
        Log(QString(5000, QLatin1Char('x')));  // more than the free end of the last block
        ADD_FAILURE() << "the debug log did not report the full disk";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("No space left on device")) << e.what();
    }
    app = saved;
}

TEST_F(FullDisk, SavedFilesKeepTheirPermissions)
{
    const QString file = path("scan.csv");
    ASSERT_TRUE(SaveGridCsv(smallScan(1), file));
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QFile::Permissions before = QFile::permissions(file);
    ASSERT_TRUE(SaveGridCsv(smallScan(2), file));
    EXPECT_EQ(QFile::permissions(file), before);
}

} // namespace
