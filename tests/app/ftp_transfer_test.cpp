// FTP transfers of the web edition against a real FTP server on loopback, and
// the end-of-scan saves that send the scan file and the printer list there.
#include "FtpServer.h"

#include "ColumnIndex.h"
#include "GridCaptions.h"
#include "GridCsv.h"
#include "ScanFiles.h"
#include "ScanSaves.h"
#include "net/FtpClient.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

using testsupport::FtpServer;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file fails the byte
// comparisons instead of stopping the test.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the local file that the failure cases must leave untouched; a failed open fails the test
// at once.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Every byte value, more than once, so that no text conversion goes unseen.
QByteArray AllBytes(int size)
{
    // Because 7 is odd, i * 7 runs through all 256 byte values in each block of 256, and i / 256
    // shifts the pattern from block to block: i = 1 gives 7, and i = 256 gives (1792 + 1) & 0xFF =
    // 1.
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 256) & 0xFF);
    return bytes;
}

// Fixture with one loopback FTP server shared by every test of the suite and a fresh local
// temporary folder for each test; files that one test puts on the server stay there for the next,
// so each test puts the files it reads.
class FtpTransfer : public ::testing::Test {
protected:
    // The shared server starts once before the first test and is destroyed after the last; a test
    // that needs a server with other settings builds its own.
    static void SetUpTestSuite() { server = std::make_unique<FtpServer>(); }
    static void TearDownTestSuite() { server.reset(); }
    // Every test writes its local files into this folder, so it must exist before the test body
    // runs.
    void SetUp() override { ASSERT_TRUE(local.isValid()); }

    // Builds the login for the shared server; passing another password gives a login that the
    // server refuses, and the certificate field stays at its default.
    FtpAccount account(const char* password = FtpServer::kPassword) const
    {
        return {QString::fromStdString(server->address()), FtpServer::kUser, password};
    }

    static std::unique_ptr<FtpServer> server;
    QTemporaryDir local;
};

// Static member that the suite setup assigns and the suite teardown resets.
std::unique_ptr<FtpServer> FtpTransfer::server;

// Downloads a large binary file and uploads it again, checking the bytes on both sides and that
// the last progress report gives the full size as both done and total.
TEST_F(FtpTransfer, DownloadAndUploadKeepEveryByte)
{
    const QByteArray bytes = AllBytes(300000);
    // The name holds a space; the folder is given with slashes on both ends for the download and
    // without a leading slash for the upload, so both forms are exercised.
    server->put("setup/Logo file.png", bytes.toStdString());
    server->makeFolder("results/2026");

    QList<std::pair<qint64, qint64>> progress;
    const QString downloaded = local.filePath("logo");
    // The callback records every (done, total) pair it is given.
    const FileResult got = FtpDownload(account(), "/setup/", "Logo file.png", downloaded,
                                       [&](qint64 done, qint64 total) { progress.append({done, total}); });
    ASSERT_TRUE(got) << got.error.toStdString();
    EXPECT_EQ(ReadFile(downloaded), bytes);
    ASSERT_FALSE(progress.isEmpty());
    // Only the last report is checked: 300000 done of 300000.
    EXPECT_EQ(progress.last(), std::make_pair(qint64(bytes.size()), qint64(bytes.size())));

    progress.clear();
    const FileResult sent = FtpUpload(account(), "results/2026", "Client_20261212_101500.csv", downloaded,
                                      [&](qint64 done, qint64 total) { progress.append({done, total}); });
    ASSERT_TRUE(sent) << sent.error.toStdString();
    EXPECT_EQ(QByteArray::fromStdString(server->read("results/2026/Client_20261212_101500.csv")), bytes);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), std::make_pair(qint64(bytes.size()), qint64(bytes.size())));
    // TLS was asked for; this server offers none and the transfer went on.
    EXPECT_NE(server->log().find("AUTH TLS"), std::string::npos) << server->log();
}

