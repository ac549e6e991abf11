#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "WorkProgress.h"

class Grid;
class QIODevice;

// The jobs of a usage archive or a saved usage list, turned into rows of the
// usage grid (Computer, Printer, User, Job Name, Date, Time, Pages, Bytes,
// Port, Copies, JobID).

// The lines of both are read from a device in pieces (TextLineReader), so
// that the text is never held whole. Each row's memory (Grid::rowBytes) is
// taken from `bytesLeft`; the row that takes it below 0 is the last one
// appended, and the caller decides what becomes of the rows. A read error
// ends the rows as well; the device tells. `progress` is told the bytes read
// of the device's size now and then; when it cancels, the rows end there.

// A job line of an archive log starts with the computer in UNC form
// ("\\PC01"); its first eight comma fields fill Computer to Bytes. Any other
// line is skipped. Appends one row per job; returns how many.
int AppendArchiveJobs(Grid& grid, QIODevice& log, qint64& bytesLeft, const WorkProgress& progress = {});

// A usage list: the caption line, then one line per row whose first nine
// comma fields fill Computer to Port. Every line after the first is used,
// empty ones included. Returns the rows appended.
int AppendUsageListRows(Grid& grid, QIODevice& list, qint64& bytesLeft, const WorkProgress& progress = {});

// Removes the data rows after the first whose Computer cell is empty.
void RemoveEmptyUsageRows(Grid& grid);

// Whether a file is read as an archive: its extension is ".ukt" in any case.
bool IsUsageArchiveName(const QString& path);
