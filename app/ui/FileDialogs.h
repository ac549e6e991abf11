#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class QFileDialog;
class QWidget;

// One opening of a file dialog: everything the command sets before it opens it.
struct FileDialogRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    QString dialog;        // which dialog: "ODLoadFile", "ScanSaveDialog", "odSaveFile", "rangeSave", ...
    QString folder;        // initial folder; empty: the folder the dialog was last left in
    QString fileName;      // proposed name, may be a mask such as "Acme*.csv"
    QString title;
    QStringList filters;   // "Printer Information (*.csv)", ... (file type 1 first)
    // Picking another file type replaces the extension of the name typed so far.
    bool swapExtensionOnTypeChange = false;
    // An open dialog takes only an existing file (otherwise a typed name is taken
    // as it stands and the loader reports what it cannot read).
    bool mustExist = false;
    // An open dialog in which several (existing) files may be chosen.
    bool multipleFiles = false;
    // The files a save to the chosen path writes, which the save dialog asks
    // about before it replaces them; empty: the chosen path alone.
    std::function<QStringList(const QString& path)> filesWritten;
};

// The user's answer: the chosen path (empty when cancelled) and the file type
// chosen, counted from 1.
struct FileDialogChoice {
    QString path;
    int fileType = 1;
    QStringList paths;  // every chosen file, in the dialog's order (path is the first)
    bool cancelled() const { return path.isEmpty(); }
};

// The one way to the file dialogs. A save dialog asks, in the program's
// language, before it replaces a file; an open takes a typed name. Each dialog
// keeps the folder it was last left in.
class FileDialogs {
public:
    // Shows the dialog the request describes, modally, and returns the answer.
    FileDialogChoice ask(const FileDialogRequest& request, QWidget* parent);
    // The same, with `show` opening the dialog (the window's services).
    FileDialogChoice ask(const FileDialogRequest& request,
                         const std::function<FileDialogChoice(const FileDialogRequest&)>& show);

    // The folder a dialog opens in when its request names none.
    void setFolder(const QString& dialog, const QString& folder);
    QString folder(const QString& dialog) const;

    // Tests answer here in place of a shown dialog; they get the request as the
    // dialog would have been opened (its folder filled in).
    std::function<FileDialogChoice(const FileDialogRequest&)> answer;

private:
    QHash<QString, QString> folders_;
};

// The dialog as the request describes it (Qt's own dialog, so that it behaves
// the same everywhere and its file-type change can be followed). Not yet shown.
QFileDialog* CreateFileDialog(const FileDialogRequest& request, QWidget* parent);

// Shows the dialog the request describes modally and returns the answer; the
// request is taken as it stands (its folder included).
FileDialogChoice ExecFileDialog(const FileDialogRequest& request, QWidget* parent);
