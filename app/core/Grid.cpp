#include "Grid.h"

#include <QLocale>
#include <QStringDecoder>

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
// columns past 254 use a marker and two characters for each number. A cell
// whose text is that of the cell packed before it is a repeat marker and its
// column, with no text of its own: the job lines of the usage logs repeat
// their last field into every column after it.
constexpr char16_t kLongHeader = 0xFFFF;
constexpr char16_t kRepeatHeader = 0xFFFE;
constexpr int kShortLimit = 0xFF;
// Shorter texts cost no more than the repeat marker.
constexpr qsizetype kShortestRepeat = 2;

struct PackedCell {
    int col = 0;
    qsizetype start = 0;      // of the header
    qsizetype next = 0;       // where the next cell starts
    // The text: of this cell, or of the cell before it for a repeat. Kept
    // from one call to the next, which is how a repeat finds its text.
    qsizetype textStart = 0;
    qsizetype length = 0;
    bool repeat = false;
};

quint32 twoChars(const QChar* p)
{
    return (quint32(p[0].unicode()) << 16) | p[1].unicode();
}

// The cell at `pos`, read over the cell read before it (or a fresh
// PackedCell for the first); false past the end (or on a damaged header).
bool readCell(const QString& packed, qsizetype pos, PackedCell& cell)
{
    const qsizetype n = packed.size();
    if (pos >= n)
        return false;
    const QChar* p = packed.constData() + pos;
    cell.start = pos;
    cell.repeat = false;
    if (p->unicode() == kRepeatHeader) {
        if (pos + 2 > n)
            return false;
        cell.col = p[1].unicode();
        cell.repeat = true;
        cell.next = pos + 2;
        return true;
    }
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
    cell.next = cell.textStart + cell.length;
    return cell.next <= n;
}

// Writes a header of 1 character (`isLong` false) or 5 at `at`.
void writeHeader(QChar* at, int col, qsizetype length, bool isLong)
{
    if (!isLong) {
        at[0] = QChar(char16_t((col << 8) | length));
        return;
    }
    const quint32 c = static_cast<quint32>(col);
    const quint32 l = static_cast<quint32>(length);
    at[0] = QChar(kLongHeader);
    at[1] = QChar(char16_t(c >> 16));
    at[2] = QChar(char16_t(c & 0xFFFF));
    at[3] = QChar(char16_t(l >> 16));
    at[4] = QChar(char16_t(l & 0xFFFF));
}

void appendHeader(QString& out, int col, qsizetype length)
{
    const bool isLong = col >= kShortLimit || length >= kShortLimit;
    QChar header[5];
    writeHeader(header, col, length, isLong);
    out.append(header, isLong ? 5 : 1);
}

qsizetype headerSize(int col, qsizetype length)
{
    return col < kShortLimit && length < kShortLimit ? 1 : 5;
}

// Whether `text` goes in as a repeat of `before`, the text packed last (if
// any); texts or bytes.
template <typename View>
bool packsAsRepeat(int col, View text, View before)
{
    return !before.isEmpty() && col <= 0xFFFF && text.size() >= kShortestRepeat && text == before;
}

// Non-empty cells of `cells` (texts or views) in column order; with
// `repeats`, a text equal to the one packed before it becomes a repeat (and
// `repeated` says so).
template <typename Cells>
QString packCells(const Cells& cells, int count, bool repeats, bool* repeated = nullptr)
{
    if (repeated)
        *repeated = false;
    count = std::min<int>(count, static_cast<int>(cells.size()));
    qsizetype size = 0;
    QStringView before;
    for (int col = 0; col < count; ++col) {
        const QStringView text(cells[col]);
        if (text.isEmpty())
            continue;
        const bool repeat = repeats && packsAsRepeat(col, text, before);
        size += repeat ? 2 : headerSize(col, text.size()) + text.size();
        before = text;
    }
    QString packed;
    if (size == 0)
        return packed;
    packed.reserve(size);
    before = QStringView();
    for (int col = 0; col < count; ++col) {
        const QStringView text(cells[col]);
        if (text.isEmpty())
            continue;
        if (repeats && packsAsRepeat(col, text, before)) {
            packed += QChar(kRepeatHeader);
            packed += QChar(char16_t(col));
            if (repeated)
                *repeated = true;
        } else {
            appendHeader(packed, col, text.size());
            packed += text;
        }
        before = text;
    }
    return packed;
}

} // namespace

QStringView Grid::Row::cell(int col) const
{
    PackedCell c;
    for (qsizetype pos = 0; readCell(packed, pos, c); pos = c.next) {
        if (c.col == col)
            return QStringView(packed).mid(c.textStart, c.length);
        if (c.col > col)
            break;
    }
    return {};
}

QStringList Grid::Row::cells(int columnCount) const
{
    QStringList cells;
    cells.reserve(columnCount);
    for (int col = 0; col < columnCount; ++col)
        cells.append(QString());
    PackedCell c;
    int before = -1;
    for (qsizetype pos = 0; readCell(packed, pos, c) && c.col < columnCount; pos = c.next) {
        // A repeat shares the text of the cell before it rather than copying it.
        cells[c.col] = c.repeat && before >= 0 ? cells[before] : packed.mid(c.textStart, c.length);
        before = c.col;
    }
    return cells;
}

