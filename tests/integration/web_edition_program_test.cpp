// The program itself as the web edition: the record tool writes a connection
// record into a copy of the program, and that copy, started offscreen, takes
// its settings, language table and logo from a real FTP server on loopback.
#include "FtpServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <string>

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

TEST(WebEditionProgram, CopyWithARecordStartsAsTheWebEdition)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    FtpServer server;
    server.put("setup/VesperaPrintDeviceAnalyzer.ini", "[Settings]\r\nLanguage=1\r\nLogo=logo.png\r\n");
    server.put("setup/VesperaLanguage.CSV", ReadFile(QUILLON_SOURCE_DIR "/resources/Language.csv").toStdString());
    server.put("setup/logo.png", "not really a picture");
    server.makeFolder("results");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath("TarnwellQuillon");
    QProcess tool;
    tool.start(QUILLON_RECORD_TOOL, {QUILLON_PROGRAM, copy, QString::fromStdString(server.address()),
                                     FtpServer::kUser, "results", "setup", "Acme Print Ltd"});
    tool.write(QByteArray(FtpServer::kPassword) + '\n');
    tool.closeWriteChannel();
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("ASAN_OPTIONS", "detect_leaks=0");
    // The program's data folder (debug log, settings) goes below the test's folder.
    environment.insert("XDG_DATA_HOME", dir.filePath("data"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(copy, {"debug"});
    ASSERT_TRUE(program.waitForStarted());

    // The three downloads of start-up, in order; the program then waits at the client dialog.
    const bool downloaded = WaitFor(
        [&] { return server.log().find("/setup/logo.png completed=1") != std::string::npos; }, 120000);
    const std::string log = server.log();
    program.kill();
    program.waitForFinished();
    ASSERT_TRUE(downloaded) << log;
    const size_t settings = log.find("/setup/VesperaPrintDeviceAnalyzer.ini completed=1");
    const size_t language = log.find("/setup/VesperaLanguage.CSV completed=1");
    ASSERT_NE(settings, std::string::npos);
    ASSERT_NE(language, std::string::npos);
    EXPECT_LT(settings, language);

    // The debug log names the account without its password.
    const QString dataFolder = dir.filePath("data/Tarnwell Quillon/");
    const QByteArray debugLog = ReadFile(dataFolder + "dezarari.txt");
    const QByteArray account = "Web edition: server " + QByteArray::fromStdString(server.address()) + ", user audit";
    EXPECT_TRUE(debugLog.contains(account))
        << debugLog.toStdString();
    EXPECT_FALSE(debugLog.contains(FtpServer::kPassword));
    // The web edition keeps no settings file of its own.
    EXPECT_FALSE(QFile::exists(dir.filePath("TarnwellQuillon.INI")));
    EXPECT_FALSE(QFile::exists(dataFolder + "TarnwellQuillon.INI"));
}

} // namespace
