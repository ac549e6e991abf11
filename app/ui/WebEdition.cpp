#include "WebEdition.h"

#include "DebugLog.h"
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

QString FromRecord(const std::string& field) { return QString::fromUtf8(field); }

void ThrowOnFailure(const FileResult& result)
{
    if (!result)
        throw std::runtime_error(result.error.toStdString());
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

TWebEdition::~TWebEdition() = default;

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
    return true;
}

void TWebEdition::ApplyRestrictions()
{
    if (!record_)
        return;
    RunSettings& s = AppSettings();
    TfrmMain& w = window_;
    // The owner's name is the watermark from now on; it is drawn at once.
    s.waterMark = FromRecord(record_->ownerName);
    w.ShowWaterMark();

    for (QWidget* page : {w.tbsPreviousScan, w.tbsScanComparison, w.tbsLocalPrinters, w.TbsLocalPrinterSearch})
        w.PageControl1->setTabVisible(w.PageControl1->indexOf(page), false);
    w.cbLocalPrinters->setEnabled(false);
    w.btnComparison->setEnabled(false);
    w.btnReports->setEnabled(false);
    for (QAction* item : {w.popScanSaveAs, w.popScanLoadFile, w.mnuChangeDefaultSaveLocation, w.mnuCheckForUpdates})
        item->setVisible(false);

    // The logo under its name as the settings file gives it (start-up has put
    // the program folder in front of it since).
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

FileResult TWebEdition::DownloadFromWebFolder(const QString& remoteName, const QString& localFile,
                                              const QString& label)
{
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
    const FileResult result = RunTransfer(
        [&](const FtpProgress& progress) { return FtpDownload(ftp, folder, name, localFile, progress); },
        label.isEmpty() ? nullptr : frmUpdateStatus);
    frmUpdateStatus->close();
    if (!result)
        Log(QStringLiteral("Web edition: ") + result.error);
    return result;
}

FileResult TWebEdition::UploadToWebFolder(const QString& localFile, const QString& remoteName)
{
    const FtpAccount ftp = account();
    const QString folder = FromRecord(record_->uploadFolder);
    Log(QStringLiteral("Web edition: upload %1 to /%2").arg(remoteName, folder));
    frmUpdateStatus->showCentred(QStringLiteral("Transferring ") + remoteName);
    const FileResult result = RunTransfer(
        [&](const FtpProgress& progress) { return FtpUpload(ftp, folder, remoteName, localFile, progress); },
        frmUpdateStatus);
    frmUpdateStatus->close();
    if (!result)
        Log(QStringLiteral("Web edition: ") + result.error);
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
