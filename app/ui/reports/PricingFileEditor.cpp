/*
 * Shows a pricing table in an editable QTableWidget and hands it back as edited. setTable replaces
 * the grid's rows and columns while keeping the first four captions, and table() reads every cell
 * back, with missing items read as empty strings. The caller loads the file, runs this dialog
 * modally and saves only when it is accepted. Each showing retranslates the buttons, the title and
 * the captions, and fitCaptions resizes the columns after every caption change. An event filter on
 * the grid adds rows on Insert and on Down in the last row.
 */
#include "PricingFileEditor.h"

#include "Language.h"
#include "RunSettings.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The design widths, in pixels, of the four rule columns, and the language-table entries for their
// captions, indexed by column.
const int kColumnWidths[PricingTable::kRuleColumns] = {100, 150, 75, 76};
const int kCaptionTexts[PricingTable::kRuleColumns] = {799, 800, 801, 802};
// The caption row is a fixed 40 px high. fitCaptions keeps 6 px of that as padding, which leaves
// 34 px for the wrapped text.
constexpr int kCaptionRowHeight = 40;
constexpr int kRowHeight = 21;
constexpr int kMaxColumnWidth = 300;

QStringList designCaptions()
{
    return {QStringLiteral("Manufacturer"), QStringLiteral("Model"), QStringLiteral("Colour Cost Per Page"),
            QStringLiteral("B&W Cost Per Page")};
}

} // namespace

