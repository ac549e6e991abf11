/*
 * Loads one usage file into the usage grid within a byte budget for the whole load; the file is
 * either a usage archive read through ReadArchiveLog or a plain usage list. Rows are appended
 * straight into the grid, and the row count from the start is kept. Any refusal, read error,
 * cancellation or budget overrun cuts the grid back to that count. The caller's budget is updated
 * only when the file is kept.
 */
#include "UsageFile.h"

#include <algorithm>

#include "Grid.h"
#include "GridBulkUpdate.h"
#include "Language.h"
#include "UsageArchive.h"
#include "UsageRows.h"

#include <QDir>
#include <QFile>

namespace {

// "... more jobs than one load can hold ..."
constexpr int kTextUsageLoadTooLarge = 1327;

UsageFileOutcome Outcome(UsageFileOutcome::Status status, const QString& message = QString())
{
    UsageFileOutcome outcome;
    outcome.status = status;
    outcome.message = message;
    return outcome;
}

}  // namespace

// The room is the load bound less the bytes of rows 1 onward, and it is never negative: rows
// already over the bound give 0.
qint64 UsageLoadRoom(const Grid& usageGrid)
{
    qint64 held = 0;
    for (int row = 1; row < usageGrid.rowCount(); ++row)
        held += usageGrid.rowBytes(row);
    return std::max<qint64>(0, kMaxUsageLoadBytes - held);
}

UsageFileOutcome ProcessUKTFile(Grid& usageGrid, const QString& path)
{
    // The budget is a local here, so this form does not hand the remaining room back.
    qint64 loadBytesLeft = UsageLoadRoom(usageGrid);
    return ProcessUKTFile(usageGrid, path, loadBytesLeft);
}

UsageFileOutcome ProcessUKTFile(Grid& usageGrid, const QString& path, qint64& loadBytesLeft,
                                const WorkProgress& progress)
{
    bool cancelled = false;
    const WorkProgress watched = WatchCancel(progress, cancelled);
    UsageFileOutcome outcome;
    GridBulkUpdate quiet(usageGrid);
    const int before = usageGrid.rowCount();
    // Work is done on a copy, so loadBytesLeft changes only when the file is kept.
    qint64 left = loadBytesLeft;
    // A file adds all of its rows or none.
    auto dropRows = [&] {
        usageGrid.setRowCount(before);
        ReleaseFreedMemory();
    };

    if (IsUsageArchiveName(path)) {
        const ArchiveLog log = ReadArchiveLog(
            path, [&](QIODevice& device) { outcome.rows = AppendArchiveJobs(usageGrid, device, left, watched); });
        // Any status but Read drops the rows the reader may have appended before the entry failed.
        if (log.status != ArchiveLog::Status::Read)
            dropRows();
        switch (log.status) {
        case ArchiveLog::Status::Read:
            break;
        case ArchiveLog::Status::Missing:
            // A missing archive gives no message.
            return Outcome(UsageFileOutcome::Status::Missing);
        case ArchiveLog::Status::BadPassword:
            return Outcome(UsageFileOutcome::Status::BadPassword);
        case ArchiveLog::Status::NoLog:
            return Outcome(UsageFileOutcome::Status::Refused, path + QStringLiteral(": no job log in the archive"));
        case ArchiveLog::Status::TooLarge:
            return Outcome(UsageFileOutcome::Status::Refused,
                           path + QStringLiteral(": the job log is larger than %1 MB").arg(kMaxLogBytes >> 20));
        case ArchiveLog::Status::Damaged:
            return Outcome(UsageFileOutcome::Status::Refused,
                           path + QStringLiteral(": not a readable archive (") + log.detail + QLatin1Char(')'));
        }
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return Outcome(UsageFileOutcome::Status::ListUnreadable, path + QStringLiteral(": ") + file.errorString());
        // This is checked before reading, so an oversized list adds no rows.
        if (file.size() > kMaxLogBytes)
            return Outcome(UsageFileOutcome::Status::ListUnreadable,
                           path + QStringLiteral(": larger than %1 MB").arg(kMaxLogBytes >> 20));
        outcome.rows = AppendUsageListRows(usageGrid, file, left, watched);
        // A read error found after appending drops the file's rows.
        if (file.error() != QFileDevice::NoError) {
            dropRows();
            return Outcome(UsageFileOutcome::Status::ListUnreadable, path + QStringLiteral(": ") + file.errorString());
        }
    }

    // This is checked for both kinds of file, after a read that otherwise succeeded.
    if (cancelled) {
        dropRows();
        return Outcome(UsageFileOutcome::Status::Cancelled);
    }
    // A budget below zero means the file took more than the load had room for, so the whole file
    // is dropped.
    if (left < 0) {
        dropRows();
        return Outcome(UsageFileOutcome::Status::OverLoadBound,
                       QDir::toNativeSeparators(path) + QLatin1Char('\n') + UiText(kTextUsageLoadTooLarge));
    }
    // The remaining room is handed back only here, once the file's rows are kept.
    loadBytesLeft = left;
    return outcome;
}
