#pragma once

#include "Grid.h"

// Holds back the grid's change notices while many rows are added or set, and
// tells the observer once, as a reset, when it ends (also when an error leaves
// early), so a view repaints once instead of once per cell.
class GridBulkUpdate {
public:
    explicit GridBulkUpdate(Grid& grid)
        : grid_(grid)
        , observer_(grid.observer())
    {
        if (observer_) {
            observer_->gridAboutToReset();
            grid_.setObserver(nullptr);
        }
    }
    ~GridBulkUpdate()
    {
        if (observer_) {
            grid_.setObserver(observer_);
            observer_->gridReset();
        }
    }
    GridBulkUpdate(const GridBulkUpdate&) = delete;
    GridBulkUpdate& operator=(const GridBulkUpdate&) = delete;

private:
    Grid& grid_;
    GridObserver* observer_;
};