// Each failure case tries a download onto an existing local file: the transfer must fail, name the
// file in its error, never echo the password, and leave the local bytes unchanged.
TEST_F(FtpTransfer, FailuresAreReportedAndLeaveTheLocalFileAsItWas)
{
    server->put("setup/settings.ini", "[Settings]\r\n");
    const QString file = local.filePath("kept");
    WriteFile(file, "earlier content");
    // Port 1 on loopback, where no server listens.
    const FtpAccount closed{"127.0.0.1:1", FtpServer::kUser, FtpServer::kPassword};
    struct Case {
        const char* what;
        FtpAccount account;
        QString folder;
        QString name;
        bool uploadFails;
    };
    // The upload is checked only where it cannot succeed either; a file missing on the server is
    // no reason for an upload to fail.
    const Case cases[] = {
        {"refused login", account("wrong-password"), "setup", "settings.ini", true},
        {"missing file", account(), "setup", "missing.ini", false},
        {"missing folder", account(), "no-such-folder", "settings.ini", true},
        {"no server", closed, "setup", "settings.ini", true},
        {"unusable server", {"http://127.0.0.1", FtpServer::kUser, FtpServer::kPassword}, "setup", "settings.ini",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FileResult down = FtpDownload(c.account, c.folder, c.name, file);
        EXPECT_FALSE(down);
        EXPECT_TRUE(down.error.contains(c.name)) << down.error.toStdString();
        // The refused case carries this text as its password, so this checks that no error quotes
        // it.
        EXPECT_FALSE(down.error.contains("wrong-password"));
        EXPECT_EQ(ReadFile(file), "earlier content");
        if (c.uploadFails) {
            EXPECT_FALSE(FtpUpload(c.account, c.folder, c.name, file));
        }
    }
    // An upload whose local source does not exist fails as well.
    EXPECT_FALSE(FtpUpload(account(), "setup", "x.csv", local.filePath("no such local file")));
}

// A line break in any text sent to the server would end the command that
// carries it and start another ("PASS secret" then "DELE /victim.txt"): the
// transfers refuse such a text before they connect, whoever calls them.
TEST_F(FtpTransfer, ControlCharactersAreRefusedBeforeAnyConnection)
{
    // The file that a command smuggled after a line break would delete; it must still exist at the
    // end.
    server->put("victim.txt", "kept");
    server->put("setup/settings.ini", "[Settings]\r\n");
    const QString file = local.filePath("kept");
    WriteFile(file, "earlier content");
    const QString injected = "\r\nDELE /victim.txt";
    struct Case {
        const char* field;
        FtpAccount account;
        QString folder;
        QString name;
    };
    const FtpAccount good = account();
    // Nine cases spread CR LF, a lone LF, a tab, DEL (0x7F) and NUL over the five texts sent to
    // the server; each error must name the field in which the character was found.
    const Case cases[] = {
        {"user name", {good.server, FtpServer::kUser + injected, good.password}, "setup", "settings.ini"},
        {"password", {good.server, good.user, FtpServer::kPassword + injected}, "setup", "settings.ini"},
        {"password", {good.server, good.user, QString(FtpServer::kPassword) + "\nDELE /victim.txt"}, "setup",
         "settings.ini"},
        {"user name", {good.server, QString(FtpServer::kUser) + '\t', good.password}, "setup", "settings.ini"},
        {"password", {good.server, good.user, QString(FtpServer::kPassword) + QChar(0x7F)}, "setup", "settings.ini"},
        {"server", {good.server + injected, good.user, good.password}, "setup", "settings.ini"},
        {"folder", good, "setup" + injected, "settings.ini"},
        {"file name", good, "setup", "settings.ini" + injected},
        {"file name", good, "setup", QString("settings.ini") + QChar(0) + "x"},
    };
    // The session counter read before and after the cases proves that no case opened a connection.
    const size_t before = server->sessionsOpened();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const FileResult down = FtpDownload(c.account, c.folder, c.name, file);
        const FileResult up = FtpUpload(c.account, c.folder, c.name, file);
        // Both directions are checked for each case, and neither error may repeat the text that
        // follows the break.
        for (const FileResult& result : {down, up}) {
            EXPECT_FALSE(result);
            EXPECT_FALSE(result.error.contains("DELE")) << result.error.toStdString();
        }
        EXPECT_TRUE(down.error.contains(QStringLiteral("the %1 holds a control character").arg(c.field)))
            << down.error.toStdString();
        EXPECT_TRUE(up.error.contains(QStringLiteral("the %1 holds a control character").arg(c.field)))
            << up.error.toStdString();
        EXPECT_EQ(ReadFile(file), "earlier content");
    }
    EXPECT_EQ(server->sessionsOpened(), before) << server->log();
    EXPECT_TRUE(server->exists("victim.txt"));
}

