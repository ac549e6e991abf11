// The small text files beside the scans: range files, the language table and
// the settings file, read with any line end and checked as they load.
#include "IniFile.h"
#include "ImmutableFile.h"
#include "Language.h"
#include "Paths.h"
#include "RangeList.h"
#include "RenameFlags.h"
#include "RunSettings.h"
#include "SmallFileSystem.h"
#include "StartupSettings.h"
#include "TextFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

class TextFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetLanguageTableForTests();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { ResetLanguageTableForTests(); }
    QString write(const char* name, const QByteArray& content) const
    {
        const QString path = dir.filePath(QLatin1String(name));
        EXPECT_TRUE(testsupport::writeFile(path, content));
        return path;
    }
    static QByteArray readAll(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

const QByteArray kLineEnds[] = {"\r\n", "\n", "\r"};

TEST(TextLines, EveryLineEndEndsALine)
{
    EXPECT_EQ(SplitTextLines("a\r\nb\nc\rd"), (QList<QByteArray>{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitTextLines("a\r\r\n\n"), (QList<QByteArray>{"a", "", ""}));
    EXPECT_TRUE(SplitTextLines("").isEmpty());
}

TEST_F(TextFiles, RangeFilesReadEveryLineEndAndReportTheFirstBadLine)
{
    for (const QByteArray& end : kLineEnds) {
        RangeList list;
        ASSERT_TRUE(list.load(write("r.ips", "10.0.0.1 - 10.0.0.9" + end + end + "10.0.1.1 - 10.0.1.2" + end)));
        EXPECT_EQ(list.lines(), (QStringList{"10.0.0.1 - 10.0.0.9", "10.0.1.1 - 10.0.1.2"})) << end.toHex().constData();
    }
    const struct {
        QByteArray content;
        int badLine;
    } cases[] = {
        {"10.0.0.1 - 10.0.0.9\r\n\r\ngarbage\r\n10.0.0.1 - 10.0.0.2\r\n", 3},
        {"10.0.0.9 - 10.0.0.1\r\n", 1},               // From above To
        {"10.0.0.1 - 10.0.0.300\r\n", 1},             // an octet past 255
        {"10.0.0.1\r\n", 1},                          // no To
        {"10.0.0.1 - 10.0.0.2\r\n10.0.0.1.5 - 10.0.0.6\r\n", 2},
        {QByteArray(1 << 20, 'z'), 1},
    };
    for (const auto& c : cases) {
        RangeList list;
        list.setLines({"1.1.1.1 - 1.1.1.2"});
        const FileResult result = list.load(write("bad.ips", c.content));
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.startsWith(QStringLiteral("Line %1 of").arg(c.badLine))) << result.error.toStdString();
        EXPECT_EQ(list.lines(), QStringList{"1.1.1.1 - 1.1.1.2"});
    }
}

// A range or settings file saved by an editor as UTF-16 or UTF-32, with a
// byte-order mark or without one, is refused with its encoding named, not
// read as garbage ("ÿþ1" or "▯1▯0" as a range line).
TEST_F(TextFiles, RangeAndSettingsFilesInAWideEncodingAreRefusedByName)
{
    ASSERT_TRUE(LoadLanguageTable(QStringLiteral(QUILLON_SOURCE_DIR "/resources/Language.csv")));
    const QString range = QStringLiteral("10.0.0.1 - 10.0.0.9\r\n");
    const QString settings = QStringLiteral("[Settings]\r\nCommunity=private\r\n");
    const struct {
        QStringConverter::Encoding encoding;
        const char* name;
        bool marked;
    } cases[] = {
        {QStringConverter::Utf16LE, "UTF-16LE", true},  {QStringConverter::Utf16BE, "UTF-16BE", true},
        {QStringConverter::Utf32LE, "UTF-32LE", true},  {QStringConverter::Utf32BE, "UTF-32BE", true},
        {QStringConverter::Utf16LE, "UTF-16LE", false}, {QStringConverter::Utf16BE, "UTF-16BE", false},
        {QStringConverter::Utf32LE, "UTF-32LE", false}, {QStringConverter::Utf32BE, "UTF-32BE", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.marked ? " with its mark" : " without a mark"));
        const auto encoded = [&c](const QString& text) {
            QStringEncoder encode(c.encoding, c.marked ? QStringConverter::Flag::WriteBom
                                                       : QStringConverter::Flag::Default);
            return QByteArray(encode(text));
        };
        const auto refusal = [&c](const QString& path) {
            return (LanguageText(1, 1336).arg(QLatin1String(c.name)) + "\n" + QDir::toNativeSeparators(path))
                .toStdString();
        };

        RangeList list;
        list.setLines({"1.1.1.1 - 1.1.1.2"});
        const QString rangePath = write("wide.ips", encoded(range));
        const FileResult rangeRead = list.load(rangePath);
        EXPECT_FALSE(rangeRead.ok);
        EXPECT_EQ(rangeRead.error.toStdString(), refusal(rangePath));
        EXPECT_EQ(list.lines(), QStringList{"1.1.1.1 - 1.1.1.2"});

        RunSettings read;
        ApplyStartupDefaults(read);
        QString encoding;
        const QString settingsPath = write("wide.INI", encoded(settings));
        const FileResult settingsRead = ReadSettingsFile(read, settingsPath, &encoding);
        EXPECT_FALSE(settingsRead.ok);
        EXPECT_EQ(encoding.toStdString(), c.name);
        EXPECT_EQ(settingsRead.error.toStdString(), refusal(settingsPath));
        EXPECT_EQ(read.community, "public");
        // Nor is it written over: the two keys alone would replace every other setting.
        read.community = "changed";
        QString error;
        EXPECT_FALSE(WriteBackSnmpSettings(read, settingsPath, &error));
        EXPECT_EQ(readAll(settingsPath), encoded(settings));
    }
    // A UTF-8 byte-order mark is read as before.
    RangeList list;
    ASSERT_TRUE(list.load(write("utf8.ips", "\xEF\xBB\xBF" + range.toUtf8())));
    EXPECT_EQ(list.lines(), QStringList{"10.0.0.1 - 10.0.0.9"});
    // Nor is one-byte text with a stray zero byte taken for a wide encoding;
    // a wide one that is no more than its mark still is.
    const struct {
        QByteArray start;
        const char* encoding;
    } starts[] = {
        {QByteArrayLiteral("[Settings]\r\nPreparedBy=B\xfcro\0\r\n"), ""},
        {QByteArrayLiteral("\0[Settings]\r\n"), ""},
        {QByteArrayLiteral("[Settings]\n\0PreparedBy=B\r\n"), ""},
        {QByteArray(8, '\0'), ""},
        {"", ""},
        {"\xFF\xFE", "UTF-16LE"},
        {QByteArrayLiteral("1\0"), "UTF-16LE"},
        {QByteArrayLiteral("\0" "1"), "UTF-16BE"},
    };
    for (const auto& s : starts)
        EXPECT_EQ(WideTextEncoding(s.start).toStdString(), s.encoding) << s.start.toHex().constData();
}

// A settings file saved as UTF-16 without a mark that opens with a comment
// in another script has no zero bytes in its first line: its line ends tell
// the encoding. The same text in UTF-8 is read.
TEST_F(TextFiles, WideSettingsFileOpeningInAnotherScriptIsRefusedByName)
{
    ASSERT_TRUE(LoadLanguageTable(QStringLiteral(QUILLON_SOURCE_DIR "/resources/Language.csv")));
    const char* comments[] = {
        "; \xd0\x9d\xd0\xb0\xd1\x81\xd1\x82\xd1\x80\xd0\xbe\xd0\xb9\xd0\xba\xd0\xb8 \xd0\xbf\xd1\x80\xd0\xbe\xd0\xb3"
        "\xd1\x80\xd0\xb0\xd0\xbc\xd0\xbc\xd1\x8b \xd0\xb4\xd0\xbb\xd1\x8f \xd0\xbe\xd1\x82\xd0\xb4\xd0\xb5\xd0\xbb"
        "\xd0\xb0 \xd0\xbf\xd1\x80\xd0\xbe\xd0\xb4\xd0\xb0\xd0\xb6",
        "; \xce\xa1\xcf\x85\xce\xb8\xce\xbc\xce\xaf\xcf\x83\xce\xb5\xce\xb9\xcf\x82 \xcf\x84\xce\xbf\xcf\x85 \xcf\x80"
        "\xcf\x81\xce\xbf\xce\xb3\xcf\x81\xce\xac\xce\xbc\xce\xbc\xce\xb1\xcf\x84\xce\xbf\xcf\x82 \xce\xb3\xce\xb9\xce"
        "\xb1 \xcf\x84\xce\xbf \xce\xb3\xcf\x81\xce\xb1\xcf\x86\xce\xb5\xce\xaf\xce\xbf",
        "; \xe5\x96\xb6\xe6\xa5\xad\xe9\x83\xa8\xe3\x81\xae\xe8\xa8\xad\xe5\xae\x9a\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4"
        "\xe3\x83\xab\xe3\x81\xa7\xe3\x81\x99\xe3\x80\x82\xe5\xa4\x89\xe6\x9b\xb4\xe3\x81\x99\xe3\x82\x8b\xe5\x89\x8d"
        "\xe3\x81\xab\xe3\x80\x8c\xe4\xb8\x80\xe3\x80\x8d\xe3\x82\x92\xe4\xb8\x8a\xe3\x81\xa7\xe7\xa2\xba\xe8\xaa\x8d",
    };
    const struct {
        QStringConverter::Encoding encoding;
        const char* name;
    } encodings[] = {{QStringConverter::Utf16LE, "UTF-16LE"}, {QStringConverter::Utf16BE, "UTF-16BE"}};
    for (const char* comment : comments) {
        const QString settings = QString::fromUtf8(comment) + "\r\n[Settings]\r\nCommunity=private\r\n";
        SCOPED_TRACE(settings.toStdString());
        for (const auto& e : encodings) {
            SCOPED_TRACE(e.name);
            QStringEncoder encode(e.encoding);
            const QByteArray bytes = encode(settings);
            const QString path = write("wide.INI", bytes);
            RunSettings read;
            ApplyStartupDefaults(read);
            QString encoding;
            const FileResult result = ReadSettingsFile(read, path, &encoding);
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(encoding.toStdString(), e.name);
            EXPECT_EQ(result.error.toStdString(),
                      (LanguageText(1, 1336).arg(QLatin1String(e.name)) + "\n" + QDir::toNativeSeparators(path))
                          .toStdString());
            EXPECT_EQ(read.community, "public");
        }
        RunSettings read;
        ApplyStartupDefaults(read);
        QString encoding;
        EXPECT_TRUE(ReadSettingsFile(read, write("utf8.INI", settings.toUtf8()), &encoding).ok);
        EXPECT_TRUE(encoding.isEmpty());
        EXPECT_EQ(read.community, "private");
    }
}

// Range and settings files in UTF-16 without a mark are told by one rule,
// whatever their first line: a long one in another script (no zero byte in
// the file's first bytes) or one of characters U+xx00, whose zero bytes stand
// where the other byte order puts them.
TEST_F(TextFiles, UnmarkedUtf16IsNamedByItsLineEndsWhateverTheFirstLine)
{
    ASSERT_TRUE(LoadLanguageTable(QStringLiteral(QUILLON_SOURCE_DIR "/resources/Language.csv")));
    const struct {
        QString firstLine;
        const char* why;
    } starts[] = {
        {QString::fromUtf8("\xd0\x9d\xd0\xb0\xd1\x81\xd1\x82\xd1\x80\xd0\xbe\xd0\xb9\xd0\xba\xd0\xb8 "
                           "\xd1\x81\xd0\xb5\xd1\x82\xd0\xb8 \xd0\xbe\xd1\x82\xd0\xb4\xd0\xb5\xd0\xbb"
                           "\xd0\xb0 \xd0\xbf\xd1\x80\xd0\xbe\xd0\xb4\xd0\xb0\xd0\xb6 \xd0\xb8 "
                           "\xd1\x81\xd0\xba\xd0\xbb\xd0\xb0\xd0\xb4\xd0\xb0"),
         "a long line in Cyrillic"},
        {QString::fromUtf8("\xd0\x80\xc4\x80\xe4\xb8\x80").repeated(12), "characters U+xx00"},
    };
    const struct {
        QStringConverter::Encoding encoding;
        const char* name;
    } encodings[] = {{QStringConverter::Utf16LE, "UTF-16LE"}, {QStringConverter::Utf16BE, "UTF-16BE"}};
    for (const auto& start : starts) {
        SCOPED_TRACE(start.why);
        for (const auto& e : encodings) {
            SCOPED_TRACE(e.name);
            const auto encoded = [&e](const QString& text) {
                QStringEncoder encode(e.encoding);
                return QByteArray(encode(text));
            };
            const auto refusal = [&e](const QString& path) {
                return (LanguageText(1, 1336).arg(QLatin1String(e.name)) + "\n" + QDir::toNativeSeparators(path))
                    .toStdString();
            };
            RangeList list;
            list.setLines({"1.1.1.1 - 1.1.1.2"});
            const QString rangePath = write("wide.ips", encoded(start.firstLine + "\r\n10.0.0.1 - 10.0.0.9\r\n"));
            const FileResult rangeRead = list.load(rangePath);
            EXPECT_EQ(rangeRead.error.toStdString(), refusal(rangePath));
            EXPECT_EQ(list.lines(), QStringList{"1.1.1.1 - 1.1.1.2"});

            RunSettings read;
            ApplyStartupDefaults(read);
            QString encoding;
            const QString settingsPath =
                write("wide.INI", encoded("; " + start.firstLine + "\r\n[Settings]\r\nCommunity=private\r\n"));
            const FileResult settingsRead = ReadSettingsFile(read, settingsPath, &encoding);
            EXPECT_EQ(encoding.toStdString(), e.name);
            EXPECT_EQ(settingsRead.error.toStdString(), refusal(settingsPath));
        }
    }
}

TEST_F(TextFiles, LanguageTableDecidesTheEncodingPerLineAndReadsEveryLineEnd)
{
    for (const QByteArray& end : kLineEnds) {
        ResetLanguageTableForTests();
        // One line in Windows-1252 does not garble the UTF-8 lines around it.
        ASSERT_TRUE(LoadLanguageTable(write("l.csv", "10,IP Address,Adresse IP" + end + "11,caf\xe9,x" + end +
                                                         "12,B\xc3\xbcro,\xc3\xa9t\xc3\xa9" + end)));
        EXPECT_TRUE(LanguageTableFallbackPath().isEmpty());
        EXPECT_EQ(LanguageText(2, 10), "Adresse IP") << end.toHex().constData();
        EXPECT_EQ(LanguageText(1, 11), QString::fromUtf8("caf\xc3\xa9"));
        EXPECT_EQ(LanguageText(2, 12), QString::fromUtf8("\xc3\xa9t\xc3\xa9"));
        EXPECT_EQ(LanguageText(1, 12), QString::fromUtf8("B\xc3\xbcro"));
    }
}

TEST_F(TextFiles, FileThatIsNoLanguageTableGivesTheBuiltInTexts)
{
    const QByteArray notTables[] = {QByteArray(), "just some words\r\nand more\r\n", QByteArray(5000, '\x01'),
                                    "Name,Price\r\nTea,2\r\nCake,3\r\n"};
    for (const QByteArray& content : notTables) {
        ResetLanguageTableForTests();
        const QString path = write("not.csv", content);
        ASSERT_TRUE(LoadLanguageTable(path));
        EXPECT_EQ(LanguageTableFallbackPath(), QDir::toNativeSeparators(path));
        EXPECT_EQ(LanguageText(1, 10), "IP Address");
        EXPECT_EQ(LanguageText(3, 4), "Status");
    }
}

TEST_F(TextFiles, SettingsReadEveryLineEndAndAreParsedOnce)
{
    for (const QByteArray& end : kLineEnds) {
        RunSettings settings;
        const QString path = write("s.INI", "[Settings]" + end + "Community=private" + end + "DefaultTimeOut=900" +
                                                end + "[ShowOnlyListedScanColumns]" + end + "DeviceTotal=Pages" + end);
        ASSERT_TRUE(ReadSettingsFile(settings, path));
        EXPECT_EQ(settings.community, "private") << end.toHex().constData();
        EXPECT_EQ(settings.defaultTimeOut, 900);
        EXPECT_EQ(settings.columnFilter, QStringList{"DeviceTotal=Pages"});
    }
    // A large file: every key is looked up in the index, not by reading the lines again.
    QByteArray big = "[Settings]\r\n";
    for (int i = 0; i < 200000; ++i)
        big += "Key" + QByteArray::number(i) + "=value\r\n";
    big += "Community=last\r\n";
    RunSettings settings;
    ASSERT_TRUE(ReadSettingsFile(settings, write("big.INI", big)));
    EXPECT_EQ(settings.community, "last");
}

TEST_F(TextFiles, DamagedSettingsFileIsReported)
{
    const struct {
        QByteArray content;
        const char* where;
        const char* community;  // what is still read
    } cases[] = {
        {"[Settings\r\nCommunity=hidden\r\n", "line 1", "public"},
        {"[Settings]\r\nCommunity=kept\r\nthis is no setting\r\n", "line 3", "kept"},
        {"[Settings]\r\nCommunity=first\r\n[Other\r\nCommunity=second\r\n", "line 3", "first"},
    };
    for (const auto& c : cases) {
        RunSettings settings;
        ApplyStartupDefaults(settings);
        const FileResult result = ReadSettingsFile(settings, write("d.INI", c.content));
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.contains(c.where)) << result.error.toStdString();
        EXPECT_EQ(settings.community, c.community);
    }
}

