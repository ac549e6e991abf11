#pragma once

#include "Grid.h"
#include "scan/ScanReportContext.h"

#include <QSet>
#include <QString>
#include <QStringList>

// The two prices per page of one report row.
struct RowPrices {
    double colour = 0;
    double bw = 0;
};

// Reads the price cells of the rows a report charges. A price text whose
// amount is not known for sure (ReadPriceText) is charged 0 and kept, so that
// the window can name it before the report is shown: a consultant must not
// be handed a bill that left a device out in silence.
class ReportPrices {
public:
    explicit ReportPrices(const ScanColumns& columns);

    RowPrices read(const Grid& grid, int row);

    // Each unreadable cell as "address: text", once per address and text,
    // in the order met.
    const QStringList& unreadable() const { return unreadable_; }

private:
    double readCell(const Grid& grid, int col, int row);

    ScanColumns columns_;
    QStringList unreadable_;
    QSet<QString> seen_;
};
