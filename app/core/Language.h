#pragma once

#include <QString>

// The language table: lines "number,English,French,German,Italian,Spanish,Dutch".
// Loaded once per run; later loads return true at once and read nothing.

// Loads `path`, or the program folder's "Language.csv" when `path` is empty.
// False when the file is missing or unreadable (the next call tries again).
// Lines end with CR LF, LF or CR; each line is UTF-8, or else Windows-1252.
// A file that is no language table (no line, or fewer than half of its lines,
// is a text number with its texts) loads the table built into the program
// instead, and LanguageTableFallbackPath() then names the file.
bool LoadLanguageTable(const QString& path);

// The language file that was no language table, when the built-in table
// stands in for it; empty otherwise.
QString LanguageTableFallbackPath();

// Text `number` in language `column` (1 English .. 6 Dutch) with every fall-back:
// no line -> "StringCode_<number>", column outside the fields -> the last field,
// empty result -> the English text; all double quotes removed. In language debug
// mode a found text is prefixed "<number>_".
QString LanguageText(int column, int number);

// Text `number` in the language of the run (the settings' language column):
// the one way the windows look their texts up. While no table is loaded, the
// text comes from the table built into the program, so that a message shown
// before any table (the web edition's start-up takes its table from its
// server) still reads as a text.
QString UiText(int number);

// Whether a table is loaded.
bool LanguageTableLoaded();

// Forgets the loaded table, so that tests can load another one.
void ResetLanguageTableForTests();
