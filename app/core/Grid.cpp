#include "Grid.h"

#include <QLocale>

#include <algorithm>

Grid::Grid(int columnCount, int fixedColumns)
    : columnCount_(std::max(0, columnCount))
    , fixedColumns_(std::clamp(fixedColumns, 0, columnCount_))
    , hidden_(columnCount_, false)
{
    rows_.append(emptyRow());
}

Grid::Row Grid::emptyRow() const
{
    Row row;
    row.cells.reserve(columnCount_);
    for (int i = 0; i < columnCount_; ++i)
        row.cells.append(QString());
    return row;
}

bool Grid::validCell(int col, int row) const
{
    return col >= 0 && col < columnCount_ && row >= 0 && row < rowCount();
}

void Grid::setFixedColumns(int count)
{
    fixedColumns_ = std::clamp(count, 0, columnCount_);
    if (observer_)
        observer_->columnsChanged();
}

QString Grid::cell(int col, int row) const
{
    return validCell(col, row) ? rows_[row].cells[col] : QString();
}

void Grid::setCell(int col, int row, const QString& text)
{
    if (!validCell(col, row))
        return;
    rows_[row].cells[col] = text;
    if (observer_)
        observer_->cellChanged(col, row);
}

QStringList Grid::rowCells(int row) const
{
    return row >= 0 && row < rowCount() ? rows_[row].cells : QStringList();
}

void Grid::setCaptions(const QStringList& captions)
{
    for (int col = 0; col < columnCount_; ++col)
        rows_[0].cells[col] = col < captions.size() ? captions[col] : QString();
    if (observer_)
        observer_->columnsChanged();
}

QString Grid::comment(int col, int row) const
{
    return validCell(col, row) ? rows_[row].comments.value(col) : QString();
}

void Grid::setComment(int col, int row, const QString& text)
{
    if (!validCell(col, row))
        return;
    if (text.isEmpty())
        rows_[row].comments.remove(col);
    else
        rows_[row].comments.insert(col, text);
    if (observer_)
        observer_->cellChanged(col, row);
}

RowColour Grid::rowColour(int row) const
{
    return row >= 0 && row < rowCount() ? rows_[row].colour : kRowBlack;
}

void Grid::setRowColour(int row, RowColour colour)
{
    if (row < 0 || row >= rowCount())
        return;
    rows_[row].colour = colour & 0xFFFFFF;
    if (observer_)
        observer_->rowChanged(row);
}

bool Grid::isColumnHidden(int col) const
{
    return col >= 0 && col < columnCount_ && hidden_[col];
}

void Grid::setColumnHidden(int col, bool hidden)
{
    if (col < 0 || col >= columnCount_)
        return;
    hidden_[col] = hidden;
    if (observer_)
        observer_->columnsChanged();
}

int Grid::addRow()
{
    const int row = rowCount();
    if (observer_)
        observer_->rowsAboutToBeInserted(row, row);
    rows_.append(emptyRow());
    if (observer_)
        observer_->rowsInserted();
    return row;
}

void Grid::insertRow(int row)
{
    row = std::clamp(row, 1, rowCount());
    if (observer_)
        observer_->rowsAboutToBeInserted(row, row);
    rows_.insert(row, emptyRow());
    if (observer_)
        observer_->rowsInserted();
}

void Grid::removeRow(int row)
{
    if (row < 1 || row >= rowCount())
        return;
    if (observer_)
        observer_->rowsAboutToBeRemoved(row, row);
    rows_.remove(row);
    if (observer_)
        observer_->rowsRemoved();
}

void Grid::setRowCount(int rows)
{
    rows = std::max(1, rows);
    if (observer_)
        observer_->gridAboutToReset();
    while (rowCount() > rows)
        rows_.removeLast();
    while (rowCount() < rows)
        rows_.append(emptyRow());
    if (observer_)
        observer_->gridReset();
}

void Grid::clearToCaptionRow()
{
    setRowCount(1);
}

namespace {
// A cell's number: "1500", "-12", "12.5", or "12,5" where the system writes so.
double NumberOf(const QString& text, bool* ok)
{
    const double value = text.toDouble(ok);
    if (*ok)
        return value;
    QLocale system = QLocale::system();
    system.setNumberOptions(QLocale::RejectGroupSeparator);
    return system.toDouble(text, ok);
}
} // namespace

Grid::SortStyle Grid::sortStyleOf(int col) const
{
    if (col < 0 || col >= columnCount_)
        return SortStyle::TextIgnoreCase;
    bool anyNumber = false;
    for (int row = 1; row < rowCount(); ++row) {
        const QString& text = rows_[row].cells[col];
        if (text.isEmpty())
            continue;
        bool ok = false;
        NumberOf(text, &ok);
        if (!ok)
            return SortStyle::TextIgnoreCase;
        anyNumber = true;
    }
    return anyNumber ? SortStyle::Numeric : SortStyle::TextIgnoreCase;
}

void Grid::sortByColumn(int col, bool ascending, SortStyle style)
{
    if (col < 0 || col >= columnCount_ || rowCount() < 3)
        return;
    auto less = [col, style](const Row& a, const Row& b) {
        const QString& x = a.cells[col];
        const QString& y = b.cells[col];
        if (style == SortStyle::Numeric) {
            bool okX = false, okY = false;
            const double dx = NumberOf(x, &okX);
            const double dy = NumberOf(y, &okY);
            if (okX != okY)
                return !okX;  // texts that are no number come first
            if (okX && dx != dy)
                return dx < dy;
            return false;
        }
        const Qt::CaseSensitivity cs = style == SortStyle::Text ? Qt::CaseSensitive : Qt::CaseInsensitive;
        return QString::compare(x, y, cs) < 0;
    };
    if (observer_)
        observer_->gridAboutToReset();
    auto first = rows_.begin() + 1;
    if (ascending)
        std::stable_sort(first, rows_.end(), less);
    else
        std::stable_sort(first, rows_.end(), [&less](const Row& a, const Row& b) { return less(b, a); });
    if (observer_)
        observer_->gridReset();
}

bool Grid::matches(const QString& cellText, const QString& text, const FindOptions& options) const
{
    const Qt::CaseSensitivity cs = options.ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    return options.wholeText ? QString::compare(cellText, text, cs) == 0 : cellText.contains(text, cs);
}

std::optional<Grid::CellPos> Grid::find(const QString& text, const FindOptions& options,
                                        std::optional<CellPos> from) const
{
    if (columnCount_ == 0)
        return std::nullopt;
    const int firstRow = options.includeCaptions ? 0 : 1;
    const int firstCol = options.nonFixedOnly ? fixedColumns_ : 0;
    if (firstCol >= columnCount_)
        return std::nullopt;

    // Linear position of a cell in reading order, over the searchable rectangle.
    const int width = columnCount_ - firstCol;
    const long long cells = static_cast<long long>(rowCount() - firstRow) * width;
    long long pos;
    if (from) {
        pos = static_cast<long long>(from->row - firstRow) * width + (from->col - firstCol);
        pos += options.backwards ? -1 : 1;
    } else {
        pos = options.backwards ? cells - 1 : 0;
    }
    for (; pos >= 0 && pos < cells; pos += options.backwards ? -1 : 1) {
        const int row = firstRow + static_cast<int>(pos / width);
        const int col = firstCol + static_cast<int>(pos % width);
        if (options.visibleOnly && hidden_[col])
            continue;
        if (matches(rows_[row].cells[col], text, options))
            return CellPos{col, row};
    }
    return std::nullopt;
}
