#include "WebEdition.h"

#include "DebugLog.h"
#include "Language.h"
#include "MainWindow.h"
#include "RunSettings.h"
#include "ScanFiles.h"
#include "TransferRunner.h"
#include "UpdateStatusWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <stdexcept>

namespace {

// "The FTP server refused the login: the user name or the password ... is not accepted."
constexpr int kTextLoginRefused = 1322;
// "The connection record of this copy is invalid: ... holds a control character."
constexpr int kTextRecordInvalid = 1323;

QString FromRecord(const std::string& field) { return QString::fromUtf8(field); }

void ThrowOnFailure(const FileResult& result)
{
    if (!result)
        throw std::runtime_error(result.error.toStdString());
}

// Runs one transfer; says in the debug log what went unencrypted, and puts
// a refused login in words in front of the error.
FileResult RunWebTransfer(const std::function<FtpResult(const FtpProgress&)>& transfer, TfrmUpdateStatus* window,
                          const QString& name)
{
    FtpResult outcome;
    RunTransfer(
        [&](const FtpProgress& progress) {
            outcome = transfer(progress);
            return FileResult(outcome);
        },
        window);
    if (outcome.tls == FtpTls::Refused)
        Log(QStringLiteral("Web edition: the FTP server offers no TLS: the login, password included, and %1 "
                           "went unencrypted")
                .arg(name));
    else if (outcome.tls == FtpTls::DataInClear)
        Log(QStringLiteral("Web edition: the FTP server refused TLS for the file: %1 went unencrypted").arg(name));
    if (!outcome)
        Log(QStringLiteral("Web edition: ") + outcome.error);
    if (outcome.loginRefused)
        return FileResult::failure(UiText(kTextLoginRefused) + QLatin1Char('\n') + outcome.error);
    return outcome;
}

} // namespace

TWebEdition::TWebEdition(TfrmMain& window)
    : QObject(&window), frmUpdateStatus(new TfrmUpdateStatus(&window)), window_(window),
      store_(AppSettings().executablePath)
{
    window.hooks.readWebEditionRecord = [this] { return ReadRecordAndDownload(); };
    window.hooks.applyWebEditionRestrictions = [this] { ApplyRestrictions(); };
    window.hooks.deleteWebEditionFiles = [this] { DeleteFiles(); };
}

// A transfer that was under way when the window closed (a termination signal
// closes it from inside the transfer's wait) may have written its file since.
TWebEdition::~TWebEdition() { files_.remove(); }

FtpAccount TWebEdition::account() const
{
    return {FromRecord(record_->server), FromRecord(record_->user), FromRecord(record_->password)};
}

bool TWebEdition::ReadRecordAndDownload()
{
    record_ = store_.GetWebAuthInfo();
    if (!record_)
        return false;
    RunSettings& s = AppSettings();
    s.webEdition = true;
    // Restricted before anything can fail: a copy made to run restricted stays
    // so when its record is refused or its files do not come.
    applyRestrictions();
    ThrowOnFailure(usableRecord());
    ThrowOnFailure(files_.create(QDir::tempPath()));
    // The data folder holds the debug log; the web edition seeds no settings there that would make it.
    QDir().mkpath(WritableFolder(s));
    // The account is logged without its password.
    Log(QStringLiteral("Web edition: server %1, user %2").arg(FromRecord(record_->server), FromRecord(record_->user)));
    const QString settingsName = QString::fromLatin1(kWebSettingsFileName);
    ThrowOnFailure(
        DownloadFromWebFolder(settingsName, files_.settings, QStringLiteral("Transferring ") + settingsName));
    ThrowOnFailure(DownloadFromWebFolder(QString::fromLatin1(kWebLanguageFileName), files_.language, QString()));
    s.settingsFilePath = files_.settings;
    s.languageFilePath = files_.language;
    downloaded_ = true;
    return true;
}

void TWebEdition::applyRestrictions()
{
    RunSettings& s = AppSettings();
    TfrmMain& w = window_;
    // The owner's name is the watermark; it is drawn at once.
    s.waterMark = FromRecord(record_->ownerName);
    w.ShowWaterMark();

    for (QWidget* page : {w.tbsPreviousScan, w.tbsScanComparison, w.tbsLocalPrinters, w.TbsLocalPrinterSearch})
        w.PageControl1->setTabVisible(w.PageControl1->indexOf(page), false);
    w.cbLocalPrinters->setEnabled(false);
    w.btnComparison->setEnabled(false);
    w.btnReports->setEnabled(false);
    for (QAction* item : {w.popScanSaveAs, w.popScanLoadFile, w.mnuChangeDefaultSaveLocation, w.mnuCheckForUpdates})
        item->setVisible(false);
}

