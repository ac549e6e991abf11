/*
 * TfrmRange is a modal dialog that edits a RangeList held by reference. The From and To fields add
 * a range; Delete, Clear, Save and Load act on the whole list. After each change, refresh rebuilds
 * the list widget from ranges_.lines() and enableListButtons sets Save, Clear and Delete from
 * canSaveClearOrDelete. File choices and notices go through TWindowServices. Captions start in
 * English and are replaced from the language table each time the dialog is shown, if that table
 * loads.
 */
#include "RangeDialog.h"

#include "Language.h"
#include "MessageForm.h"
#include "RangeList.h"
#include "RunSettings.h"
#include "SaveFileTypes.h"
#include "FileDialogs.h"
#include "WindowServices.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmRange::TfrmRange(RangeList& ranges, TWindowServices& services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , ranges_(ranges)
    , services_(services)
{
    setObjectName(QStringLiteral("frmRange"));
    setWindowTitle(QStringLiteral("Select IP Address Range"));
    setModal(true);

    GroupBox2 = new QGroupBox(QStringLiteral("IP Address Range"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    Label2 = new QLabel(QStringLiteral("From"), GroupBox2);
    Label2->setObjectName(QStringLiteral("Label2"));
    ebFrom = new QLineEdit(GroupBox2);
    ebFrom->setObjectName(QStringLiteral("ebFrom"));
    Label1 = new QLabel(QStringLiteral("To"), GroupBox2);
    Label1->setObjectName(QStringLiteral("Label1"));
    ebTo = new QLineEdit(GroupBox2);
    ebTo->setObjectName(QStringLiteral("ebTo"));
    btnAdd = new QPushButton(QStringLiteral("&Add"), GroupBox2);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    lbDisplay = new QListWidget(GroupBox2);
    lbDisplay->setObjectName(QStringLiteral("lbDisplay"));
    btnDelete = new QPushButton(QStringLiteral("&Delete"), GroupBox2);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));

    auto* entry = new QGridLayout(GroupBox2);
    entry->addWidget(Label2, 0, 0);
    entry->addWidget(ebFrom, 0, 1);
    entry->addWidget(Label1, 0, 2);
    entry->addWidget(ebTo, 0, 3);
    entry->addWidget(btnAdd, 0, 4);
    // The list spans columns 0 to 3 of the second row, with Delete beside it in column 4, aligned
    // to the top.
    entry->addWidget(lbDisplay, 1, 0, 1, 4);
    entry->addWidget(btnDelete, 1, 4, Qt::AlignTop);

    btnLoad = new QPushButton(QStringLiteral("&Load"), this);
    btnLoad->setObjectName(QStringLiteral("btnLoad"));
    btnSave = new QPushButton(QStringLiteral("S&ave"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnClear = new QPushButton(QStringLiteral("&Clear"), this);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnLoad, btnSave, btnClear})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox2);
    layout->addLayout(buttons);

    connect(btnAdd, &QPushButton::clicked, this, &TfrmRange::btnAddClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmRange::btnDeleteClick);
    connect(btnClear, &QPushButton::clicked, this, &TfrmRange::btnClearClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmRange::btnSaveClick);
    connect(btnLoad, &QPushButton::clicked, this, &TfrmRange::btnLoadClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmRange::btnCloseClick);

    // These buttons start disabled; showEvent sets their real state from the list once the dialog
    // appears.
    for (QPushButton* b : {btnSave, btnClear, btnDelete})
        b->setEnabled(false);
}

void TfrmRange::refresh()
{
    lbDisplay->clear();
    lbDisplay->addItems(ranges_.lines());
}

void TfrmRange::enableListButtons()
{
    const bool any = ranges_.canSaveClearOrDelete();
    for (QPushButton* b : {btnSave, btnClear, btnDelete})
        b->setEnabled(any);
}

