#pragma once

#include "FileResult.h"

#include <QString>
#include <QStringList>

// The advanced ranges as the range dialog keeps them: lines "from - to" exactly
// as typed, in the order added. A dialog window binds its buttons to this.
class RangeList {
public:
    const QStringList& lines() const { return lines_; }
    bool isEmpty() const { return lines_.isEmpty(); }
    // Save, Clear and Delete are offered only when there is something to act on.
    bool canSaveClearOrDelete() const { return !lines_.isEmpty(); }

    // Checks the pair and adds "from - to"; returns 0 when added, else the
    // language text number of the refusal (nothing is added then).
    int add(const QString& from, const QString& to);
    // Appends a line unchecked (a range restored from a scan file).
    void append(const QString& line) { lines_.append(line); }
    void removeAt(int index);
    void clear() { lines_.clear(); }
    void setLines(const QStringList& lines) { lines_ = lines; }

    // The lines joined by " ; " (the address combo's advanced entry).
    QString joined() const { return lines_.join(QStringLiteral(" ; ")); }

    // Range file: one line per range, ended by CR LF, written through a
    // temporary file so that a failed write leaves the old file intact.
    FileResult save(const QString& path) const;
    // Replaces the list with the file's lines; blank lines are skipped, every
    // other line must pass the range dialog's checks, and the first that does
    // not is reported by its number. A file in UTF-16 or UTF-32 is refused,
    // naming its encoding. On failure the list is left as it was.
    FileResult load(const QString& path);

private:
    QStringList lines_;
};

// The range file's name in the client folder.
inline const QString kRangeFileName = QStringLiteral("IPRange.ips");
// The range dialog's file filter.
inline const QString kRangeFileFilter =
    QStringLiteral("IP Address Ranges Settings (*.ips)|*.ips| All Files (*.*)|*.*");
