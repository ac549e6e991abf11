/*
 * Draws a combo box's drop-down entries as aligned columns of text. The delegate and the box share
 * one layout: columnOffsets measures the widest text of each shown column over all entries. paint
 * places each column at its offset, while sizeHint and showPopup size the rows and the list to the
 * total width. The offsets are measured again on each call rather than kept.
 */
#include "ColumnComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

constexpr int kPadding = 8;  // on each side of a column's text

// Paints one entry of the list as its columns side by side.
class ColumnsDelegate : public QStyledItemDelegate {
public:
    explicit ColumnsDelegate(ColumnComboBox* box) : QStyledItemDelegate(box), box_(box) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem row = option;
        initStyleOption(&row, index);
        // The style draws the row's background, selection and focus without its text, so the
        // columns can be painted over it.
        row.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &row, painter, widget);

        // The list holds kShownColumns + 1 values, the last being the whole row width.
        const QList<int> offsets = box_->columnOffsets();
        painter->save();
        const bool selected = option.state & QStyle::State_Selected;
        // Selected rows take the highlighted text colour, so the text stays readable on the
        // selection background.
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        for (int column = 0; column < ColumnComboBox::kShownColumns; ++column) {
            // With widest texts of 40 and 100 and padding 8, the offsets are 0, 56 and 172. Column
            // 1's text then runs from 64 to 164 past the row's left edge.
            const int left = option.rect.left() + offsets[column] + kPadding;
            const int right = column + 1 < offsets.size() ? option.rect.left() + offsets[column + 1]
                                                         : option.rect.right();
            const QRect cell(left, option.rect.top(), qMax(0, right - left - kPadding), option.rect.height());
            painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, box_->columnText(index.row(), column));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Every row asks for the full row width, so the view is made wide enough for all columns.
        size.setWidth(box_->listRowWidth());
        return size;
    }

private:
    ColumnComboBox* box_;
};

} // namespace

ColumnComboBox::ColumnComboBox(QWidget* parent) : QComboBox(parent)
{
    setItemDelegate(new ColumnsDelegate(this));
}

QString ColumnComboBox::columnText(int entry, int column) const
{
    // An entry whose data is not a string list gives an empty list, so column 0 falls back to the
    // entry's text.
    const QStringList columns = itemData(entry).toStringList();
    if (column < columns.size())
        return columns.at(column);
    return column == 0 ? itemText(entry) : QString();
}

QList<int> ColumnComboBox::columnOffsets() const
{
    // The list's font is the one used to paint the entries, so the measurements match the drawing.
    const QFontMetrics metrics(view() ? view()->font() : font());
    QList<int> offsets;
    int left = 0;
    for (int column = 0; column < kShownColumns; ++column) {
        offsets << left;
        int widest = 0;
        for (int entry = 0; entry < count(); ++entry)
            widest = qMax(widest, metrics.horizontalAdvance(columnText(entry, column)));
        left += widest + 2 * kPadding;
    }
    offsets << left;
    return offsets;
}

int ColumnComboBox::listRowWidth() const
{
    return columnOffsets().constLast();
}

void ColumnComboBox::showPopup()
{
    // The list may be wider than the box: every column shows whole.
    view()->setMinimumWidth(listRowWidth() + 2 * view()->frameWidth());
    QComboBox::showPopup();
}
