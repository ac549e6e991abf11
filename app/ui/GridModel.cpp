/*
 * Adapts a Grid to Qt's table model. Grid row 0 holds the captions and becomes the horizontal
 * header, so model row r is grid row r + 1 throughout. The model registers itself as the grid's
 * observer when built and unregisters when destroyed. It turns each grid notification into the
 * matching Qt begin/end pair or change signal. The highlight text lives here, not in the grid, and
 * affects only the background role.
 */
#include "GridModel.h"

#include <QBrush>
#include <QColor>

GridModel::GridModel(Grid& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid)
{
    grid_.setObserver(this);
}

GridModel::~GridModel()
{
    grid_.setObserver(nullptr);
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    // qMax keeps an empty grid at 0 rows; a grid of 5 rows, captions included, shows 4.
    return parent.isValid() ? 0 : qMax(0, grid_.rowCount() - 1);
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : grid_.columnCount();
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int col = index.column();
    const int row = index.row() + 1;
    switch (role) {
    case Qt::DisplayRole:
        return grid_.cell(col, row);
    case Qt::ToolTipRole: {
        const QString comment = grid_.comment(col, row);
        return comment.isEmpty() ? QVariant() : QVariant(comment);
    }
    case Qt::ForegroundRole:
        // Row colours apply to the non-fixed cells.
        if (col >= grid_.fixedColumns() && grid_.rowColour(row) != kRowBlack)
            return QBrush(QColor(QRgb(grid_.rowColour(row))));
        return {};
    case Qt::BackgroundRole:
        // Fixed columns get a light, half-transparent grey and return before the highlight test,
        // so highlighted text never shows in them.
        if (col < grid_.fixedColumns())
            return QBrush(QColor(240, 240, 240, 200));
        if (!highlight_.isEmpty()
            && grid_.cell(col, row).contains(highlight_, highlightCase_ ? Qt::CaseSensitive : Qt::CaseInsensitive))
            return QBrush(QColor(255, 255, 128));
        return {};
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return grid_.caption(section);
    // Row numbers count from 1: section 0 shows 1.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return QAbstractTableModel::headerData(section, orientation, role);
}

void GridModel::sort(int column, Qt::SortOrder order)
{
    // Counters sort as numbers (0, 1500, 23000, 125000), other columns as text.
    grid_.sortByColumn(column, order == Qt::AscendingOrder, grid_.sortStyleOf(column));
}

void GridModel::setHighlight(const QString& text, bool matchCase)
{
    highlight_ = text;
    highlightCase_ = matchCase;
    // Only the background role changes; an empty model has no cells to repaint and emits nothing.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

void GridModel::gridAboutToReset() { beginResetModel(); }
void GridModel::gridReset() { endResetModel(); }
// Grid rows are one above model rows: grid rows 3 to 5 arrive as model rows 2 to 4.
void GridModel::rowsAboutToBeInserted(int first, int last) { beginInsertRows({}, first - 1, last - 1); }
void GridModel::rowsInserted() { endInsertRows(); }
void GridModel::rowsAboutToBeRemoved(int first, int last) { beginRemoveRows({}, first - 1, last - 1); }
void GridModel::rowsRemoved() { endRemoveRows(); }

void GridModel::cellChanged(int col, int row)
{
    // Row 0 holds the captions, which the view shows in its header, not as cells.
    if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, col, col);
        return;
    }
    const QModelIndex i = index(row - 1, col);
    emit dataChanged(i, i);
}

void GridModel::rowChanged(int row)
{
    if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        return;
    }
    emit dataChanged(index(row - 1, 0), index(row - 1, columnCount() - 1));
}

void GridModel::columnsChanged()
{
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    emit columnVisibilityChanged();
}