void TWebEdition::ApplyRestrictions()
{
    if (!record_)
        return;
    // The restrictions are applied at the record's reading too; the settings file
    // read since then may name another watermark.
    applyRestrictions();

    // The logo under its name as the settings file gives it (start-up has put
    // the program folder in front of it since).
    RunSettings& s = AppSettings();
    TfrmMain& w = window_;
    QString logo = s.logo;
    if (logo.startsWith(s.programFolder))
        logo.remove(0, s.programFolder.size());
    if (logo.isEmpty())
        return;
    ThrowOnFailure(DownloadFromWebFolder(logo, files_.logo, QStringLiteral("Transferring ") + logo));
    const QPixmap picture(files_.logo);  // a picture that does not load leaves the logo as it was
    if (!picture.isNull()) {
        const QPixmap scaled = picture.scaled(w.AdvPicture_Kesk->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        w.AdvPicture_Kesk->setPixmap(scaled);
        w.AdvPicture_Morlo->setPixmap(scaled);
    }
}

void TWebEdition::DeleteFiles() { files_.remove(); }

FileResult TWebEdition::usableRecord() const
{
    const std::optional<std::string_view> field = UnusableRecordField(*record_);
    if (!field)
        return FileResult::success();
    Log(QStringLiteral("Web edition: the connection record's %1 holds a control character")
            .arg(QString::fromUtf8(field->data(), qsizetype(field->size()))));
    return FileResult::failure(UiText(kTextRecordInvalid));
}

FileResult TWebEdition::DownloadFromWebFolder(const QString& remoteName, const QString& localFile,
                                              const QString& label)
{
    if (const FileResult usable = usableRecord(); !usable)
        return usable;
    const FtpAccount ftp = account();
    // A name with folders in it (the Logo setting may have them) is looked for in those folders.
    QString name = remoteName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString folder = FromRecord(record_->downloadFolder);
    if (const qsizetype slash = name.lastIndexOf(QLatin1Char('/')); slash >= 0) {
        folder += QLatin1Char('/') + name.left(slash);
        name.remove(0, slash + 1);
    }
    Log(QStringLiteral("Web edition: download %1 from /%2").arg(name, folder));
    if (!label.isEmpty())
        frmUpdateStatus->showCentred(label);
    const FileResult result = RunWebTransfer(
        [&](const FtpProgress& progress) { return FtpDownload(ftp, folder, name, localFile, progress); },
        label.isEmpty() ? nullptr : frmUpdateStatus, name);
    frmUpdateStatus->close();
    return result;
}

FileResult TWebEdition::UploadToWebFolder(const QString& localFile, const QString& remoteName)
{
    if (const FileResult usable = usableRecord(); !usable)
        return usable;
    const FtpAccount ftp = account();
    const QString folder = FromRecord(record_->uploadFolder);
    Log(QStringLiteral("Web edition: upload %1 to /%2").arg(remoteName, folder));
    frmUpdateStatus->showCentred(QStringLiteral("Transferring ") + remoteName);
    const FileResult result = RunWebTransfer(
        [&](const FtpProgress& progress) { return FtpUpload(ftp, folder, remoteName, localFile, progress); },
        frmUpdateStatus, remoteName);
    frmUpdateStatus->close();
    return result;
}

const ScanUploads* TWebEdition::scanUploads()
{
    if (!AppSettings().webEdition || !record_)
        return nullptr;
    const RunSettings& s = AppSettings();
    uploads_.scanFile = files_.scan;
    uploads_.printersFile = files_.printers;
    uploads_.usageFolder = s.clientFolder.isEmpty() ? WritableFolder(s) : s.clientFolder;
    uploads_.upload = [this](const QString& local, const QString& remote) { return UploadToWebFolder(local, remote); };
    return &uploads_;
}

FileResult TWebEdition::SaveCurrentScan(const Grid& currentScan, const QString& path, const ScanRangeState& ranges,
                                        const WorkProgress& progress)
{
    if (!scanUploads())
        return ::SaveCurrentScan(currentScan, path, ranges, progress);
    const FileResult written = ::SaveCurrentScan(currentScan, files_.scan, ranges, progress);
    return written ? UploadToWebFolder(files_.scan, UploadName(path)) : written;
}
