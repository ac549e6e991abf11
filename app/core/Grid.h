#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

class QStringDecoder;

// Text colour of a row's non-fixed cells, as 0xRRGGBB.
using RowColour = quint32;
constexpr RowColour kRowBlack = 0x000000;
constexpr RowColour kRowGreen = 0x008000;
constexpr RowColour kRowRed = 0xFF0000;
constexpr RowColour kRowBlue = 0x0000FF;

// Hands memory freed by large grids back to the system.
void ReleaseFreedMemory();

// Told about every change, so that a view can follow the grid.
class GridObserver {
public:
    virtual ~GridObserver() = default;
    virtual void gridAboutToReset() {}
    virtual void gridReset() {}
    virtual void rowsAboutToBeInserted(int /*first*/, int /*last*/) {}
    virtual void rowsInserted() {}
    virtual void rowsAboutToBeRemoved(int /*first*/, int /*last*/) {}
    virtual void rowsRemoved() {}
    virtual void cellChanged(int /*col*/, int /*row*/) {}
    virtual void rowChanged(int /*row*/) {}
    virtual void columnsChanged() {}
};

// A table of text cells and the data store of every scan: row 0 holds the
// captions, the column count is fixed when the grid is made, and every value
// is text. Cells are addressed (column, row). Reads outside the table give an
// empty text; writes outside it are ignored.
class Grid {
public:
    explicit Grid(int columnCount = 0, int fixedColumns = 0);

    int columnCount() const { return columnCount_; }
    int rowCount() const { return static_cast<int>(rows_.size()); }
    bool hasDataRows() const { return rowCount() > 1; }
    int fixedColumns() const { return fixedColumns_; }
    void setFixedColumns(int count);

    QString cell(int col, int row) const;
    // The cell's text without a copy; valid until the row changes.
    QStringView cellView(int col, int row) const;
    void setCell(int col, int row, const QString& text);
    QStringList rowCells(int row) const;
    // Sets every cell of a row at once (cells past the list become empty).
    void setRowCells(int row, const QStringList& cells);
    void setRowCells(int row, const QList<QStringView>& cells);
    // The same from 8-bit texts, each decoded by `decoder` (stateless) straight
    // into the row, with no text of the cell in between: a long field is held
    // once. False, and the row unchanged, when the decoder met bytes it does not read.
    bool setRowCells(int row, const QList<QByteArrayView>& cells, QStringDecoder& decoder);
    QString caption(int col) const { return cell(col, 0); }
    void setCaptions(const QStringList& captions);
    QStringList captions() const { return rowCells(0); }

    QString comment(int col, int row) const;
    void setComment(int col, int row, const QString& text);

    RowColour rowColour(int row) const;
    void setRowColour(int row, RowColour colour);

    bool isColumnHidden(int col) const;
    void setColumnHidden(int col, bool hidden);

    // Appends one empty row and returns its number.
    int addRow();
    // Inserts an empty row before `row` (1..rowCount); row 0 stays the captions.
    void insertRow(int row);
    void removeRow(int row);
    // Sets the number of rows (at least 1), adding empty rows or dropping the last ones.
    void setRowCount(int rows);
    // Keeps only the caption row and gives the memory of the others back.
    void clearToCaptionRow();
    // Removes the data rows from `first` on for which `drop` holds, in one
    // pass: the rows kept move up in their order, with colours and comments.
    void removeRowsIf(int first, const std::function<bool(int row)>& drop);
    // The memory that a row's cells take, so that a load can bound what it adds.
    qsizetype rowBytes(int row) const;
    // Moves the data rows of `source` (same column count) to the end of this
    // grid, with their colours and comments; `source` keeps its caption row only.
    void appendRowsFrom(Grid& source);

    enum class SortStyle { Text, TextIgnoreCase, Numeric };
    // Sorts the data rows by one column, stably; rows keep their colours and comments.
    void sortByColumn(int col, bool ascending, SortStyle style = SortStyle::TextIgnoreCase);
    // Numeric when every non-empty data cell of the column is a number (in the C
    // or the system locale, without group separators), text otherwise.
    SortStyle sortStyleOf(int col) const;

    struct CellPos {
        int col = -1;
        int row = -1;
        bool operator==(const CellPos&) const = default;
    };
    struct FindOptions {
        bool wholeText = true;
        bool ignoreCase = true;
        bool visibleOnly = true;     // skip hidden columns
        bool nonFixedOnly = true;    // skip the fixed columns
        bool includeCaptions = false;
        bool backwards = false;
    };
    // Searches row by row, left to right, starting after `from` (or before the
    // first cell when `from` is empty).
    std::optional<CellPos> find(const QString& text, const FindOptions& options,
                                std::optional<CellPos> from = std::nullopt) const;

    void setObserver(GridObserver* observer) { observer_ = observer; }
    GridObserver* observer() const { return observer_; }

private:
    // One row: its non-empty cells packed into one text in column order, each
    // as a small header (column and length) followed by its characters, so an
    // empty cell costs nothing and a row little more than its text. A row set
    // whole keeps a cell equal to the one before it once.
    struct Row {
        QString packed;
        QHash<int, QString> comments;
        RowColour colour = kRowBlack;
        bool hasRepeats = false;  // some cell is packed as a repeat of the one before it

        QStringView cell(int col) const;
        QStringList cells(int columnCount) const;
        void setCell(int col, QStringView text);
    };
    Row emptyRow() const { return Row(); }
    // Puts a row's newly packed cells in place and tells the observer.
    void storePacked(int row, QString packed, bool hasRepeats);
    bool validCell(int col, int row) const;
    bool matches(QStringView cellText, const QString& text, const FindOptions& options) const;

    int columnCount_;
    int fixedColumns_;
    QVector<Row> rows_;
    QVector<bool> hidden_;
    GridObserver* observer_ = nullptr;
};
