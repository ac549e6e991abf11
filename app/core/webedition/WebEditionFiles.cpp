/*
 * Creates and deletes the web edition's temporary files, and gives the bare file name under which
 * a local file is uploaded.
 */
#include "webedition/WebEditionFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

FileResult WebEditionFiles::create(const QString& folder)
{
    for (QString* name : {&settings, &language, &scan, &logo, &printers}) {
        QTemporaryFile file(QDir(folder).filePath(QStringLiteral("~XXXXXX")));
        // Without this, each file would be deleted when `file` goes out of scope at the end of the
        // loop.
        file.setAutoRemove(false);
        // After a failure the files made earlier stay on disk and keep their names, so remove()
        // still deletes them.
        if (!file.open())
            return FileResult::failure(
                QStringLiteral("Cannot create a temporary file in %1: %2").arg(folder, file.errorString()));
        *name = file.fileName();
    }
    return FileResult::success();
}

void WebEditionFiles::remove() const
{
    for (const QString& name : all())
        if (!name.isEmpty())
            QFile::remove(name);
}

QString UploadName(const QString& localPath)
{
    // Both separators: the path may come from either kind of system.
    const qsizetype slash = qMax(localPath.lastIndexOf(QLatin1Char('/')), localPath.lastIndexOf(QLatin1Char('\\')));
    // "C:\scans\a.pdf" gives "a.pdf". With no separator, lastIndexOf gives -1, so mid(0) returns
    // the whole path.
    return localPath.mid(slash + 1);
}
