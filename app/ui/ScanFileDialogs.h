#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

// A file dialog as the scan commands and the range dialog open it. The filters
// are given as "Name (*.x)|*.x|Other (*.y)|*.y": each name carries its own
// pattern, so the names alone make Qt's filter list. Qt's own dialog is used
// so that tests can answer it like any other QDialog.
inline void SetUpFileDialog(QFileDialog& dialog, QFileDialog::AcceptMode mode, const QString& title,
                            const QString& folder, const QString& pipeFilter, const QString& proposedName,
                            const QString& defaultSuffix)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setWindowTitle(title);
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    const QStringList parts = pipeFilter.split(QLatin1Char('|'));
    QStringList names;
    for (int i = 0; i < parts.size(); i += 2)
        names << parts.at(i).trimmed();
    dialog.setNameFilters(names);
    if (!defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(defaultSuffix);
    if (!proposedName.isEmpty())
        dialog.selectFile(proposedName);
}

// The chosen file, or empty when nothing was chosen.
inline QString ChosenFile(const QFileDialog& dialog)
{
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

// The chosen file type, counting from 1 as the filter lists them.
inline int ChosenFileType(const QFileDialog& dialog)
{
    return dialog.nameFilters().indexOf(dialog.selectedNameFilter()) + 1;
}
