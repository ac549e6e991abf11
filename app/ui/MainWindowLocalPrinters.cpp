// Local printers: the printer search on hosts during a scan, and the usage
// page's load, save and clear commands.
#include "MainWindow.h"
#include "BusyProgress.h"
#include "WaitCursor.h"

#include "DebugLog.h"
#include "GridBulkUpdate.h"
#include "GridCsv.h"
#include "Language.h"
#include "MessageForm.h"
#include "RunSettings.h"
#include "SaveFileTypes.h"
#include "net/LocalPrinterSearch.h"
#include "usage/UsageFile.h"
#include "usage/UsageRows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <exception>
#include <utility>

namespace {

const QString kUsageArchiveFilter = QStringLiteral("Ostrelle (*.ukt)");
const QString kPreviousScanFilter = QStringLiteral("Previous Scan Results (*.csv)");
// "These computers accepted the administrator account; their registry could not be read ..."
constexpr int kTextRegistryUnreadable = 1400;
// "... some of their printers could not be read from their registry ..."
constexpr int kTextPrintersUnreadable = 1401;

}  // namespace

// Wires the host-search check box and the three entries of the usage page's popup menu; Save and
// Clear go through their click handlers, while Load calls LocalPrintUsageLoad directly.
void TfrmMain::connectLocalPrinters()
{
    connect(cbLocalPrinters, &QCheckBox::clicked, this, &TfrmMain::cbLocalPrintersClick);
    connect(popLocalPrinterUsageLoad, &QAction::triggered, this, &TfrmMain::LocalPrintUsageLoad);
    connect(popLocalPrinterUsageSave, &QAction::triggered, this, &TfrmMain::popLocalPrinterUsageSaveClick);
    connect(popLocalPrinterUsageClear, &QAction::triggered, this, &TfrmMain::popLocalPrinterUsageClearClick);
}

// Every box in this file goes through services_->messageBox, so the window never builds its own
// message dialog here.
void TfrmMain::showLocalizedBox(const QString& message, MsgType type)
{
    services_->messageBox(message, type);
}

// --- printer search on hosts ----------------------------------------------------

void TfrmMain::cbLocalPrintersClick()
{
    // The notice appears on the first click only, whether that click checks or unchecks the box;
    // later clicks just toggle the account fields.
    if (!localPrinterNoticeShown_) {
        localPrinterNoticeShown_ = true;
        // Qt breaks lines at "\n" only.
        showLocalizedBox(UiText(910) + QStringLiteral("\n\n") + UiText(912), MsgType::Warning);
    }
    // The account labels and fields are enabled only while the box is checked.
    const bool on = cbLocalPrinters->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(lblAdminUser), static_cast<QWidget*>(ebUser),
                       static_cast<QWidget*>(lblPassword), static_cast<QWidget*>(ebPassword)})
        w->setEnabled(on);
}

// An empty HostSearch means the scan searches no hosts; otherwise the scan's worker calls the
// returned callable once per host, with its stop flag.
TScanSettings::HostSearch TfrmMain::hostSearchForScan()
{
    if (!cbLocalPrinters->isChecked())
        return {};
    // The account is taken when the scan starts; the search runs on the scan's
    // worker, and what it finds is applied here, on the window's thread.
    const HostCredentials account{ebUser->text(), ebPassword->text()};
    // The window may be gone before posted work runs; the QPointer then reads null, and the posted
    // step does nothing.
    QPointer<TfrmMain> window(this);
    ScanSession* session = scanSession_.get();  // waits for the scan's worker before it goes
    // The account is copied, so editing the fields during a scan does not change the account a
    // running search uses.
    return [account, window, session](const QString& host, const std::atomic<bool>& stop) {
        LocalPrinterSearchResult result = GetLocalPrinters(host, account, &stop);
        // A host with no rows and no problem to report posts nothing to the window.
        if (result.rows.empty() && !result.accountRefused && !result.registryUnreadable &&
            result.unreadablePrinterKeys.isEmpty())
            return;
        // Through the session, in order with the scan's end: its saves include these rows.
        session->post([window, host, result = std::move(result)] {
            if (!window)
                return;
            // One host can end up in several lists, and each problem gets its own log line.
            if (result.accountRefused)
                window->noteHostNotFullySearched(host, QStringLiteral("account refused by "), window->refusedHosts_);
            if (result.registryUnreadable)
                window->noteHostNotFullySearched(host, QStringLiteral("registry not readable on "),
                                                 window->unreadableHosts_);
            // Each unreadable printer key is logged separately, but the host joins
            // partlyReadableHosts_ only once.
            for (const QString& key : result.unreadablePrinterKeys)
                window->noteHostNotFullySearched(
                    host, QStringLiteral("printer key %1\\%2 not readable on ").arg(kPrintersKey, key),
                    window->partlyReadableHosts_);
            window->addLocalPrinterRows(result.rows);
        });
    };
}

