#pragma once

#include "FileDialogs.h"
#include "FileResult.h"
#include "render/ReportExport.h"
#include "render/ReportPage.h"

#include <QDialog>
#include <QPrinter>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPrintPreviewWidget;
class QSpinBox;
class QToolButton;

// The preview of one prepared report: its pages as they print, with print,
// page setup, zoom, whole page, page navigation and an export menu. Every
// button paints through the report layer's one renderer.
class TfrmReportPreview : public QDialog {
    Q_OBJECT
public:
    using TextLookup = std::function<QString(int number)>;
    // Lays out the pages, telling `layingOut` the records placed, and paints
    // them, telling `painting` the pages painted; when either cancels, the
    // preview is not ready and is not to be shown.
    TfrmReportPreview(PreparedReport report, TextLookup text, QWidget* parent = nullptr,
                      const WorkProgress& layingOut = {}, const WorkProgress& painting = {});
    ~TfrmReportPreview() override;
    bool ready() const { return ready_; }

    // The export dialog (empty: Qt's file dialog) and the error box (empty: a
    // message box); the main window passes its own.
    std::function<FileDialogChoice(const FileDialogRequest&)> fileDialog;
    std::function<void(const QString&)> errorBox;
    // Folder and name (without extension) the export dialog proposes.
    QString exportFolder;
    QString exportBaseName;

    int pageCount() const { return static_cast<int>(document_.pages.size()); }
    const ReportDocument& document() const { return document_; }
    const PreparedReport& report() const { return report_; }
    QPrintPreviewWidget* previewWidget() const { return preview_; }
    QMenu* exportMenu() const { return exportMenu_; }

    // Asks for a file and writes the report there in `format`, with the
    // progress window and its Cancel; failures are shown, a cancel is not.
    // Returns what happened (a cancelled dialog counts as success, a
    // cancelled write as a cancelled failure).
    FileResult exportReport(ReportExportFormat format);

    void printReport();
    void pageSetup();
    void showWholePage();
    void showPageWidth();
    void zoomIn();
    void zoomOut();
    void goToPage(int page);

private:
    void buildToolBar();
    void paintPages(QPrinter* printer);
    void previewChanged();

    PreparedReport report_;
    ReportDocument document_;
    TextLookup text_;
    QPrinter printer_;
    QPrintPreviewWidget* preview_ = nullptr;
    QSpinBox* pageBox_ = nullptr;
    QLabel* pageTotal_ = nullptr;
    QMenu* exportMenu_ = nullptr;
    // The progress of the preview's painting of every page, while it runs.
    WorkProgress painting_;
    bool ready_ = true;
};
