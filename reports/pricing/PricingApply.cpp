#include "PricingApply.h"

#include "ColumnIndex.h"
#include "GridBulkUpdate.h"
#include "PricingFile.h"

#include <QFile>
#include <QHash>

#include <map>
#include <memory>
#include <optional>

namespace {

struct PriceColumns {
    int manufacturer = ColumnIndex(QStringLiteral("idxManufacturer"));
    int model = ColumnIndex(QStringLiteral("idxModel"));
    int colourCost = ColumnIndex(QStringLiteral("idxColourCost"));
    int bwCost = ColumnIndex(QStringLiteral("idxBWCost"));
};

// Upper case of the letters a to z only, as the rules are matched.
QString asciiUpper(QString text)
{
    for (QChar& ch : text) {
        if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z'))
            ch = QChar(ch.unicode() - 'a' + 'A');
    }
    return text;
}

// Rows of one grid grouped by their upper-cased manufacturer and model: a rule
// is tested once per distinct pair, not once per row, and each group keeps the
// last rule that matched it, so every row is written once at the end.
class RuleMatcher {
public:
    RuleMatcher(const PricingTargets& targets, const PriceColumns& columns)
    {
        for (Grid* grid : targets) {
            if (!grid)
                continue;
            QHash<QString, int> makerIndex;
            for (int row = 1; row < grid->rowCount(); ++row) {
                const QString maker = asciiUpper(grid->cell(columns.manufacturer, row));
                if (maker.isEmpty())
                    continue;  // an empty manufacturer cell is never priced from a file
                auto maker_it = makerIndex.constFind(maker);
                if (maker_it == makerIndex.constEnd()) {
                    maker_it = makerIndex.insert(maker, static_cast<int>(makers_.size()));
                    makers_.push_back({maker, {}, {}});
                }
                Maker& m = makers_[*maker_it];
                const QString model = asciiUpper(grid->cell(columns.model, row));
                auto model_it = m.modelIndex.constFind(model);
                if (model_it == m.modelIndex.constEnd()) {
                    model_it = m.modelIndex.insert(model, static_cast<int>(m.groups.size()));
                    m.groups.push_back({model, grid, {}, -1});
                }
                m.groups[*model_it].rows.push_back(row);
            }
        }
    }

    void apply(const PriceRule& rule)
    {
        if (rule.manufacturer.isEmpty())
            return;
        const QString maker = asciiUpper(rule.manufacturer);
        const QString model = asciiUpper(rule.model);
        bool matched = false;
        for (Maker& m : makers_) {
            if (!m.name.contains(maker))
                continue;
            for (Group& group : m.groups) {
                if (model.isEmpty() || group.model.contains(model)) {
                    group.rule = static_cast<int>(rules_.size());
                    matched = true;
                }
            }
        }
        // Only rules that priced something are kept for the final writing.
        if (matched)
            rules_.push_back(rule);
    }

    void write(const PriceColumns& columns)
    {
        std::map<Grid*, std::unique_ptr<GridBulkUpdate>> updates;
        for (const Maker& m : makers_) {
            for (const Group& group : m.groups) {
                if (group.rule < 0)
                    continue;
                auto& update = updates[group.grid];
                if (!update)
                    update = std::make_unique<GridBulkUpdate>(*group.grid);
                const PriceRule& rule = rules_[group.rule];
                for (int row : group.rows) {
                    group.grid->setCell(columns.colourCost, row, rule.colourCost);
                    group.grid->setCell(columns.bwCost, row, rule.bwCost);
                }
            }
        }
    }

private:
    struct Group {
        QString model;
        Grid* grid;
        std::vector<int> rows;
        int rule;
    };
    struct Maker {
        QString name;
        std::vector<Group> groups;
        QHash<QString, int> modelIndex;
    };
    std::vector<Maker> makers_;
    std::vector<PriceRule> rules_;
};

// Writes two price texts into the rows `matches` accepts.
template <typename Match>
int writePrices(const PricingTargets& targets, const QString& colourCost, const QString& bwCost, Match matches)
{
    const PriceColumns columns;
    int written = 0;
    for (Grid* grid : targets) {
        if (!grid || !grid->hasDataRows())
            continue;
        const GridBulkUpdate update(*grid);
        for (int row = 1; row < grid->rowCount(); ++row) {
            if (!matches(*grid, row, columns))
                continue;
            grid->setCell(columns.colourCost, row, colourCost);
            grid->setCell(columns.bwCost, row, bwCost);
            ++written;
        }
    }
    return written;
}

struct CaseInsensitiveLess {
    bool operator()(const QString& a, const QString& b) const { return a.compare(b, Qt::CaseInsensitive) < 0; }
};

// A sorted list that ignores letter case and keeps the form added first.
class CaseInsensitiveSet {
public:
    void add(const QString& text) { entries_.try_emplace(text, text); }
    QStringList list() const
    {
        QStringList result;
        result.reserve(static_cast<qsizetype>(entries_.size()));
        for (const auto& [key, text] : entries_)
            result << text;
        return result;
    }

private:
    std::map<QString, QString, CaseInsensitiveLess> entries_;
};

} // namespace

FileResult ApplyPricingFile(const PricingTargets& targets, QIODevice& device, const QString& name,
                            const QString& decimalSeparator)
{
    const PriceColumns columns;
    RuleMatcher matcher(targets, columns);
    PricingLineReader reader(device, name);
    while (const std::optional<QString> line = reader.next())
        matcher.apply(PriceRuleFromLine(*line, decimalSeparator));
    // What the rules before a failure wrote stays written.
    matcher.write(columns);
    return reader.status();
}

FileResult ApplyPricingFile(const PricingTargets& targets, const QString& path, const QString& decimalSeparator)
{
    if (path.isEmpty())
        return FileResult::failure(QStringLiteral("No pricing file is chosen."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileResult::failure(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    return ApplyPricingFile(targets, file, path, decimalSeparator);
}

int ApplyPriceToModel(const PricingTargets& targets, const QString& manufacturer, const QString& model,
                      const QString& colourCost, const QString& bwCost)
{
    return writePrices(targets, colourCost, bwCost, [&](const Grid& grid, int row, const PriceColumns& columns) {
        if (grid.cell(columns.manufacturer, row) != manufacturer)
            return false;
        return model.isEmpty() || grid.cell(columns.model, row) == model;
    });
}

int ApplyPriceToAll(const PricingTargets& targets, const QString& colourCost, const QString& bwCost)
{
    return writePrices(targets, colourCost, bwCost, [](const Grid&, int, const PriceColumns&) { return true; });
}

QStringList PricingManufacturers(const PricingTargets& grids)
{
    const PriceColumns columns;
    CaseInsensitiveSet set;
    for (const Grid* grid : grids) {
        if (!grid)
            continue;
        for (int row = 1; row < grid->rowCount(); ++row) {
            const QString maker = grid->cell(columns.manufacturer, row);
            if (!maker.isEmpty())
                set.add(maker);
        }
    }
    return set.list();
}

QStringList PricingModels(const PricingTargets& grids, const QString& manufacturer)
{
    const PriceColumns columns;
    CaseInsensitiveSet set;
    for (const Grid* grid : grids) {
        if (!grid)
            continue;
        for (int row = 1; row < grid->rowCount(); ++row) {
            if (grid->cell(columns.manufacturer, row) == manufacturer)
                set.add(grid->cell(columns.model, row));
        }
    }
    return set.list();
}
