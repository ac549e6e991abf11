// The program itself as the web edition: the record tool writes a connection
// record into a copy of the program, and that copy, started offscreen, takes
// its settings, language table and logo from a real FTP server on loopback.
#include "FtpServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <functional>
#include <cstring>
#include <string>
#include <sys/types.h>

using testsupport::FtpServer;

namespace {

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WaitFor(const std::function<bool()>& condition, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

// A copy of the program with a connection record to a real FTP server, made
// once; each test starts it offscreen with folders of its own.
class WebEditionProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        app = new QCoreApplication(argc, argv);
        server = new FtpServer;
        server->put("setup/VesperaPrintDeviceAnalyzer.ini", "[Settings]\r\nLanguage=1\r\nLogo=logo.png\r\n");
        server->put("setup/VesperaLanguage.CSV",
                    ReadFile(QUILLON_SOURCE_DIR "/resources/Language.csv").toStdString());
        server->put("setup/logo.png", "not really a picture");
        server->makeFolder("results");
        programDir = new QTemporaryDir;
        copy = programDir->filePath("TarnwellQuillon");
        QProcess tool;
        tool.start(QUILLON_RECORD_TOOL, {QUILLON_PROGRAM, copy, QString::fromStdString(server->address()),
                                         FtpServer::kUser, "results", "setup", "Acme Print Ltd"});
        tool.write(QByteArray(FtpServer::kPassword) + '\n');
        tool.closeWriteChannel();
        toolFinished = tool.waitForFinished(60000) && tool.exitCode() == 0;
        toolErrors = tool.readAllStandardError().toStdString();
    }
    static void TearDownTestSuite()
    {
        delete programDir;
        delete server;
        delete app;
    }
    void SetUp() override
    {
        ASSERT_TRUE(toolFinished) << toolErrors;
        ASSERT_TRUE(dir.isValid());
    }

    // The program's data folder (debug log, settings) and its temporary folder go below the test's folder.
    QString dataFolder() const { return dir.filePath("data/Tarnwell Quillon/"); }
    QString temporaryFolder() const { return dir.filePath("tmp" + QString::number(run)); }
    QStringList temporaryFiles() const { return QDir(temporaryFolder()).entryList({"~*"}, QDir::Files); }

    // Starts the program for a run of its own.
    void start(QProcess& program)
    {
        ++run;
        QDir().mkpath(temporaryFolder());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("ASAN_OPTIONS", "detect_leaks=0");
        environment.insert("XDG_DATA_HOME", dir.filePath("data"));
        environment.insert("TMPDIR", temporaryFolder());
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(copy, {"debug"});
        ASSERT_TRUE(program.waitForStarted());
    }

    // True once the start-up's downloads have ended, the logo's last; the
    // program then waits at the client dialog. Each run's downloads are new
    // lines of the server's log after `logFrom`.
    static bool waitForDownloads(size_t logFrom)
    {
        return WaitFor(
            [logFrom] { return server->log().find("/setup/logo.png completed=1", logFrom) != std::string::npos; },
            120000);
    }

    static QCoreApplication* app;
    static FtpServer* server;
    static QTemporaryDir* programDir;
    static QString copy;
    static bool toolFinished;
    static std::string toolErrors;
    QTemporaryDir dir;
    int run = 0;
};

QCoreApplication* WebEditionProgram::app = nullptr;
FtpServer* WebEditionProgram::server = nullptr;
QTemporaryDir* WebEditionProgram::programDir = nullptr;
QString WebEditionProgram::copy;
bool WebEditionProgram::toolFinished = false;
std::string WebEditionProgram::toolErrors;

TEST_F(WebEditionProgram, CopyWithARecordStartsAsTheWebEdition)
{
    const size_t logFrom = server->log().size();
    QProcess program;
    start(program);

    // The three downloads of start-up, in order; the program then waits at the client dialog.
    const bool downloaded = waitForDownloads(logFrom);
    const std::string log = server->log().substr(logFrom);
    program.kill();
    program.waitForFinished();
    ASSERT_TRUE(downloaded) << log;
    const size_t settings = log.find("/setup/VesperaPrintDeviceAnalyzer.ini completed=1");
    const size_t language = log.find("/setup/VesperaLanguage.CSV completed=1");
    ASSERT_NE(settings, std::string::npos);
    ASSERT_NE(language, std::string::npos);
    EXPECT_LT(settings, language);

    // The debug log names the account without its password.
    const QByteArray debugLog = ReadFile(dataFolder() + "dezarari.txt");
    const QByteArray account = "Web edition: server " + QByteArray::fromStdString(server->address()) + ", user audit";
    EXPECT_TRUE(debugLog.contains(account))
        << debugLog.toStdString();
    EXPECT_FALSE(debugLog.contains(FtpServer::kPassword));
    // The web edition keeps no settings file of its own.
    EXPECT_FALSE(QFile::exists(programDir->filePath("TarnwellQuillon.INI")));
    EXPECT_FALSE(QFile::exists(dataFolder() + "TarnwellQuillon.INI"));
}

// A log-out, a shutdown or a kill ends the program as its window's close
// does: the web edition's five temporary files go, and the program ends on
// its own with the shell's code for the signal.
TEST_F(WebEditionProgram, ATerminationSignalEndsTheProgramAsItsCloseDoes)
{
    // The program inherits the test's dispositions; a signal ignored there stays ignored in it.
    for (const int number : {SIGTERM, SIGINT, SIGHUP})
        std::signal(number, SIG_DFL);
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(number));
        const size_t logFrom = server->log().size();
        QProcess program;
        start(program);
        const bool downloaded = waitForDownloads(logFrom);
        // The logo is written through a file of its own, renamed over its temporary file.
        const bool made = WaitFor([this] { return temporaryFiles().size() == 5; }, 20000);
        const QStringList before = temporaryFiles();
        ASSERT_EQ(::kill(pid_t(program.processId()), number), 0);
        const bool ended = program.waitForFinished(60000);
        if (!ended) {
            program.kill();
            program.waitForFinished();
        }
        ASSERT_TRUE(downloaded) << server->log().substr(logFrom);
        EXPECT_TRUE(made) << before.join(", ").toStdString();
        ASSERT_TRUE(ended);
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 128 + number);
        EXPECT_TRUE(temporaryFiles().isEmpty()) << temporaryFiles().join(", ").toStdString();
    }
}

} // namespace
