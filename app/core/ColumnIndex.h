#pragma once

#include <QString>
#include <QStringList>

// The process-wide column-index table: lines "key=index" that give every grid
// and export layout its columns by key name. Built once at start-up.
void BuildColumnIndexTable();

// Column of `key`, compared without regard to case; -1 when the key is unknown.
int ColumnIndex(const QString& key);

// The table's lines, in order (for the column filter and for tests).
const QStringList& ColumnIndexLines();

// Forgets the table, so that tests can start as the program does, without one.
void ResetColumnIndexTableForTests();
