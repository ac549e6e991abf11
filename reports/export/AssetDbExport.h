#pragma once

#include "FileResult.h"
#include "Grid.h"
#include "WorkProgress.h"

#include <QString>

// The AssetDB file: one row per device of the current scan, a copy of its
// identity, counters, toner levels and prices (46 columns, keys idxAssetDB...).

// The export grid: captions, then one row per current-scan row (at least one row).
Grid BuildAssetDBGrid(const Grid& current, const WorkProgress& progress = {});

// The MAC address as AssetDB takes it: blanks and control characters at both
// ends removed, every other blank replaced by "-".
QString AssetDBMacAddress(const QString& mac);

FileResult CreateAssetDBFile(const Grid& current, const QString& path, const WorkProgress& progress = {});
