#include "PricingApply.h"

#include "ColumnIndex.h"
#include "GridBulkUpdate.h"
#include "PricingFile.h"

#include <QFile>
#include <QHash>
#include <QStringMatcher>

#include <algorithm>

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

// Texts joined into one, so that the texts holding a needle are found with
// one search over them all rather than one search per text. A NUL separates
// them: no rule holds one (the reader refuses such lines), so no match spans
// two texts.
class SubstringIndex {
public:
    int add(const QString& entry)
    {
        text_ += QChar(0);
        starts_.push_back(text_.size());
        text_ += entry;
        return static_cast<int>(starts_.size()) - 1;
    }
    int size() const { return static_cast<int>(starts_.size()); }

    // Calls `found` with the number of every text that holds the needle.
    template <typename Found>
    void forEachHolding(const QStringMatcher& needle, Found found) const
    {
        qsizetype at = 0;
        while ((at = needle.indexIn(text_, at)) >= 0) {
            const auto next = std::upper_bound(starts_.begin(), starts_.end(), at);
            found(static_cast<int>(next - starts_.begin()) - 1);
            if (next == starts_.end())
                break;
            at = *next;  // one match per text is enough
        }
    }

private:
    QString text_;
    std::vector<qsizetype> starts_;
};

// Rows grouped by their upper-cased manufacturer and model: a rule is tested
// once per distinct text, not once per row, and each group keeps the last rule
// that matched it, so every row is written once at the end.
class RuleMatcher {
public:
    RuleMatcher(const PricingTargets& targets, const PriceColumns& columns)
    {
        QHash<QString, int> makerNumbers;
        for (Grid* grid : targets) {
            if (!grid)
                continue;
            for (int row = 1; row < grid->rowCount(); ++row) {
                const QString maker = asciiUpper(grid->cell(columns.manufacturer, row));
                if (maker.isEmpty())
                    continue;  // an empty manufacturer cell is never priced from a file
                auto makerIt = makerNumbers.constFind(maker);
                if (makerIt == makerNumbers.constEnd()) {
                    makerIt = makerNumbers.insert(maker, makerNames_.add(maker));
                    makers_.emplace_back();
                }
                Maker& m = makers_[*makerIt];
                const QString model = asciiUpper(grid->cell(columns.model, row));
                auto modelIt = m.modelNumbers.constFind(model);
                if (modelIt == m.modelNumbers.constEnd()) {
                    modelIt = m.modelNumbers.insert(model, m.models.add(model));
                    m.groups.emplace_back();
                }
                m.groups[*modelIt].rows.push_back({grid, row});
            }
        }
    }

    void apply(const PriceRule& rule)
    {
        if (rule.manufacturer.isEmpty())
            return;
        const QStringMatcher maker(asciiUpper(rule.manufacturer));
        const QString modelText = asciiUpper(rule.model);
        const QStringMatcher model(modelText);
        const int number = static_cast<int>(rules_.size());
        bool matched = false;
        makerNames_.forEachHolding(maker, [&](int makerNumber) {
            Maker& m = makers_[makerNumber];
            matched = true;
            if (modelText.isEmpty()) {
                for (Group& group : m.groups)
                    group.rule = number;
            } else {
                m.models.forEachHolding(model, [&](int group) { m.groups[group].rule = number; });
            }
        });
        // Only rules that may have priced something are kept for the writing.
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
                const PriceRule& rule = rules_[group.rule];
                for (const auto& [grid, row] : group.rows) {
                    auto& update = updates[grid];
                    if (!update)
                        update = std::make_unique<GridBulkUpdate>(*grid);
                    grid->setCell(columns.colourCost, row, rule.colourCost);
                    grid->setCell(columns.bwCost, row, rule.bwCost);
                }
            }
        }
    }

private:
    struct Group {
        std::vector<std::pair<Grid*, int>> rows;
        int rule = -1;
    };
    struct Maker {
        SubstringIndex models;
        QHash<QString, int> modelNumbers;
        std::vector<Group> groups;
    };
    SubstringIndex makerNames_;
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
