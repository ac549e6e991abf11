#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class Grid;

// The jobs of a usage archive or a saved usage list, turned into rows of the
// usage grid (Computer, Printer, User, Job Name, Date, Time, Pages, Bytes,
// Port, Copies, JobID).

// Splits text into lines at CR LF, LF or a lone CR; the last line counts only
// when it holds something.
void ForEachTextLine(const QByteArray& text, const std::function<void(QByteArrayView)>& line);

// A job line of an archive log starts with the computer in UNC form
// ("\\PC01"); its first eight comma fields fill Computer to Bytes. Any other
// line is skipped. Appends one row per job; returns how many.
int AppendArchiveJobs(Grid& grid, const QByteArray& log);

// A usage list: the caption line, then one line per row whose first nine
// comma fields fill Computer to Port. Every line after the first is used,
// empty ones included. Returns the rows appended.
int AppendUsageListRows(Grid& grid, const QByteArray& list);

// Removes the data rows after the first whose Computer cell is empty.
void RemoveEmptyUsageRows(Grid& grid);

// Whether a file is read as an archive: its extension is ".ukt" in any case.
bool IsUsageArchiveName(const QString& path);
