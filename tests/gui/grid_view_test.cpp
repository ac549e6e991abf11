#include "helpers/GuiTestApp.h"

#include "GridModel.h"
#include "GridView.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

namespace {

class GridViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { guitest::app(); }
    void SetUp() override
    {
        grid.setCaptions({"IP", "Serial", "Name", "Count", "Where"});
        for (const char* name : {"beta", "Alpha", "gamma"}) {
            const int row = grid.addRow();
            grid.setCell(2, row, name);
            grid.setCell(0, row, QString("10.0.0.%1").arg(row));
        }
    }
    Grid grid{5, 1};
};

TEST_F(GridViewTest, ModelFollowsTheGrid)
{
    GridView view(grid, true);
    GridModel* model = view.model();
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Name");
    grid.setCell(2, 0, "Device");
    EXPECT_EQ(model->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Device");
    grid.setRowColour(2, kRowRed);
    EXPECT_EQ(model->data(model->index(1, 2), Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 0, 0));
    EXPECT_FALSE(model->data(model->index(1, 0), Qt::ForegroundRole).isValid());  // fixed column
    grid.setColumnHidden(4, true);
    EXPECT_TRUE(view.table()->isColumnHidden(4));
    grid.removeRow(1);
    EXPECT_EQ(model->rowCount(), 2);
    grid.clearToCaptionRow();
    EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(GridViewTest, HeaderSortWidensTheSortedColumnOnly)
{
    GridView view(grid, true);
    view.enableSortWidening();
    view.table()->setColumnWidth(2, 80);
    view.table()->setColumnWidth(3, 70);
    view.table()->sortByColumn(2, Qt::AscendingOrder);
    EXPECT_EQ(grid.cell(2, 1), "Alpha");
    EXPECT_EQ(view.columnWidth(2), 100);
    EXPECT_EQ(view.table()->horizontalHeader()->sortIndicatorSection(), 2);
    view.table()->sortByColumn(2, Qt::DescendingOrder);
    EXPECT_EQ(grid.cell(2, 1), "gamma");
    EXPECT_EQ(view.columnWidth(2), 100);
    view.table()->sortByColumn(3, Qt::AscendingOrder);
    EXPECT_EQ(view.columnWidth(2), 80);
    EXPECT_EQ(view.columnWidth(3), 90);
}

TEST_F(GridViewTest, SearchFooterFindsForwardAndBackward)
{
    GridView view(grid, false);
    view.searchEdit()->setText("AMM");
    EXPECT_TRUE(view.findNext(false));
    EXPECT_EQ(view.table()->currentIndex().row(), 2);  // "gamma", ignoring case
    view.matchCaseBox()->setChecked(true);
    view.table()->setCurrentIndex(QModelIndex());
    EXPECT_FALSE(view.findNext(false));
    view.matchCaseBox()->setChecked(false);
    view.searchEdit()->setText("a");
    view.table()->setCurrentIndex(view.model()->index(2, 2));
    EXPECT_TRUE(view.findNext(true));
    EXPECT_LT(view.table()->currentIndex().row(), 2);
    view.highlightButton()->setChecked(true);
    EXPECT_TRUE(view.model()->data(view.model()->index(1, 2), Qt::BackgroundRole).isValid());
}

} // namespace
