/*
 * Test helpers for Qt GUI tests. They keep a single QApplication and reset the settings and
 * language table between tests. Modal windows are answered by a 10 ms timer that polls the active
 * modal widget; it fires inside the nested event loop that the opening call blocks in. waitUntil
 * turns the event loop until a condition holds, its deadline passes or a new fatal failure is
 * recorded. answerNextFileDialog joins onNextModal, answerMessageBoxes and typeIntoFileDialog.
 * CancelProgressWindows sets the progress window delay to zero while it lives and clicks Cancel on
 * each progress dialog shown.
 */
#include "GuiTestApp.h"

#include "ColumnIndex.h"
#include "Language.h"
#include "MainWindow.h"
#include "RunSettings.h"

#include <QProgressDialog>
#include <QPushButton>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <QTimer>

#include <utility>

namespace guitest {

QApplication& app()
{
    // These are static because QApplication keeps referring to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "gui_test";
    static char* argv[] = {name, nullptr};
    // Headless unless a platform is asked for (xvfb-run for a look at the windows).
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Made on the first call only and never deleted, after the platform variable is set, since the
    // platform is chosen when QApplication is constructed.
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

bool freshProgram()
{
    // Settings are reset before the table loads. The column table is built whatever the load
    // result, so a failed load still leaves the column lookups in place.
    AppSettings() = RunSettings{};
    ResetLanguageTableForTests();
    const bool loaded = LoadLanguageTable(QStringLiteral(QUILLON_SOURCE_DIR "/resources/Language.csv"));
    // Building it again would add its lines a second time.
    if (ColumnIndex(QStringLiteral("idxIP")) < 0)
        BuildColumnIndexTable();
    return loaded;
}

void forgetProgram()
{
    // Only the language table and settings are reset; the column table stays built for the rest of
    // the program.
    ResetLanguageTableForTests();
    AppSettings() = RunSettings{};
}

namespace {

// Closes a modal window as its Cancel would, or, where the window refuses
// that (a box without a Cancel button), as its own code closes it.
void closeModal(QWidget* modal)
{
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (!dialog) {
        modal->close();
        return;
    }
    // reject() may be overridden and keep the window open; QDialog::done is then called directly,
    // bypassing any override of done.
    dialog->reject();
    if (dialog->isVisible())
        dialog->QDialog::done(QDialog::Rejected);
}

} // namespace

::testing::AssertionResult onNextModal(const std::function<void()>& open, const std::function<void(QWidget*)>& answer,
                                       const QMetaObject* kind)
{
    bool opened = false;
    bool leftOpen = false;
    QString title;
    QTimer watch;
    watch.setInterval(10);
    // open() blocks in the modal window's own event loop, so this timer is what runs while the
    // window is up.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // A QPointer turns null if the answer deletes the window, so the visibility check below
        // cannot touch a freed widget.
        QPointer<QWidget> modal = QApplication::activeModalWidget();
        // A modal window of another class is skipped, and the timer keeps polling until one of
        // `kind` shows.
        if (!modal || (kind && !kind->cast(modal)))
            return;
        opened = true;
        // Stopped before the answer runs, so a nested event loop inside the answer cannot re-enter
        // this handler.
        watch.stop();
        answer(modal);
        if (modal && modal->isVisible()) {
            leftOpen = true;
            title = modal->windowTitle();
            closeModal(modal);
        }
    });
    watch.start();
    open();
    if (!opened)
        return ::testing::AssertionFailure() << "no modal " << (kind ? kind->className() : "window") << " opened";
    if (leftOpen)
        return ::testing::AssertionFailure() << "the answer left the modal window \"" << title.toStdString()
                                             << "\" open; it was cancelled";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult waitUntil(const std::string& what, const std::function<bool()>& condition, int limitMs)
{
    const QDeadlineTimer deadline(limitMs);
    // Only a fatal failure recorded during this wait ends it early. One already present when the
    // wait began is ignored.
    const bool failedBefore = ::testing::Test::HasFatalFailure();
    // Wakes the wait below when no other event comes.
    QTimer wake;
    // Without this timer, processEvents(WaitForMoreEvents) could sleep with no event to wake it.
    // It returns at least every 5 ms, so the condition and deadline are checked again.
    wake.start(5);
    while (!condition()) {
        if (!failedBefore && ::testing::Test::HasFatalFailure())
            return ::testing::AssertionFailure() << "gave up waiting for " << what << ": a fatal failure came first";
        if (deadline.hasExpired()) {
            // One last check, so a condition that came true in the final processEvents is not
            // reported as a timeout.
            if (condition())
                break;
            return ::testing::AssertionFailure() << "waited " << limitMs << " ms for " << what << " in vain";
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult waitForScan(const TfrmMain& window, int limitMs)
{
    return waitUntil("the scan to end", [&] { return !window.scanRunning(); }, limitMs);
}

::testing::AssertionResult typeIntoFileDialog(QFileDialog& dialog, const QString& name, int fileType)
{
    if (const auto shown = waitUntil("the file dialog to become the active window",
                                     [&] { return dialog.isVisible() && dialog.isActiveWindow(); }, 10000);
        !shown)
        return shown;
    // These object names belong to Qt's own widget-based dialog; a native dialog has no such
    // children and fails here.
    auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (!box || !types)
        return ::testing::AssertionFailure() << "no file-name box or type list in the file dialog";

    // The type first: choosing one rewrites the extension of a name already typed.
    if (fileType > 0) {
        // fileType counts from 1, so fileType 2 selects index 1; 0 skips this block.
        const int index = fileType - 1;
        if (index >= types->count())
            return ::testing::AssertionFailure() << "the type list has no type " << fileType;
        // A click on the list takes the focus from the file-name box, then
        // picks the entry; the dialog follows the list's activation.
        types->setFocus(Qt::MouseFocusReason);
        types->setCurrentIndex(index);
        emit types->activated(index);
        emit types->textActivated(types->itemText(index));
        if (dialog.selectedNameFilter() != types->itemText(index))
            return ::testing::AssertionFailure() << "the dialog did not take type " << fileType;
    }

    box->setFocus(Qt::MouseFocusReason);
    box->selectAll();
    for (const QChar c : name) {
        // For ASCII the uppercase code point equals the Qt key code, e.g. 'a' gives 0x41,
        // Qt::Key_A. Other characters are sent as Key_unknown with the character as the event
        // text.
        const int key = c.unicode() < 0x80 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &release);
    }
    // The completer's list of matching files closes when the user clicks elsewhere.
    if (box->completer() && box->completer()->popup())
        box->completer()->popup()->hide();
    if (box->text() != name)
        return ::testing::AssertionFailure() << "the file-name box holds \"" << box->text().toStdString()
                                             << "\", not the typed \"" << name.toStdString() << "\"";

    // The first AcceptRole button found in any button box is clicked. Any questions the click
    // opens block inside click() until the caller's answerMessageBoxes handles them.
    for (QDialogButtonBox* buttons : dialog.findChildren<QDialogButtonBox*>())
        for (QAbstractButton* button : buttons->buttons())
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
                if (!button->isEnabled())
                    return ::testing::AssertionFailure() << "the dialog's " << button->text().toStdString()
                                                         << " button is not enabled";
                button->click();
                return ::testing::AssertionSuccess();
            }
    return ::testing::AssertionFailure() << "no Save or Open button in the file dialog";
}

int answerMessageBoxes(const std::function<void()>& action, const std::function<void(QMessageBox&)>& answer)
{
    int opened = 0;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Other modal windows are ignored. The timer is never stopped, so every box shown during
        // `action` is counted.
        QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        ++opened;
        // With no answer, each box is left open and closed below as a failure.
        if (answer)
            answer(*box);
        if (box && box->isVisible()) {
            // A non-fatal failure, so `action` goes on once the box is closed.
            ADD_FAILURE() << "the message box \"" << box->text().toStdString() << "\" was left open";
            closeModal(box);
        }
    });
    watch.start();
    action();
    return opened;
}