// TLS is asked for every time: a server that requires it takes the login and
// the files encrypted; one that offers none is told apart.
TEST_F(FtpTransfer, TransfersSayWhetherTheServerTookTls)
{
    // A second server, local to this test, that demands TLS; its certificate is passed as the
    // fourth account field.
    const FtpServer tlsServer(FtpServer::Security::TlsRequired);
    const FtpAccount tlsAccount{QString::fromStdString(tlsServer.address()), FtpServer::kUser, FtpServer::kPassword,
                                QString::fromStdString(tlsServer.certificate())};
    tlsServer.put("setup/settings.ini", "[Settings]\r\n");
    tlsServer.makeFolder("results");
    server->put("setup/settings.ini", "[Settings]\r\n");
    server->makeFolder("results");
    // Each case pairs an account with the server it reaches and the TLS outcome both transfers
    // must report: Encrypted where TLS is required, Refused where the shared server offers none.
    const struct {
        const char* what;
        FtpAccount account;
        const FtpServer& server;
        FtpTls tls;
    } cases[] = {
        {"TLS required", tlsAccount, tlsServer, FtpTls::Encrypted},
        {"no TLS offered", account(), *server, FtpTls::Refused},
    };
    const QString file = local.filePath("settings.ini");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FtpResult down = FtpDownload(c.account, "setup", "settings.ini", file);
        ASSERT_TRUE(down) << down.error.toStdString() << "\n" << c.server.log();
        EXPECT_EQ(down.tls, c.tls);
        EXPECT_EQ(ReadFile(file), "[Settings]\r\n");
        const FtpResult up = FtpUpload(c.account, "results", "scan.csv", file);
        ASSERT_TRUE(up) << up.error.toStdString() << "\n" << c.server.log();
        EXPECT_EQ(up.tls, c.tls);
        EXPECT_EQ(c.server.read("results/scan.csv"), "[Settings]\r\n");
    }
    // The TLS server saw the login only after the TLS handshake.
    const std::string log = tlsServer.log();
    // Positions in the log are compared: a smaller offset for the 234 reply means AUTH was
    // accepted before the 230 login reply, and the PROT P check covers the data connection.
    const size_t auth = log.find("-> 234 AUTH");
    const size_t login = log.find("230 Login successful");
    ASSERT_NE(auth, std::string::npos) << log;
    ASSERT_NE(login, std::string::npos) << log;
    EXPECT_LT(auth, login);
    EXPECT_NE(log.find("PROT P"), std::string::npos);

    // A refused login is told apart from other failures, TLS or not.
    FtpAccount wrong = tlsAccount;
    wrong.password = "wrong-password";
    // One refused login for each server, so loginRefused must be set both with and without TLS.
    for (const FtpAccount& refused : {wrong, account("wrong-password")}) {
        const FtpResult result = FtpDownload(refused, "setup", "settings.ini", file);
        EXPECT_FALSE(result);
        EXPECT_TRUE(result.loginRefused) << result.error.toStdString();
    }
    // A missing file after a good login fails without setting loginRefused.
    EXPECT_FALSE(FtpDownload(account(), "setup", "missing.ini", file).loginRefused);
}

