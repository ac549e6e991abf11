// The export files of the save dialogs: DocuAudit, Compass and XOPA from the
// comparison's dialog, AssetDB and CST from the current scan's dialog.
#include "MainWindow.h"
#include "BusyProgress.h"

#include "Language.h"
#include "RunSettings.h"
#include "ScanFiles.h"
#include "WebEdition.h"
#include "export/AssetDbExport.h"
#include "export/CompassExport.h"
#include "export/CstExport.h"
#include "export/DocuAuditExport.h"
#include "export/XopaExport.h"

#include <QLocale>

namespace {
// The titles of the save dialogs the exports are chosen in.
constexpr int kTextSaveScan = 834;
constexpr int kTextSaveComparison = 835;
} // namespace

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
                                      BusyProgress busy(this, UiText(kTextSaveScan), true);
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
    BusyProgress busy(this, UiText(kTextSaveComparison), true);
    return ::CreateDocuAuditFile(asgCurrentScan, asgPreviousScan, asgDocuAudit, path, busy.progress());
}

FileResult TfrmMain::CreateXOPAFile(const QString& path)
{
    BusyProgress busy(this, UiText(kTextSaveComparison), true);
    const RunSettings& s = AppSettings();
    return ::CreateXOPAFile(asgCurrentScan, asgPreviousScan, s.currentScanDate, s.previousScanDate, asgXOPA, path,
                            busy.progress());
}

FileResult TfrmMain::CreateCompassFile(const QString& path)
{
    BusyProgress busy(this, UiText(kTextSaveComparison), true);
    const RunSettings& s = AppSettings();
    return ::CreateCompassFile(asgCurrentScan, asgPreviousScan, s.currentScanDate, s.previousScanDate, path,
                               QLocale::system(), busy.progress());
}

FileResult TfrmMain::CreateAssetDBFile(const QString& path)
{
    BusyProgress busy(this, UiText(kTextSaveScan), true);
    return ::CreateAssetDBFile(asgCurrentScan, path, busy.progress());
}

FileResult TfrmMain::CreateCSTFile(const QString& path)
{
    BusyProgress busy(this, UiText(kTextSaveScan), true);
    const RunSettings& s = AppSettings();
    return ::CreateCSTFile(asgCurrentScan, s.currentScanDate, s.clientName, s.programFolder + CstTemplateFileName(),
                           path, QLocale::system(), busy.progress());
}
