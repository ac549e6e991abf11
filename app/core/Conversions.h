#pragma once

#include <optional>

#include <QString>

// Conversions that never fail: grid cells often hold words or nothing where a
// number is expected, and one bad cell must not stop a load or a report.

// Decimal integer (optional sign; "$" introduces hexadecimal); 0 on any error.
qint32 SafeStrToInt(const QString& text);

// A text read as a 32-bit signed decimal integer: an optional sign and digits,
// nothing else. Empty texts, fractions and words give no value.
std::optional<qint64> WholeNumber(const QString& text);

// A price cell's amount in double precision, read as ReadPriceText reads it
// (whatever locale wrote it); 0 for an empty text and for one that is no
// amount. Readers that must not charge such a text 0 in silence ask
// ReadPriceText themselves.
double SafeCurrencyToFloat(const QString& text);

// Part / Whole * 100 rounded half to even; 0 on any arithmetic error.
qint32 PercentOf(qint32 part, qint32 whole);

// The system's temporary folder, ending with the folder separator.
QString GetTempFolder();

// True when the file system that holds the program is mounted read-only (a
// write-protected removable drive). Nothing is written to find out.
bool IsDriveWriteProtected();
// The same test for the file system that holds `programPath`.
bool IsDriveWriteProtected(const QString& programPath);