// Returns true only when the search is on and the user field yields no account; the password plays
// no part in the check, because an empty one is passed.
bool TfrmMain::localPrinterAccountMissing()
{
    if (!cbLocalPrinters->isChecked() || HostCredentials{ebUser->text(), QString()}.hasAccount())
        return false;
    showLocalizedBox(UiText(1360), MsgType::Warning);
    ebUser->setFocus();
    return true;
}

// Logs every call but keeps each host only once in the given list, so a host with three unreadable
// keys gives three log lines and one list entry.
void TfrmMain::noteHostNotFullySearched(const QString& host, const QString& why, QStringList& hosts)
{
    try {
        Log(QStringLiteral("GetLocalPrinters : ") + why + host);
    } catch (const std::exception&) {
        // A debug log that cannot be written must not end the scan.
    }
    if (!hosts.contains(host))
        hosts << host;
}

void TfrmMain::reportUnsearchedHosts()
{
    // The lists and the flag are emptied even when no box is shown, so the next scan starts with
    // empty lists.
    const QStringList refused = std::exchange(refusedHosts_, {});
    const QStringList unreadable = std::exchange(unreadableHosts_, {});
    const QStringList partlyReadable = std::exchange(partlyReadableHosts_, {});
    const bool report = std::exchange(reportUnsearchedHosts_, false);
    // With the flag unset, the collected hosts are dropped without a message.
    if (!report)
        return;
    // An empty message means there is nothing to report, and no box opens.
    const QString message = NamedHostsMessage({{refused, UiText(1361)},
                                                {unreadable, UiText(kTextRegistryUnreadable)},
                                                {partlyReadable, UiText(kTextPrintersUnreadable)}},
                                               UiText(1362));
    if (!message.isEmpty())
        showLocalizedBox(message, MsgType::Warning);
}

// Each printer becomes one new grid row, filled in the fixed column order address, computer,
// printer, description, driver, port and share name.
void TfrmMain::addLocalPrinterRows(const std::vector<LocalPrinterRow>& rows)
{
    for (const LocalPrinterRow& printer : rows) {
        const int row = asgLocalPrinters.addRow();
        const QString cells[] = {printer.address, printer.computerName, printer.printerName, printer.description,
                                 printer.driver,  printer.port,         printer.shareName};
        // The 7 matches the size of cells; a new column needs both changed.
        for (int col = 0; col < 7; ++col)
            asgLocalPrinters.setCell(col, row, cells[col]);
    }
}

// --- usage page --------------------------------------------------------------------

