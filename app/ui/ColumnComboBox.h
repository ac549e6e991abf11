#pragma once

#include <QComboBox>

// A combo box whose entries carry several columns of text (a QStringList as the
// entry's data). The box shows column 0; the drop-down list shows the columns
// that say what an entry is (column 0 and the description in column 1) side by
// side, each column as wide as its widest text.
class ColumnComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ColumnComboBox(QWidget* parent = nullptr);

    // Columns shown in the drop-down list.
    static constexpr int kShownColumns = 2;
    // The text of one column of an entry; empty past its last column.
    QString columnText(int entry, int column) const;
    // Left edge of each shown column in the list and the width of the whole row.
    QList<int> columnOffsets() const;
    int listRowWidth() const;

    void showPopup() override;
};
