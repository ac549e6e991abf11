// The web edition's connection record: markers in an executable's bytes, the
// cipher, the field splitter, the record tool writing into a copy of the
// program, and the store's checks at process start.
#include "SmallFileSystem.h"
#include "webedition/ConnectionRecord.h"
#include "webedition/ExeRecordStore.h"
#include "webedition/ExeRecords.h"
#include "webedition/RecordCipher.h"
#include "webedition/RecordFields.h"
#include "webedition/StoreStartup.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <grp.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Fields = std::vector<std::string>;
using namespace std::string_literals;

const RecordIv kIv{0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};

// Program bytes around a connection record whose plain text is `text`.
std::string ImageWithText(const std::string& text, const std::string& name = "H.OQWT")
{
    return "\x7F" "ELF program bytes "s + "SO!#" + name + "\xB6" + EncipherRecord(text, kRecordPassword, kIv) +
           "EO!#" + name + " and more bytes after it";
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

TEST(ConnectionRecord, SixFieldsMakeTheWebEditionAndOtherTextsDoNot)
{
    struct Case {
        const char* what;
        std::string image;
        std::optional<Fields> fields;  // nothing: the normal edition
    };
    const Case cases[] = {
        {"no record at all", "program bytes without any marker in them", std::nullopt},
        {"six fields", ImageWithText("ftp.example.net:audit:secret:up:down:Acme"),
         Fields{"ftp.example.net", "audit", "secret", "up", "down", "Acme"}},
        {"five fields", ImageWithText("ftp.example.net:audit:secret:up:down"), std::nullopt},
        {"seven fields", ImageWithText("ftp.example.net:audit:secret:up:down:Acme:extra"), std::nullopt},
        {"owner quoted with blanks", ImageWithText("h:u:p:up:down:|Acme Print Ltd|"),
         Fields{"h", "u", "p", "up", "down", "Acme Print Ltd"}},
        {"owner with blanks, unquoted", ImageWithText("h:u:p:up:down:Acme Print Ltd"), std::nullopt},
        {"quoted colons and quotes", ImageWithText("|ftp://h:2121|:u:|p:a||ss|:up:down:o"),
         Fields{"ftp://h:2121", "u", "p:a|ss", "up", "down", "o"}},
        {"name written in lower case", ImageWithText("h:u:p:up:down:o", "h.oqwt"), std::nullopt},
        {"name written as given", ImageWithText("h:u:p:up:down:o", "h.oQWt"), std::nullopt},
        {"empty text", ImageWithText(""), std::nullopt},
        {"start marker without end", "bytes SO!#H.OQWT\xB6" + EncipherRecord("h:u:p:a:b:c", kRecordPassword, kIv),
         std::nullopt},
        {"not enciphered", "bytes SO!#H.OQWT\xB6h:u:p:up:down:oEO!#H.OQWT", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<WebAuthInfo> info = GetWebAuthInfo(c.image);
        ASSERT_EQ(info.has_value(), c.fields.has_value());
        if (info) {
            EXPECT_EQ((Fields{info->server, info->user, info->password, info->uploadFolder, info->downloadFolder,
                              info->ownerName}),
                      *c.fields);
        }
    }
}

TEST(ConnectionRecord, RecordsAreFoundByMarkersWithinBounds)
{
    // Places where "SO!#" begins, the last ten bytes not examined.
    EXPECT_EQ(CountExeRecords(""), 0);
    EXPECT_EQ(CountExeRecords("SO!#SO!#0123456789"), 2);
    EXPECT_EQ(CountExeRecords("SO!#0123456789"), 1);
    EXPECT_EQ(CountExeRecords("xSO!#012345"), 0);
    EXPECT_EQ(CountExeRecords("SO!SO!#"), 0);

    const std::string image = "aSO!#NAME\xB6" "firstEO!#NAME bSO!#NAME\xB6" "secondEO!#NAME";
    EXPECT_EQ(ReadExeRecord(image, "name"), "first");
    EXPECT_EQ(ReadExeRecord(image, "NAME"), "first");
    EXPECT_EQ(ReadExeRecord(image, "other"), "");
    EXPECT_EQ(ReadExeRecord("EO!#NAME SO!#NAME\xB6" "data", "name"), "");
    EXPECT_EQ(ReadExeRecord("SO!#NAME\xB6" "EO!#NAME", "name"), "");

    // Data longer than a record may be are no record.
    const std::string longData(kMaxExeRecordData + 1, 'x');
    EXPECT_EQ(ReadExeRecord("SO!#N\xB6" + longData + "EO!#N", "n"), "");
    EXPECT_EQ(ReadExeRecord("SO!#N\xB6" + longData.substr(1) + "EO!#N", "n"), longData.substr(1));
    EXPECT_FALSE(WithExeRecord("program", "n", longData));

    // Writing replaces a record of the same name and refuses data that would end it early.
    const std::optional<std::string> once = WithExeRecord("program", "n", "one");
    ASSERT_TRUE(once);
    const std::optional<std::string> twice = WithExeRecord(*once, "N", "two");
    ASSERT_TRUE(twice);
    EXPECT_EQ(*twice, "programSO!#N\xB6twoEO!#N");
    EXPECT_FALSE(WithExeRecord("program", "n", "dataEO!#N"));
    EXPECT_FALSE(WithExeRecord("programSO!#N\xB6 no end", "n", "data"));
}

TEST(ConnectionRecord, CipherMatchesOpenSslAndRefusesDamagedData)
{
    const std::string text = "ftp.example.net:audit:secret:up:down:|Acme Print Ltd|";
    const std::string data = EncipherRecord(text, kRecordPassword, kIv);
    ASSERT_EQ(data.size(), 8 + 56u);  // IV, then 53 bytes padded to whole blocks
    EXPECT_EQ(data.substr(0, 8), std::string(kIv.begin(), kIv.end()));
    EXPECT_EQ(DecipherRecord(data, kRecordPassword), text);
    EXPECT_EQ(DecipherRecord(EncipherRecord("12345678", kRecordPassword, kIv), kRecordPassword), "12345678");

    // Another Blowfish: the key is the first 16 bytes of SHA-256 of the password.
    const QByteArray key = QCryptographicHash::hash(QByteArray::fromStdString(std::string(kRecordPassword)),
                                                    QCryptographicHash::Sha256)
                               .left(16)
                               .toHex();
    QProcess openssl;
    openssl.start("openssl", {"enc", "-bf-cbc", "-provider", "legacy", "-provider", "default", "-K",
                              QString::fromLatin1(key), "-iv", "1032547698badcfe"});
    ASSERT_TRUE(openssl.waitForStarted());
    openssl.write(QByteArray::fromStdString(text));
    openssl.closeWriteChannel();
    ASSERT_TRUE(openssl.waitForFinished());
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    EXPECT_EQ(openssl.readAllStandardOutput().toStdString(), data.substr(8));

    // Damaged data: wrong length, a changed last block, another password.
    std::string changed = data;
    changed.back() = char(changed.back() ^ 0x01);
    EXPECT_FALSE(DecipherRecord(changed, kRecordPassword));
    EXPECT_FALSE(DecipherRecord(data.substr(0, data.size() - 1), kRecordPassword));
    EXPECT_FALSE(DecipherRecord(data.substr(0, 8), kRecordPassword));
    EXPECT_FALSE(DecipherRecord(data, "another password"));
}

TEST(ConnectionRecord, FieldSplitter)
{
    const std::pair<std::string, Fields> cases[] = {
        {"", {}},
        {"a:b:c", {"a", "b", "c"}},
        {"  a : b", {"a", "b"}},
        {"a b:c", {"a", "b", "c"}},
        {"a\tb\x01" "c", {"a", "b", "c"}},
        {"|a b|:c", {"a b", "c"}},
        {"|a:b|", {"a:b"}},
        {"|a||b|", {"a|b"}},
        {"||:x", {"", "x"}},
        {"a::b", {"a", "", "b"}},
        {"a:", {"a", ""}},
        {"|open to the end", {"open to the end"}},
        {"|ab|cd", {"ab", "cd"}},
        {"a\0b"s, {"a", "b"}},
    };
    for (const auto& [text, fields] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(SplitRecordFields(text), fields);
    }
    const Fields awkward{"", " lead", "a:b", "|", "||x|", "tab\there", "\xC3\xA9t\xC3\xA9"};
    EXPECT_EQ(SplitRecordFields(JoinRecordFields(awkward)), awkward);
}

// The record tool writes into a copy of the program; the copy reads it back.
TEST(ConnectionRecord, ToolWritesARecordThatACopyOfTheProgramReads)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = QStringLiteral(QUILLON_PROGRAM);
    const QString copy = dir.filePath("TarnwellQuillon");

    // The program as built carries no record (and not even a start marker).
    TExeRecordStore shipped(program);
    ASSERT_TRUE(shipped.LoadExeImage());
    EXPECT_EQ(shipped.CountExeRecords(), 0);
    EXPECT_FALSE(shipped.GetWebAuthInfo());

    // The password goes in on standard input.
    auto runTool = [](const QStringList& args, const QByteArray& input) {
        QProcess tool;
        tool.start(QStringLiteral(QUILLON_RECORD_TOOL), args);
        tool.write(input);
        tool.closeWriteChannel();
        EXPECT_TRUE(tool.waitForFinished(60000));
        return std::make_pair(tool.exitCode(), QString::fromUtf8(tool.readAllStandardError()));
    };
    const auto [code, errors] = runTool({program, copy, "127.0.0.1:2121", "audit", "scans/in", "setup",
                                         "Acme Print Ltd"},
                                        "pa:ss|word\r\n");
    ASSERT_EQ(code, 0) << errors.toStdString();
    EXPECT_TRUE(QFileInfo(copy).isExecutable());
    const QByteArray programBytes = ReadFile(program);
    EXPECT_TRUE(ReadFile(copy).startsWith(programBytes));

    TExeRecordStore store(copy);
    const std::optional<WebAuthInfo> info = store.GetWebAuthInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ((Fields{info->server, info->user, info->password, info->uploadFolder, info->downloadFolder,
                      info->ownerName}),
              (Fields{"127.0.0.1:2121", "audit", "pa:ss|word", "scans/in", "setup", "Acme Print Ltd"}));

    // Writing again replaces the record; a wrong call changes nothing.
    const QString again = dir.filePath("again");
    ASSERT_EQ(runTool({copy, again, "h", "u", "up", "down", "Other"}, "p").first, 0);
    TExeRecordStore replaced(again);
    ASSERT_TRUE(replaced.GetWebAuthInfo());
    EXPECT_EQ(replaced.GetWebAuthInfo()->password, "p");
    EXPECT_EQ(replaced.GetWebAuthInfo()->ownerName, "Other");
    EXPECT_EQ(replaced.CountExeRecords(), 1);
    EXPECT_EQ(runTool({copy, dir.filePath("none"), "too", "few"}, "p\n").first, 2);
    EXPECT_EQ(runTool({copy, dir.filePath("none"), "h", "u", "up", "down", "o"}, "").first, 1);
    // A field that would carry a second FTP command is refused.
    const auto [refused, why] =
        runTool({copy, dir.filePath("none"), "h", "u", "up", "down", "o"}, "secret\rDELE /victim.txt\n");
    EXPECT_EQ(refused, 1);
    EXPECT_TRUE(why.contains("password")) << why.toStdString();
    EXPECT_EQ(runTool({copy, dir.filePath("none"), "h", "u\tx", "up", "down", "o"}, "p\n").first, 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("none")));
}

