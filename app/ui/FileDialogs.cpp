#include "FileDialogs.h"

#include "ReplaceQuestion.h"
#include "SaveFileTypes.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QSplitter>
#include <QTreeView>

namespace {

QString suffixOf(const QString& filter)
{
    return FilterExtension(filter).mid(1);
}

// The file a save dialog's answer writes. Qt adds the type's extension only to
// a name without a dot, so "client." is completed here, and the question
// before a file is replaced names the same file that is then written.
QString chosenSavePath(const QFileDialog& dialog)
{
    return SavePathOfType(dialog.selectedFiles().value(0), dialog.selectedNameFilter());
}

// Qt's own question before a file is replaced names the chosen file alone and
// speaks Qt's language rather than the program's; this dialog asks with the
// program's texts about every file the save writes, and stays open when the
// answer is Cancel.
class SaveFileDialog : public QFileDialog {
public:
    SaveFileDialog(QWidget* parent, const QString& title, std::function<QStringList(const QString&)> filesWritten)
        : QFileDialog(parent, title), filesWritten_(std::move(filesWritten))
    {
    }

    void accept() override
    {
        const QStringList chosen = selectedFiles();
        // A folder typed or chosen is opened by Qt, not saved to.
        if (!chosen.isEmpty() && !QFileInfo(chosen.first()).isDir()) {
            const QString path = chosenSavePath(*this);
            const QStringList written = filesWritten_ ? filesWritten_(path) : QStringList{path};
            const QStringList existing = FilesThatExist(written);
            if (!existing.isEmpty() && !AskToReplace(existing, windowTitle(), this))
                return;
        }
        QFileDialog::accept();
    }

private:
    std::function<QStringList(const QString&)> filesWritten_;
};

} // namespace

QFileDialog* CreateFileDialog(const FileDialogRequest& request, QWidget* parent)
{
    const bool save = request.kind == FileDialogRequest::Kind::Save;
    QFileDialog* dialog = save ? new SaveFileDialog(parent, request.title, request.filesWritten)
                               : new QFileDialog(parent, request.title);
    dialog->setObjectName(request.dialog);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // The question before a file is replaced is the save dialog's own.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save                     ? QFileDialog::AnyFile
                        : request.multipleFiles ? QFileDialog::ExistingFiles
                        : request.mustExist     ? QFileDialog::ExistingFile
                                                : QFileDialog::AnyFile);
    // Room for the places, names, sizes, types and dates without cutting them.
    dialog->resize(860, 520);
    if (auto* files = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = files->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    if (auto* places = dialog->findChild<QSplitter*>(QStringLiteral("splitter")))
        places->setSizes({170, 690});
    dialog->setNameFilters(request.filters);
    dialog->setDefaultSuffix(request.filters.isEmpty() ? QStringLiteral("csv") : suffixOf(request.filters.first()));
    dialog->setDirectory(request.folder.isEmpty() ? QDir::currentPath() : request.folder);
    if (!request.fileName.isEmpty())
        dialog->selectFile(request.fileName);

    // A name typed without an extension takes the chosen type's; with the swap,
    // the extension of the name typed so far is replaced as well.
    const bool swap = request.swapExtensionOnTypeChange;
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog, [dialog, swap](const QString& filter) {
        QString extension = FilterExtension(filter);
        if (extension.contains(QLatin1Char('*')))
            extension.clear();  // "All Files (*.*)": no extension of its own
        dialog->setDefaultSuffix(extension.mid(1));
        if (swap) {
            const QStringList typed = dialog->selectedFiles();
            if (typed.isEmpty() || extension.isEmpty())
                return;
            const QString name = QFileInfo(typed.first()).fileName();
            if (!name.isEmpty())
                dialog->selectFile(ChangeFileExtension(name, extension));
        }
    });
    return dialog;
}

FileDialogChoice ExecFileDialog(const FileDialogRequest& request, QWidget* parent)
{
    FileDialogChoice choice;
    QFileDialog* dialog = CreateFileDialog(request, parent);
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
        choice.paths = request.kind == FileDialogRequest::Kind::Save ? QStringList{chosenSavePath(*dialog)}
                                                                      : dialog->selectedFiles();
        choice.path = choice.paths.first();
        choice.fileType = static_cast<int>(request.filters.indexOf(dialog->selectedNameFilter())) + 1;
    }
    delete dialog;
    return choice;
}

FileDialogChoice FileDialogs::ask(const FileDialogRequest& request, QWidget* parent)
{
    return ask(request, [this, parent](const FileDialogRequest& opened) {
        return answer ? answer(opened) : ExecFileDialog(opened, parent);
    });
}

FileDialogChoice FileDialogs::ask(const FileDialogRequest& request,
                                  const std::function<FileDialogChoice(const FileDialogRequest&)>& show)
{
    FileDialogRequest opened = request;
    if (opened.folder.isEmpty())
        opened.folder = folders_.value(request.dialog);
    if (opened.folder.isEmpty())
        opened.folder = QDir::currentPath();

    FileDialogChoice choice = show(opened);
    if (choice.fileType < 1)
        choice.fileType = 1;
    if (choice.paths.isEmpty() && !choice.cancelled())
        choice.paths = {choice.path};
    if (!choice.cancelled())
        folders_[request.dialog] = QFileInfo(choice.path).absolutePath();
    return choice;
}

void FileDialogs::setFolder(const QString& dialog, const QString& folder)
{
    folders_[dialog] = folder;
}

QString FileDialogs::folder(const QString& dialog) const
{
    return folders_.value(dialog);
}
