/*
 * Lays out the Walk Device MIB dialog and drives one TMibWalkJob from it. Start clears the memo,
 * disables every button but Stop and sets a busy cursor. It then hands the job the trimmed address
 * and two callbacks: one appends each batch of lines to the memo, the other ends the walk through
 * walkFinished. The invoker given to the job in the constructor queues the job's calls onto this
 * window's thread. Save writes the memo's lines as UTF-8 through a replaceable file dialog and
 * error box.
 */
#include "WalkMibWindow.h"

#include "Language.h"
#include "RunSettings.h"
#include "TextFiles.h"

#include <QApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmWalkMib::TfrmWalkMib(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint)
    , job_([this](std::function<void()> call) { QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection); })
{
    setObjectName(QStringLiteral("frmWalkMib"));
    setWindowTitle(QStringLiteral("Walk Device MIB"));
    Label1 = new QLabel(QStringLiteral("Enter IP Address of device to walk"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(160);
    btnStart = new QPushButton(QStringLiteral("Start"), this);
    btnStart->setObjectName(QStringLiteral("btnStart"));
    btnStop = new QPushButton(QStringLiteral("Stop"), this);
    btnStop->setObjectName(QStringLiteral("btnStop"));
    btnStop->setEnabled(false);
    btnSave = new QPushButton(QStringLiteral("Save As..."), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setEnabled(false);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // With no button auto-default, Return in the address box presses neither Start nor Close.
    for (QPushButton* b : {btnStart, btnStop, btnSave, btnClose})
        b->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(Edit1, 1);
    top->addWidget(btnStart);
    top->addWidget(btnStop);
    top->addWidget(btnSave);
    top->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Memo1, 1);
    resize(760, 520);

    connect(btnStart, &QPushButton::clicked, this, &TfrmWalkMib::btnStartClick);
    connect(btnStop, &QPushButton::clicked, this, &TfrmWalkMib::btnStopClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmWalkMib::btnSaveClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

TfrmWalkMib::~TfrmWalkMib()
{
    // The worker is asked to stop and is waited for before the widgets it reports to are
    // destroyed. A busy cursor left by a walk still under way is restored here.
    job_.Stop();
    job_.Wait();
    if (busyCursor_)
        QApplication::restoreOverrideCursor();
}

void TfrmWalkMib::showEvent(QShowEvent* event)
{
    Memo1->clear();
    // The texts are replaced only when the language table loads; otherwise the English texts set
    // in the constructor stay.
    if (LoadLanguageTable(AppSettings().languageFilePath)) {
        setWindowTitle(UiText(888));
        Label1->setText(UiText(889));
        btnClose->setText(UiText(69));
        btnSave->setText(UiText(638));
        btnStop->setText(UiText(842));
        btnStart->setText(UiText(909));
    }
    QDialog::showEvent(event);
}

void TfrmWalkMib::reject()
{
    // Escape and the window manager close like Close, except while a walk runs.
    if (!walking())
        QDialog::reject();
}

bool TfrmWalkMib::walking() const
{
    // btnStop stays enabled from Start until walkFinished runs. A finish call still queued
    // therefore counts as walking even after the job has stopped running.
    return job_.Running() || btnStop->isEnabled();
}

QStringList TfrmWalkMib::lines() const
{
    const QString all = Memo1->toPlainText();
    // An empty memo gives no lines rather than one empty line, which is what splitting an empty
    // string would give.
    return all.isEmpty() ? QStringList() : all.split(QLatin1Char('\n'));
}

void TfrmWalkMib::btnStartClick()
{
    Memo1->clear();
    btnStart->setEnabled(false);
    btnSave->setEnabled(false);
    btnClose->setEnabled(false);
    btnStop->setEnabled(true);
    // busyCursor_ records that an override cursor is on the stack, so walkFinished and the
    // destructor each restore it only while it is set.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    busyCursor_ = true;
    const bool started = job_.Start(Edit1->text().trimmed(),
                                    {[this](const QStringList& more) {
                                         for (const QString& line : more)
                                             Memo1->appendPlainText(line);
                                     },
                                     [this] { walkFinished(); }});
    // A job that does not start is finished here at once, which restores the cursor and the
    // buttons.
    if (!started)
        walkFinished();
}

void TfrmWalkMib::btnStopClick()
{
    job_.Stop();
}

void TfrmWalkMib::walkFinished()
{
    if (busyCursor_)
        QApplication::restoreOverrideCursor();
    busyCursor_ = false;
    btnStart->setEnabled(true);
    btnStop->setEnabled(false);
    // Save is offered only when the walk put some text in the memo.
    btnSave->setEnabled(!Memo1->toPlainText().isEmpty());
    btnClose->setEnabled(true);
}

void TfrmWalkMib::btnSaveClick()
{
    const RunSettings& s = AppSettings();
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.dialog = QStringLiteral("ODSaveFile");
    request.folder = s.clientFolder;
    // The suggested file name is built from the address as typed and the current time.
    request.fileName = MibWalkFileName(Edit1->text(), QDateTime::currentDateTime());
    request.title = UiText(872);
    request.filters = {QStringLiteral("Text file (*.txt)")};
    const FileDialogChoice choice = fileDialog ? fileDialog(request) : ExecFileDialog(request, this);
    if (choice.cancelled())
        return;
    // The lines are joined with '\n' and one more newline is appended, so the saved file always
    // ends in a line break.
    const QByteArray bytes = (lines().join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    // A failed write is shown through errorBox when it is set, otherwise in a critical box titled
    // with the application title; a successful save shows nothing.
    if (const FileResult result = WriteFileAtomically(choice.path, bytes); !result.ok) {
        if (errorBox)
            errorBox(result.error);
        else
            QMessageBox::critical(this, AppSettings().applicationTitle, result.error);
    }
}
