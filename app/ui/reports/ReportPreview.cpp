/*
 * A print-preview dialog for a prepared report. The constructor lays the report out into a
 * document and sets the printer's paper to it. QPrintPreviewWidget then paints every page at once
 * through paintPages, which reports to painting_. ready_ is false when the layout fails or the
 * painting is cancelled; in the layout case the dialog holds no preview or toolbar. The toolbar
 * drives zoom, page navigation, printing, page setup and export. previewChanged and goToPage keep
 * pageBox_ and the preview in step, with signal blockers stopping them from calling each other.
 */
#include "ReportPreview.h"

#include "BusyProgress.h"

#include "render/LayOut.h"
#include "render/PagePainter.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Each zoom step multiplies or divides the factor by 1.25: 1.0 becomes 1.25, then 1.5625.
constexpr double kZoomStep = 1.25;

// Maps each export format to its language-table entry for the menu. A value outside the switch
// gets the export button's own caption.
int exportText(ReportExportFormat format)
{
    switch (format) {
    case ReportExportFormat::Pdf: return 1311;
    case ReportExportFormat::Png: return 1312;
    case ReportExportFormat::Jpeg: return 1313;
    case ReportExportFormat::Tiff: return 1314;
    case ReportExportFormat::Html: return 1315;
    case ReportExportFormat::Odt: return 1316;
    case ReportExportFormat::Csv: return 1317;
    case ReportExportFormat::Text: return 1318;
    }
    return 1310;
}

} // namespace

TfrmReportPreview::TfrmReportPreview(PreparedReport report, TextLookup text, QWidget* parent,
                                     const WorkProgress& layingOut, const WorkProgress& painting)
    : QDialog(parent), report_(std::move(report)), text_(std::move(text)), printer_(QPrinter::HighResolution)
{
    setObjectName(QStringLiteral("frmReportPreview"));
    const QString type = report_.variables.text(QStringLiteral("ReportType")).trimmed();
    // An empty or blank ReportType gives the bare caption; otherwise the type follows it after " -
    // ".
    setWindowTitle(type.isEmpty() ? text_(1321) : text_(1321) + QStringLiteral(" - ") + type);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);

    std::optional<ReportDocument> laidOut = LayOutReport(report_, layingOut);
    if (!laidOut) {
        ready_ = false;
        return;
    }
    document_ = std::move(*laidOut);
    // The paper is set before the preview widget exists, so its pages open with the report's
    // paper.
    SetReportPaper(printer_, document_);
    printer_.setDocName(type);

    preview_ = new QPrintPreviewWidget(&printer_, this);
    preview_->setObjectName(QStringLiteral("previewWidget"));
    // The preview asks for pages on every updatePreview, and paintPages paints them into the
    // printer it is handed.
    connect(preview_, &QPrintPreviewWidget::paintRequested, this, &TfrmReportPreview::paintPages);
    connect(preview_, &QPrintPreviewWidget::previewChanged, this, &TfrmReportPreview::previewChanged);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBar();
    layout->addWidget(preview_, 1);

    // Tables open on the whole page; charts at their natural size.
    if (report_.wholePageAtOpening) {
        preview_->fitInView();
    } else {
        preview_->setZoomMode(QPrintPreviewWidget::CustomZoom);
        preview_->setZoomFactor(1.0);
    }
    // The preview widget paints every page here, not when it shows.
    bool cancelled = false;
    // painting_ holds the progress only for this updatePreview. Clearing it afterwards means later
    // repaints report to no progress, and cancelled records a cancel pressed during the paint.
    painting_ = WatchCancel(painting, cancelled);
    preview_->updatePreview();
    painting_ = {};
    ready_ = !cancelled;
    resize(1180, 820);
}

TfrmReportPreview::~TfrmReportPreview() = default;

