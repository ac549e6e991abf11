#pragma once

#include "Grid.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>
#include <vector>

// The scan time as a scan row holds it: the locale's short date format, a
// blank, and the locale's long time format without the time zone (a zone
// name cannot be read back reliably) and without the day period "B", which
// Qt writes as the letter.
QString ScanTimeFormat(const QLocale& locale = QLocale::system());
QString ScanTimeText(const QDateTime& when, const QLocale& locale = QLocale::system());

// The session's own reading of a scan time: its date in the locale's short
// date order and marks (blanks and direction marks aside, the year with two
// or four digits, "25. 3. 26." as "yy. M. d." reads it), with the time of
// any clock (12- or 24-hour, ":" or ".", any locale's AM and PM texts), or
// none (midnight). Reads what ScanTimeText wrote under the same locale, and
// what it wrote before with leftovers ("B9:15:30 []"). Two-digit years fall
// within fifty years of today.
std::optional<QDateTime> ScanTimeFromText(const QString& text, const QLocale& locale = QLocale::system());

// Every date and time a scan file's ScanTime text can be read as, each once:
// the session's own reading (as above) first, then its three numbers in each
// order that some locale writes with the same marks between them (day, month
// or year first), or its date with a month's name; any script's digits.
// "4/3/26 1:05:06 PM" reads as 4 March, 3 April and 26 March 2004.
std::vector<QDateTime> ScanTimeReadings(const QString& text, const QLocale& locale = QLocale::system());

// The date a scan's ScanTime text is taken as, given the time the scan is
// known to lie within a day of (`reference`: the time its file was written,
// or the scan date the rest of the scan took):
// 1. The session's own reading within a day of the reference: taken as it is.
// 2. A text that reads as no date: the reference (fromReference).
// 3. Readings later than the reference by more than a day are none while
//    another is possible: a scan lies before its file.
// 4. One reading left is taken; of several, the one within a day of the
//    reference (the reference settles it).
// 5. Nothing settles it: the session's own reading, else the latest possible
//    one, else (a reference before every reading) the earliest.
// 6. The user is told: where the session reads the text as another date than
//    the one taken, otherReadings names the session's reading first, then
//    the other possible ones (overrulesOwnReading: the reference settled
//    the one taken); where nothing settled it, otherReadings names every
//    other possible reading.
struct ScanTimeChoice {
    QDateTime when;                        // invalid when nothing dates the scan
    bool fromReference = false;            // the reference stands in for a text that is no date
    std::vector<QDateTime> otherReadings;  // not empty: the text reads otherwise too
    bool overrulesOwnReading = false;      // the reference settled a reading not the session's
};
ScanTimeChoice ChooseScanTime(const QString& text, const QDateTime& reference,
                              const QLocale& locale = QLocale::system());

// Scan date of a loaded scan file: the ScanTime cell of its first data row,
// chosen as above with the file's last modification time as the reference,
// since a scan file is written when its scan ends. `when` is invalid when
// neither the text nor the file's time dates the scan.
ScanTimeChoice ScanDateOfLoadedFile(const Grid& loaded, const QString& filePath,
                                    const QLocale& locale = QLocale::system());

// A scan time with the weekday and the month's name, as a message names a
// date that must not read two ways.
QString ScanTimeLongText(const QDateTime& when, const QLocale& locale = QLocale::system());
