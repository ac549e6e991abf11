#pragma once

#include "Grid.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

// The scan time as a scan row holds it: the locale's short date format, a
// blank, and the locale's long time format without the time zone (a zone
// name cannot be read back reliably).
QString ScanTimeFormat(const QLocale& locale = QLocale::system());
QString ScanTimeText(const QDateTime& when, const QLocale& locale = QLocale::system());

// Reads a scan time written by ScanTimeText under the same locale. Also takes
// the date with the short time format, or the date alone, as a hand-edited
// file may hold. Two-digit years fall within fifty years of today.
std::optional<QDateTime> ScanTimeFromText(const QString& text, const QLocale& locale = QLocale::system());

// A scan time as a scan file holds it. The system's own formats read it first.
// A text they do not read may come from a machine with other regional
// settings: its date is then read in each common date order (day, month or
// year first) and in the date forms of the common regional settings, its time
// with their 12- and 24-hour clocks, and it is taken only when every reading
// gives the same date and time ("4/3/26 1:05:06 PM" could be 4 March or
// 3 April, so it is not taken).
std::optional<QDateTime> ScanTimeFromFileText(const QString& text, const QLocale& locale = QLocale::system());

// Scan date of a loaded scan file: the ScanTime cell of its first data row,
// read as above. Otherwise (no rows, empty cell, no reading or readings that
// differ) the file's last modification time stands in, and fromFileTime says
// so. `when` is invalid when neither exists.
struct LoadedScanDate {
    QDateTime when;
    bool fromFileTime = false;
};
LoadedScanDate ScanDateOfLoadedFile(const Grid& loaded, const QString& filePath,
                                    const QLocale& locale = QLocale::system());