TEST_F(TextFiles, WriteBackThatCannotReadTheSettingsWritesNothing)
{
    RunSettings settings;
    settings.community = "changed";
    // A settings path that cannot be read as a file.
    const QString path = dir.filePath("TarnwellQuillon.INI");
    ASSERT_TRUE(QDir().mkpath(path + "/inside"));
    QString error;
    EXPECT_FALSE(WriteBackSnmpSettings(settings, path, &error));
    EXPECT_TRUE(error.contains("not written")) << error.toStdString();
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_TRUE(QDir(path).exists("inside"));

    // A readable file keeps every other setting.
    const QString file = write("ok.INI", "[Settings]\r\nLogo=logo.png\r\nCommunity=old\r\n");
    ASSERT_TRUE(WriteBackSnmpSettings(settings, file, &error)) << error.toStdString();
    EXPECT_EQ(readAll(file), "[Settings]\r\nLogo=logo.png\r\nCommunity=changed\r\nDefaultTimeOut=600\r\n");
}

// A set of files is all or nothing also where the file system cannot swap two
// names: each old file waits under a temporary name, so that a third file
// that cannot be placed brings back the two placed before it, byte for byte.
TEST_F(TextFiles, FileSetWithoutNameSwapsPutsBackEveryOldFile)
{
    const testsupport::RenameFlagsRefused refused;
    const QStringList names = {"page1.png", "page2.png", "page3.png"};
    const auto folder = [this] { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); };
    for (const QString& name : names)
        write(name.toUtf8().constData(), "old " + name.toUtf8());
    {
        AtomicFileSet set;
        for (const QString& name : names)
            ASSERT_TRUE(set.add(dir.filePath(name), "new " + name.toUtf8()).ok);
        // The third new file cannot be moved: its rename fails only when it is made.
        const QStringList third = QDir(dir.path()).entryList({"page3.png.*"}, QDir::Files);
        ASSERT_EQ(third.size(), 1);
        const testsupport::ImmutableFile stuck(dir.filePath(third.first()).toStdString());
        if (!stuck.made())
            GTEST_SKIP() << "cannot make a file immutable here";
        const FileResult result = set.commit();
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.contains("page3.png")) << result.error.toStdString();
    }
    for (const QString& name : names)
        EXPECT_EQ(readAll(dir.filePath(name)), "old " + name.toUtf8());
    EXPECT_EQ(folder(), names);

    AtomicFileSet set;
    for (const QString& name : names)
        ASSERT_TRUE(set.add(dir.filePath(name), "new " + name.toUtf8()).ok);
    ASSERT_TRUE(set.commit().ok);
    for (const QString& name : names)
        EXPECT_EQ(readAll(dir.filePath(name)), "new " + name.toUtf8());
    EXPECT_EQ(folder(), names);
}

