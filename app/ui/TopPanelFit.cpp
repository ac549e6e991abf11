/*
 * Widens the main window's top-panel controls to fit their texts while keeping the designed
 * spacing. Each control's first geometry is stored as a property and reused as its design, so
 * repeated fitting starts from the same base. FitRowToTexts walks groups left to right, widening
 * each group to its widest text and shifting later groups so they keep their design gaps.
 * FitTopPanelToTexts fits three rows and narrows the logos from the left.
 */
#include "TopPanelFit.h"

#include "MainWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVariant>

#include <climits>

namespace {

const char* const kDesignGeometry = "designGeometry";
constexpr int kPictureGap = 10;

QRect designGeometry(QWidget* w)
{
    // The first call records the current geometry. Later calls return that record even after
    // setGeometry has moved the widget.
    QVariant stored = w->property(kDesignGeometry);
    if (!stored.isValid()) {
        stored = w->geometry();
        w->setProperty(kDesignGeometry, stored);
    }
    return stored.toRect();
}

// Room a control's own text needs; edit boxes and combo boxes take what they get.
int textWidth(QWidget* w)
{
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w))
        return 0;
    return w->sizeHint().width();
}

} // namespace

void FitRowToTexts(const PanelRow& row)
{
    int previousDesignRight = 0;
    int previousRight = 0;
    for (const QList<QWidget*>& group : row) {
        if (group.isEmpty())
            continue;
        int designLeft = INT_MAX;
        int designRight = 0;
        int needed = 0;
        for (QWidget* w : group) {
            const QRect design = designGeometry(w);
            designLeft = qMin(designLeft, design.left());
            designRight = qMax(designRight, design.left() + design.width());
            needed = qMax(needed, textWidth(w));
        }
        // Worked example: design groups span 10–60 and 70–120, a gap of 10. The first group widens
        // to 80 and ends at 90, so the second starts at 100 instead of 70.
        const int gap = previousRight > 0 ? designLeft - previousDesignRight : 0;
        const int left = qMax(designLeft, previousRight + gap);
        const int width = qMax(designRight - designLeft, needed);
        for (QWidget* w : group) {
            const QRect design = designGeometry(w);
            w->setGeometry(left, design.top(), width, design.height());
        }
        previousDesignRight = designRight;
        previousRight = left + width;
    }
}

void FitTopPanelToTexts(TfrmMain& w)
{
    FitRowToTexts({{w.btnScan}, {w.lblIPRange, w.ccbAddresses}, {w.lblAdminUser, w.ebUser},
                   {w.lblPassword, w.ebPassword}});
    // The logo keeps its right edge and gives up room at its left (it is drawn
    // right-aligned), so that the widened fields do not run under it.
    const int fieldsRight = qMax(w.lblPassword->geometry().right(), w.ebPassword->geometry().right());
    for (QWidget* picture : {static_cast<QWidget*>(w.AdvPicture_Kesk), static_cast<QWidget*>(w.AdvPicture_Morlo)}) {
        const QRect design = designGeometry(picture);
        // A logo squeezed past its right edge gets width 0 rather than a negative width.
        const int left = qMax(design.left(), fieldsRight + 1 + kPictureGap);
        picture->setGeometry(left, design.top(), qMax(0, design.right() + 1 - left), design.height());
    }
    FitRowToTexts({{w.btnAdvScan}, {w.btnComparison}, {w.btnReports}, {w.btnPricing}});
    FitRowToTexts({{w.cbLocalPrinters}});
}