FileDialogAnswer answerNextFileDialog(const std::function<void()>& open, const QString& name, int fileType,
                                      const std::function<void(QMessageBox&)>& answer)
{
    FileDialogAnswer result;
    const auto opened = onNextModal(open, [&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) {
            result.typed = ::testing::AssertionFailure() << "the modal window that opened is no file dialog";
            return;
        }
        // onNextModal's timer is already stopped, so only the message box watcher polls while the
        // accept button runs.
        result.questions =
            answerMessageBoxes([&] { result.typed = typeIntoFileDialog(*dialog, name, fileType); }, answer);
        result.accepted = !dialog->isVisible() && dialog->result() == QDialog::Accepted;
        // A dialog the press left open is rejected here, so onNextModal does not also report it as
        // left open.
        if (dialog->isVisible())
            dialog->reject();
    });
    // onNextModal's failure replaces a successful typing result; a typing failure already recorded
    // is kept.
    if (!opened && result.typed)
        result.typed = opened;
    return result;
}

void pressKey(QWidget* widget, int key)
{
    // No event text is set, so this suits navigation and control keys rather than typing.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// The current delay is kept for the destructor and set to 0, so progress windows show at once.
CancelProgressWindows::CancelProgressWindows() : delayMs_(std::exchange(AppSettings().progressWindowDelayMs, 0))
{
    // An application-wide filter sees the Show event of every widget, including progress dialogs
    // made inside the work.
    app().installEventFilter(this);
}

CancelProgressWindows::~CancelProgressWindows()
{
    app().removeEventFilter(this);
    AppSettings().progressWindowDelayMs = delayMs_;
}

bool CancelProgressWindows::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show)
        if (auto* progress = qobject_cast<QProgressDialog*>(watched))
            if (auto* cancel = progress->findChild<QPushButton*>()) {
                // Pressed once the work next lets the window handle its events.
                QMetaObject::invokeMethod(cancel, &QPushButton::click, Qt::QueuedConnection);
                ++cancelled;
            }
    // Returning false lets each Show event reach its widget as usual.
    return false;
}

} // namespace guitest
