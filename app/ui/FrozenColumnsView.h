#pragma once

#include <QTableView>

class Grid;
class GridTableView;

// The fixed columns of a grid, laid over the left edge of the grid's main view as a
// spreadsheet's frozen columns: they stay in view while the other columns scroll
// sideways. Shares the main view's model, selection and vertical scrolling, and
// follows its column widths, caption row height and sort indicator.
class FrozenColumnsView : public QTableView {
    Q_OBJECT
public:
    FrozenColumnsView(const Grid& grid, GridTableView* main);

    // Shows the grid's fixed columns that are not hidden, at the main view's widths;
    // hides itself when there are none.
    void syncColumns();
    // Sizes and places itself over the main view's header and cells.
    void updatePlacement();

protected:
    // The main view's watermark, at the same place: the two parts show one picture.
    void paintEvent(QPaintEvent* event) override;

private:
    void mainColumnResized(int column, int size);
    void ownColumnResized(int column, int size);
    void forwardContextMenu(const QPoint& pos);

    const Grid& grid_;
    GridTableView* main_;
    bool syncing_ = false;  // widths set here are not handed back to the main view
};
