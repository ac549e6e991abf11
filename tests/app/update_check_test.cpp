// The update check against a real HTTP server on loopback: control file,
// version comparison, verified downloads and the all-or-nothing install.
#include "FolderLock.h"
#include "Loopback.h"
#include "Paths.h"
#include "RunSettings.h"
#include "SmallFileSystem.h"
#include "StaticHttpServer.h"
#include "StartupSettings.h"
#include "TextFiles.h"
#include "net/HttpDownload.h"
#include "net/UpdateCheck.h"
#include "net/UpdateInstaller.h"
#include "net/UpdateRecovery.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool Rename(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

QByteArray Sha(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// One [FileN] section: what the control file says and what the server holds.
struct Served {
    QString name;
    QByteArray declared;       // the bytes whose size and sum the control file gives
    QByteArray onServer;       // the bytes the server sends (same unless a test spoils them)
    bool present = true;       // false: the server has no such file (404)
    bool executable = false;
};

QByteArray ControlFile(const QString& version, const std::vector<Served>& files)
{
    QByteArray text = "; update of the test\r\n[Update]\r\nVersion=" + version.toLatin1() + "\r\nFiles=" +
                      QByteArray::number(qsizetype(files.size())) + "\r\n";
    for (size_t i = 0; i < files.size(); ++i) {
        text += "\r\n[File" + QByteArray::number(qsizetype(i + 1)) + "]\r\nName=" + files[i].name.toUtf8() +
                "\r\nUrl=files/" + QByteArray::number(qsizetype(i + 1)) + "\r\nSize=" +
                QByteArray::number(files[i].declared.size()) + "\r\nSha256=" + Sha(files[i].declared) + "\r\n";
        if (files[i].executable)
            text += "Executable=1\r\n";
    }
    return text;
}

class UpdateCheckTest : public ::testing::Test {
protected:
    // One server for every test; each test publishes in a folder of its own.
    static void SetUpTestSuite()
    {
        served_ = new QString(Q(testsupport::makeTempDir("updatesite")));
        server_ = new testsupport::StaticHttpServer(testsupport::processBlock().address(80), 8080,
                                                    served_->toStdString());
    }
    static void TearDownTestSuite()
    {
        delete server_;
        testsupport::removeTree(served_->toStdString());
        delete served_;
    }
    void SetUp() override
    {
        static int count = 0;
        sitePath_ = QStringLiteral("/t%1/").arg(++count);
        root_ = Q(testsupport::makeTempDir("update"));
        site_ = *served_ + sitePath_;
        program_ = root_ + "/program/";
        QDir().mkpath(site_ + "/files");
        QDir().mkpath(program_);
        WriteFile(program_ + "TarnwellQuillon", "old program");
        WriteFile(program_ + "Language.csv", "old language");
    }
    void TearDown() override { testsupport::removeTree(root_.toStdString()); }
    QString baseUrl() const { return Q(server_->baseUrl()) + sitePath_.mid(1); }

    QString publish(const QString& version, const std::vector<Served>& files)
    {
        WriteFile(site_ + "/AutoUpdate.INF", ControlFile(version, files));
        for (size_t i = 0; i < files.size(); ++i) {
            const QString path = site_ + "/files/" + QString::number(i + 1);
            QFile::remove(path);
            if (files[i].present)
                WriteFile(path, files[i].onServer);
        }
        return baseUrl() + "AutoUpdate.INF";
    }

    // The program folder as name -> content, the update log left out.
    std::map<QString, QByteArray> programFiles() const
    {
        std::map<QString, QByteArray> files;
        QDir dir(program_);
        for (const QString& name : dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
            if (name != "WUPDATE.LOG")
                files[name] = QFileInfo(program_ + name).isDir() ? QByteArray("<folder>") : ReadFile(program_ + name);
        return files;
    }

    QString root_, site_, program_, sitePath_;
    static QString* served_;
    static testsupport::StaticHttpServer* server_;
};
QString* UpdateCheckTest::served_ = nullptr;
testsupport::StaticHttpServer* UpdateCheckTest::server_ = nullptr;

UpdateVersion Version(const char* text) { return *ParseUpdateVersion(QString::fromLatin1(text)); }

TEST(UpdateSite, ControlFileAddressFromTheUpdateSettings)
{
    const struct {
        const char* site;
        QString url;
    } cases[] = {
        {"", kDesignControlFileUrl},
        {"http://127.0.0.1/pub/Quillon.INF", "http://127.0.0.1/pub/Quillon.INF"},
        {"http://127.0.0.1/pub/", "http://127.0.0.1/pub/quillon/AutoUpdate.INF"},
        {"http://127.0.0.1/pub", "http://127.0.0.1/pubquillon/AutoUpdate.INF"},
        {"http://127.0.0.1/info/", "http://127.0.0.1/info/quillon/AutoUpdate.INF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ControlFileUrl(QString::fromLatin1(c.site)), c.url) << c.site;
    EXPECT_TRUE(kDesignControlFileUrl.endsWith("/updates/quillon/AutoUpdate.INF"));
}

TEST(UpdateSite, ReadFromTheUpdateSettingsBesideTheProgram)
{
    const QString folder = Q(testsupport::makeTempDir("updatesettings")) + "/";
    RunSettings settings;
    settings.programFolder = folder;
    ReadUpdateSettings(settings);  // no file: the design address stays
    EXPECT_EQ(ControlFileUrl(settings.updateSite), kDesignControlFileUrl);
    // The file shipped with the program leaves it too.
    ASSERT_TRUE(QFile::copy(QUILLON_SOURCE_DIR "/resources/KeskWebUpdate.ini", folder + "KeskWebUpdate.ini"));
    ReadUpdateSettings(settings);
    EXPECT_EQ(ControlFileUrl(settings.updateSite), kDesignControlFileUrl);
    QFile::remove(folder + "KeskWebUpdate.ini");
    WriteFile(folder + "KeskWebUpdate.ini", "[Settings]\r\nUpdateSite=http://127.0.0.1/mirror/\r\n");
    ReadUpdateSettings(settings);
    EXPECT_EQ(ControlFileUrl(settings.updateSite), "http://127.0.0.1/mirror/quillon/AutoUpdate.INF");
    testsupport::removeTree(folder.toStdString());
}

TEST(UpdateControlFile, ReadsEveryFieldOfAFile)
{
    const QByteArray sum(64, 'a');
    const auto control = ParseUpdateControlFile("[Update]\nVersion=2.1\nFiles=1\n[File1]\nName=help/en/index.html\n"
                                                "Size=12\nSha256=" + sum + "\nExecutable=1\n",
                                                nullptr);
    ASSERT_TRUE(control);
    EXPECT_EQ(control->version.text(), "2.1.0.0");
    ASSERT_EQ(control->files.size(), 1);
    EXPECT_EQ(control->files[0].name, "help/en/index.html");
    EXPECT_EQ(control->files[0].url, "help/en/index.html");
    EXPECT_EQ(control->files[0].size, 12);
    EXPECT_EQ(control->files[0].sha256.toHex(), sum);
    EXPECT_TRUE(control->files[0].executable);
}

TEST(UpdateControlFile, RefusesPathsOutsideTheProgramFolderAndMalformedEntries)
{
    const QByteArray sum(64, '0');
    auto one = [&](const QByteArray& name, const QByteArray& extra = {}) {
        return "[Update]\nVersion=9\nFiles=1\n[File1]\nName=" + name + "\nSize=1\nSha256=" + sum + "\n" + extra;
    };
    const struct {
        QByteArray text;
        const char* why;
    } cases[] = {
        {one("../TarnwellQuillon"), "parent folder"},
        {one("help/../../x"), "parent folder inside"},
        {one("/etc/passwd"), "absolute"},
        {one("help\\x"), "backslash"},
        {one("C:x"), "drive"},
        {one("help//x"), "empty folder name"},
        {one("./x"), "dot folder"},
        {one("x", "Executable=yes\n"), "executable flag"},
        {"[Update]\nVersion=9\nFiles=1\n[File1]\nName=x\nSize=1\nSha256=" + sum.left(63) + "\n", "short sum"},
        {"[Update]\nVersion=9\nFiles=1\n[File1]\nName=x\nSize=1\nSha256=" + QByteArray(64, 'g') + "\n", "no hex"},
        {"[Update]\nVersion=9\nFiles=1\n[File1]\nName=x\nSize=-1\nSha256=" + sum + "\n", "negative size"},
        {"[Update]\nVersion=9\nFiles=1\n[File1]\nName=x\nSha256=" + sum + "\n", "no size"},
        {"[Update]\nVersion=9\nFiles=2\n[File1]\nName=x\nSize=1\nSha256=" + sum + "\n", "missing section"},
        {"[Update]\nVersion=9\nFiles=2\n[File1]\nName=x\nSize=1\nSha256=" + sum + "\n[File2]\nName=X\nSize=1\nSha256=" +
             sum + "\n",
         "same name twice"},
        {"[Update]\nVersion=9\nFiles=0\n", "no files"},
        {"[Update]\nVersion=9\nFiles=1001\n", "too many files"},
        {"[Update]\nVersion=1.2.3.4.5\nFiles=1\n", "five version parts"},
        {"[Update]\nVersion=1.x\nFiles=1\n", "no version number"},
        {"<html>Not Found</html>", "not a control file"},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(ParseUpdateControlFile(c.text, &error)) << c.why;
        EXPECT_FALSE(error.isEmpty()) << c.why;
    }
}

TEST(UpdateVersions, NewerOnlyWhenAPartIsGreater)
{
    EXPECT_EQ(CompareUpdateVersions(Version("1.0.0.1"), Version("1.0")), 1);
    EXPECT_EQ(CompareUpdateVersions(Version("1.0"), Version("1.0.0.0")), 0);
    EXPECT_EQ(CompareUpdateVersions(Version("1.9"), Version("1.10")), -1);
    EXPECT_EQ(CompareUpdateVersions(Version("2"), Version("1.99.99.99")), 1);
}

TEST(UpdateProgress, PercentOfTheFileTruncated)
{
    EXPECT_EQ(FileProgressPercent(300, 0), 0);
    EXPECT_EQ(FileProgressPercent(300, 2), 0);
    EXPECT_EQ(FileProgressPercent(300, 299), 99);
    EXPECT_EQ(FileProgressPercent(300, 300), 100);
    EXPECT_EQ(FileProgressPercent(0, 0), 100);
}

TEST_F(UpdateCheckTest, NewerVersionInstallsEveryFileVerified)
{
    const QByteArray program(200000, 'P');
    const std::vector<Served> files = {{"TarnwellQuillon", program, program, true, true},
                                       {"help/en/whatsnew.html", "<p>new</p>", "<p>new</p>"}};
    const QString url = publish("99.0", files);

    const UpdateCheckResult check = CheckForUpdate(url, RunningVersion());
    ASSERT_TRUE(check.ok) << check.error.toStdString();
    ASSERT_TRUE(check.newer);

    std::map<QString, int> lastPercent;
    const FileResult result = InstallUpdate(check.control, url, program_, [&](const QString& name, qint64 size, qint64 pos) {
        const int percent = FileProgressPercent(size, pos);
        EXPECT_GE(percent, lastPercent[name]) << name.toStdString();
        lastPercent[name] = percent;
    });
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(ReadFile(program_ + "TarnwellQuillon"), program);
    EXPECT_TRUE(QFileInfo(program_ + "TarnwellQuillon").isExecutable());
    EXPECT_EQ(ReadFile(program_ + "help/en/whatsnew.html"), "<p>new</p>");
    EXPECT_EQ(ReadFile(program_ + "Language.csv"), "old language");
    EXPECT_EQ(lastPercent["TarnwellQuillon"], 100);
    EXPECT_EQ(lastPercent["help/en/whatsnew.html"], 100);
    // Nothing of the staging folder stays behind; the log tells what happened.
    EXPECT_EQ(programFiles().size(), 3u);
    EXPECT_TRUE(ReadFile(program_ + "WUPDATE.LOG").contains("Update installed"));
}

TEST_F(UpdateCheckTest, OlderOrEqualVersionIsNoUpdate)
{
    const UpdateVersion running = RunningVersion();
    UpdateVersion older = running;
    older.parts[0] = 0;
    for (const UpdateVersion& version : {running, older}) {
        const QString url = publish(version.text(), {{"TarnwellQuillon", "x", "x"}});
        const UpdateCheckResult check = CheckForUpdate(url, running);
        ASSERT_TRUE(check.ok) << check.error.toStdString();
        EXPECT_FALSE(check.newer) << version.text().toStdString();
    }
}

TEST_F(UpdateCheckTest, ServerErrorsReachTheCaller)
{
    const UpdateCheckResult missing = CheckForUpdate(baseUrl() + "nothing/AutoUpdate.INF", RunningVersion());
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.error.contains("404")) << missing.error.toStdString();
    const UpdateCheckResult refused = CheckForUpdate("file:///etc/passwd", RunningVersion());
    EXPECT_FALSE(refused.ok);
}

// Whatever goes wrong with one download, the program folder stays as it was.
TEST_F(UpdateCheckTest, AFailedDownloadReplacesNothing)
{
    const QByteArray good = "new program";
    // A download longer than its declared size ends as soon as it passes it.
    const char* tooLong = "more than the";
    const char* mismatch = "does not match its size";
    const struct {
        Served second;
        const char* error;
        const char* why;
    } cases[] = {
        {{"Language.csv", "new language", "new languagE"}, mismatch, "sum does not match"},
        {{"Language.csv", "new language", "new language and more"}, tooLong, "longer than declared"},
        {{"Language.csv", "", "a body where an empty file was declared"}, tooLong, "declared empty"},
        {{"Language.csv", "new language", "new"}, mismatch, "shorter than declared"},
        {{"Language.csv", "new language", "", false}, "404", "missing on the server"},
    };
    for (const auto& c : cases) {
        const auto before = programFiles();
        const QString url = publish("99", {{"TarnwellQuillon", good, good}, c.second});
        const UpdateCheckResult check = CheckForUpdate(url, RunningVersion());
        ASSERT_TRUE(check.ok) << check.error.toStdString();
        const FileResult result = InstallUpdate(check.control, url, program_);
        EXPECT_FALSE(result.ok) << c.why;
        EXPECT_TRUE(result.error.contains("Nothing was installed")) << result.error.toStdString();
        EXPECT_TRUE(result.error.contains(c.error)) << c.why << ": " << result.error.toStdString();
        EXPECT_EQ(programFiles(), before) << c.why;
    }
}

// A program folder on a small file system: a full disk is named as the cause,
// and what a killed update left in the folder goes at the next update.
TEST_F(UpdateCheckTest, AFullDiskIsNamedAndAKilledUpdateLeavesNothingForLong)
{
    const testsupport::SmallFileSystem disk(program_.toStdString(), "256k");
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a small file system here";
    WriteFile(program_ + "TarnwellQuillon", "old program");
    const auto fill = [&](const QString& path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        while (file.write(block) == block.size()) {
        }
    };
    const QByteArray program(100000, 'P');
    const QString url = publish("99", {{"TarnwellQuillon", program, program, true, true}});
    const UpdateCheckResult check = CheckForUpdate(url, RunningVersion());
    ASSERT_TRUE(check.ok) << check.error.toStdString();

    // Nearly full: a few pages are left, less than one piece of the download.
    fill(program_ + "filler");
    QFile filler(program_ + "filler");
    ASSERT_TRUE(filler.resize(filler.size() - 3 * 4096));
    const auto before = programFiles();
    FileResult result = InstallUpdate(check.control, url, program_);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(SystemErrorText(ENOSPC))) << result.error.toStdString();
    EXPECT_EQ(programFiles(), before);

    // An update killed in its download left its part of the file behind, taking the space.
    QFile::remove(program_ + "filler");
    fill(program_ + TUpdateInstaller::kStagingPrefix + "Ab12Cd/new0");
    result = InstallUpdate(check.control, url, program_);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(ReadFile(program_ + "TarnwellQuillon"), program);
    EXPECT_EQ(programFiles().size(), 1u);
}

// When an old file cannot be put back, its only copy stays in the staging
// folder, which the error names, until the next start puts it back.
TEST_F(UpdateCheckTest, AnOldFileThatCannotBePutBackIsKeptAndNamed)
{
    const QString url = publish("99", {{"TarnwellQuillon", "new program", "new program"},
                                       {"Language.csv", "new language", "new language"}});
    const UpdateCheckResult check = CheckForUpdate(url, RunningVersion());
    ASSERT_TRUE(check.ok) << check.error.toStdString();
    FileResult result;
    {
        // The second file cannot be installed, and the first one's old file cannot be put back.
        TUpdateInstaller installer(program_, [&](const QString& from, const QString& to) {
            const bool install = to.endsWith("/Language.csv") && ReadFile(from) == "new language";
            const bool restore = to.endsWith("/TarnwellQuillon") && ReadFile(from) == "old program";
            if (install || restore) {
                errno = EIO;
                return false;
            }
            return Rename(from, to);
        });
        ASSERT_TRUE(installer.Prepare(check.control, url));
        ASSERT_TRUE(installer.DownloadAll({}, nullptr));
        result = installer.Commit();
    }
    EXPECT_FALSE(result.ok);
    const QStringList staging = QDir(program_).entryList({TUpdateInstaller::kStagingPrefix + "*"},
                                                         QDir::Dirs | QDir::Hidden);
    ASSERT_EQ(staging.size(), 1) << result.error.toStdString();
    const QString kept = program_ + staging[0];
    EXPECT_TRUE(result.error.contains(kept)) << result.error.toStdString();
    EXPECT_TRUE(result.error.contains(SystemErrorText(EIO))) << result.error.toStdString();
    EXPECT_EQ(ReadFile(kept + "/old0"), "old program");
    EXPECT_EQ(ReadFile(program_ + "Language.csv"), "old language");
    EXPECT_EQ(ReadFile(program_ + "TarnwellQuillon"), "new program");

    // The next start puts it back, and the folder goes.
    const UpdateRecovery recovery = RecoverInterruptedUpdates(program_, program_ + "TarnwellQuillon");
    EXPECT_TRUE(recovery.failures.isEmpty()) << recovery.failures.join("; ").toStdString();
    EXPECT_EQ(recovery.undone, 1);
    EXPECT_EQ(ReadFile(program_ + "TarnwellQuillon"), "old program");
    EXPECT_EQ(ReadFile(program_ + "Language.csv"), "old language");
    EXPECT_FALSE(QFileInfo::exists(kept));
}

// A program killed at any moment of the commit leaves every file in place,
// old or new: the folder is looked at before and after every rename of the
// commit, while all goes well and while a failed install is undone.
TEST_F(UpdateCheckTest, EveryFileIsInPlaceBetweenAnyTwoStepsOfTheCommit)
{
    const QStringList names = {"TarnwellQuillon", "Language.csv", "help/index.html"};
    const struct {
        const char* failing;  // the file whose install fails, or none
        const char* content;  // what every file holds afterwards
    } cases[] = {{nullptr, "new"}, {"help/index.html", "old"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing ? c.failing : "nothing fails");
        std::vector<Served> files;
        for (const QString& name : names) {
            WriteFile(program_ + name, "old " + name.toUtf8());
            files.push_back({name, "new " + name.toUtf8(), "new " + name.toUtf8()});
        }
        const QString url = publish("99", files);
        const UpdateCheckResult check = CheckForUpdate(url, RunningVersion());
        ASSERT_TRUE(check.ok) << check.error.toStdString();

        int renames = 0;
        QStringList missing;
        const auto lookAtTheFolder = [&] {
            for (const QString& name : names)
                if (!QFileInfo::exists(program_ + name))
                    missing << QStringLiteral("%1 after %2 renames").arg(name).arg(renames);
        };
        FileResult result;
        {
            TUpdateInstaller installer(program_, [&](const QString& from, const QString& to) {
                lookAtTheFolder();
                if (c.failing && to.endsWith(c.failing) && ReadFile(from).startsWith("new")) {
                    errno = EIO;
                    return false;
                }
                const bool renamed = Rename(from, to);
                ++renames;
                lookAtTheFolder();
                return renamed;
            });
            ASSERT_TRUE(installer.Prepare(check.control, url));
            ASSERT_TRUE(installer.DownloadAll({}, nullptr));
            result = installer.Commit();
        }
        EXPECT_EQ(result.ok, c.failing == nullptr) << result.error.toStdString();
        EXPECT_TRUE(missing.isEmpty()) << missing.join("; ").toStdString();
        for (const QString& name : names)
            EXPECT_EQ(ReadFile(program_ + name), c.content + (" " + name.toUtf8())) << name.toStdString();
        EXPECT_TRUE(QDir(program_).entryList({TUpdateInstaller::kStagingPrefix + "*"}, QDir::Dirs | QDir::Hidden)
                        .isEmpty());
    }
}

// Runs `work` in a child process that is killed just before the `step`-th
// change it makes to the disk (`work` calls the function it is given before
// each). True when it was killed, false when it ended first.
bool KilledBeforeChange(int step, const std::function<void(const std::function<void()>&)>& work)
{
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("cannot fork");
    if (child == 0) {
        int changes = 0;
        work([&] {
            if (++changes == step)
                ::kill(::getpid(), SIGKILL);
        });
        _exit(0);  // without destructors: what the work left stays as a kill would leave it
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        throw std::runtime_error("cannot wait for the child");
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return true;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    return false;
}

// An update killed at any step of its commit, and then its settling at the
// next start killed at any step too: the start after leaves every program
// file old or every one new, the program that runs of the version its files
// are, and no staging folder of the update; what only looks like one stays.
TEST_F(UpdateCheckTest, AnUpdateKilledAtAnyStepIsFinishedOrUndoneAtTheNextStart)
{
    // The update replaces two files and brings one in folders of its own.
    const QStringList names = {"TarnwellQuillon", "Language.csv", "help/en/index.html"};
    std::vector<Served> files;
    for (const QString& name : names)
        files.push_back({name, "new " + name.toUtf8(), "new " + name.toUtf8()});
    const QString url = publish("99", files);
    const UpdateCheckResult check = CheckForUpdate(url, RunningVersion());
    ASSERT_TRUE(check.ok) << check.error.toStdString();
    const auto putOldFiles = [&] {
        testsupport::removeTree(program_.toStdString());
        WriteFile(program_ + "TarnwellQuillon", "old TarnwellQuillon");
        WriteFile(program_ + "Language.csv", "old Language.csv");
    };
    const auto version = [&] {
        QStringList seen;
        for (const QString& name : names)
            seen << (QFileInfo::exists(program_ + name) ? QString::fromUtf8(ReadFile(program_ + name).left(3)) : "-");
        if (seen == QStringList{"old", "old", "-"} && !QFileInfo::exists(program_ + "help"))
            return QStringLiteral("old");
        return seen == QStringList{"new", "new", "new"} ? QStringLiteral("new") : seen.join(' ');
    };
    // Staging folders that are none of an update's: one that holds a
    // folder, a link of the staging name, and one outside the program folder.
    const QString outside = root_ + "/outside", elsewhere = root_ + "/" + TUpdateInstaller::kStagingPrefix + "Elsewhere";
    WriteFile(outside + "/new0", "the user's");
    WriteFile(elsewhere + "/new0", "not in the program folder");
    const QString link = TUpdateInstaller::kStagingPrefix + "Link", nested = TUpdateInstaller::kStagingPrefix + "Nested";
    const auto putForeignFolders = [&] {
        ASSERT_TRUE(QFile::link(outside, program_ + link));
        WriteFile(program_ + nested + "/new0", "beside a folder");
        WriteFile(program_ + nested + "/inner/new0", "not an update's");
    };
    const auto stagingFolders = [&] {
        return QDir(program_).entryList({TUpdateInstaller::kStagingPrefix + "*"},
                                        QDir::AllEntries | QDir::Hidden | QDir::System);
    };
    const QString snapshot = root_ + "/snapshot";
    const auto copyTree = [](const QString& from, const QString& to) {
        testsupport::removeTree(to.toStdString());
        // cp -a keeps the second links of old files as links.
        const std::string command = "cp -a '" + QDir::cleanPath(from).toStdString() + "' '" +
                                    QDir::cleanPath(to).toStdString() + "'";
        return std::system(command.c_str()) == 0;
    };

    const struct {
        const char* running;  // the running program, one of the update's files or not
    } cases[] = {{"TarnwellQuillon"}, {"Other"}};
    for (const auto& c : cases) {
        const QString running = program_ + c.running;
        const bool runningIsUpdated = names.contains(c.running);
        int mixed = 0;
        bool ended = false;
        for (int commitStep = 1; !ended; ++commitStep) {
            SCOPED_TRACE(QStringLiteral("running %1, killed before change %2 of the commit")
                             .arg(c.running)
                             .arg(commitStep)
                             .toStdString());
            putOldFiles();
            putForeignFolders();
            ended = !KilledBeforeChange(commitStep, [&](const std::function<void()>& beforeChange) {
                // Never destroyed: the kill takes the program first.
                auto* installer = new TUpdateInstaller(program_);
                installer->watchChanges(beforeChange);
                if (!installer->Prepare(check.control, url) || !installer->DownloadAll({}, nullptr) ||
                    !installer->Commit())
                    _exit(3);
            });
            const QString killed = version();
            if (killed != "old" && killed != "new")
                ++mixed;
            ASSERT_TRUE(copyTree(program_, snapshot));
            // The settling at the next start, itself killed at each of its changes.
            bool settled = false;
            for (int recoveryStep = 1; !settled; ++recoveryStep) {
                SCOPED_TRACE(QStringLiteral("settling killed before change %1").arg(recoveryStep).toStdString());
                ASSERT_TRUE(copyTree(snapshot, program_));
                settled = !KilledBeforeChange(recoveryStep, [&](const std::function<void()>& beforeChange) {
                    RecoverInterruptedUpdates(program_, running, {{}, beforeChange});
                });
                const UpdateRecovery recovery = RecoverInterruptedUpdates(program_, running);
                EXPECT_TRUE(recovery.failures.isEmpty()) << recovery.failures.join("; ").toStdString();
                const QString after = version();
                ASSERT_TRUE(after == "old" || after == "new") << "files after the kill: " << killed.toStdString()
                                                              << ", after the next start: " << after.toStdString();
                if (runningIsUpdated) {
                    EXPECT_EQ(after, killed.section(' ', 0, 0) == "new" ? "new" : "old")
                        << "the running program was " << killed.toStdString();
                } else if (killed != "old") {
                    EXPECT_EQ(after, "new") << "files after the kill: " << killed.toStdString();
                }
                // Killed before its first change, the settling is all this start's: it tells of it.
                if (killed != "old" && killed != "new" && recoveryStep == 1) {
                    EXPECT_EQ(recovery.finished + recovery.undone, 1) << killed.toStdString();
                }
                EXPECT_EQ(stagingFolders().join(' ').toStdString(), (link + ' ' + nested).toStdString());
                EXPECT_EQ(ReadFile(program_ + nested + "/new0"), "beside a folder");
                EXPECT_EQ(ReadFile(program_ + nested + "/inner/new0"), "not an update's");
                EXPECT_EQ(ReadFile(outside + "/new0"), "the user's");
                EXPECT_EQ(ReadFile(elsewhere + "/new0"), "not in the program folder");
            }
        }
        // The kills did leave files of both versions, and more than once.
        EXPECT_GE(mixed, 2) << c.running;
    }
}

// The next update settles one cut short before its own files go in, or an
// earlier update undone later would take back some of them; while one cannot
// be settled, nothing is installed.
TEST_F(UpdateCheckTest, TheNextUpdateSettlesAnUpdateCutShortFirst)
{
    const QStringList names = {"TarnwellQuillon", "Language.csv"};
    const auto update = [&](const QByteArray& version) {
        std::vector<Served> files;
        for (const QString& name : names)
            files.push_back({name, version + ' ' + name.toUtf8(), version + ' ' + name.toUtf8()});
        const QString url = publish(version, files);
        const UpdateCheckResult check = CheckForUpdate(url, RunningVersion());
        EXPECT_TRUE(check.ok) << check.error.toStdString();
        return std::make_pair(url, check.control);
    };
    const auto [firstUrl, first] = update("99");
    // Killed once the first file is in place.
    bool mixed = false;
    for (int step = 1; !mixed; ++step) {
        testsupport::removeTree(program_.toStdString());
        WriteFile(program_ + "TarnwellQuillon", "old TarnwellQuillon");
        WriteFile(program_ + "Language.csv", "old Language.csv");
        ASSERT_TRUE(KilledBeforeChange(step, [&](const std::function<void()>& beforeChange) {
            auto* installer = new TUpdateInstaller(program_);
            installer->watchChanges(beforeChange);
            if (!installer->Prepare(first, firstUrl) || !installer->DownloadAll({}, nullptr) || !installer->Commit())
                _exit(3);
        }));
        mixed = ReadFile(program_ + "TarnwellQuillon").startsWith("99");
        ASSERT_FALSE(mixed && ReadFile(program_ + "Language.csv").startsWith("99"));
    }

    const auto [secondUrl, second] = update("100");
    const FileResult installed = InstallUpdate(second, secondUrl, program_);
    ASSERT_TRUE(installed) << installed.error.toStdString();
    for (const QString& name : names)
        EXPECT_EQ(ReadFile(program_ + name), "100 " + name.toUtf8());
    EXPECT_EQ(programFiles().size(), 2u);
    EXPECT_TRUE(ReadFile(program_ + "WUPDATE.LOG").contains("Interrupted update completed"));

    // A journal that cannot be read stops the next update before its download.
    const QString unsettled = program_ + TUpdateInstaller::kStagingPrefix + "Damaged";
    WriteFile(unsettled + "/journal", "Quillon update journal 1\n");
    const auto [thirdUrl, third] = update("101");
    const auto before = programFiles();
    const int fetched = server_->requestsFor((sitePath_ + "files/1").toStdString());
    const FileResult refused = InstallUpdate(third, thirdUrl, program_);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.error.contains(unsettled)) << refused.error.toStdString();
    EXPECT_TRUE(refused.error.contains("Nothing was installed")) << refused.error.toStdString();
    EXPECT_EQ(programFiles(), before);
    EXPECT_EQ(server_->requestsFor((sitePath_ + "files/1").toStdString()), fetched);
}

// Two paths that differ only in letter case are one file on a case-blind disk,
// and a journal naming both is one the next start refuses to settle: the
// install refuses them as the control file does, even when it is given them
// without that file's reading, and fetches nothing.
TEST_F(UpdateCheckTest, PathsThatDifferOnlyInLetterCaseAreRefusedWhereverTheUpdateNamesThem)
{
    const struct {
        QString first, second;
        bool same;
    } cases[] = {
        {"Language.csv", "language.CSV", true},
        {"help/Index.html", "HELP/index.html", true},
        {"Language.csv", "Language.csv.bak", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second.toStdString());
        QString error;
        EXPECT_EQ(bool(ParseUpdateControlFile(ControlFile("99", {{c.first, "1", "1"}, {c.second, "2", "2"}}), &error)),
                  !c.same);

        const QString url = publish("99", {{c.first, "first", "first"}, {"placeholder", "second", "second"}});
        UpdateCheckResult check = CheckForUpdate(url, RunningVersion());
        ASSERT_TRUE(check.ok) << check.error.toStdString();
        check.control.files[1].name = c.second;
        const auto before = programFiles();
        const FileResult installed = InstallUpdate(check.control, url, program_);
        EXPECT_EQ(installed.ok, !c.same) << installed.error.toStdString();
        if (c.same) {
            EXPECT_EQ(installed.error.toStdString(), "Update control file: \"" + c.second.toStdString() + "\" is named twice.");
            EXPECT_EQ(programFiles(), before);
            EXPECT_EQ(server_->requestsFor((sitePath_ + "files/1").toStdString()), 0);
        }

        UpdateJournal journal;
        journal.files = {{0, false, c.first}, {1, false, c.second}};
        EXPECT_EQ(bool(UpdateJournal::parse(journal.text(), &error)), !c.same);
    }
}

// Every folder above a file takes a line of the journal: paths nested deeply
// enough would write a journal that the next start cannot read, so that an
// update cut short could never be settled. Such an update is refused before
// anything is fetched, by the limit that the reading of a journal keeps.
TEST_F(UpdateCheckTest, AnUpdateWhoseJournalTheNextStartCouldNotReadIsRefusedBeforeItsDownload)
{
    // Paths as long as the control file takes them, a folder of one letter at each step.
    const auto deep = [](char letter) {
        return (QString(QLatin1Char(letter)) + '/').repeated(510) + "file";
    };
    std::vector<Served> tooMany;
    QStringList paths;
    for (char letter : {'a', 'b', 'c', 'd', 'e'}) {
        tooMany.push_back({deep(letter), "new", "new"});
        paths << deep(letter);
    }
    const QString url = publish("99", tooMany);
    const UpdateCheckResult check = CheckForUpdate(url, RunningVersion());
    ASSERT_TRUE(check.ok) << check.error.toStdString();
    const UpdateJournal largest = UpdateJournal::largestFor(paths);
    ASSERT_GT(largest.text().size(), UpdateJournal::kMaxSize);
    QString error;
    EXPECT_FALSE(UpdateJournal::parse(largest.text(), &error));
    EXPECT_EQ(error.toStdString(), "The update journal is too large.");

    const auto before = programFiles();
    const FileResult refused = InstallUpdate(check.control, url, program_);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error.toStdString(),
              QStringLiteral("The update's paths are nested too deeply: the journal of its install could take %1 "
                             "bytes, more than the 1048576 that the program reads back. Nothing was downloaded.")
                  .arg(largest.text().size())
                  .toStdString());
    EXPECT_EQ(programFiles(), before);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(server_->requestsFor((sitePath_ + "files/" + QString::number(i)).toStdString()), 0) << i;

    // Fewer such paths fit: they are installed, and the journal written on the way is read.
    const std::vector<Served> fewer(tooMany.begin(), tooMany.begin() + 2);
    const QString fewerUrl = publish("99", fewer);
    const UpdateCheckResult fewerCheck = CheckForUpdate(fewerUrl, RunningVersion());
    ASSERT_TRUE(fewerCheck.ok) << fewerCheck.error.toStdString();
    TUpdateInstaller installer(program_);
    ASSERT_TRUE(installer.Prepare(fewerCheck.control, fewerUrl));
    ASSERT_TRUE(installer.DownloadAll({}, nullptr));
    QByteArray journal;
    installer.watchChanges([&] {
        for (const QFileInfo& entry : QDir(program_).entryInfoList({TUpdateInstaller::kStagingPrefix + "*"},
                                                                   QDir::Dirs | QDir::Hidden))
            if (QFileInfo::exists(entry.filePath() + "/journal"))
                journal = ReadFile(entry.filePath() + "/journal");
    });
    ASSERT_TRUE(installer.Commit());
    EXPECT_TRUE(UpdateJournal::parse(journal, &error)) << error.toStdString();
    EXPECT_GT(journal.size(), UpdateJournal::kMaxSize / 3);
    for (const Served& file : fewer)
        EXPECT_EQ(ReadFile(program_ + file.name), "new");
}

// A journal that is not one the update wrote, or whose paths lead out of the
// program folder, moves nothing: its folder stays, and the start says so.
TEST_F(UpdateCheckTest, AJournalThatCannotBeTrustedMovesNothing)
{
    const QString outside = root_ + "/outside";
    WriteFile(outside + "/x", "the user's");
    ASSERT_TRUE(QFile::link(outside, program_ + "plugins"));
    const QByteArray header = "Quillon update journal 1\nDirection=Undo\n";
    const struct {
        QByteArray journal;
        const char* why;
    } cases[] = {
        {header + "File=0\t0\tplugins/x\n", "a folder link leading out"},
        {header + "File=0\t0\t../outside/x\n", "a parent folder"},
        {header + "Folder=../outside\nFile=0\t0\tx\n", "a folder outside"},
        {header + "File=0\t0\t" + TUpdateInstaller::kStagingPrefix.toUtf8() + "Other/new0\n", "another staging folder"},
        {header + "File=0\t0\tx", "cut off"},
        {header + "File=0\t0\tx\nFile=0\t0\ty\n", "an index twice"},
        {"Quillon update journal 2\nDirection=Undo\nFile=0\t0\tx\n", "another format"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QString staging = program_ + TUpdateInstaller::kStagingPrefix + "Journal";
        testsupport::removeTree(staging.toStdString());
        WriteFile(staging + "/journal", c.journal);
        const UpdateRecovery recovery = RecoverInterruptedUpdates(program_, program_ + "TarnwellQuillon");
        ASSERT_EQ(recovery.failures.size(), 1);
        EXPECT_EQ(recovery.finished + recovery.undone, 0);
        EXPECT_EQ(ReadFile(outside + "/x"), "the user's");
        EXPECT_EQ(ReadFile(staging + "/journal"), c.journal);
        EXPECT_EQ(ReadFile(program_ + "TarnwellQuillon"), "old program");
    }
}

// Two copies of the program update the same folder: the cleanup of staging
// folders that the second one runs takes what a killed update left, but not
// the folder of the first one's update, which that copy holds locked.
TEST_F(UpdateCheckTest, TheCleanupLeavesTheFolderOfAnUpdateInProgress)
{
    const QString url = publish("99", {{"TarnwellQuillon", "new program", "new program"}});
    const UpdateCheckResult check = CheckForUpdate(url, RunningVersion());
    ASSERT_TRUE(check.ok) << check.error.toStdString();
    TUpdateInstaller first(program_);
    ASSERT_TRUE(first.Prepare(check.control, url));
    ASSERT_TRUE(first.DownloadAll({}, nullptr));
    const QString killed = program_ + TUpdateInstaller::kStagingPrefix + "Killed";
    WriteFile(killed + "/new0", "left by a killed update");

    const FileResult second = InstallUpdate(check.control, url, program_);
    ASSERT_TRUE(second) << second.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(killed));
    const FileResult committed = first.Commit();
    EXPECT_TRUE(committed) << committed.error.toStdString();
    EXPECT_EQ(ReadFile(program_ + "TarnwellQuillon"), "new program");
}

// The cleanup removes only what an update of its own making left: files in a
// real folder of the staging name. A link of that name leads out of the
// program folder, and a folder that holds a folder is none of an update's.
TEST_F(UpdateCheckTest, TheCleanupRemovesNothingButTheFilesOfStagingFolders)
{
    const QString url = publish("99", {{"TarnwellQuillon", "new program", "new program"}});
    const UpdateCheckResult check = CheckForUpdate(url, RunningVersion());
    ASSERT_TRUE(check.ok) << check.error.toStdString();
    const QString outside = root_ + "/outside";
    WriteFile(outside + "/new0", "the user's");
    const QString link = program_ + TUpdateInstaller::kStagingPrefix + "Link";
    ASSERT_TRUE(QFile::link(outside, link));
    const QString nested = program_ + TUpdateInstaller::kStagingPrefix + "Nested";
    WriteFile(nested + "/new0", "beside a folder");
    WriteFile(nested + "/inner/new0", "not an update's");
    const QString killed = program_ + TUpdateInstaller::kStagingPrefix + "Killed";
    WriteFile(killed + "/new0", "left by a killed update");

    ASSERT_TRUE(InstallUpdate(check.control, url, program_));
    EXPECT_EQ(ReadFile(outside + "/new0"), "the user's");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadFile(nested + "/new0"), "beside a folder");
    EXPECT_EQ(ReadFile(nested + "/inner/new0"), "not an update's");
    EXPECT_FALSE(QFileInfo::exists(killed));
}

