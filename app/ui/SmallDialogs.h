#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// One-line text entry shared by the client, time-out and community commands.
class TfrmGetStuff : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGetStuff(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* ebStuff;
    QComboBox* cbStuff;  // the client list, shown only by the start-up client dialog
    QPushButton* btnOk;
    QPushButton* btnCancel;
    // Why the typed client name is refused; hidden while there is no refusal.
    QLabel* lblProblem;
    // Set by the two client dialogs while they show it: OK (also Enter) then
    // confirms only a client folder that is there or a new name that can name
    // the client's folder and files; any other stays, with the reason shown.
    bool checksClientName = false;

    // The text the dialog asks for: the list's when it is shown, else the box's.
    QString enteredText() const;
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Gives the window the height its texts need at its width; only more unless `mayShrink`.
    void fitHeight(bool mayShrink);
};

// Alternative folder for the automatic saves of scans.
class TfrmScanSaveLocation : public QDialog {
    Q_OBJECT
public:
    explicit TfrmScanSaveLocation(QWidget* parent = nullptr);

    QLabel* lblMessage;
    QLabel* Label2;
    QLineEdit* AdvDirectoryEdit1;
    QPushButton* browseButton;
    QPushButton* Button1;
    QPushButton* Button2;
    // Why the folder in the field cannot take the saves; hidden while it can.
    QLabel* lblProblem;
    // Set by Change Default Save Location: the message is then text 867.
    bool openedForDefaultLocation = false;

    // OK (also Enter) confirms a folder that can take the saves, or an empty
    // field (nothing changes); any other folder stays, with the reason shown.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Shows why the field's folder cannot take the saves; false then.
    bool checkFolder();
    // Gives the window the height its texts need at its width; only more
    // unless `mayShrink`.
    void fitHeight(bool mayShrink);
};

class TfrmAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAboutBox(QWidget* parent = nullptr);

    QLabel* Image_kesk;
    QLabel* Image_Morlo;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QPushButton* Button1;

    // Fills the texts and pictures; throws std::runtime_error when AboutLogo cannot be read.
    void prepare();
};

// A menu caption as plain text: single "&" marks dropped, "&&" read as "&".
QString WithoutMnemonic(const QString& caption);
