#include "GuiTestApp.h"

#include "ColumnIndex.h"
#include "Language.h"
#include "RunSettings.h"

#include <QProgressDialog>
#include <QPushButton>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QWidget>
#include <QTimer>

#include <utility>

namespace guitest {

QApplication& app()
{
    static int argc = 1;
    static char name[] = "gui_test";
    static char* argv[] = {name, nullptr};
    // Headless unless a platform is asked for (xvfb-run for a look at the windows).
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

bool freshProgram()
{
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
    ResetLanguageTableForTests();
    AppSettings() = RunSettings{};
}

void onNextModal(std::function<void(QWidget*)> action)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        }
    });
    timer->start();
}

bool waitUntil(const std::function<bool()>& condition, int limitMs)
{
    const QDeadlineTimer deadline(limitMs);
    // Wakes the wait below when no other event comes.
    QTimer wake;
    wake.start(5);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

::testing::AssertionResult typeIntoFileDialog(QFileDialog& dialog, const QString& name, int fileType)
{
    if (!waitUntil([&] { return dialog.isVisible() && dialog.isActiveWindow(); }))
        return ::testing::AssertionFailure() << "the file dialog did not become the active window";
    auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (!box || !types)
        return ::testing::AssertionFailure() << "no file-name box or type list in the file dialog";

    box->setFocus(Qt::MouseFocusReason);
    box->selectAll();
    for (const QChar c : name) {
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

    if (fileType > 0) {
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
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++opened;
            answer(*box);
        }
    });
    watch.start();
    action();
    return opened;
}

void pressKey(QWidget* widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

CancelProgressWindows::CancelProgressWindows() : delayMs_(std::exchange(AppSettings().progressWindowDelayMs, 0))
{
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
    return false;
}

} // namespace guitest
