#include "Grid.h"

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void ReleaseFreedMemory()
{
#if defined(__GLIBC__)
    // The allocator keeps freed blocks for reuse; a cleared scan of many rows
    // should leave the process smaller.
    malloc_trim(0);
#endif
}

Grid::Grid(int columnCount, int fixedColumns)
    : columnCount_(std::max(0, columnCount))
    , fixedColumns_(std::clamp(fixedColumns, 0, columnCount_))
    , hidden_(columnCount_, false)
{
    rows_.append(emptyRow());
}

namespace {

// A packed cell: header and text. The short header is one character, the
// column in its high byte and the length in its low byte; longer texts and
// columns past 254 use a marker and two characters for each number.
constexpr char16_t kLongHeader = 0xFFFF;
constexpr int kShortLimit = 0xFF;

struct PackedCell {
    int col = 0;
    qsizetype start = 0;      // of the header
    qsizetype textStart = 0;
    qsizetype length = 0;
    qsizetype end() const { return textStart + length; }
};

quint32 twoChars(const QChar* p)
{
    return (quint32(p[0].unicode()) << 16) | p[1].unicode();
}

// The cell at `pos`; false past the end (or on a damaged header).
bool readCell(const QString& packed, qsizetype pos, PackedCell& cell)
{
    const qsizetype n = packed.size();
    if (pos >= n)
        return false;
    const QChar* p = packed.constData() + pos;
    cell.start = pos;
    if (p->unicode() != kLongHeader) {
        cell.col = p->unicode() >> 8;
        cell.length = p->unicode() & 0xFF;
        cell.textStart = pos + 1;
    } else {
        if (pos + 5 > n)
            return false;
        cell.col = static_cast<int>(twoChars(p + 1));
        cell.length = twoChars(p + 3);
        cell.textStart = pos + 5;
    }
    return cell.end() <= n;
}

void appendHeader(QString& out, int col, qsizetype length)
{
    if (col < kShortLimit && length < kShortLimit) {
        out += QChar(char16_t((col << 8) | length));
        return;
    }
    const quint32 c = static_cast<quint32>(col);
    const quint32 l = static_cast<quint32>(length);
    out += QChar(kLongHeader);
    out += QChar(char16_t(c >> 16));
    out += QChar(char16_t(c & 0xFFFF));
    out += QChar(char16_t(l >> 16));
    out += QChar(char16_t(l & 0xFFFF));
}

qsizetype headerSize(int col, qsizetype length)
{
    return col < kShortLimit && length < kShortLimit ? 1 : 5;
}

} // namespace

QStringView Grid::Row::cell(int col) const
{
    PackedCell c;
    for (qsizetype pos = 0; readCell(packed, pos, c); pos = c.end()) {
        if (c.col == col)
            return QStringView(packed).mid(c.textStart, c.length);
        if (c.col > col)
            break;
    }
    return {};
}

void Grid::Row::setCell(int col, QStringView text)
{
    // Where the cell is, or where it would go to keep the column order.
    PackedCell c;
    qsizetype at = packed.size();
    qsizetype oldEnd = at;
    for (qsizetype pos = 0; readCell(packed, pos, c); pos = c.end()) {
        if (c.col >= col) {
            at = c.start;
            oldEnd = c.col == col ? c.end() : c.start;
            break;
        }
    }
    if (text.isEmpty() && at == oldEnd)
        return;
    QString entry;
    if (!text.isEmpty()) {
        entry.reserve(headerSize(col, text.size()) + text.size());
        appendHeader(entry, col, text.size());
        entry += text;
    }
    packed.replace(at, oldEnd - at, entry);
    if (packed.isEmpty())
        packed = QString();  // no heap for a row without text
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
    return validCell(col, row) ? rows_[row].cell(col).toString() : QString();
}

QStringView Grid::cellView(int col, int row) const
{
    return validCell(col, row) ? rows_[row].cell(col) : QStringView();
}

void Grid::setCell(int col, int row, const QString& text)
{
    if (!validCell(col, row))
        return;
    rows_[row].setCell(col, text);
    if (observer_)
        observer_->cellChanged(col, row);
}

QStringList Grid::rowCells(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    QStringList cells;
    cells.reserve(columnCount_);
    for (int col = 0; col < columnCount_; ++col)
        cells.append(QString());
    const QString& packed = rows_[row].packed;
    PackedCell c;
    for (qsizetype pos = 0; readCell(packed, pos, c); pos = c.end())
        if (c.col < columnCount_)
            cells[c.col] = packed.mid(c.textStart, c.length);
    return cells;
}

void Grid::setRowCells(int row, const QStringList& cells)
{
    if (row < 0 || row >= rowCount())
        return;
    const int count = std::min<int>(columnCount_, static_cast<int>(cells.size()));
    qsizetype size = 0;
    for (int col = 0; col < count; ++col)
        if (!cells[col].isEmpty())
            size += headerSize(col, cells[col].size()) + cells[col].size();
    QString packed;
    if (size > 0) {
        packed.reserve(size);
        for (int col = 0; col < count; ++col) {
            if (cells[col].isEmpty())
                continue;
            appendHeader(packed, col, cells[col].size());
            packed += cells[col];
        }
    }
    rows_[row].packed = packed;
    if (observer_)
        observer_->rowChanged(row);
}

void Grid::setCaptions(const QStringList& captions)
{
    QStringList row = captions.mid(0, columnCount_);
    GridObserver* observer = observer_;
    observer_ = nullptr;
    setRowCells(0, row);
    observer_ = observer;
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
    rows_.resize(rows);
    if (observer_)
        observer_->gridReset();
}

void Grid::clearToCaptionRow()
{
    setRowCount(1);
    rows_.squeeze();
    ReleaseFreedMemory();
}

void Grid::appendRowsFrom(Grid& source)
{
    if (&source == this || source.rowCount() <= 1)
        return;
    const int first = rowCount();
    const int last = first + source.rowCount() - 2;
    if (observer_)
        observer_->rowsAboutToBeInserted(first, last);
    rows_.reserve(rows_.size() + source.rows_.size() - 1);
    for (qsizetype i = 1; i < source.rows_.size(); ++i)
        rows_.append(std::move(source.rows_[i]));
    source.rows_.resize(1);
    source.rows_.squeeze();
    if (observer_)
        observer_->rowsInserted();
}

void Grid::sortByColumn(int col, bool ascending, SortStyle style)
{
    if (col < 0 || col >= columnCount_ || rowCount() < 3)
        return;
    auto less = [col, style](const Row& a, const Row& b) {
        const QStringView x = a.cell(col);
        const QStringView y = b.cell(col);
        if (style == SortStyle::Numeric) {
            bool okX = false, okY = false;
            const double dx = x.toDouble(&okX);
            const double dy = y.toDouble(&okY);
            if (okX != okY)
                return !okX;  // texts that are no number come first
            if (okX && dx != dy)
                return dx < dy;
            return false;
        }
        const Qt::CaseSensitivity cs = style == SortStyle::Text ? Qt::CaseSensitive : Qt::CaseInsensitive;
        return x.compare(y, cs) < 0;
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

bool Grid::matches(QStringView cellText, const QString& text, const FindOptions& options) const
{
    const Qt::CaseSensitivity cs = options.ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    return options.wholeText ? cellText.compare(text, cs) == 0 : cellText.contains(text, cs);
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
        if (matches(rows_[row].cell(col), text, options))
            return CellPos{col, row};
    }
    return std::nullopt;
}
