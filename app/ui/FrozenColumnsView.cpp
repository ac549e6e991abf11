/*
 * Lays a second table view over the left edge of a grid's main view to show the grid's fixed
 * columns, which stay put while the other columns scroll sideways. The constructor shares the main
 * view's model and selection model, and links the two parts' sort indicators, vertical scrolling
 * and column widths. syncColumns picks the columns shown, then calls updatePlacement.
 * updatePlacement sizes and moves this part and tells the main view how much of its cells it
 * covers. syncing_ marks widths copied from the main view so they are not sent back.
 */
#include "FrozenColumnsView.h"

#include "Grid.h"
#include "GridPresentation.h"
#include "GridView.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>

FrozenColumnsView::FrozenColumnsView(const Grid& grid, GridTableView* main)
    : QTableView(main), grid_(grid), main_(main)
{
    setObjectName(QStringLiteral("frozenColumns"));
    setModel(main->model());
    setSelectionModel(main->selectionModel());
    setSelectionBehavior(main->selectionBehavior());
    setSelectionMode(main->selectionMode());
    setEditTriggers(main->editTriggers());
    setFocusPolicy(Qt::NoFocus);  // the keyboard stays with the main view
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(main->verticalScrollMode());
    // The main view keeps the row numbers. Without a vertical header of its own, this part's cells
    // begin at its left edge, which updatePlacement puts on the left edge of the main view's
    // cells.
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(main->verticalHeader()->defaultSectionSize());

    QHeaderView* header = horizontalHeader();
    QHeaderView* mainHeader = main->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setDefaultAlignment(mainHeader->defaultAlignment());
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(mainHeader->sortIndicatorSection(), mainHeader->sortIndicatorOrder());
    // The main view sorts; each header shows the other's indicator.
    connect(header, &QHeaderView::sortIndicatorChanged, mainHeader, &QHeaderView::setSortIndicator);
    // QHeaderView::setSortIndicator does nothing when the section and order are unchanged, so the
    // two headers settle after one round instead of calling each other without end.
    connect(mainHeader, &QHeaderView::sortIndicatorChanged, header, &QHeaderView::setSortIndicator);

    connect(mainHeader, &QHeaderView::sectionResized, this,
            [this](int column, int, int size) { mainColumnResized(column, size); });
    connect(header, &QHeaderView::sectionResized, this,
            [this](int column, int, int size) { ownColumnResized(column, size); });
    connect(main->verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int size) { setRowHeight(row, size); });
    // The two vertical scroll bars drive each other; setValue with an unchanged value emits
    // nothing, which ends the exchange.
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, main->verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(main->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(main, &GridTableView::geometriesUpdated, this, &FrozenColumnsView::updatePlacement);

    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &FrozenColumnsView::forwardContextMenu);

    // The watermark stands still while the rows scroll.
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, this, [this] {
        if (!main_->watermark().isNull())
            viewport()->update();
    });

    // Puts the main view's cell area below this widget in the stacking order, so this part paints
    // over the main view's leftmost cells.
    main->viewport()->stackUnder(this);
    syncColumns();
}

void FrozenColumnsView::paintEvent(QPaintEvent* event)
{
    // This part's cells start where the main view's cells start, so the picture
    // goes to the same origin.
    const QPixmap& picture = main_->watermark();
    if (!picture.isNull()) {
        QPainter painter(viewport());
        // offset is how far this viewport sits from the main viewport's corner. Drawing at its
        // negative puts the picture's corner on the main viewport's corner, where GridTableView
        // draws it; an offset of (3, 0) draws at (-3, 0).
        const QPoint offset = viewport()->mapTo(main_, QPoint(0, 0)) - main_->viewport()->pos();
        painter.drawPixmap(-offset, picture);
    }
    QTableView::paintEvent(event);
}

void FrozenColumnsView::syncColumns()
{
    syncing_ = true;
    bool any = false;
    for (int col = 0; col < grid_.columnCount(); ++col) {
        const bool shown = ShownInFrozenPart(grid_, col);
        setColumnHidden(col, !shown);
        if (shown)
            setColumnWidth(col, main_->columnWidth(col));
        any = any || shown;
    }
    syncing_ = false;
    setVisible(any);
    updatePlacement();
}

void FrozenColumnsView::updatePlacement()
{
    // A hidden part covers nothing, so the main view gets 0 columns and 0 width, and its scrollTo
    // then leaves horizontal scrolling alone.
    const int width = isHidden() ? 0 : FrozenPartWidth(grid_, [this](int col) { return main_->columnWidth(col); });
    main_->setFrozenArea(width > 0 ? grid_.fixedColumns() : 0, width);
    const QRect cells = main_->viewport()->geometry();
    const int headerHeight = main_->horizontalHeader()->height();
    horizontalHeader()->setFixedHeight(headerHeight);
    // The top sits one header height above the cells, so this part's header covers the main
    // header. The width is capped at the cells' width: 300 pixels of fixed columns in a 250 pixel
    // cell area gives 250.
    setGeometry(cells.x(), cells.y() - headerHeight, qMin(width, cells.width()), cells.height() + headerHeight);
    verticalScrollBar()->setValue(main_->verticalScrollBar()->value());
}

void FrozenColumnsView::mainColumnResized(int column, int size)
{
    if (!ShownInFrozenPart(grid_, column))
        return;
    syncing_ = true;
    setColumnWidth(column, size);
    syncing_ = false;
    updatePlacement();
}

void FrozenColumnsView::ownColumnResized(int column, int size)
{
    // A border dragged in this header resizes the column in the main view, which
    // hands the width back through mainColumnResized.
    if (!syncing_ && ShownInFrozenPart(grid_, column))
        main_->setColumnWidth(column, size);
}

void FrozenColumnsView::forwardContextMenu(const QPoint& pos)
{
    // Callers attach their pop-up menus to the main view.
    if (main_->contextMenuPolicy() == Qt::CustomContextMenu)
        emit main_->customContextMenuRequested(main_->viewport()->mapFromGlobal(viewport()->mapToGlobal(pos)));
}