// FtpFileUrl joins server, folder and name into one URL: surrounding spaces are trimmed, an ftp or
// ftps scheme is kept and a bare host gets ftp, account details before @ are dropped, the path
// starts with %2F so it is read from the root, and characters such as space, # and ? are
// percent-encoded. An empty string means no usable address: another scheme, no server, no name, or
// a name holding ../.
TEST(FtpAddress, ServerFolderAndNameMakeOneAddressWithoutAccount)
{
    const struct {
        QString server, folder, name, url;
    } cases[] = {
        {"ftp.example.net", "in", "a.ini", "ftp://ftp.example.net/%2F/in/a.ini"},
        {"127.0.0.1:2121", "", "a.ini", "ftp://127.0.0.1:2121/%2F/a.ini"},
        {" ftp://host:21 ", "/a/b/", "a b.csv", "ftp://host:21/%2F/a/b/a%20b.csv"},
        {"ftps://host", "x#y", "n?.csv", "ftps://host/%2F/x%23y/n%3F.csv"},
        {"ftp://user:pw@host", "in", "a", "ftp://host/%2F/in/a"},
        {"http://host", "in", "a", ""},
        {"", "in", "a", ""},
        {"host", "in", "", ""},
        {"host", "in", "../a/b", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FtpFileUrl(c.server, c.folder, c.name), c.url) << c.server.toStdString();
}

// The end of a web-edition scan: the scan file and the printer list go to the
// server under their names, the usage list stays on this computer.
TEST_F(FtpTransfer, ScanSavesSendTheScanAndThePrinterList)
{
    // The column keys used below are looked up in this table, so it is built first.
    BuildColumnIndexTable();
    server->makeFolder("uploads");
    Grid scan(kScanGridColumns, kScanGridFixedColumns);
    scan.setCaptions(ScanGridDesignCaptions(false));
    const int row = scan.addRow();
    scan.setCell(ColumnIndex("idxIP"), row, "127.0.0.9");
    // A description with a comma, quotes and a non-ASCII character, which the saved scan file must
    // carry through unchanged.
    scan.setCell(ColumnIndex("idxDeviceDescription"), row, "Printer, \"quoted\" \xC3\xA9");
    Grid usage(kUsageGridColumns, 0);
    usage.setCaptions(UsageGridDesignCaptions());
    usage.setCell(0, usage.addRow(), "PC-1");
    Grid printers(kLocalPrinterGridColumns, 0);
    printers.setCaptions(LocalPrinterGridDesignCaptions());
    printers.setCell(1, printers.addRow(), "Office printer");
    ScanRangeState ranges;

    QStringList sent;
    // Local paths where the saves write the scan file and the printer list before handing them to
    // the upload callback, and the folder that keeps the usage list.
    ScanUploads uploads;
    uploads.scanFile = local.filePath("~scan");
    uploads.printersFile = local.filePath("~printers");
    uploads.usageFolder = local.filePath("client");
    QDir().mkpath(uploads.usageFolder);
    // The callback records each name it is asked to send and uploads the local file under that
    // name.
    uploads.upload = [&](const QString& file, const QString& name) {
        sent << name;
        return FtpUpload(account(), "uploads", name, file);
    };
    // A fixed clock is passed to the saves, so the uploaded names are known in advance.
    const QDateTime when(QDate(2026, 12, 12), QTime(10, 15, 0));
    const ScanSaveResult result =
        SaveScanOutputs(scan, usage, printers, QString(), "Client", ranges, [when] { return when; }, &uploads);
    ASSERT_TRUE(result.result) << result.result.error.toStdString();
    // The scan is sent first, then the printer list under the same stem with _printers added.
    EXPECT_EQ(sent, (QStringList{"Client_20261212_101500.csv", "Client_20261212_101500_printers.csv"}));

    EXPECT_EQ(QByteArray::fromStdString(server->read("uploads/Client_20261212_101500.csv")),
              ReadFile(uploads.scanFile));
    Grid loaded(kScanGridColumns, kScanGridFixedColumns);
    loaded.setCaptions(ScanGridDesignCaptions(false));
    // Reading the local scan file back must restore the IP and description cells as they were in
    // the grid.
    ASSERT_TRUE(LoadCurrentScan(loaded, uploads.scanFile, ranges));
    for (const char* key : {"idxIP", "idxDeviceDescription"})
        EXPECT_EQ(loaded.cell(ColumnIndex(key), 1), scan.cell(ColumnIndex(key), 1));
    // The expected printer upload is the same grid written by SaveGridCsv.
    const QString expectedPrinters = local.filePath("printers.csv");
    ASSERT_TRUE(SaveGridCsv(printers, expectedPrinters));
    EXPECT_EQ(QByteArray::fromStdString(server->read("uploads/Client_20261212_101500_printers.csv")),
              ReadFile(expectedPrinters));
    EXPECT_TRUE(QFile::exists(uploads.usageFolder + "/Client_20261212_101500_Printer_usage.csv"));

    // A failed upload ends the saves: the printer list is not sent.
    sent.clear();
    // Second run with a refused login: the saves stop at the first failed upload, so only one name
    // is recorded.
    uploads.upload = [&](const QString& file, const QString& name) {
        sent << name;
        return FtpUpload(account("wrong-password"), "uploads", name, file);
    };
    const ScanSaveResult failed =
        SaveScanOutputs(scan, usage, printers, QString(), "Client", ranges, [when] { return when; }, &uploads);
    EXPECT_FALSE(failed.result);
    EXPECT_EQ(sent.size(), 1);
}

} // namespace
