#include "SmallDialogs.h"

#include "AppVersion.h"
#include "ClientName.h"
#include "Language.h"
#include "RunSettings.h"
#include "SettingsCommands.h"
#include "StartupSettings.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// "This folder does not exist:", "Scan results cannot be saved in this folder:",
// "This is a file and not a folder:"
constexpr int kTextFolderMissing = 1324;
constexpr int kTextFolderNotWritable = 1325;
constexpr int kTextNotAFolder = 1335;

// The hidden line under a dialog's field that says why its text was refused.
QLabel* NewProblemLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("lblProblem"));
    label->setWordWrap(true);
    QPalette warning = label->palette();
    warning.setColor(QPalette::WindowText, QColor(176, 0, 0));
    label->setPalette(warning);
    label->hide();
    return label;
}

// The layout gives a word-wrapped label no more height than the window has:
// a refusal that wraps would lose its last line. Grows the dialog to its
// text, or also shrinks it back when asked.
void FitHeightToText(QDialog& dialog, bool mayShrink)
{
    dialog.layout()->activate();
    const int needed = dialog.heightForWidth(dialog.width());
    if (needed > dialog.height() || (mayShrink && needed > 0))
        dialog.resize(dialog.width(), needed);
}

} // namespace

TfrmGetStuff::TfrmGetStuff(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGetStuff"));
    setWindowTitle(QStringLiteral("Client Details"));
    // No border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Label1 = new QLabel(QStringLiteral("Enter name / location"), this);
    Label1->setWordWrap(true);
    ebStuff = new QLineEdit(this);
    cbStuff = new QComboBox(this);
    cbStuff->setEditable(true);
    cbStuff->setVisible(false);
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Neither button is a default or cancel button: Enter in the box confirms,
    // Escape does nothing.
    btnOk->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    lblProblem = NewProblemLabel(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(ebStuff);
    layout->addWidget(cbStuff);
    layout->addWidget(lblProblem);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    setMinimumWidth(360);

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ebStuff, &QLineEdit::returnPressed, this, &QDialog::accept);
    connect(cbStuff->lineEdit(), &QLineEdit::returnPressed, this, &QDialog::accept);
    connect(ebStuff, &QLineEdit::textEdited, lblProblem, &QLabel::hide);
    connect(cbStuff, &QComboBox::editTextChanged, lblProblem, &QLabel::hide);
}

QString TfrmGetStuff::enteredText() const
{
    return cbStuff->isHidden() ? ebStuff->text() : cbStuff->currentText();
}

void TfrmGetStuff::accept()
{
    // A client folder that is there is taken whatever its name; the rule is for new ones.
    const QString name = enteredText();
    const QString refusal = checksClientName && !IsClientFolderName(WritableFolder(AppSettings()), name)
                                ? ClientNameRefusal(name)
                                : QString();
    if (refusal.isEmpty()) {
        QDialog::accept();
        return;
    }
    // The name stays for the user to mend.
    lblProblem->setText(refusal);
    lblProblem->show();
    fitHeight(false);
    if (cbStuff->isHidden())
        ebStuff->setFocus();
    else
        cbStuff->setFocus();
}

void TfrmGetStuff::fitHeight(bool mayShrink) { FitHeightToText(*this, mayShrink); }

void TfrmGetStuff::showEvent(QShowEvent* event)
{
    ebStuff->setVisible(cbStuff->isHidden());
    lblProblem->hide();
    if (LoadLanguageTable(AppSettings().languageFilePath)) {
        btnOk->setText(UiText(68));
        btnCancel->setText(UiText(84));
    }
    // Opened again, it sheds the room a refusal took.
    fitHeight(true);
    QDialog::showEvent(event);
    if (cbStuff->isHidden())
        ebStuff->setFocus();
    else
        cbStuff->setFocus();
}

void TfrmGetStuff::done(int result)
{
    QDialog::done(result);
    // Only the start-up client dialog shows the combo box.
    cbStuff->setVisible(false);
    ebStuff->setVisible(true);
}

void TfrmGetStuff::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