TfrmEditPricingFile::TfrmEditPricingFile(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEditPricingFile"));
    setWindowTitle(QStringLiteral("Edit Pricing File"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    // The grid starts with no rows and the four rule columns.
    AdvStringGrid1 = new QTableWidget(0, PricingTable::kRuleColumns, this);
    AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
    AdvStringGrid1->setHorizontalHeaderLabels(designCaptions());
    AdvStringGrid1->verticalHeader()->hide();
    AdvStringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    AdvStringGrid1->verticalHeader()->setDefaultSectionSize(kRowHeight);
    QHeaderView* header = AdvStringGrid1->horizontalHeader();
    // Captions wrap within the narrow price columns instead of being cut.
    header->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    header->setFixedHeight(kCaptionRowHeight);
    fitCaptions();
    AdvStringGrid1->setTabKeyNavigation(true);
    // Tab moves between cells, and any trigger, typing included, starts an edit.
    AdvStringGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // The filter sees key presses before the table does, so Insert and Down can add rows instead
    // of moving the cursor.
    AdvStringGrid1->installEventFilter(this);

    Button1 = new QPushButton(QStringLiteral("Save"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    // Enter finishes a cell; it never closes the editor.
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(AdvStringGrid1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    resize(460, 380);
}

void TfrmEditPricingFile::setTable(const PricingTable& table)
{
    // The captions stay; columns past the fourth have none.
    QStringList headers;
    for (int col = 0; col < AdvStringGrid1->columnCount() && col < PricingTable::kRuleColumns; ++col)
        headers << AdvStringGrid1->horizontalHeaderItem(col)->text();
    // The old rows are dropped before the column count changes, so no cells from the previous
    // table remain.
    AdvStringGrid1->clearContents();
    AdvStringGrid1->setRowCount(0);
    AdvStringGrid1->setColumnCount(table.columns);
    AdvStringGrid1->setHorizontalHeaderLabels(headers);
    fitCaptions();
    AdvStringGrid1->setRowCount(static_cast<int>(table.rows.size()));
    // QStringList::value gives an empty string past the end of a row. A row of two cells in a
    // four-column table therefore gets empty third and fourth cells.
    for (int row = 0; row < table.rows.size(); ++row)
        for (int col = 0; col < table.columns; ++col)
            AdvStringGrid1->setItem(row, col, new QTableWidgetItem(table.rows[row].value(col)));
}

// The column count comes from the grid. Cells that were never edited, such as those of rows added
// by Insert, have no item and are read as empty strings.
PricingTable TfrmEditPricingFile::table() const
{
    PricingTable result;
    result.columns = AdvStringGrid1->columnCount();
    for (int row = 0; row < AdvStringGrid1->rowCount(); ++row) {
        QStringList cells;
        for (int col = 0; col < result.columns; ++col) {
            const QTableWidgetItem* item = AdvStringGrid1->item(row, col);
            cells << (item ? item->text() : QString());
        }
        result.rows.append(cells);
    }
    return result;
}

void TfrmEditPricingFile::FormShow()
{
    // When the language table does not load, the buttons, the title and the captions keep their
    // current texts.
    if (!LoadLanguageTable(AppSettings().languageFilePath))
        return;
    const int column = AppSettings().languageColumn;
    Button1->setText(LanguageText(column, 637));
    Button2->setText(LanguageText(column, 84));
    setWindowTitle(LanguageText(column, 823));
    // Only the first four columns get translated captions; extra columns keep whatever headers
    // they have.
    for (int col = 0; col < PricingTable::kRuleColumns && col < AdvStringGrid1->columnCount(); ++col)
        AdvStringGrid1->setHorizontalHeaderItem(col, new QTableWidgetItem(LanguageText(column, kCaptionTexts[col])));
    fitCaptions();
}

void TfrmEditPricingFile::fitCaptions()
{
    // The design widths, widened where a caption would need more than the
    // two lines the caption row holds.
    QHeaderView* header = AdvStringGrid1->horizontalHeader();
    const QFontMetrics metrics(header->font());
    // The header margin counts on both sides, plus 4 px of slack.
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 4;
    const int textHeight = kCaptionRowHeight - 6;
    int total = 0;
    for (int col = 0; col < AdvStringGrid1->columnCount(); ++col) {
        int width = col < PricingTable::kRuleColumns ? kColumnWidths[col] : header->defaultSectionSize();
        if (const QTableWidgetItem* item = AdvStringGrid1->horizontalHeaderItem(col)) {
            auto fits = [&](int w) {
                // The text is measured in a box ten caption heights tall, so the wrapped height is
                // never clipped before it is compared with textHeight.
                const QRect text = metrics.boundingRect(QRect(0, 0, w - margin, 10 * textHeight), Qt::TextWordWrap,
                                                        item->text());
                // A word longer than the column is not wrapped but overflows it.
                return text.height() <= textHeight && text.width() <= w - margin;
            };
            // Columns grow 5 px at a time until the caption fits. A column that starts at 76 stops
            // at 301 at most, because the loop ends once the width reaches kMaxColumnWidth.
            while (width < kMaxColumnWidth && !fits(width))
                width += 5;
        }
        AdvStringGrid1->setColumnWidth(col, width);
        total += width;
    }
    // Room for the four rule columns without scrolling.
    if (AdvStringGrid1->columnCount() <= PricingTable::kRuleColumns)
        AdvStringGrid1->setMinimumWidth(total + 2 * AdvStringGrid1->frameWidth() +
                                        AdvStringGrid1->verticalScrollBar()->sizeHint().width());
}

void TfrmEditPricingFile::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

bool TfrmEditPricingFile::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == AdvStringGrid1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int row = AdvStringGrid1->currentRow();
        if (key->key() == Qt::Key_Insert) {
            // A new row before the current one, or the first row of an empty grid.
            const int at = row < 0 ? 0 : row;
            AdvStringGrid1->insertRow(at);
            AdvStringGrid1->setCurrentCell(at, std::max(0, AdvStringGrid1->currentColumn()));
            // Returning true consumes the key, so the table does not also act on it.
            return true;
        }
        // On an empty grid, rowCount() - 1 and currentRow are both -1, so Down also inserts row 0
        // there.
        if (key->key() == Qt::Key_Down && row == AdvStringGrid1->rowCount() - 1) {
            AdvStringGrid1->insertRow(row + 1);
            AdvStringGrid1->setCurrentCell(row + 1, std::max(0, AdvStringGrid1->currentColumn()));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
