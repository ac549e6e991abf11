// The export files of the save dialogs: DocuAudit, Compass and XOPA from the
// comparison's dialog, AssetDB and CST from the current scan's dialog.
#include "MainWindow.h"
#include "BusyProgress.h"
#include "WaitCursor.h"

#include "Language.h"
#include "RunSettings.h"
#include "ScanFiles.h"
#include "WebEdition.h"
#include "export/AssetDbExport.h"
#include "export/CompassExport.h"
#include "export/CstExport.h"
#include "export/DocuAuditExport.h"
#include "export/XopaExport.h"

#include <QApplication>
#include <QCursor>

void TfrmMain::connectExports()
{
    // The file types in the order of the dialogs' filters; the first of each
    // dialog (the scan or comparison file itself) is already in place.
    comparisonSaveTypes << SaveFileType{QStringLiteral("DocuAudit Excel File (*.xls)"),
                                        [this](const QString& path) { return CreateDocuAuditFile(path); }}
                        << SaveFileType{QStringLiteral("Compass Format CSV (*.csv)"),
                                        [this](const QString& path) { return CreateCompassFile(path); }}
                        << SaveFileType{QStringLiteral("Xerox XOPA File (*.csv)"),
                                        [this](const QString& path) { return CreateXOPAFile(path); }};
    scanSaveTypes = {SaveFileType{QStringLiteral("Printer Information (*.csv)"),
                                  [this](const QString& path) {
                                      // The web edition sends the scan file to its server.
                                      BusyProgress busy(this, UiText(834), true);
                                      return webEdition->SaveCurrentScan(asgCurrentScan, path, scanRanges,
                                                                         busy.progress());
                                  }},
                     SaveFileType{QStringLiteral("AssetDB Format CSV (*.csv)"),
                                  [this](const QString& path) { return CreateAssetDBFile(path); }},
                     SaveFileType{QStringLiteral("Samsung CST Format (*.xls)"),
                                  [this](const QString& path) { return CreateCSTFile(path); }}};
}

FileResult TfrmMain::CreateDocuAuditFile(const QString& path)
{
    const WaitCursor wait;
    return ::CreateDocuAuditFile(asgCurrentScan, asgPreviousScan, asgDocuAudit, path);
}

FileResult TfrmMain::CreateXOPAFile(const QString& path)
{
    const WaitCursor wait;
    const RunSettings& s = AppSettings();
    return ::CreateXOPAFile(asgCurrentScan, asgPreviousScan, s.currentScanDate, s.previousScanDate, asgXOPA, path);
}

FileResult TfrmMain::CreateCompassFile(const QString& path)
{
    const WaitCursor wait;
    const RunSettings& s = AppSettings();
    return ::CreateCompassFile(asgCurrentScan, asgPreviousScan, s.currentScanDate, s.previousScanDate, path);
}

FileResult TfrmMain::CreateAssetDBFile(const QString& path)
{
    const WaitCursor wait;
    return ::CreateAssetDBFile(asgCurrentScan, path);
}

FileResult TfrmMain::CreateCSTFile(const QString& path)
{
    const WaitCursor wait;
    const RunSettings& s = AppSettings();
    return ::CreateCSTFile(asgCurrentScan, s.clientName, s.programFolder + CstTemplateFileName(), path);
}
