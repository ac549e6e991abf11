#include "UsageFile.h"

#include "Grid.h"
#include "GridBulkUpdate.h"
#include "UsageArchive.h"
#include "UsageRows.h"

#include <QFile>

namespace {

UsageFileOutcome Outcome(UsageFileOutcome::Status status, const QString& message = QString())
{
    UsageFileOutcome outcome;
    outcome.status = status;
    outcome.message = message;
    return outcome;
}

}  // namespace

UsageFileOutcome ProcessUKTFile(Grid& usageGrid, const QString& path)
{
    QByteArray text;
    const bool archive = IsUsageArchiveName(path);
    if (archive) {
        ArchiveLog log = ReadArchiveLog(path);
        switch (log.status) {
        case ArchiveLog::Status::Read:
            text = std::move(log.text);
            break;
        case ArchiveLog::Status::Missing:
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
        if (file.size() > kMaxLogBytes)
            return Outcome(UsageFileOutcome::Status::ListUnreadable,
                           path + QStringLiteral(": larger than %1 MB").arg(kMaxLogBytes >> 20));
        text = file.read(kMaxLogBytes + 1);
        if (text.size() > kMaxLogBytes)
            return Outcome(UsageFileOutcome::Status::ListUnreadable,
                           path + QStringLiteral(": larger than %1 MB").arg(kMaxLogBytes >> 20));
    }

    UsageFileOutcome outcome;
    GridBulkUpdate quiet(usageGrid);
    outcome.rows = archive ? AppendArchiveJobs(usageGrid, text) : AppendUsageListRows(usageGrid, text);
    return outcome;
}
