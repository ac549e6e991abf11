#pragma once

#include "Grid.h"
#include "GridPresentation.h"

#include <QPixmap>
#include <QTableView>
#include <QWidget>

class FrozenColumnsView;
class GridModel;
class QCheckBox;
class QLineEdit;
class QPushButton;

// A table view that draws a fixed background picture behind its cells.
class GridTableView : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
    void setWatermark(const QPixmap& picture);
    const QPixmap& watermark() const { return watermark_; }
    // The first `columns` columns are covered by a frozen part `width` pixels wide at
    // the left edge of the cells; scrolling to a cell keeps it clear of that part.
    void setFrozenArea(int columns, int width);
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

signals:
    // The header, cells and scroll bars have been laid out anew.
    void geometriesUpdated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void updateGeometries() override;

private:
    QPixmap watermark_;
    int frozenColumns_ = 0;
    int frozenWidth_ = 0;
};

// One grid of the main window: the table and its search footer.
class GridView : public QWidget {
    Q_OBJECT
public:
    GridView(Grid& grid, bool wholeRowSelection, QWidget* parent = nullptr);

    Grid& grid() { return grid_; }
    GridModel* model() { return model_; }
    GridTableView* table() { return table_; }
    // The fixed columns kept in view over the table's left edge.
    FrozenColumnsView* frozenView() { return frozen_; }
    QLineEdit* searchEdit() { return searchEdit_; }
    QPushButton* findNextButton() { return findNext_; }
    QPushButton* findPreviousButton() { return findPrevious_; }
    QPushButton* highlightButton() { return highlight_; }
    QCheckBox* matchCaseBox() { return matchCase_; }

    void setFooterCaptions(const QString& next, const QString& previous, const QString& highlight,
                           const QString& matchCase);
    // Places the footer's buttons at their fixed places and widths.
    void resizeSearchButtons();
    void setCaptionRowHeight(int pixels);
    void applyColumnWidths(const QHash<int, int>& widths);
    int columnWidth(int column) const;
    // Widen the sorted column by 20 pixels (the three scan grids).
    void enableSortWidening();
    SortWidening& sortWidening() { return sortWidening_; }

    // Searches from the current cell; selects the cell found. False when none.
    bool findNext(bool backwards);

signals:
    // A double click on a data cell: the grid's column and row.
    void cellDoubleClicked(int column, int row);

private:
    void syncHiddenColumns();
    void sortIndicatorChanged(int column);

    Grid& grid_;
    GridModel* model_;
    GridTableView* table_;
    FrozenColumnsView* frozen_;
    QWidget* footer_;
    QLineEdit* searchEdit_;
    QPushButton* findNext_;
    QPushButton* findPrevious_;
    QPushButton* highlight_;
    QCheckBox* matchCase_;
    SortWidening sortWidening_;
    bool widenOnSort_ = false;
};
