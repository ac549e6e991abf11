// The address combo's list shows each entry's description beside its range.
#include "helpers/GuiTestApp.h"

#include "ColumnComboBox.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QImage>

TEST(ColumnComboBox, ListShowsTheDescriptionColumnWhole)
{
    guitest::app();
    ColumnComboBox box;
    box.resize(200, 24);
    const QStringList quick{"192.168.100.1 - 192.168.100.254", "enp3s0 Intel Ethernet Connection I219-LM",
                            "192.168.100.1", "192.168.100.254", "255.255.255.0"};
    const QStringList advanced{"Advanced Scan Settings", "10.0.0.1 - 10.0.0.20 ; 10.0.1.1 - 10.0.1.20", "", "", ""};
    box.addItem(quick.first(), quick);
    box.addItem(advanced.first(), advanced);
    box.show();

    EXPECT_EQ(box.currentText(), quick.first());  // the box itself shows column 0
    EXPECT_EQ(box.columnText(1, 1), advanced[1]);
    EXPECT_EQ(box.columnText(1, 4), "");

    box.showPopup();
    const QFontMetrics metrics(box.view()->font());
    const QList<int> offsets = box.columnOffsets();
    ASSERT_EQ(offsets.size(), 3);
    EXPECT_GE(offsets[1] - offsets[0], metrics.horizontalAdvance(advanced[0]));  // the widest of column 0
    EXPECT_GE(offsets[2] - offsets[1], metrics.horizontalAdvance(advanced[1]));  // the widest of column 1
    EXPECT_GE(box.view()->viewport()->width(), offsets[2]);  // wider than the box: nothing cut

    // The description is painted: the second column of the list is not blank.
    const QImage list = box.view()->viewport()->grab().toImage();
    const QRect second(offsets[1], 0, offsets[2] - offsets[1], box.view()->visualRect(box.model()->index(0, 0)).height());
    const QColor background = list.pixelColor(second.right() - 1, second.center().y());
    bool painted = false;
    for (int x = second.left(); x < second.right() && !painted; ++x)
        painted = list.pixelColor(x, second.center().y()) != background;
    EXPECT_TRUE(painted);
    box.hidePopup();
}
