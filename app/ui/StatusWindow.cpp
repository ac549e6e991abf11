#include "StatusWindow.h"

#include "Language.h"
#include "RunSettings.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

TfrmStatus::TfrmStatus(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmStatus"));
    setWindowTitle(QStringLiteral("Status"));
    auto* layout = new QVBoxLayout(this);
    lblIPAddress = new QLabel(this);
    lblIPAddress->setObjectName(QStringLiteral("lblIPAddress"));
    lblIPAddress->setMinimumWidth(320);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    Button1 = new QPushButton(QStringLiteral("Stop"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    layout->addWidget(lblIPAddress);
    layout->addWidget(ProgressBar);
    layout->addWidget(Button1, 0, Qt::AlignHCenter);
    connect(Button1, &QPushButton::clicked, this, &TfrmStatus::Button1Click);
}

// A window on top stays above every window without that state, also above a
// modal box opened later: the box would open under this window with its text
// and buttons hidden. Qt tells each window when a modal one starts and stops
// blocking it, which covers every box and dialog of the program in one place.
bool TfrmStatus::event(QEvent* event)
{
    if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked) {
        Qt::WindowFlags flags = windowFlags();
        flags.setFlag(Qt::WindowStaysOnTopHint, event->type() == QEvent::WindowUnblocked);
        // setWindowFlags would hide the window; its native window takes the change as it is.
        overrideWindowFlags(flags);
        if (QWindow* window = windowHandle())
            window->setFlags(flags);
    }
    return QWidget::event(event);
}

void TfrmStatus::showEvent(QShowEvent* event)
{
    const RunSettings& s = AppSettings();
    if (LoadLanguageTable(s.languageFilePath)) {
        Button1->setText(UiText(842));
        setWindowTitle(UiText(4));
    }
    QWidget::showEvent(event);
}

void TfrmStatus::showCentred()
{
    adjustSize();
    if (const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
}

void TfrmStatus::Button1Click()
{
    if (onStop)
        onStop();
    closeByProgram();
}

void TfrmStatus::closeByProgram()
{
    closingByProgram_ = true;
    close();
    closingByProgram_ = false;
}

void TfrmStatus::closeEvent(QCloseEvent* event)
{
    if (!closingByProgram_) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
