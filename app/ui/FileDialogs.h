#pragma once

#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

// One opening of the main window's shared file dialogs: everything the
// command sets before it opens the dialog.
struct FileDialogRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    QString dialog;        // "ODLoadFile", "ScanSaveDialog" or "odSaveFile"
    QString folder;        // initial folder; empty: the working folder
    QString fileName;      // proposed name, may be a mask such as "Acme*.csv"
    QString title;
    QStringList filters;   // "Printer Information (*.csv)", ... (file type 1 first)
    // Picking another file type replaces the extension of the name typed so far.
    bool swapExtensionOnTypeChange = false;
    // An open dialog in which several files may be chosen.
    bool multipleFiles = false;
};

// The user's answer: the chosen path (empty when cancelled) and the file type
// chosen, counted from 1.
struct FileDialogChoice {
    QString path;
    int fileType = 1;
    QStringList paths;  // every chosen file, in the dialog's order (path is the first)
    bool cancelled() const { return path.isEmpty(); }
};

// The dialog as the request describes it (Qt's own dialog, so that it behaves
// the same everywhere and its file-type change can be followed). Not yet shown.
QFileDialog* CreateFileDialog(const FileDialogRequest& request, QWidget* parent);

// Shows the dialog modally and returns the answer.
FileDialogChoice ExecFileDialog(const FileDialogRequest& request, QWidget* parent);