void Grid::Row::setCell(int col, QStringView text)
{
    // An edit could change the text that a repeat after it stands for: the
    // row goes back to one text per cell first.
    if (hasRepeats) {
        PackedCell c;
        int columns = 0;
        for (qsizetype pos = 0; readCell(packed, pos, c); pos = c.next)
            columns = c.col + 1;
        packed = packCells(cells(columns), columns, false);
        hasRepeats = false;
    }
    // Where the cell is, or where it would go to keep the column order.
    PackedCell c;
    qsizetype at = packed.size();
    qsizetype oldEnd = at;
    for (qsizetype pos = 0; readCell(packed, pos, c); pos = c.next) {
        if (c.col >= col) {
            at = c.start;
            oldEnd = c.col == col ? c.next : c.start;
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
    return rows_[row].cells(columnCount_);
}

void Grid::storePacked(int row, QString packed, bool hasRepeats)
{
    Row& r = rows_[row];
    r.packed = std::move(packed);
    r.hasRepeats = hasRepeats;
    if (observer_)
        observer_->rowChanged(row);
}

void Grid::setRowCells(int row, const QStringList& cells)
{
    if (row < 0 || row >= rowCount())
        return;
    bool repeats = false;
    QString packed = packCells(cells, columnCount_, true, &repeats);
    storePacked(row, std::move(packed), repeats);
}

bool Grid::setRowCells(int row, const QList<QByteArrayView>& cells, QStringDecoder& decoder)
{
    if (row < 0 || row >= rowCount())
        return true;
    const int count = std::min<int>(columnCount_, static_cast<int>(cells.size()));
    // The decoded length is known only once decoded: a header takes the room
    // the most the text can decode to needs, and is written after the text.
    auto longHeader = [&decoder](int col, qsizetype bytes) {
        return headerSize(col, decoder.requiredSpace(bytes)) > 1;
    };
    qsizetype size = 0;
    QByteArrayView before;
    for (int col = 0; col < count; ++col) {
        const QByteArrayView text = cells[col];
        if (text.isEmpty())
            continue;
        size += packsAsRepeat(col, text, before) ? 2
                                                 : (longHeader(col, text.size()) ? 5 : 1) + decoder.requiredSpace(text.size());
        before = text;
    }
    QString packed(size, Qt::Uninitialized);
    QChar* out = packed.data();
    bool repeated = false;
    before = QByteArrayView();
    for (int col = 0; col < count; ++col) {
        const QByteArrayView text = cells[col];
        if (text.isEmpty())
            continue;
        if (packsAsRepeat(col, text, before)) {
            *out++ = QChar(kRepeatHeader);
            *out++ = QChar(char16_t(col));
            repeated = true;
        } else {
            QChar* header = out;
            const bool isLong = longHeader(col, text.size());
            out = decoder.appendToBuffer(out + (isLong ? 5 : 1), text);
            writeHeader(header, col, out - header - (isLong ? 5 : 1), isLong);
        }
        before = text;
    }
    if (decoder.hasError())
        return false;
    packed.truncate(out - packed.constData());
    storePacked(row, packed.isEmpty() ? QString() : std::move(packed), repeated);
    return true;
}

void Grid::setRowCells(int row, const QList<QStringView>& cells)
{
    if (row < 0 || row >= rowCount())
        return;
    bool repeats = false;
    QString packed = packCells(cells, columnCount_, true, &repeats);
    storePacked(row, std::move(packed), repeats);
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

void Grid::removeRowsIf(int first, const std::function<bool(int row)>& drop)
{
    first = std::max(first, 1);
    if (first >= rowCount())
        return;
    if (observer_)
        observer_->gridAboutToReset();
    int kept = first;
    for (int row = first; row < rowCount(); ++row) {
        if (drop(row))
            continue;
        if (row != kept)
            rows_[kept] = std::move(rows_[row]);
        ++kept;
    }
    rows_.resize(kept);
    if (observer_)
        observer_->gridReset();
}

qsizetype Grid::rowBytes(int row) const
{
    if (row < 0 || row >= rowCount())
        return 0;
    // The packed text's block: its characters, Qt's header and the allocator's own.
    constexpr qsizetype kBlockOverhead = 32;
    const QString& packed = rows_[row].packed;
    return static_cast<qsizetype>(sizeof(Row)) +
           (packed.isEmpty() ? 0 : packed.capacity() * static_cast<qsizetype>(sizeof(QChar)) + kBlockOverhead);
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

namespace {
// A cell's number: "1500", "-12", "12.5", or "12,5" where the system writes so.
double NumberOf(QStringView text, bool* ok)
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
        const QStringView text = rows_[row].cell(col);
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
        const QStringView x = a.cell(col);
        const QStringView y = b.cell(col);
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
