// Start-up sequence, localization, presentation and the settings commands of the main window.
#include "MainWindow.h"

#include "ColumnIndex.h"
#include "GridCaptions.h"
#include "GridPresentation.h"
#include "GridView.h"
#include "Language.h"
#include "MessageForm.h"
#include "RunSettings.h"
#include "SettingsCommands.h"
#include "SmallDialogs.h"
#include "StartupSettings.h"
#include "TextFiles.h"
#include "TopPanelFit.h"
#include "Conversions.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QUrl>

#include <exception>
#include <memory>

namespace {
// "This file is no language table: the texts built into the program are shown."
constexpr int kTextNotALanguageTable = 1202;
// "The settings file is damaged: the settings it names after the damaged line keep their defaults."
constexpr int kTextSettingsDamaged = 1203;
// "The settings file is not read: every setting keeps its default."
constexpr int kTextSettingsNotRead = 1337;
// "The last update of the program was interrupted. It has now been completed."
constexpr int kTextUpdateCompleted = 1420;
// "... It has now been undone: the previous version is in place again."
constexpr int kTextUpdateUndone = 1421;
// "... could be neither completed nor undone. ...; the program tries again at its next start."
constexpr int kTextUpdateUnsettled = 1422;

// Qt reads a single ampersand in menu text as the mark of an access key, so each one is doubled to
// show it as written: a text such as "B&W" becomes "B&&W" and appears as "B&W", with no letter
// underlined.
QString doubledAmpersands(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

// Every dialog of the window runs through the services object; callers compare its result with
// QDialog::Accepted.
int TfrmMain::runDialog(QDialog& dialog)
{
    return services_->runDialog(dialog);
}

void TfrmMain::showError(const QString& message)
{
    services_->errorBox(this, message);
}

// Nothing is shown for a result that succeeded or that the user cancelled, so callers can pass
// every file result here without checking it first.
void TfrmMain::showFailure(const FileResult& result)
{
    if (!result.ok && !result.cancelled)
        showError(result.error);
}

// Runs the start-up sequence once; any exception is caught here, so a failing step cannot escape
// the timer slot.
void TfrmMain::tmStartupTimer()
{
    // Set before the sequence runs, so resizeEvent draws the watermark from now on, even when a
    // later step throws.
    startupTimerFired_ = true;
    tmStartup->stop();
    try {
        runStartupSequence();
    } catch (const std::exception& e) {
        // The remaining steps do not run; the window stays usable with what
        // the finished ones set, its scan commands as far as they can work.
        updateScanCommands();
        showError(QString::fromStdString(e.what()));
    }
}

// Applies the edition defaults first. In the partner edition it removes every local-printer page,
// field and menu item, shows AdvPicture_Morlo and takes the title from the settings. The other
// edition only shows AdvPicture_Kesk.
void TfrmMain::applyEditionBranding(bool partner)
{
    RunSettings& s = AppSettings();
    ApplyEditionDefaults(s, partner);
    if (partner) {
        PageControl1->setTabEnabled(PageControl1->indexOf(tbsLocalPrinters), false);
        PageControl1->setTabVisible(PageControl1->indexOf(tbsLocalPrinters), false);
        PageControl1->setTabEnabled(PageControl1->indexOf(TbsLocalPrinterSearch), false);
        PageControl1->setTabVisible(PageControl1->indexOf(TbsLocalPrinterSearch), false);
        // The widgets have different classes, so each is cast to QWidget* to give the initializer
        // list one element type.
        for (QWidget* w : {static_cast<QWidget*>(cbLocalPrinters), static_cast<QWidget*>(lblAdminUser),
                           static_cast<QWidget*>(ebUser), static_cast<QWidget*>(lblPassword),
                           static_cast<QWidget*>(ebPassword)})
            w->hide();
        for (QAction* a : {mnuLocalPrinterScan, mnuLocalPrinterUsage, mnuLocalPrinterScanSeparator,
                           mnuLocalPrinterUsageSeparator})
            a->setVisible(false);
        AdvPicture_Morlo->show();
        setWindowTitle(s.applicationTitle);
        // The report layouts hide their picture themselves when they are built.
    } else {
        AdvPicture_Kesk->show();
    }
}

// Steps run strictly in order, and later ones rely on earlier ones. The settings file must be read
// before the language is resolved. The language must be loaded before any message is shown, so the
// settings-file errors are held until step 10. An exception from any step skips the rest.
void TfrmMain::runStartupSequence()
{
    RunSettings& s = AppSettings();

    // 1. Edition branding.
    applyEditionBranding(IsPartnerEdition(s.executablePath));

    // 2. Column-index table and the start-up state.
    BuildColumnIndexTable();
    // Each scan grid's sort widening is reset, so no widening carries into the new start.
    for (GridView* view : {currentScanView, previousScanView, comparisonView})
        view->sortWidening().reset();
    s.comparisonFromFile = false;
    s.columnFilter.clear();
    tmStartup->stop();
    s.settingsChanged = false;

    // 3. The web edition's connection record (its own code downloads its files).
    const bool web = hooks.readWebEditionRecord && hooks.readWebEditionRecord();
    // The web edition keeps its current settings-file and language paths; only the desktop edition
    // computes them beside the program and seeds the file.
    if (web) {
        s.webEdition = true;
    } else {
        // 4. The settings file beside the program, seeded from the default one.
        s.settingsFilePath = SettingsFilePathFor(s.executablePath, WritableFolder(s));
        SeedSettingsFile(s.programFolder, s.settingsFilePath);
        s.languageFilePath.clear();
    }

    // 5. and 6. Defaults, then the settings file.
    ApplyStartupDefaults(s);
    // Told once the language is known (step 10).
    QString settingsEncoding;
    // The result is only kept here; it is reported after Localize so the message appears in the
    // user's language.
    const FileResult settingsRead = ReadSettingsFile(s, s.settingsFilePath, &settingsEncoding);

    // 7. Update settings.
    ReadUpdateSettings(s);

    // 8. Language column and message-box language.
    ResolveLanguage(s, SystemLanguageName());
    // Only language column 2 gets the taller caption row of 60 on the three scan grids.
    if (s.languageColumn == 2)
        for (GridView* view : {currentScanView, previousScanView, comparisonView})
            view->setCaptionRowHeight(60);

    // 9. Report logo.
    if (s.reportLogo.isEmpty())
        s.reportLogo = s.logo;

    // 10. Localization.
    Localize();
    // A non-empty path names a language file that was not a table; the built-in texts stay in use.
    if (const QString notTable = LanguageTableFallbackPath(); !notTable.isEmpty())
        showError(UiText(kTextNotALanguageTable) + QLatin1Char('\n') + notTable);
    // An unreadable encoding takes precedence: when it is reported, the damaged-file message is
    // not shown as well.
    if (!settingsEncoding.isEmpty())
        showError(UiText(kTextSettingsNotRead) + QLatin1Char('\n') +
                  WideTextEncodingMessage(settingsEncoding, s.settingsFilePath));
    else if (!settingsRead)
        showError(UiText(kTextSettingsDamaged) + QLatin1Char('\n') + settingsRead.error);
    // What the process start settled of an update cut short, as the update check tells its outcome.
    if (s.updatesFinishedAtStart > 0)
        services_->messageBox(UiText(kTextUpdateCompleted), MsgType::Information);
    if (s.updatesUndoneAtStart > 0)
        services_->messageBox(UiText(kTextUpdateUndone), MsgType::Information);
    if (!s.updatesUnsettledAtStart.isEmpty())
        showError(UiText(kTextUpdateUnsettled) + QLatin1Char('\n') + s.updatesUnsettledAtStart.join(QLatin1Char('\n')));

    // 11. First page, quick ranges, open-dialog folder, printer-search notice.
    PageControl1->setCurrentIndex(0);
    // Unless replaced, this hook is SetDefaultRange, which fills the address combo from the
    // network adapters; an error reading them throws and ends the sequence here.
    if (hooks.setDefaultRange)
        hooks.setDefaultRange();
    fileDialogs.setFolder(QStringLiteral("ODLoadFile"), QDir::currentPath());
    localPrintersNoticeShown = false;

    // 12. Caption, logos and watermark.
    if (!s.programName.isEmpty()) {
        s.applicationTitle = s.programName;
        setWindowTitle(s.programName);
    }
    // Each name is prefixed once with the program folder. Because step 9 copied the logo into the
    // report logo before this, both end up as paths under that folder.
    if (!s.logo.isEmpty())
        s.logo = s.programFolder + s.logo;
    if (!s.reportLogo.isEmpty())
        s.reportLogo = s.programFolder + s.reportLogo;
    // The picture is scaled to AdvPicture_Kesk's current size, keeping its aspect ratio, and
    // AdvPicture_Morlo reuses the scaled copy.
    if (!s.logo.isEmpty() && QFileInfo::exists(s.logo)) {
        const QPixmap logo(s.logo);  // an unreadable picture is ignored
        if (!logo.isNull()) {
            AdvPicture_Kesk->setPixmap(logo.scaled(AdvPicture_Kesk->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
            AdvPicture_Morlo->setPixmap(AdvPicture_Kesk->pixmap());
        }
    }
    if (!s.waterMark.isEmpty())
        ShowWaterMark();

    // 13. Column filter.
    ApplyColumnFilter(s.columnFilter, asgCurrentScan, asgPreviousScan, asgComparison);

    // 14. Web edition restrictions and logo.
    if (s.webEdition && hooks.applyWebEditionRestrictions)
        hooks.applyWebEditionRestrictions();

    // 15. Client list.
    frmGetStuff->cbStuff->clear();
    // The client combo lists the folder names found in the writable folder, replacing any earlier
    // entries.
    frmGetStuff->cbStuff->addItems(ClientFolderNames(WritableFolder(s)));

    // 16. Search footers.
    ResizeSearchButtons();

    // 17. Client dialog.
    frmGetStuff->Label1->setText(UiText(768));
    frmGetStuff->setWindowTitle(UiText(769));
    // The combo is visible only for this start-up question and is hidden again after it; the
    // client-name menu command uses the edit field instead.
    frmGetStuff->cbStuff->setVisible(true);
    frmGetStuff->cbStuff->setEditText(QString());
    // The name check is switched on only while the dialog runs, and switched off again before the
    // answer is used.
    frmGetStuff->checksClientName = true;
    const bool confirmed = runDialog(*frmGetStuff) == QDialog::Accepted;
    frmGetStuff->checksClientName = false;
    if (confirmed) {
        const QString name = frmGetStuff->cbStuff->currentText();
        QString folderProblem;
        // The returned range file is empty when the client has none; folder problems come back as
        // text and only warn.
        const QString rangeFile = ConfirmClient(s, name, &folderProblem);
        if (!folderProblem.isEmpty())
            showLocalizedBox(folderProblem, MsgType::Warning);
        // An error loading the ranges is swallowed, so the save-folder step below still runs.
        if (!rangeFile.isEmpty() && hooks.loadClientRanges) {
            try {
                hooks.loadClientRanges(rangeFile);
            } catch (const std::exception&) {
                // The client stays chosen without its ranges.
            }
        }
    } else {
        // Cancelling leaves no client, so step 18 copies an empty name into the prepared-for line
        // unless the settings supplied one.
        s.clientName.clear();
    }
    frmGetStuff->cbStuff->setVisible(false);

    // 18. Prepared-for line of the reports.
    if (s.preparedFor.isEmpty())
        s.preparedFor = s.clientName;

    // 19. Scan save folder; a write-protected program drive asks for another.
    if (!s.webEdition) {
        ChooseScanSaveFolder(s);
        // On a write-protected drive the user may choose another folder. An empty or cancelled
        // choice keeps the folder ChooseScanSaveFolder set.
        if (IsDriveWriteProtected(s.programFolder)) {
            frmScanSaveLocation->openedForDefaultLocation = false;
            if (runDialog(*frmScanSaveLocation) == QDialog::Accepted
                && !frmScanSaveLocation->AdvDirectoryEdit1->text().isEmpty())
                s.scanSaveFolder = frmScanSaveLocation->AdvDirectoryEdit1->text();
        }
    }
}

// Menu, button, tab and grid texts change only when the language table loads; otherwise the
// built-in texts stay. The help path, print-dialog translations, column widths and top-panel fit
// are always redone.
void TfrmMain::Localize()
{
    const RunSettings& s = AppSettings();
    const int c = s.languageColumn;
    if (LoadLanguageTable(s.languageFilePath)) {
        const auto t = &UiText;
        mnuFile->setTitle(t(20));
        mnuExit->setText(t(21));
        mnuHelp->setTitle(t(22));
        mnuAbout->setText(t(25));
        mnuEnterClientsName->setText(t(768));
        mnuChangeDefaultTimeout->setText(t(734));
        mnuChangeDefaultCommunity->setText(t(735));
        mnuCheckForUpdates->setText(t(736));
        mnuContents->setText(t(23));
        mnuIndex->setText(t(24));
        mnuLookupHostNames->setText(t(882));
        mnuChangeDefaultSaveLocation->setText(t(883));
        mnuTools->setTitle(t(153));
        mnuWalkDeviceMIB->setText(t(888));
        popWalkDeviceMIB->setText(t(888));
        lblIPRange->setText(t(737));
        lblAdminUser->setText(t(738));
        lblPassword->setText(t(739));
        btnAdvScan->setText(t(740));
        btnScan->setText(t(741));
        btnComparison->setText(t(742));
        btnReports->setText(t(85));
        cbLocalPrinters->setText(t(744));
        btnPricing->setText(t(745));
        // The five pages take texts 746 to 750 in tab order.
        for (int i = 0; i < 5; ++i)
            PageControl1->setTabText(i, t(746 + i));
        for (QAction* a : {popScanLoadFile, popLocalPrinterLoad, popLocalPrinterUsageLoad})
            a->setText(t(751));
        for (QAction* a : {popScanSaveAs, popLocalPrinterSave, popLocalPrinterUsageSave, popComparisonSaveAs})
            a->setText(t(638));
        for (QAction* a : {popScanClear, popPreviousClear, popComparisonClear, popLocalPrinterClear,
                           popLocalPrinterUsageClear})
            a->setText(t(752));
        popLoadPreviousScan->setText(t(753));
        popLoadPreviousComparison->setText(t(754));
        mnuSummaryReport->setText(t(756));
        mnuSummaryReportBothScans->setText(t(757));
        mnuDeviceUsage->setText(t(758));
        mnuDeviceUsageTotalCost->setText(t(759));
        mnuDeviceComparisonCopiesOnly->setText(t(760));
        mnuDeviceComparisonPrintsOnly->setText(t(761));
        mnuDeviceUsageColourCopies->setText(t(762));
        mnuDeviceUsageColourPrints->setText(t(763));
        // These texts can contain an ampersand, so they go through doubledAmpersands; the other
        // menu texts are set as they are.
        mnuDeviceUsageBWCopies->setText(doubledAmpersands(t(764)));
        mnuDeviceUsageBWPrints->setText(doubledAmpersands(t(765)));
        mnuLocalPrinterScan->setText(t(766));
        mnuBWColour->setText(doubledAmpersands(t(895)));
        mnuBWColourBothScans->setText(doubledAmpersands(t(898)));
        mnuSummaryReportNoPricing->setText(t(903));
        mnuSummaryReportBothScansNoPricing->setText(t(904));
        mnuBWColourSplitAllDevicesNoPricing->setText(t(905));
        mnuBWColourBothScansNoPricing->setText(t(906));
        mnuLocalPrinterUsage->setText(t(750));

        LocalizeGridCaptions(c, asgCurrentScan, asgPreviousScan, asgComparison, asgLocalPrinters,
                             asgLocalPrinterUsage);
        for (GridView* view : gridViews())
            view->setFooterCaptions(t(843), t(844), t(845), t(846));
    }
    // The help base depends on the language column; openHelpPage falls back to column 1 when a
    // page is missing.
    AppSettings().helpFile = HelpFileBase(s.executablePath, c);
    loadPrintDialogTranslations(c);
    SetColumnWidths();
    FitTopPanelToTexts(*this);
}

// Only language columns 2 to 5 have a locale. For example, column 3 loads "qtbase_de" from Qt's
// translations folder. The translator is owned by qApp and is installed only when it loads;
// otherwise it is deleted at once.
void TfrmMain::loadPrintDialogTranslations(int column)
{
    // Qt's own translations stand in for the report engine's language files.
    static const char* const locales[] = {nullptr, nullptr, "fr", "de", "it", "es", nullptr};
    // This range keeps the lookup off the null entries at 0, 1 and 6.
    if (column < 2 || column > 5)
        return;
    auto* translator = new QTranslator(qApp);
    if (translator->load(QStringLiteral("qtbase_") + QLatin1String(locales[column]),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

void TfrmMain::SetColumnWidths()
{
    // The current and previous grids take widths from the column table built during start-up.
    currentScanView->applyColumnWidths(ScanGridColumnWidths(ScanGridKind::Current));
    previousScanView->applyColumnWidths(ScanGridColumnWidths(ScanGridKind::Previous));
    // Found by key as well: before the start-up has built the column table
    // every column would keep the default width and long captions be cut.
    comparisonView->applyColumnWidths(ComparisonGridDesignWidths());
    localPrinterUsageView->applyColumnWidths(UsageGridColumnWidths());
}

// Draws the watermark text once into a transparent picture that is as wide as the page control and
// as tall as the current-scan grid. The text is centred within the grid's size, and the same
// picture is handed to every grid view.
void TfrmMain::ShowWaterMark()
{
    const QString text = AppSettings().waterMark;
    if (text.isEmpty())
        return;
    QTableView* grid = currentScanView->table();
    const int gridWidth = grid->width();
    const int gridHeight = grid->height();
    // qMax keeps the picture at least 1 by 1, so it is never empty when the widgets have no size
    // yet.
    QPixmap picture(qMax(1, PageControl1->width()), qMax(1, gridHeight));
    picture.fill(Qt::transparent);
    QFont font(QStringLiteral("Ariel"));
    // The measuring callback sets the point size on the shared font as it tries each size, so the
    // font is set again below to the size finally chosen.
    const int size = WatermarkFontSize(gridWidth, [&font](int points) {
        font.setPointSize(points);
        return QFontMetrics(font).horizontalAdvance(AppSettings().waterMark);
    });
    font.setPointSize(size);
    const QFontMetrics metrics(font);
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(QColor(211, 211, 211));
    const int left = CentredOffset(gridWidth, metrics.horizontalAdvance(text));
    const int top = CentredOffset(gridHeight, metrics.height());
    // drawText takes the baseline as its y, so the ascent is added to place the text's top at the
    // centred offset.
    painter.drawText(left, top + metrics.ascent(), text);
    painter.end();
    for (GridView* view : gridViews())
        view->table()->setWatermark(picture);
}

void TfrmMain::ResizeSearchButtons()
{
    for (GridView* view : gridViews())
        view->resizeSearchButtons();
}

void TfrmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Before the start-up timer fires the settings are not read, so a resize draws nothing.
    if (startupTimerFired_)
        ShowWaterMark();
}

void TfrmMain::gridDblClickCell(const Grid& grid, int row)
{
    // Cells with no web address for their device are ignored.
    const QString address = DeviceWebAddress(grid, row);
    if (!address.isEmpty())
        openInBrowser(address);
}

void TfrmMain::openInBrowser(const QString& address)
{
    // When the URL opens, nothing more is shown.
    if (services_->openUrl(address))
        return;
    // Without a browser the click would otherwise do nothing visible.
    const RunSettings& s = AppSettings();
    // The box is built in the message-box language and deleted when this method returns, after its
    // modal run.
    const std::unique_ptr<MessageForm> box(CreateLocalizedMessageForm(
        LanguageText(s.languageColumn, 985) + QLatin1Char('\n') + address, MsgType::Warning, kOkOnly,
        s.messageBoxLanguage));
    runDialog(*box);
}

void TfrmMain::openHelpPage(const QString& page)
{
    // helpFile is the base set by Localize for the current language column.
    QString base = AppSettings().helpFile;
    // Languages without their own pages read the English ones.
    if (!QFileInfo::exists(base + QLatin1Char('/') + page))
        base = HelpFileBase(AppSettings().executablePath, 1);
    openInBrowser(QUrl::fromLocalFile(base + QLatin1Char('/') + page).toString());
}

void TfrmMain::mnuContentsClick() { openHelpPage(QStringLiteral("contents.html")); }
void TfrmMain::mnuIndexClick() { openHelpPage(QStringLiteral("index.html")); }

void TfrmMain::mnuExitClick()
{
    // The stop flag is raised before close; the close itself then stops the scan and runs
    // FormClose.
    AppSettings().scanStop = true;
    close();
}

void TfrmMain::mnuEnterClientsNameClick()
{
    RunSettings& s = AppSettings();
    // This dialog edits the name in the edit field, not in the start-up combo, which stays hidden.
    frmGetStuff->ebStuff->setText(s.clientName);
    frmGetStuff->Label1->setText(UiText(768));
    frmGetStuff->setWindowTitle(UiText(769));
    frmGetStuff->checksClientName = true;
    const bool confirmed = runDialog(*frmGetStuff) == QDialog::Accepted;
    frmGetStuff->checksClientName = false;
    if (!confirmed)
        return;
    QString folderProblem;
    // ApplyClientName reports folder trouble as text, which only warns and does not undo the name.
    ApplyClientName(s, frmGetStuff->ebStuff->text(), &folderProblem);
    if (!folderProblem.isEmpty())
        showLocalizedBox(folderProblem, MsgType::Warning);
}

void TfrmMain::mnuChangeDefaultTimeoutClick()
{
    RunSettings& s = AppSettings();
    frmGetStuff->setWindowTitle(UiText(770));
    frmGetStuff->ebStuff->setText(QString::number(s.defaultTimeOut));
    frmGetStuff->Label1->setText(UiText(771));
    // The text is applied only on OK; ApplyTimeoutText gets it unparsed.
    if (runDialog(*frmGetStuff) == QDialog::Accepted)
        ApplyTimeoutText(s, frmGetStuff->ebStuff->text());
}

void TfrmMain::mnuChangeDefaultCommunityClick()
{
    RunSettings& s = AppSettings();
    frmGetStuff->setWindowTitle(UiText(772));
    frmGetStuff->ebStuff->setText(s.community);
    frmGetStuff->Label1->setText(UiText(773));
    if (runDialog(*frmGetStuff) == QDialog::Accepted)
        ApplyCommunityText(s, frmGetStuff->ebStuff->text());
}

void TfrmMain::mnuChangeDefaultSaveLocationClick()
{
    // The flag is true only while the dialog runs and is cleared whatever the answer.
    frmScanSaveLocation->openedForDefaultLocation = true;
    // The field starts at the folder the saves go to now.
    frmScanSaveLocation->AdvDirectoryEdit1->setText(QDir::toNativeSeparators(AppSettings().scanSaveFolder));
    const int result = runDialog(*frmScanSaveLocation);
    frmScanSaveLocation->openedForDefaultLocation = false;
    if (result == QDialog::Accepted)
        ApplySaveLocation(AppSettings(), frmScanSaveLocation->AdvDirectoryEdit1->text());
}

void TfrmMain::mnuAboutClick()
{
    // If the About box cannot be prepared, the error is shown and the box is not opened.
    try {
        frmAboutBox->prepare();
    } catch (const std::exception& e) {
        showError(QString::fromStdString(e.what()));
        return;
    }
    runDialog(*frmAboutBox);
}

void TfrmMain::FormClose()
{
    // closed_ makes the work run once, even if close events arrive again.
    if (closed_)
        return;
    closed_ = true;
    RunSettings& s = AppSettings();
    if (s.webEdition) {
        if (hooks.deleteWebEditionFiles)
            hooks.deleteWebEditionFiles();
    } else if (s.settingsChanged && !closingForSignal_) {
        const QString question = UiText(877);
        const int answer = services_->askSaveSettings(question);
        if (answer == mrYes) {
            QString error;
            // The path is computed again here, not taken from settingsFilePath; a failed write is
            // shown but does not stop the close.
            if (!WriteBackSnmpSettings(s, SettingsFilePathFor(s.executablePath, WritableFolder(s)), &error))
                showError(error);
        }
    }
    s.scanStop = true;
}

// Marks the close as signal-driven so FormClose asks nothing, then closes every modal window above
// the main one before closing the window itself.
void TfrmMain::closeForSignal()
{
    closingForSignal_ = true;
    // Innermost first; one that will not close ends the search, which
    // would otherwise find it again and again.
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (modal == this)
            break;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        // A window that is still visible refused to close; the loop stops, because
        // activeModalWidget would return it again forever.
        if (modal->isVisible())
            break;
    }
    close();
}

// The close guard's event filter sees this Close event first, so the scan and the host-name lookup
// are stopped and saved before FormClose runs.
void TfrmMain::closeEvent(QCloseEvent* event)
{
    FormClose();
    QMainWindow::closeEvent(event);
}