void TfrmReportPreview::buildToolBar()
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("previewToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The layout was created just before this call, so the toolbar lands above the preview, which
    // is added next.
    static_cast<QVBoxLayout*>(this->layout())->addWidget(bar);
    QStyle* s = style();
    // The slot type is generic, so both member functions and lambdas can be wired.
    auto add = [&](const char* name, const QString& caption, const QIcon& icon, auto slot) {
        QAction* action = bar->addAction(icon, caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(caption);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add("actPrint", text_(1300), s->standardIcon(QStyle::SP_FileIcon), &TfrmReportPreview::printReport);
    add("actPageSetup", text_(1301), QIcon(), &TfrmReportPreview::pageSetup);
    bar->addSeparator();
    QAction* out = add("actZoomOut", QStringLiteral("\u2212"), QIcon(), &TfrmReportPreview::zoomOut);
    out->setToolTip(text_(1303));
    QAction* in = add("actZoomIn", QStringLiteral("+"), QIcon(), &TfrmReportPreview::zoomIn);
    in->setToolTip(text_(1302));
    add("actWholePage", text_(1304), QIcon(), &TfrmReportPreview::showWholePage);
    add("actPageWidth", text_(1305), QIcon(), &TfrmReportPreview::showPageWidth);
    bar->addSeparator();

    // goToPage clamps the page, so Previous on page 1 asks for page 0 and stays on page 1.
    QAction* first = add("actFirstPage", QString(), s->standardIcon(QStyle::SP_MediaSkipBackward),
                         [this] { goToPage(1); });
    first->setToolTip(text_(1306));
    QAction* previous = add("actPreviousPage", QString(), s->standardIcon(QStyle::SP_MediaSeekBackward),
                            [this] { goToPage(preview_->currentPage() - 1); });
    previous->setToolTip(text_(1307));
    pageBox_ = new QSpinBox(bar);
    pageBox_->setObjectName(QStringLiteral("pageBox"));
    // The range is at least 1, even for a report with no pages.
    pageBox_->setRange(1, std::max(1, pageCount()));
    // valueChanged fires only on Enter or when focus leaves, so typing "12" never jumps to page 1
    // first.
    pageBox_->setKeyboardTracking(false);
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int page) { goToPage(page); });
    bar->addWidget(pageBox_);
    pageTotal_ = new QLabel(QStringLiteral(" / %1 ").arg(pageCount()), bar);
    pageTotal_->setObjectName(QStringLiteral("pageTotal"));
    bar->addWidget(pageTotal_);
    QAction* next = add("actNextPage", QString(), s->standardIcon(QStyle::SP_MediaSeekForward),
                        [this] { goToPage(preview_->currentPage() + 1); });
    next->setToolTip(text_(1308));
    QAction* last = add("actLastPage", QString(), s->standardIcon(QStyle::SP_MediaSkipForward),
                        [this] { goToPage(pageCount()); });
    last->setToolTip(text_(1309));
    bar->addSeparator();

    exportMenu_ = new QMenu(this);
    exportMenu_->setObjectName(QStringLiteral("exportMenu"));
    for (const ReportExportFormat format : kReportExportFormats) {
        QAction* action = exportMenu_->addAction(text_(exportText(format)));
        // Each action also carries its format as an int in its data.
        action->setData(static_cast<int>(format));
        connect(action, &QAction::triggered, this, [this, format] { exportReport(format); });
    }
    auto* exportButton = new QToolButton(bar);
    exportButton->setObjectName(QStringLiteral("btnExport"));
    exportButton->setText(text_(1310));
    exportButton->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
    exportButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A click opens the menu at once; the button has no action of its own.
    exportButton->setPopupMode(QToolButton::InstantPopup);
    exportButton->setMenu(exportMenu_);
    bar->addWidget(exportButton);

    // An expanding spacer pushes the Close action to the far end of the bar.
    auto* spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    add("actClose", text_(1319), s->standardIcon(QStyle::SP_DialogCloseButton), &QDialog::reject);
}

void TfrmReportPreview::paintPages(QPrinter* printer)
{
    // Paints into the printer the preview hands over, reporting to whatever painting_ holds at
    // that moment.
    PaintReportPages(document_, *printer, 1, 0, painting_);
}

void TfrmReportPreview::previewChanged()
{
    // Blocked so that setting the value does not call goToPage back through valueChanged.
    const QSignalBlocker block(pageBox_);
    pageBox_->setRange(1, std::max(1, preview_->pageCount()));
    pageBox_->setValue(std::max(1, preview_->currentPage()));
    pageTotal_->setText(QStringLiteral(" / %1 ").arg(preview_->pageCount()));
}

