// Any bytes as the job log of a usage archive and as a saved usage list: rows
// are appended or lines skipped, never a read outside the text.
#include "ColumnIndex.h"
#include "Grid.h"
#include "GridCaptions.h"
#include "usage/UsageRows.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool built = (BuildColumnIndexTable(), true);
    (void)built;
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    Grid grid(kUsageGridColumns, 0);
    qint64 bytesLeft = 1ll << 40;  // no bound here
    QBuffer log(const_cast<QByteArray*>(&text));
    log.open(QIODevice::ReadOnly);
    const int jobs = AppendArchiveJobs(grid, log, bytesLeft);
    if (grid.rowCount() != 1 + jobs)
        __builtin_trap();
    for (int row = 1; row < grid.rowCount(); ++row)
        if (!grid.cell(0, row).startsWith(QStringLiteral("\\\\")))
            __builtin_trap();  // only job lines become rows
    grid.clearToCaptionRow();
    log.seek(0);
    const int listed = AppendUsageListRows(grid, log, bytesLeft);
    if (grid.rowCount() != 1 + listed)
        __builtin_trap();
    RemoveEmptyUsageRows(grid);
    for (int row = 2; row < grid.rowCount(); ++row)
        if (grid.cell(0, row).isEmpty())
            __builtin_trap();
    return 0;
}
