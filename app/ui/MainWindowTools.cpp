// The main window's tools: Walk Device MIB, Lookup Host Names and Check For Updates.
#include "MainWindow.h"
#include "WebEdition.h"

#include "ColumnIndex.h"
#include "GridView.h"
#include "Language.h"
#include "MessageForm.h"
#include "ResolvingWindow.h"
#include "RunSettings.h"
#include "SaveFileTypes.h"
#include "ScanSaves.h"
#include "UpdateStatusWindow.h"
#include "WalkMibWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>

void TfrmMain::connectTools()
{
    frmResolving = new TfrmResolving(this);
    frmWalkMib = new TfrmWalkMib(this);
    frmUpdateStatus = new TfrmUpdateStatus(this);
    auto post = [this](std::function<void()> call) {
        QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
    };
    hostNameLookupCalls_ = new QObject(this);
    hostNameLookup_ = std::make_unique<THostNameLookupJob>(
        [this](std::function<void()> call) {
            QMetaObject::invokeMethod(hostNameLookupCalls_, std::move(call), Qt::QueuedConnection);
        },
        [services = services_.get()](const QString& address) { return services->reverseLookup(address); });
    updateJob_ = std::make_unique<TUpdateJob>(post);

    connect(mnuWalkDeviceMIB, &QAction::triggered, this, &TfrmMain::mnuWalkDeviceMIBClick);
    connect(popScan, &QMenu::aboutToShow, this, &TfrmMain::popScanPopup);
    connect(popWalkDeviceMIB, &QAction::triggered, this, &TfrmMain::popWalkDeviceMIBClick);
    connect(mnuLookupHostNames, &QAction::triggered, this, &TfrmMain::mnuLookupHostNamesClick);
    connect(mnuCheckForUpdates, &QAction::triggered, this, &TfrmMain::mnuCheckForUpdatesClick);
}

bool TfrmMain::toolsBusy() const
{
    return hostNameLookupBusy_ || updateJob_->Running();
}

// --- MIB walk ------------------------------------------------------------------

void TfrmMain::mnuWalkDeviceMIBClick()
{
    frmWalkMib->Edit1->clear();
    runDialog(*frmWalkMib);
}

void TfrmMain::popScanPopup()
{
    const QItemSelectionModel* selection = currentScanView->table()->selectionModel();
    popWalkDeviceMIB->setEnabled(selection && selection->selectedRows().size() == 1);
}

void TfrmMain::popWalkDeviceMIBClick()
{
    const QItemSelectionModel* selection = currentScanView->table()->selectionModel();
    if (!selection || selection->selectedRows().isEmpty())
        return;
    // Of several rows, the last one selected.
    const int row = selection->selectedRows().last().row() + 1;
    const QString address = asgCurrentScan.cell(ColumnIndex(QStringLiteral("idxIP")), row);
    if (address.isEmpty())
        return;
    frmWalkMib->Edit1->setText(address);
    runDialog(*frmWalkMib);
}

// --- host names ------------------------------------------------------------------

void TfrmMain::mnuLookupHostNamesClick()
{
    // A scan in progress would have its addresses rewritten under it; what a
    // failed scan left is not saved as a scan.
    if (hostNameLookupBusy_ || !scanSession_->usable())
        return;
    frmResolving->onTimer = [this] { lookupHostNamesTimer(); };
    frmResolving->onStop = [this] { hostNameLookup_->Stop(); };
    runDialog(*frmResolving);
}

void TfrmMain::lookupHostNamesTimer()
{
    const RunSettings& s = AppSettings();
    const int answer = ShowLocalizedMessage(UiText(885) + QLatin1Char('\n') + UiText(156), MsgType::Confirmation,
                                            kYesNo, 0, s.messageBoxLanguage);
    if (answer != mrYes || asgCurrentScan.rowCount() <= 1 || !scanSession_->usable()) {
        frmResolving->accept();
        return;
    }
    const int ipColumn = ColumnIndex(QStringLiteral("idxIP"));
    QVector<THostNameLookupJob::Cell> cells;
    for (int row = 1; row < asgCurrentScan.rowCount(); ++row)
        cells.append({row, asgCurrentScan.cell(ipColumn, row)});
    const auto resolved = [this, ipColumn](int row, const QString& address, const QString& name) {
        // Only the cell looked up takes the name.
        if (row < asgCurrentScan.rowCount() && asgCurrentScan.cell(ipColumn, row) == address)
            asgCurrentScan.setCell(ipColumn, row, name);
    };
    // The scan file records the ranges of the scan it holds, as they were when the lookup started.
    const auto finished = [this, ranges = scanRanges](bool) {
        // Also after Stop: the names found so far are saved with the scan.
        const RunSettings& settings = AppSettings();
        const QString path = SavedFilePath(settings.scanSaveFolder, settings.clientName, QDateTime::currentDateTime(),
                                           kScanFileSuffix);
        const FileResult result = webEdition->SaveCurrentScan(asgCurrentScan, path, ranges);
        QApplication::restoreOverrideCursor();
        hostNameLookupBusy_ = false;
        updateScanCommands();
        if (frmResolving->isVisible())
            frmResolving->accept();
        if (!result.ok)
            showError(result.error);
    };
    if (!hostNameLookup_->Start(cells, {resolved, finished})) {
        frmResolving->accept();
        return;
    }
    // Until the save has ended (Stop closes the window before), nothing may
    // replace or empty the grid that the save writes.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    hostNameLookupBusy_ = true;
    updateScanCommands();
}

void TfrmMain::StopHostNameLookupAndSave()
{
    if (!hostNameLookupBusy_)
        return;
    hostNameLookup_->Stop();
    hostNameLookup_->Wait();
    // The names found and the save, now rather than after the window has gone.
    QCoreApplication::sendPostedEvents(hostNameLookupCalls_, QEvent::MetaCall);
}

// --- update check ----------------------------------------------------------------

void TfrmMain::mnuCheckForUpdatesClick()
{
    if (updateJob_->Running())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString url = ControlFileUrl(AppSettings().updateSite);
    updateJob_->Check(url, RunningVersion(), [this](const UpdateCheckResult& result) {
        QApplication::restoreOverrideCursor();
        updateCheckDone(result);
    });
}

void TfrmMain::updateCheckDone(const UpdateCheckResult& result)
{
    const RunSettings& s = AppSettings();
    if (!result.ok) {
        showError(result.error);
        return;
    }
    if (!result.newer) {
        ShowLocalizedMessage(UiText(902), MsgType::Information, kOkOnly, 0, s.messageBoxLanguage);
        return;
    }
    const int answer = ShowLocalizedMessage(UiText(914) + QLatin1Char('\n') + UiText(915), MsgType::Confirmation,
                                            kYesNo, 0, s.messageBoxLanguage);
    if (answer != mrYes)
        return;
    QDir::setCurrent(s.programFolder);
    frmUpdateStatus->showCentred(QString());
    const auto progress = [this](const QString& name, qint64 size, qint64 position) {
        frmUpdateStatus->Label2->setText(name);
        frmUpdateStatus->AdvProgress1->setValue(FileProgressPercent(size, position));
    };
    const auto done = [this](const FileResult& installed) {
        // After a failure the window stays up, showing the file that failed,
        // until the error has been read.
        if (!installed.ok)
            showError(installed.error);
        frmUpdateStatus->close();
    };
    updateJob_->Install(result.control, ControlFileUrl(s.updateSite), s.programFolder, progress, done);
}
