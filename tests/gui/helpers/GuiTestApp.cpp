#include "GuiTestApp.h"

#include "ColumnIndex.h"
#include "Language.h"
#include "RunSettings.h"

#include <QProgressDialog>
#include <QPushButton>

#include <QDialogButtonBox>
#include <QKeyEvent>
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

void clickAcceptButton(QWidget& dialog)
{
    for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>())
        for (QAbstractButton* button : box->buttons())
            if (box->buttonRole(button) == QDialogButtonBox::AcceptRole) {
                button->click();
                return;
            }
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
