/*
 * Builds one grid page: a GridTableView showing the grid through a GridModel, a FrozenColumnsView
 * over its left edge for the fixed columns, and a search footer below. GridTableView draws a fixed
 * background picture. It also corrects horizontal scrolling so a cell scrolled to never ends under
 * the frozen part, whose width the frozen part reports through setFrozenArea. GridView wires the
 * footer to the grid's find and to the model's highlight, and applies hidden columns again after
 * each column change or reset. When it reports double clicks, it turns view rows back into grid
 * rows by adding 1.
 */
#include "GridView.h"

#include "FrozenColumnsView.h"
#include "GridModel.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

void GridTableView::setWatermark(const QPixmap& picture)
{
    watermark_ = picture;
    viewport()->update();
    // Every direct child item view, the frozen part included, repaints so it draws the new picture
    // as well.
    for (QAbstractItemView* part : findChildren<QAbstractItemView*>(Qt::FindDirectChildrenOnly))
        part->viewport()->update();
}

void GridTableView::paintEvent(QPaintEvent* event)
{
    if (!watermark_.isNull()) {
        // Fixed: the picture does not scroll with the cells.
        QPainter painter(viewport());
        // Drawn before the cells, at the viewport's corner, so the cells paint over it.
        painter.drawPixmap(0, 0, watermark_);
    }
    QTableView::paintEvent(event);
}

void GridTableView::setFrozenArea(int columns, int width)
{
    frozenColumns_ = columns;
    frozenWidth_ = width;
}

void GridTableView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    QScrollBar* bar = horizontalScrollBar();
    const int left = bar->value();
    QTableView::scrollTo(index, hint);
    if (!index.isValid() || frozenColumns_ == 0)
        return;
    if (index.column() < frozenColumns_) {
        bar->setValue(left);  // always in view already: scroll rows only
        return;
    }
    // hidden is how far the cell's left edge lies under the frozen part. With a part 120 pixels
    // wide and the cell's left edge at 80, the bar moves back 40 and the cell starts at 120.
    const int hidden = frozenWidth_ - visualRect(index).left();
    if (hidden > 0)
        bar->setValue(bar->value() - hidden);
}

void GridTableView::updateGeometries()
{
    QTableView::updateGeometries();
    emit geometriesUpdated();
}

GridView::GridView(Grid& grid, bool wholeRowSelection, QWidget* parent)
    : QWidget(parent), grid_(grid), model_(new GridModel(grid, this)), table_(new GridTableView(this))
{
    table_->setModel(model_);
    // The grids' widths are laid out for an 8 point grid font of the Tahoma kind;
    // the footer keeps the window's font.
    QFont gridFont = table_->font();
    gridFont.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    gridFont.setPointSize(8);
    table_->setFont(gridFont);
    table_->horizontalHeader()->setFont(gridFont);  // a style may give headers a font of their own
    table_->verticalHeader()->setFont(gridFont);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(wholeRowSelection ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    table_->horizontalHeader()->setFixedHeight(40);
    // -1: no column shows a sort indicator until the user sorts.
    table_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    table_->horizontalHeader()->setDefaultSectionSize(kDesignColumnWidth);
    table_->verticalHeader()->setDefaultSectionSize(21);
    table_->setSortingEnabled(true);
    table_->horizontalHeader()->setSortIndicatorShown(true);
    // By pixel, so a cell scrolled to can be brought out exactly from under the fixed columns.
    table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Created after setModel, since the frozen part takes the table's model and selection model in
    // its constructor.
    frozen_ = new FrozenColumnsView(grid, table_);
    frozen_->horizontalHeader()->setFont(gridFont);

    footer_ = new QWidget(this);
    // The footer has no layout; resizeSearchButtons places its controls at fixed pixel positions.
    footer_->setFixedHeight(30);
    searchEdit_ = new QLineEdit(footer_);
    findNext_ = new QPushButton(tr("Find Next"), footer_);
    findPrevious_ = new QPushButton(tr("Find Previous"), footer_);
    highlight_ = new QPushButton(tr("Highlight"), footer_);
    highlight_->setCheckable(true);
    matchCase_ = new QCheckBox(tr("Match Case"), footer_);
    resizeSearchButtons();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(table_);
    layout->addWidget(footer_);

    connect(findNext_, &QPushButton::clicked, this, [this] { findNext(false); });
    connect(findPrevious_, &QPushButton::clicked, this, [this] { findNext(true); });
    connect(searchEdit_, &QLineEdit::returnPressed, this, [this] { findNext(false); });
    // With Highlight off, the text passed is empty, which clears the highlight.
    auto updateHighlight = [this] {
        model_->setHighlight(highlight_->isChecked() ? searchEdit_->text() : QString(), matchCase_->isChecked());
    };
    connect(highlight_, &QPushButton::toggled, this, updateHighlight);
    connect(searchEdit_, &QLineEdit::textChanged, this, updateHighlight);
    connect(matchCase_, &QCheckBox::toggled, this, updateHighlight);
    connect(model_, &GridModel::columnVisibilityChanged, this, &GridView::syncHiddenColumns);
    // A reset applies the grid's hidden columns again, as a column change does.
    connect(model_, &QAbstractItemModel::modelReset, this, &GridView::syncHiddenColumns);
    // An emptied grid (Clear, a new scan) shows its first columns again: scrolled
    // aside, its captions would run on under the fixed ones with no cell to follow.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        if (!grid_.hasDataRows())
            table_->horizontalScrollBar()->setValue(0);
    });
    auto reportDoubleClick = [this](const QModelIndex& index) {
        // The view's row plus 1 is the grid's row, since grid row 0 is the header.
        emit cellDoubleClicked(index.column(), index.row() + 1);
    };
    connect(table_, &QTableView::doubleClicked, this, reportDoubleClick);
    connect(frozen_, &QTableView::doubleClicked, this, reportDoubleClick);
    syncHiddenColumns();
}