// The store's checks at start, with the starting of programs recorded.
class StoreStartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        startup.copyRoot = dir.filePath("per-user");
        startup.onReadOnlyMedium = [this](const QString&) { return readOnlyMedium; };
        startup.start = [this](const QString& program, const QStringList& args) {
            started << (program + " " + args.join(' ')).trimmed();
            return startSucceeds;
        };
        startup.delay = [this](int ms) {
            ++delays;
            EXPECT_EQ(ms, kDeleteRetryMs);
        };
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    void makeProgram(const QString& name, const QByteArray& bytes)
    {
        WriteFile(path(name), bytes);
        QFile::setPermissions(path(name), QFile::permissions(path(name)) | QFileDevice::ExeOwner);
        startup.executablePath = path(name);
    }

    QTemporaryDir dir;
    StoreStartup startup;
    bool readOnlyMedium = false;
    bool startSucceeds = true;
    QStringList started;
    int delays = 0;
};

TEST_F(StoreStartupTest, RewrittenCopyReplacesTheProgramWhichThenDeletesTheCopy)
{
    makeProgram("prog", "old program");
    makeProgram("temp0a0.exe", "rewritten program");
    startup.arguments = {path("temp0a0.exe"), path("prog")};
    EXPECT_EQ(RunStoreStartup(startup), StoreStartResult::Terminate);
    EXPECT_EQ(ReadFile(path("prog")), "rewritten program");
    EXPECT_TRUE(QFileInfo(path("prog")).isExecutable());
    EXPECT_EQ(started, QStringList{path("prog") + " deltemp"});
    EXPECT_EQ(QDir::currentPath(), QDir(dir.path()).canonicalPath());

    // The program, started with "deltemp", removes the copy and runs.
    startup.executablePath = path("prog");
    startup.arguments = {path("prog"), "deltemp"};
    EXPECT_EQ(RunStoreStartup(startup), StoreStartResult::Run);
    EXPECT_FALSE(QFile::exists(path("temp0a0.exe")));
    EXPECT_EQ(delays, 0);

    // Only the exact argument deletes it.
    makeProgram("temp0a0.exe", "x");
    startup.executablePath = path("prog");
    startup.arguments = {path("prog"), "DELTEMP"};
    EXPECT_EQ(RunStoreStartup(startup), StoreStartResult::Run);
    EXPECT_TRUE(QFile::exists(path("temp0a0.exe")));
}

