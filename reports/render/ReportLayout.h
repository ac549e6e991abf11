#pragma once

#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

// A report layout as data: bands of items in millimetres, which one renderer
// lays out over the records of a table and paints onto any paged device.
// Positions are relative to the band's top-left corner inside the margins.

// How a value prints: integers plainly, percentages with " %", money in the
// locale's currency format with five decimals.
enum class ValueFormat { Text, Integer, Percent, Money };

struct ReportItem {
    enum class Kind {
        Text,     // `text` is a template: [Variable] names and [Page#]
        Field,    // `text` is a field of the current record
        Sum,      // `text` is a field summed over the group or the report
        Count,    // records of the group or the report
        Rule,     // a filled bar `rect` high (a thick line)
        Picture,  // `text` names a picture of the report; drawn centred, aspect kept
    };
    Kind kind = Kind::Text;
    QRectF rect;
    QString text;
    ValueFormat format = ValueFormat::Text;
    double pointSize = 9;
    bool bold = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    // More than 1: words wrap onto up to this many lines inside `rect`.
    int maxLines = 1;
};

// A page of bar charts: the records are charted in runs of `barsPerChart`,
// one chart per band, all on the axis maximum read from a variable.
struct ChartSpec {
    QString labelField;
    QString valueField;      // integer field charted ...
    QString costField;       // ... or this money field, when
    QString costVariable;    // this variable holds "YES"
    QString axisMaxVariable; // a number in the locale's format
    int barsPerChart = 20;
};

enum class BandKind { ReportTitle, PageHeader, GroupHeader, Data, GroupFooter, ReportFooter, PageFooter, Chart };

struct ReportBand {
    BandKind kind = BandKind::Data;
    double height = 0;  // mm
    std::vector<ReportItem> items;
    ChartSpec chart;    // Chart bands only
};

// A new group starts whenever the key field differs from the previous record's.
struct ReportGroup {
    QString keyField;
    bool keepTogether = false;
    ReportBand header;
    ReportBand footer;
};

// One column of the table as the data exports (HTML, ODT, CSV, text) write it.
struct ReportColumn {
    QString caption;  // template, like a Text item
    QString field;
    ValueFormat format = ValueFormat::Text;
    bool rightAligned = false;
    bool summed = false;
};

struct ReportLayout {
    QString name;
    double pageWidth = 297;   // mm: A4 landscape
    double pageHeight = 210;
    double margin = 10;
    QString fontFamily;
    std::vector<ReportBand> bands;  // at most one band of each kind but the groups'
    std::optional<ReportGroup> group;
    std::vector<ReportColumn> columns;
    QString totalsCaption;  // template heading the sums in the data exports

    const ReportBand* band(BandKind kind) const
    {
        for (const ReportBand& b : bands)
            if (b.kind == kind)
                return &b;
        return nullptr;
    }
};

// The font that stands for Tahoma: a free sans-serif of similar width.
inline QString ReportFontFamily() { return QStringLiteral("Liberation Sans"); }
