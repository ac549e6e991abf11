#pragma once

#include "Grid.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>
#include <vector>

// The scan time as a scan row holds it: the locale's short date format, a
// blank, and the locale's long time format without the time zone (a zone
// name cannot be read back reliably).
QString ScanTimeFormat(const QLocale& locale = QLocale::system());
QString ScanTimeText(const QDateTime& when, const QLocale& locale = QLocale::system());

// Reads a scan time written by ScanTimeText under the same locale. Also takes
// the date with the short time format, or the date alone, as a hand-edited
// file may hold. Two-digit years fall within fifty years of today.
std::optional<QDateTime> ScanTimeFromText(const QString& text, const QLocale& locale = QLocale::system());

// Every date and time a scan file's ScanTime text can be read as, each once:
// the session's own reading (as above) first, then those of the common date
// orders (day, month or year first, the year also with two digits first), of
// the date forms of the common regional settings and of the session's own
// forms, each with their 12- and 24-hour clocks; also with the text's digits
// as ASCII digits and its clock markers as "AM" and "PM" ("p. m.", "P.M.").
// "4/3/26 1:05:06 PM" reads as 4 March and as 3 April.
std::vector<QDateTime> ScanTimeReadings(const QString& text, const QLocale& locale = QLocale::system());

// The date a scan's ScanTime text is taken as, given the time the scan is
// known to lie within a day of (`reference`: the time its file was written,
// or the scan date the rest of the scan took). The session's own reading
// within a day of the reference is taken as it is. Otherwise the readings are
// gathered; those later than the reference by more than a day are no scan
// date while another is possible, and are neither taken nor named. A text
// with one reading is that reading. Of several, the one within a day of the
// reference is taken; when the session reads the text otherwise,
// overrulesOwnReading is set and otherReadings names its reading first, then
// the other possible ones. When the
// reference settles nothing, the session's own reading is taken, else the
// reference itself, and otherReadings lists the readings not taken so that
// the user can be told. A text that is no date takes the reference.
struct ScanTimeChoice {
    QDateTime when;                        // invalid when nothing dates the scan
    bool fromReference = false;            // the reference stands in for the text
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
