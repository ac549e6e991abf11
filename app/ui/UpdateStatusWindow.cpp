/*
 * Builds the transfer window as an application-modal dialog with a title bar but no border
 * buttons, a file label and a progress bar laid out in a grid. showCentred resets the bar to 0 of
 * 100, sizes the window to its contents and centres it on its parent's screen, or its own.
 * clFtpProgress then rescales the bar to each report's total.
 */
#include "UpdateStatusWindow.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

#include <limits>

TfrmUpdateStatus::TfrmUpdateStatus(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmUpdateStatus"));
    setWindowTitle(QStringLiteral("Transfer Status"));
    // Input to the other windows waits until the transfer has ended.
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QGridLayout(this);
    Label1 = new QLabel(QStringLiteral("File :"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setMinimumWidth(360);
    AdvProgress1 = new QProgressBar(this);
    AdvProgress1->setObjectName(QStringLiteral("AdvProgress1"));
    AdvProgress1->setRange(0, 100);
    AdvProgress1->setValue(0);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(Label2, 0, 1);
    layout->addWidget(AdvProgress1, 1, 0, 1, 2);
}

void TfrmUpdateStatus::showCentred(const QString& text)
{
    Label2->setText(text);
    AdvProgress1->setRange(0, 100);
    AdvProgress1->setValue(0);
    showCentred();
}

void TfrmUpdateStatus::showCentred()
{
    // The window is sized to its contents first, so rect() is its final size when the centre is
    // taken.
    adjustSize();
    if (const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
}

void TfrmUpdateStatus::clFtpProgress(qint64 done, qint64 total)
{
    // The bar counts in ints: large files are shown in KiB steps.
    const int shift = total > std::numeric_limits<int>::max() ? 10 : 0;
    // Example: a 3 GiB total (3221225472) is above the int maximum, so both values are shifted
    // right by 10, giving a maximum of 3145728. The bytes done are clamped to 0..total first, so a
    // report past the total fills the bar without going beyond it.
    AdvProgress1->setMaximum(int(total >> shift));
    AdvProgress1->setValue(int(qBound<qint64>(0, done, total) >> shift));
}