TEST_F(StoreStartupTest, DeletionsThatKeepFailingEndAfterTheirRetries)
{
    makeProgram("prog", "program");
    // A folder of that name with something in it cannot be deleted as a file.
    QDir().mkpath(path("temp0a0.exe/inside"));
    startup.arguments = {path("prog"), "deltemp"};
    EXPECT_EQ(RunStoreStartup(startup), StoreStartResult::Run);
    EXPECT_EQ(delays, kDeleteRetries);

    // The rewritten copy gives up likewise and leaves the program as it was.
    delays = 0;
    QDir().mkpath(path("target/inside"));
    makeProgram("TEMP0A0.EXE", "rewritten");
    startup.arguments = {path("TEMP0A0.EXE"), path("target")};
    EXPECT_EQ(RunStoreStartup(startup), StoreStartResult::Terminate);
    EXPECT_EQ(delays, kDeleteRetries);
    EXPECT_TRUE(QFileInfo(path("target")).isDir());
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(StoreStartupTest, ReadOnlyProgramIsMadeWritableOrRunsFromAPerUserCopy)
{
    // A protection that can be cleared: the program runs where it is.
    makeProgram("prog", "program bytes");
    QFile::setPermissions(path("prog"), QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther);
    startup.arguments = {path("prog")};
    EXPECT_EQ(RunStoreStartup(startup), StoreStartResult::Run);
    EXPECT_TRUE(QFileInfo(path("prog")).permission(QFileDevice::WriteOwner));
    EXPECT_TRUE(started.isEmpty());

    // On a read-only medium: the program's files are copied and the copy started.
    readOnlyMedium = true;
    WriteFile(path("Language.csv"), "1,File");
    QDir().mkpath(path("help/TarnwellQuillon_en"));
    WriteFile(path("help/TarnwellQuillon_en/contents.html"), "<p>help</p>");
    const QString target = startup.copyRoot + "/prog/prog";
    EXPECT_EQ(RunStoreStartup(startup), StoreStartResult::Terminate);
    EXPECT_EQ(started, QStringList{target});
    EXPECT_EQ(ReadFile(target), "program bytes");
    EXPECT_TRUE(QFileInfo(target).isExecutable());
    EXPECT_EQ(ReadFile(startup.copyRoot + "/prog/Language.csv"), "1,File");
    EXPECT_EQ(ReadFile(startup.copyRoot + "/prog/help/TarnwellQuillon_en/contents.html"), "<p>help</p>");

    // A copy already there is started as it is.
    WriteFile(target, "the copy of an earlier run");
    started.clear();
    EXPECT_EQ(RunStoreStartup(startup), StoreStartResult::Terminate);
    EXPECT_EQ(ReadFile(target), "the copy of an earlier run");
    EXPECT_EQ(started, QStringList{target});

    // A copy that cannot be started: the program goes on where it is.
    startSucceeds = false;
    EXPECT_EQ(RunStoreStartup(startup), StoreStartResult::Run);

    // The copy on a read-only medium as well does not start itself again.
    startSucceeds = true;
    started.clear();
    startup.executablePath = target;
    EXPECT_EQ(RunStoreStartup(startup), StoreStartResult::Run);
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(StoreStartupTest, OnlyAProgramOnAReadOnlyMediumRunsFromACopy)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "runs the program as another user, which needs root";
    // The real check of the medium, on the file systems below.
    startup.onReadOnlyMedium = DefaultStoreStartup(path("prog"), {}).onReadOnlyMedium;
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);

    // A system-wide install: root's program, which another user may run but not write.
    makeProgram("prog", "installed program");
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ReadOther | QFile::ExeOther));
    ASSERT_TRUE(QFile::setPermissions(path("prog"), QFile::permissions(path("prog")) | QFile::ReadOther | QFile::ExeOther));
    QDir().mkpath(startup.copyRoot);
    ASSERT_EQ(chown(QFile::encodeName(startup.copyRoot).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    startup.arguments = {path("prog")};
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The user's run: 0 when the program runs in place and starts nothing.
        if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
            _exit(2);
        _exit(RunStoreStartup(startup) == StoreStartResult::Run && started.isEmpty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_FALSE(QFileInfo::exists(startup.copyRoot + "/prog"));

    // The same program on a file system mounted read-only runs from its copy.
    QDir().mkpath(path("medium"));
    testsupport::SmallFileSystem medium(path("medium").toStdString(), "64k");
    if (!medium.mounted())
        GTEST_SKIP() << "cannot mount a small file system here";
    makeProgram("medium/prog", "program on the medium");
    ASSERT_TRUE(medium.makeReadOnly());
    EXPECT_EQ(RunStoreStartup(startup), StoreStartResult::Terminate);
    QDir::setCurrent(dir.path());  // the run made the medium the current folder
    EXPECT_EQ(started, QStringList{startup.copyRoot + "/prog/prog"});
    EXPECT_EQ(ReadFile(startup.copyRoot + "/prog/prog"), "program on the medium");
}

} // namespace
