#pragma once

#include "Grid.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>
#include <vector>

// Small scan grids for the export tests: 85 columns captioned with their
// column keys, one row per initializer list of (key, text) cells.
using ScanRow = std::vector<std::pair<const char*, QString>>;
Grid ScanGrid(std::initializer_list<ScanRow> rows);

// Reads a CSV file back with Python's csv module: one list of fields per record.
QList<QStringList> ReadCsvWithPython(const QString& path, QString* error = nullptr);