TfrmScanSaveLocation::TfrmScanSaveLocation(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmScanSaveLocation"));
    setWindowTitle(QStringLiteral("Alternative scan save location"));
    lblMessage = new QLabel(QStringLiteral("The USB key is write protected. Please unprotect before continuing, or "
                                           "select an alternative location to save scan results"),
                            this);
    lblMessage->setWordWrap(true);
    Label2 = new QLabel(QStringLiteral("Alternative save location"), this);
    AdvDirectoryEdit1 = new QLineEdit(this);
    AdvDirectoryEdit1->setObjectName(QStringLiteral("AdvDirectoryEdit1"));
    browseButton = new QPushButton(QStringLiteral("..."), this);
    browseButton->setObjectName(QStringLiteral("browseButton"));
    // Enter in the field confirms; only a click browses.
    browseButton->setAutoDefault(false);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(false);
    lblProblem = NewProblemLabel(this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(lblMessage, 0, 0, 1, 3);
    layout->addWidget(Label2, 1, 0, 1, 3);
    layout->addWidget(AdvDirectoryEdit1, 2, 0, 1, 2);
    layout->addWidget(browseButton, 2, 2);
    layout->addWidget(lblProblem, 3, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons, 4, 0, 1, 3);
    setMinimumWidth(420);

    connect(Button1, &QPushButton::clicked, this, &TfrmScanSaveLocation::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(AdvDirectoryEdit1, &QLineEdit::textEdited, lblProblem, &QLabel::hide);
    connect(browseButton, &QPushButton::clicked, this, [this] {
        const QString folder =
            QFileDialog::getExistingDirectory(this, QStringLiteral("Select Directory"), AdvDirectoryEdit1->text());
        if (folder.isEmpty())
            return;
        AdvDirectoryEdit1->setText(QDir::toNativeSeparators(folder));
        // A chosen folder that cannot take scans is refused as it is chosen, so
        // the user need not press OK to learn it.
        lblProblem->hide();
        checkFolder();
    });
}

bool TfrmScanSaveLocation::checkFolder()
{
    const QString folder = AdvDirectoryEdit1->text().trimmed();
    if (folder.isEmpty())
        return true;
    int reason = 0;
    switch (CheckSaveFolder(folder)) {
    case SaveFolderCheck::Usable:
        lblProblem->hide();
        return true;
    case SaveFolderCheck::Missing:
        reason = kTextFolderMissing;
        break;
    case SaveFolderCheck::NotAFolder:
        reason = kTextNotAFolder;
        break;
    case SaveFolderCheck::NotWritable:
        reason = kTextFolderNotWritable;
        break;
    }
    // The folder on a line of its own: a path is not broken among words.
    lblProblem->setText(UiText(reason) + QLatin1Char('\n') + QDir::toNativeSeparators(folder));
    lblProblem->show();
    fitHeight(false);
    return false;
}

void TfrmScanSaveLocation::fitHeight(bool mayShrink) { FitHeightToText(*this, mayShrink); }

void TfrmScanSaveLocation::accept()
{
    // The folder taken is the one checked.
    AdvDirectoryEdit1->setText(AdvDirectoryEdit1->text().trimmed());
    if (!checkFolder()) {
        AdvDirectoryEdit1->setFocus();
        return;
    }
    QDialog::accept();
}

void TfrmScanSaveLocation::showEvent(QShowEvent* event)
{
    // Fetched without loading the table first.
    const int column = AppSettings().languageColumn;
    setWindowTitle(LanguageText(column, 884));
    Label2->setText(LanguageText(column, 884));
    Button2->setText(LanguageText(column, 84));
    lblMessage->setText(LanguageText(column, openedForDefaultLocation ? 867 : 866));
    lblProblem->hide();
    // Opened again, it sheds the room a refusal took.
    fitHeight(true);
    AdvDirectoryEdit1->setFocus();
    QDialog::showEvent(event);
}

TfrmAboutBox::TfrmAboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* panel = new QWidget(this);
    panel->setMinimumSize(320, 160);
    auto* panelLayout = new QGridLayout(panel);
    Image_kesk = new QLabel(panel);
    Image_kesk->setAlignment(Qt::AlignCenter);
    Image_kesk->setText(QStringLiteral("Tarnwell Quillon"));
    Image_Morlo = new QLabel(panel);
    Image_Morlo->setAlignment(Qt::AlignCenter);
    Image_Morlo->setText(QStringLiteral("Varn Audit Key"));
    Label5 = new QLabel(QStringLiteral("Version 1.4"), panel);
    Label5->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    // The two pictures share one place; the partner's is in front.
    panelLayout->addWidget(Image_kesk, 0, 0);
    panelLayout->addWidget(Image_Morlo, 0, 0);
    panelLayout->addWidget(Label5, 0, 0, Qt::AlignRight | Qt::AlignBottom);
    Label3 = new QLabel(QStringLiteral("Quendrik Ltd"), this);
    Label4 = new QLabel(QStringLiteral("Version"), this);
    Button1 = new QPushButton(QStringLiteral("Close"), this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addWidget(Label3);
    layout->addWidget(Label4);
    layout->addWidget(Button1, 0, Qt::AlignRight);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

QString WithoutMnemonic(const QString& caption)
{
    QString out;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption.at(i + 1) == QLatin1Char('&'))
                out += caption.at(++i);
            continue;
        }
        out += caption.at(i);
    }
    return out;
}

void TfrmAboutBox::prepare()
{
    const RunSettings& settings = AppSettings();
    const AppVersion version = ProgramVersion();
    if (IsPartnerEdition(settings.executablePath)) {
        Image_kesk->hide();
        Image_Morlo->show();
    } else {
        Image_kesk->show();
        Image_Morlo->hide();
    }
    if (!LoadLanguageTable(settings.languageFilePath))
        return;
    const int column = settings.languageColumn;
    Label3->setText(LanguageText(column, 29));
    Label4->setText(LanguageText(column, 32) + QLatin1Char(' ') + version.majorMinor() + QLatin1Char('.')
                    + version.releaseBuild());
    Label5->setText(LanguageText(column, 32) + QLatin1Char(' ') + version.majorMinor());
    // Text 25 is also the menu item's caption: its mnemonic mark is no part of a title.
    setWindowTitle(WithoutMnemonic(LanguageText(column, 25)));
    Button1->setText(LanguageText(column, 69));
    if (!settings.aboutLogo.isEmpty()) {
        // Used as given: a relative path is taken in the current folder.
        QImageReader reader(settings.aboutLogo);
        const QImage image = reader.read();
        if (image.isNull())
            throw std::runtime_error("cannot load the About picture " + settings.aboutLogo.toStdString() + ": "
                                     + reader.errorString().toStdString());
        Image_kesk->setPixmap(QPixmap::fromImage(image));
    }
}
