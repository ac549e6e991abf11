#include "FileDialogs.h"

#include "SaveFileTypes.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

QString suffixOf(const QString& filter)
{
    return FilterExtension(filter).mid(1);
}

} // namespace

QFileDialog* CreateFileDialog(const FileDialogRequest& request, QWidget* parent)
{
    auto* dialog = new QFileDialog(parent, request.title);
    dialog->setObjectName(request.dialog);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // The dialogs ask nothing of their own: a save replaces an existing file.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    const bool save = request.kind == FileDialogRequest::Kind::Save;
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save                     ? QFileDialog::AnyFile
                        : request.multipleFiles ? QFileDialog::ExistingFiles
                                                : QFileDialog::ExistingFile);
    dialog->setNameFilters(request.filters);
    dialog->setDefaultSuffix(request.filters.isEmpty() ? QStringLiteral("csv") : suffixOf(request.filters.first()));
    dialog->setDirectory(request.folder.isEmpty() ? QDir::currentPath() : request.folder);
    if (!request.fileName.isEmpty())
        dialog->selectFile(request.fileName);

    if (request.swapExtensionOnTypeChange) {
        QObject::connect(dialog, &QFileDialog::filterSelected, dialog, [dialog](const QString& filter) {
            const QString extension = FilterExtension(filter);
            dialog->setDefaultSuffix(extension.mid(1));
            const QStringList typed = dialog->selectedFiles();
            if (typed.isEmpty() || extension.isEmpty())
                return;
            const QString name = QFileInfo(typed.first()).fileName();
            if (!name.isEmpty())
                dialog->selectFile(ChangeFileExtension(name, extension));
        });
    }
    return dialog;
}

FileDialogChoice ExecFileDialog(const FileDialogRequest& request, QWidget* parent)
{
    QFileDialog* dialog = CreateFileDialog(request, parent);
    FileDialogChoice choice;
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
        choice.paths = dialog->selectedFiles();
        choice.path = choice.paths.first();
        choice.fileType = static_cast<int>(request.filters.indexOf(dialog->selectedNameFilter())) + 1;
        if (choice.fileType < 1)
            choice.fileType = 1;
    }
    delete dialog;
    return choice;
}