void TfrmReportPreview::goToPage(int page)
{
    // Out-of-range requests are clamped: page 7 of a five-page report shows page 5, and page 0
    // shows page 1.
    page = std::clamp(page, 1, std::max(1, preview_->pageCount()));
    preview_->setCurrentPage(page);
    const QSignalBlocker block(pageBox_);
    pageBox_->setValue(page);
}

void TfrmReportPreview::showWholePage()
{
    preview_->fitInView();
}

void TfrmReportPreview::showPageWidth()
{
    preview_->fitToWidth();
}

void TfrmReportPreview::zoomIn()
{
    preview_->zoomIn(kZoomStep);
}

void TfrmReportPreview::zoomOut()
{
    preview_->zoomOut(kZoomStep);
}

void TfrmReportPreview::printReport()
{
    // Qt's print dialog lists the platform's printers (CUPS) and a PDF file.
    QPrintDialog dialog(&printer_, this);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    // The page-range fields are limited to 1 through the report's page count.
    dialog.setMinMax(1, pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    int first = 1;
    int last = pageCount();
    // A page range takes the pages entered, Current Page takes the page shown in the preview, and
    // any other choice prints every page.
    if (printer_.printRange() == QPrinter::PageRange) {
        first = printer_.fromPage();
        last = printer_.toPage();
    } else if (printer_.printRange() == QPrinter::CurrentPage) {
        first = last = preview_->currentPage();
    }
    // With full-page mode, painting coordinates start at the paper's edge rather than at the
    // printable area.
    printer_.setFullPage(true);
    bool printed = false;
    {
        // Without Cancel: the pages painted so far would still go to the printer.
        BusyProgress busy(this, text_(1300), false);
        printed = PaintReportPages(document_, printer_, first, last, busy.progress());
    }
    if (!printed) {
        // This message is fixed English text and does not come from the language table.
        const QString message = QStringLiteral("The report could not be printed.");
        if (errorBox)
            errorBox(message);
        else
            QMessageBox::critical(this, windowTitle(), message);
    }
}

void TfrmReportPreview::pageSetup()
{
    QPageSetupDialog dialog(&printer_, this);
    if (dialog.exec() == QDialog::Accepted) {
        // Full-page mode is set again after the dialog, and the pages are repainted for the new
        // paper, with progress but no cancel.
        printer_.setFullPage(true);
        // Every page is painted again; half done, the preview would show a part of them.
        BusyProgress busy(this, text_(1301), false);
        painting_ = busy.progress();
        preview_->updatePreview();
        painting_ = {};
    }
}

FileResult TfrmReportPreview::exportReport(ReportExportFormat format)
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.dialog = QStringLiteral("ReportExportDialog");
    request.folder = exportFolder;
    // The suggested name is the base name plus the format's extension. With no base name, no file
    // name is suggested.
    request.fileName = exportBaseName.isEmpty() ? QString() : exportBaseName + ReportExportExtension(format);
    request.title = text_(1320);
    request.filters = {ReportExportFilter(format)};
    // Pictures of several pages replace their numbered files, not the name chosen.
    request.filesWritten = [this, format](const QString& path) { return ReportExportFiles(document_, format, path); };
    const FileDialogChoice choice = fileDialog ? fileDialog(request) : ExecFileDialog(request, this);
    // Cancelling the file dialog counts as success, and nothing is written.
    if (choice.cancelled())
        return FileResult::success();
    // The chosen folder is remembered as the start folder for the next export.
    exportFolder = QFileInfo(choice.path).absolutePath();
    FileResult result;
    {
        // Unlike printing, this progress can be cancelled.
        BusyProgress busy(this, text_(1320), true);
        result = ExportReport(report_, document_, format, choice.path, busy.progress());
    }
    // A cancel the user pressed is no error.
    if (!result && !result.cancelled) {
        if (errorBox)
            errorBox(result.error);
        else
            QMessageBox::critical(this, windowTitle(), result.error);
    }
    // The result goes back to the caller, a cancel included, so callers can tell a finished export
    // from one that was stopped.
    return result;
}