// A save leaves the process's umask alone: files that other threads create
// meanwhile (downloads, child processes) get the mode it gives them.
TEST_F(TextFiles, SavesKeepTheUmaskForFilesOtherThreadsCreate)
{
    // In memory, so that the many saves need not wait for a disk.
    const testsupport::SmallFileSystem memory(dir.path().toStdString(), "1m");
    if (!memory.mounted())
        GTEST_SKIP() << "cannot mount a small file system here";
    const mode_t mask = ::umask(022);
    std::atomic<bool> saving{true};
    std::atomic<int> created{0}, widened{0};
    // Another folder, so that the thread does not wait on the saves' folder lock.
    QDir().mkpath(dir.filePath("other"));
    std::thread other([&] {
        const QByteArray name = QFile::encodeName(dir.filePath("other/file"));
        while (saving) {
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0)
                continue;
            struct stat made;
            if (::fstat(fd, &made) == 0 && (made.st_mode & 022) != 0)
                ++widened;
            ::close(fd);
            ::unlink(name.constData());
            ++created;
        }
    });
    // Both kinds of save: over an old file and of a new one.
    const QString saved = dir.filePath("saved.ini"), fresh = dir.filePath("new.ini");
    for (int i = 0; i < 3000; ++i) {
        if (i % 2 == 0)
            QFile::remove(fresh);
        const FileResult result = WriteFileAtomically(i % 2 ? saved : fresh, "[Settings]\n");
        if (!result) {
            ADD_FAILURE() << result.error.toStdString();
            break;
        }
    }
    saving = false;
    other.join();
    ::umask(mask);
    EXPECT_GT(created, 0);
    EXPECT_EQ(widened, 0) << "of " << created << " files";
    // A new saved file gets its mode from the umask.
    struct stat made;
    ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &made), 0);
    EXPECT_EQ(made.st_mode & 07777, 0644u);
}

} // namespace
