/*
 * Turns an update's journal into its text and reads that text back with `parse`, which checks
 * size, header, direction, every path and every index. `largestFor` builds the largest journal a
 * set of paths can yield, so the size can be checked before anything is fetched. `stagedName` and
 * `oldName` give the names of a file's new and old copies in the staging folder.
 */
#include "net/UpdateJournal.h"

#include "net/UpdateControlFile.h"

#include <QSet>

const char* const UpdateJournal::kFileName = "journal";

namespace {

const QByteArray kHeader = "Quillon update journal 1";

bool Fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace

QString UpdateJournal::stagedName(int index) { return QStringLiteral("new%1").arg(index); }

QString UpdateJournal::oldName(int index) { return QStringLiteral("old%1").arg(index); }

QStringList UpdateJournal::foldersAbove(const QString& path)
{
    QStringList folders;
    // A slash at position 0 ends the loop, so no empty folder name is produced; for
    // "help/en/a.html" this yields "help", then "help/en".
    for (qsizetype slash = path.indexOf(QLatin1Char('/')); slash > 0; slash = path.indexOf(QLatin1Char('/'), slash + 1))
        folders << path.left(slash);
    return folders;
}

UpdateJournal UpdateJournal::largestFor(const QStringList& paths)
{
    UpdateJournal journal;
    QSet<QString> folders;
    for (int i = 0; i < paths.size(); ++i) {
        for (const QString& folder : foldersAbove(paths[i]))
            if (!folders.contains(folder)) {
                folders.insert(folder);
                journal.folders << folder;
            }
        // Every file counts as having an old one; the '1' or '0' flag takes the same one byte
        // either way, so this line's length does not depend on it.
        journal.files.append({i, true, paths[i]});
    }
    return journal;
}

QByteArray UpdateJournal::text() const
{
    QByteArray text = kHeader + "\nDirection=" + (direction == Direction::Install ? "Install" : "Undo") + '\n';
    for (const QString& folder : folders)
        text += "Folder=" + folder.toUtf8() + '\n';
    for (const File& file : files)
        text += "File=" + QByteArray::number(file.index) + '\t' + (file.hadOld ? '1' : '0') + '\t' +
                file.name.toUtf8() + '\n';
    return text;
}

std::optional<UpdateJournal> UpdateJournal::parse(const QByteArray& bytes, QString* error)
{
    // Checked before splitting, so an oversized file is never broken into lines.
    if (bytes.size() > kMaxSize) {
        Fail(error, QStringLiteral("The update journal is too large."));
        return std::nullopt;
    }
    // A journal whose last write was cut short lacks its final LF. Dropping that LF keeps split
    // from yielding an empty last line.
    if (!bytes.endsWith('\n')) {
        Fail(error, QStringLiteral("The update journal is cut off."));
        return std::nullopt;
    }
    const QList<QByteArray> lines = bytes.left(bytes.size() - 1).split('\n');
    if (lines.size() < 2 || lines[0] != kHeader) {
        Fail(error, QStringLiteral("This is no update journal."));
        return std::nullopt;
    }
    UpdateJournal journal;
    if (lines[1] == "Direction=Install")
        journal.direction = Direction::Install;
    else if (lines[1] == "Direction=Undo")
        journal.direction = Direction::Undo;
    else {
        Fail(error, QStringLiteral("The update journal names no direction."));
        return std::nullopt;
    }
    QSet<int> indexes;
    QSet<QString> names;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const auto bad = [&](const char* what) {
            Fail(error, QStringLiteral("Line %1 of the update journal %2.").arg(i + 1).arg(QLatin1String(what)));
            return std::nullopt;
        };
        if (line.startsWith("Folder=")) {
            const QString folder = QString::fromUtf8(line.mid(7));
            if (!IsSafeUpdatePath(folder))
                return bad("names a folder outside the program folder");
            journal.folders << folder;
            continue;
        }
        if (!line.startsWith("File="))
            return bad("is not one of a journal");
        const QList<QByteArray> fields = line.mid(5).split('\t');
        bool number = false;
        File file;
        // At most four digits reach toInt, and three tab-separated fields are required.
        // "File=12\t1\thelp/x" gives index 12, an old file and the path "help/x".
        file.index = fields.size() == 3 && fields[0].size() <= 4 ? fields[0].toInt(&number) : -1;
        if (!number || file.index < 0 || file.index >= kMaxUpdateFiles || indexes.contains(file.index) ||
            (fields[1] != "0" && fields[1] != "1"))
            return bad("is no valid file entry");
        file.hadOld = fields[1] == "1";
        file.name = QString::fromUtf8(fields[2]);
        // Paths are compared by UpdatePathKey, so two names that differ only in letter case are
        // refused like a repeated name.
        if (!IsSafeUpdatePath(file.name) || names.contains(UpdatePathKey(file.name)))
            return bad("names a path outside the program folder or twice");
        indexes.insert(file.index);
        names.insert(UpdatePathKey(file.name));
        journal.files.append(file);
    }
    // A header and a direction with no File line describe nothing to settle, so they are refused.
    if (journal.files.isEmpty()) {
        Fail(error, QStringLiteral("The update journal names no file."));
        return std::nullopt;
    }
    return journal;
}