// A folder is locked, and found still in place, only at its own name: a link
// put there since leads the cleanup nowhere.
TEST_F(UpdateCheckTest, AFolderLockTakesNoLinkForItsFolder)
{
    const QString folder = root_ + "/held", moved = root_ + "/moved";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString link = root_ + "/link";
    ASSERT_TRUE(QFile::link(folder, link));
    FolderLock lock;
    EXPECT_FALSE(lock.lock(link, FolderLock::Wait::No));
    EXPECT_EQ(lock.descriptor(), -1);

    ASSERT_TRUE(lock.lock(folder, FolderLock::Wait::No));
    EXPECT_TRUE(lock.stillAt(folder));
    ASSERT_TRUE(Rename(folder, moved));
    ASSERT_TRUE(QFile::link(moved, folder));
    EXPECT_FALSE(lock.stillAt(folder));
}

TEST_F(UpdateCheckTest, AMoveThatFailsPutsTheOldFilesBack)
{
    // "blocker" is a file, so nothing can go into a folder of that name.
    WriteFile(program_ + "blocker", "in the way");
    const auto before = programFiles();
    const QString url = publish("99", {{"TarnwellQuillon", "new program", "new program"},
                                       {"extra/new.txt", "new", "new"},
                                       {"blocker/inside.txt", "x", "x"}});
    const UpdateCheckResult check = CheckForUpdate(url, RunningVersion());
    ASSERT_TRUE(check.ok);
    const FileResult result = InstallUpdate(check.control, url, program_);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(programFiles(), before);
    EXPECT_FALSE(QFileInfo::exists(program_ + "extra"));
}