void TfrmRange::showEvent(QShowEvent* event)
{
    refresh();
    enableListButtons();
    const RunSettings& s = AppSettings();
    // Captions are replaced only if the language table loads; otherwise the English captions set
    // in the constructor remain.
    if (LoadLanguageTable(s.languageFilePath)) {
        const auto t = &UiText;
        GroupBox2->setTitle(t(737));
        setWindowTitle(t(841));
        btnLoad->setText(t(840));
        btnSave->setText(t(637));
        btnClear->setText(t(752));
        btnClose->setText(t(69));
        Label1->setText(t(103));
        Label2->setText(t(521));
        btnAdd->setText(t(839));
        btnDelete->setText(t(648));
    }
    // A range is typed From first.
    ebFrom->setFocus();
    QDialog::showEvent(event);
}

void TfrmRange::reject()
{
    // No close box and no Cancel: however the dialog goes away, it counts as OK.
    accept();
}

void TfrmRange::showNotice(const QString& text)
{
    services_.notice(text);
}

void TfrmRange::btnAddClick()
{
    // A result of 0 means the range was added. Any other value is the text number of the refusal,
    // shown as a notice. The fields keep what was typed so it can be corrected.
    const int refusal = ranges_.add(ebFrom->text(), ebTo->text());
    if (refusal != 0) {
        showNotice(UiText(refusal));
        return;
    }
    refresh();
    ebFrom->clear();
    ebTo->clear();
    ebFrom->setFocus();  // ready for the next range
    enableListButtons();
}

void TfrmRange::btnDeleteClick()
{
    // currentRow is -1 when no item is current. Then nothing is removed, but the button states are
    // still re-evaluated.
    const int row = lbDisplay->currentRow();
    if (row >= 0) {
        ranges_.removeAt(row);
        refresh();
    }
    enableListButtons();
}

void TfrmRange::btnClearClick()
{
    ranges_.clear();
    refresh();
    enableListButtons();
}

namespace {

FileDialogRequest RangeFileRequest(FileDialogRequest::Kind kind)
{
    FileDialogRequest request;
    request.kind = kind;
    // Save and Load share the range file filter; each caller then fills in its own dialog name and
    // folder.
    request.filters = FilterNames(kRangeFileFilter);
    return request;
}

} // namespace

void TfrmRange::btnSaveClick()
{
    const RunSettings& s = AppSettings();
    FileDialogRequest request = RangeFileRequest(FileDialogRequest::Kind::Save);
    request.dialog = QStringLiteral("rangeSave");
    request.title = LanguageText(s.languageColumn, 838);
    // Saving starts in the client folder, or in the current directory when that setting is empty,
    // and suggests kRangeFileName.
    request.folder = s.clientFolder.isEmpty() ? QDir::currentPath() : s.clientFolder;
    request.fileName = kRangeFileName;
    const FileDialogChoice choice = ask(request);
    if (choice.cancelled())
        return;
    if (const FileResult result = ranges_.save(choice.path); !result.ok)
        showNotice(result.error);
}

void TfrmRange::btnLoadClick()
{
    FileDialogRequest request = RangeFileRequest(FileDialogRequest::Kind::Open);
    request.dialog = QStringLiteral("rangeLoad");
    // Loading starts in the current directory and accepts only an existing file.
    request.folder = QDir::currentPath();
    request.mustExist = true;
    const FileDialogChoice choice = ask(request);
    if (choice.cancelled())
        return;
    // On a failed load only the error is shown; the list widget and buttons are not refreshed.
    if (const FileResult result = ranges_.load(choice.path); !result.ok) {
        showNotice(result.error);
        return;
    }
    refresh();
    enableListButtons();
}

FileDialogChoice TfrmRange::ask(const FileDialogRequest& request)
{
    // Both file dialogs go through the window services, with this dialog as their parent.
    return services_.fileDialog(request, this);
}

void TfrmRange::btnCloseClick()
{
    accept();
}
