#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// What the commit of an update is about to move, written into its staging
// folder before the first program file is replaced and removed as the last
// step of the commit. A journal found later belongs to an update whose commit
// did not end: with it, the next start finishes or undoes that update, so that
// the program files are never left part old and part new.
//
// The file "journal" of the staging folder, UTF-8 lines ending in LF:
//
//   Quillon update journal 1
//   Direction=Install            or Undo: the commit failed and is undoing itself
//   Folder=help/en               a folder the update makes, outermost first
//   File=0<TAB>1<TAB>TarnwellQuillon
//
// A File line: the staged file "new<n>" goes to the path, relative to the
// program folder; 1 when a file is at that path now, which waits as "old<n>"
// in the staging folder until the update is settled (0: the update brings the
// file). Paths hold no control characters (see IsSafeUpdatePath).
struct UpdateJournal {
    enum class Direction { Install, Undo };
    struct File {
        int index = 0;
        bool hadOld = false;
        QString name;
    };

    Direction direction = Direction::Install;
    QStringList folders;
    QVector<File> files;

    QByteArray text() const;
    // The journal, or nullopt with `error` set: too large, a line or path
    // that is not one of a journal, an index out of range or repeated.
    static std::optional<UpdateJournal> parse(const QByteArray& bytes, QString* error);

    // The largest journal an update of files at `paths` (as a journal names
    // them) can write: every folder above them brought by the update. The
    // commit's journal holds no more, so an update whose largest journal
    // fits() is one whose journal the next start reads.
    static UpdateJournal largestFor(const QStringList& paths);
    bool fits() const { return text().size() <= kMaxSize; }
    // The folders above `path`, outermost first.
    static QStringList foldersAbove(const QString& path);

    static const char* const kFileName;
    static constexpr qint64 kMaxSize = 1024 * 1024;

    // The names of a file's staged copy and of its old file in the staging folder.
    static QString stagedName(int index);
    static QString oldName(int index);
};