TEST_F(UpdateCheckTest, AFolderLinkLeadingOutIsRefused)
{
    const QString outside = root_ + "/outside";
    QDir().mkpath(outside);
    ASSERT_TRUE(QFile::link(outside, program_ + "plugins"));
    const QString url = publish("99", {{"plugins/evil.so", "x", "x"}});
    const UpdateCheckResult check = CheckForUpdate(url, RunningVersion());
    ASSERT_TRUE(check.ok);
    const FileResult result = InstallUpdate(check.control, url, program_);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains("outside the program folder")) << result.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(outside + "/evil.so"));
    EXPECT_EQ(server_->requestsFor((sitePath_ + "files/1").toStdString()), 0);
}

// An HTTPS server on loopback with a throw-away certificate: "/file" answers a
// body, "/to-https" redirects to it, "/to-http" to `plainUrl` + "file".
class TlsRedirectServer {
public:
    TlsRedirectServer(const std::string& address, int port, const QString& plainUrl)
        : folder_(Q(testsupport::makeTempDir("tls")))
        , url_(QStringLiteral("https://%1:%2/").arg(Q(address)).arg(port))
    {
        const QString cert = caFile(), key = folder_ + "/key.pem";
        const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=" + address +
                                 " -addext subjectAltName=IP:" + address + " -keyout " + key.toStdString() +
                                 " -out " + cert.toStdString() + " 2>/dev/null";
        if (std::system(make.c_str()) != 0)
            throw std::runtime_error("openssl cannot make a certificate");
        static const char* script = R"(
import http.server, ssl, sys
address, port, cert, key, plain = sys.argv[1:]
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        to = {'/to-http': plain + 'file', '/to-https': '/file'}.get(self.path)
        body = b'served over https' if self.path == '/file' else b''
        self.send_response(302 if to else 200 if body else 404)
        if to:
            self.send_header('Location', to)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
server = http.server.HTTPServer((address, int(port)), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
print('ready', flush=True)
server.serve_forever()
)";
        server_.start("/usr/bin/python3", {"-c", script, Q(address), QString::number(port), cert, key, plainUrl});
        if (!server_.waitForReadyRead(20000))
            throw std::runtime_error("the TLS server did not start");
    }
    ~TlsRedirectServer()
    {
        server_.kill();
        server_.waitForFinished();
        testsupport::removeTree(folder_.toStdString());
    }
    QString url() const { return url_; }
    QString caFile() const { return folder_ + "/cert.pem"; }

private:
    QString folder_, url_;
    QProcess server_;
};

TEST_F(UpdateCheckTest, ADownloadThatBeganOnHttpsStaysOnHttps)
{
    WriteFile(site_ + "/file", "served over plain http");
    const TlsRedirectServer tls(testsupport::processBlock().address(81), 8443, baseUrl());
    auto fetch = [&](const char* path) {
        HttpRequest request;
        request.url = tls.url() + path;
        request.maxBytes = 1000;
        request.caFile = tls.caFile();
        return FetchToMemory(request);
    };
    const HttpResult secure = fetch("to-https");
    ASSERT_TRUE(secure.ok) << secure.error.toStdString();
    EXPECT_EQ(secure.body, "served over https");

    const HttpResult downgraded = fetch("to-http");
    EXPECT_FALSE(downgraded.ok) << downgraded.body.toStdString();
    EXPECT_EQ(server_->requestsFor((sitePath_ + "file").toStdString()), 0);
}

} // namespace
