#pragma once

#include "Grid.h"

#include <QAbstractTableModel>

// Shows a Grid in a view: row 0 of the grid is the header, data rows follow.
// Follows every change of the grid through the observer interface.
class GridModel : public QAbstractTableModel, public GridObserver {
    Q_OBJECT
public:
    explicit GridModel(Grid& grid, QObject* parent = nullptr);
    ~GridModel() override;

    Grid& grid() { return grid_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

    // Text whose cells are shown highlighted (the search footer's Highlight).
    void setHighlight(const QString& text, bool matchCase);

signals:
    // The grid's hidden columns changed.
    void columnVisibilityChanged();

private:
    void gridAboutToReset() override;
    void gridReset() override;
    void rowsAboutToBeInserted(int first, int last) override;
    void rowsInserted() override;
    void rowsAboutToBeRemoved(int first, int last) override;
    void rowsRemoved() override;
    void cellChanged(int col, int row) override;
    void rowChanged(int row) override;
    void columnsChanged() override;

    Grid& grid_;
    QString highlight_;
    bool highlightCase_ = false;
};
