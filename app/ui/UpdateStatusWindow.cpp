#include "UpdateStatusWindow.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

TfrmUpdateStatus::TfrmUpdateStatus(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmUpdateStatus"));
    setWindowTitle(QStringLiteral("Transfer Status"));
    auto* layout = new QGridLayout(this);
    Label1 = new QLabel(QStringLiteral("File :"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setMinimumWidth(340);
    AdvProgress1 = new QProgressBar(this);
    AdvProgress1->setObjectName(QStringLiteral("AdvProgress1"));
    AdvProgress1->setRange(0, 100);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(Label2, 0, 1);
    layout->addWidget(AdvProgress1, 1, 0, 1, 2);
}

void TfrmUpdateStatus::showCentred(const QString& text)
{
    Label2->setText(text);
    AdvProgress1->setRange(0, 100);
    AdvProgress1->setValue(0);
    adjustSize();
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
}
