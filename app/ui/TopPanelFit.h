#pragma once

#include <QList>

class QWidget;
class TfrmMain;

// The controls of one row of a panel, left to right; each entry is a group of
// controls that share a left edge (a label above its edit box).
using PanelRow = QList<QList<QWidget*>>;

// Widens every group whose texts need more room than its design width and moves
// the groups to its right along, keeping the design gaps, so that no text is cut
// and no control covers the next. The design geometry is remembered at the first
// call, so repeated calls (another language) start from it again.
void FitRowToTexts(const PanelRow& row);

// The rows of the main window's top panel.
void FitTopPanelToTexts(TfrmMain& window);