void TfrmMain::LocalPrintUsageLoad()
{
    // Ignored while a scan runs.
    if (scanRunning())
        return;  // the scan is writing this grid
    FileDialogRequest request = loadRequest(QStringLiteral("dorv*.*"), 751);
    request.fileName = QStringLiteral("dorv*.*");
    request.filters = {kUsageArchiveFilter, kPreviousScanFilter};
    request.multipleFiles = true;

    const WaitCursor wait;
    // The dialog opens under the wait cursor, which stays until the load ends.
    const FileDialogChoice choice = openFileDialog(request);
    // The load room is read once, before any file, and every file of this Load is checked against
    // it.
    qint64 loadBytesLeft = UsageLoadRoom(asgLocalPrinterUsage);
    const int rowsBefore = asgLocalPrinterUsage.rowCount();
    BusyProgress busy(this, UiText(750), true);
    // At least 1, so a Load with no chosen files divides by 1; with 4 files, file index 1 reports
    // progress from 0.25 to 0.5.
    const double files = std::max<qsizetype>(1, choice.paths.size());
    for (qsizetype i = 0; i < choice.paths.size(); ++i) {
        const QString& path = choice.paths[i];
        const UsageFileOutcome outcome =
            ProcessUKTFile(asgLocalPrinterUsage, path, loadBytesLeft, busy.progress(i / files, (i + 1) / files));
        // Truncating to rowsBefore also drops the rows of files that finished earlier in this
        // Load.
        if (outcome.status == UsageFileOutcome::Status::Cancelled) {
            // A cancelled Load leaves the grid as it was before it.
            GridBulkUpdate quiet(asgLocalPrinterUsage);
            asgLocalPrinterUsage.setRowCount(rowsBefore);
            return;
        }
        // A wrong password stops only that archive; the loop goes on with the next file.
        if (outcome.status == UsageFileOutcome::Status::BadPassword) {
            // One Load may choose several archives: the box says which one.
            showLocalizedBox(QDir::toNativeSeparators(path) + QLatin1Char('\n') + UiText(863) + QLatin1Char('\n') +
                                 UiText(864),
                             MsgType::Error);
        } else if (outcome.status == UsageFileOutcome::Status::Refused ||
                   outcome.status == UsageFileOutcome::Status::OverLoadBound) {
            showError(outcome.message);
        } else if (outcome.status == UsageFileOutcome::Status::ListUnreadable) {
            showError(outcome.message);
            // The rows loaded so far stay, and the enabling and empty-row removal below still run.
            break;  // a list that cannot be opened ends the command
        }
    }
    // Loading only enables the report entry and the button; it never disables them.
    if (asgLocalPrinterUsage.hasDataRows()) {
        mnuLocalPrinterUsage->setEnabled(true);
        btnReports->setEnabled(true);
    }
    // The grid stays quiet while empty rows are removed, until the function returns.
    GridBulkUpdate quiet(asgLocalPrinterUsage);
    RemoveEmptyUsageRows(asgLocalPrinterUsage);
}

void TfrmMain::popLocalPrinterUsageSaveClick() { SaveLocalPrinterUsage(); }

void TfrmMain::SaveLocalPrinterUsage()
{
    // A cancelled dialog saves nothing and shows nothing.
    FileDialogRequest request = saveRequest(kUsageSaveSuffix, 837);
    request.filters = {QStringLiteral("Printer Information (*.csv)")};
    const FileDialogChoice choice = openFileDialog(request);
    if (choice.cancelled())
        return;
    BusyProgress busy(this, UiText(837), true);
    // Whatever SaveGridCsv returns is passed to showFailure.
    showFailure(SaveGridCsv(asgLocalPrinterUsage, choice.path, busy.progress()));
}

// Ignored while a scan runs; otherwise the grid is cleared and its report entry disabled.
void TfrmMain::popLocalPrinterUsageClearClick()
{
    if (scanRunning())
        return;  // the scan is writing this grid
    ClearLocalPrinterUsage();
    mnuLocalPrinterUsage->setEnabled(false);
}

void TfrmMain::ClearLocalPrinterUsage()
{
    // Clearing keeps the caption row and does nothing when no data rows exist.
    if (asgLocalPrinterUsage.hasDataRows())
        asgLocalPrinterUsage.clearToCaptionRow();
}
