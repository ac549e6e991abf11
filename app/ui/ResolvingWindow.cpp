/*
 * Shows the host-name lookup window and hands the work to callbacks. Showing the window starts a
 * single-shot 100 ms timer. Its handler runs onTimer, or simply accepts when none is set. Stop and
 * Escape run onStop and then accept.
 */
#include "ResolvingWindow.h"

#include "Language.h"
#include "RunSettings.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TfrmResolving::TfrmResolving(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmResolving"));
    setWindowTitle(AppSettings().applicationTitle);
    Label1 = new QLabel(QStringLiteral("Resolving host names. Please wait"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setMinimumWidth(300);
    Button1 = new QPushButton(QStringLiteral("Stop"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Button1, 0, Qt::AlignHCenter);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Single-shot so the lookup runs once each time the window is shown; showEvent restarts the
    // timer on every opening.
    Timer1->setSingleShot(true);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TfrmResolving::Timer1Timer);
    connect(Button1, &QPushButton::clicked, this, &TfrmResolving::Button1Click);
}

void TfrmResolving::showEvent(QShowEvent* event)
{
    const RunSettings& s = AppSettings();
    setWindowTitle(s.applicationTitle);
    // When the language table cannot be loaded, the constructor's English texts stay.
    if (LoadLanguageTable(s.languageFilePath)) {
        Label1->setText(LanguageText(s.languageColumn, 886));
        Button1->setText(LanguageText(s.languageColumn, 842));
    }
    Timer1->start();
    QDialog::showEvent(event);
}

void TfrmResolving::Timer1Timer()
{
    Timer1->stop();
    if (onTimer)
        onTimer();
    else
        accept();
}

void TfrmResolving::Button1Click()
{
    if (onStop)
        onStop();
    // The window accepts rather than rejects, so closing by Stop, and by Escape through reject,
    // gives the caller an accepted result.
    accept();
}

void TfrmResolving::reject()
{
    // Escape stops like the button; the window has no close box.
    Button1Click();
}