void GridView::setFooterCaptions(const QString& next, const QString& previous, const QString& highlight,
                                 const QString& matchCase)
{
    findNext_->setText(next);
    findPrevious_->setText(previous);
    highlight_->setText(highlight);
    matchCase_->setText(matchCase);
    resizeSearchButtons();
}

void GridView::resizeSearchButtons()
{
    searchEdit_->setGeometry(4, 3, 130, 24);
    findNext_->setGeometry(140, 3, 150, 24);
    findPrevious_->setGeometry(295, 3, 150, 24);
    highlight_->setGeometry(450, 3, 150, 24);
    // The last control: it may grow to its text (a long caption in some languages).
    matchCase_->setGeometry(615, 3, qMax(150, matchCase_->sizeHint().width()), 24);
}

void GridView::setCaptionRowHeight(int pixels)
{
    table_->horizontalHeader()->setFixedHeight(pixels);
    // The frozen part copies the header height in updatePlacement, so it is placed again.
    frozen_->updatePlacement();
}

void GridView::applyColumnWidths(const QHash<int, int>& widths)
{
    for (auto it = widths.begin(); it != widths.end(); ++it)
        table_->setColumnWidth(it.key(), it.value());
}

int GridView::columnWidth(int column) const
{
    return table_->columnWidth(column);
}

void GridView::enableSortWidening()
{
    // A second call would connect twice and apply each widening twice.
    if (widenOnSort_)
        return;
    widenOnSort_ = true;
    connect(table_->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder) { sortIndicatorChanged(column); });
}

void GridView::sortIndicatorChanged(int column)
{
    // -1: the indicator was cleared, so there is no column to widen.
    if (column < 0)
        return;
    // SortWidening gets the sorted column and a way to read widths. It returns the column to widen
    // and its width and, when restoreColumn is not negative, a column to set back to restoreWidth.
    const SortWidening::Change change =
        sortWidening_.columnSorted(column, [this](int c) { return table_->columnWidth(c); });
    if (change.restoreColumn >= 0)
        table_->setColumnWidth(change.restoreColumn, change.restoreWidth);
    table_->setColumnWidth(change.widenColumn, change.widenWidth);
}

bool GridView::findNext(bool backwards)
{
    const QString text = searchEdit_->text();
    // An empty search text finds nothing and leaves the current cell as it is.
    if (text.isEmpty())
        return false;
    Grid::FindOptions options;
    options.wholeText = false;
    options.ignoreCase = !matchCase_->isChecked();
    options.nonFixedOnly = false;
    options.backwards = backwards;
    std::optional<Grid::CellPos> from;
    const QModelIndex current = table_->currentIndex();
    // With no current cell, from stays empty and the grid chooses where to start; otherwise the
    // model row is turned back into a grid row.
    if (current.isValid())
        from = Grid::CellPos{current.column(), current.row() + 1};
    const auto found = grid_.find(text, options, from);
    if (!found)
        return false;
    const QModelIndex index = model_->index(found->row - 1, found->col);
    table_->setCurrentIndex(index);
    table_->scrollTo(index);
    return true;
}

void GridView::syncHiddenColumns()
{
    for (int col = 0; col < grid_.columnCount(); ++col)
        table_->setColumnHidden(col, grid_.isColumnHidden(col));
    // The frozen part reads the grid's hidden columns itself and takes the main view's widths.
    frozen_->syncColumns();
}
