#pragma once

#include <QString>

// Pages of the main window's page control.
enum MainPage : int {
    kPageCurrentScan = 0,
    kPagePreviousScan = 1,
    kPageComparison = 2,
    kPageLocalPrinters = 3,
    kPagePrinterUsage = 4,
};

// What the grids hold when the user asks for another page.
struct PageGuardState {
    bool currentScanEmpty = true;
    bool previousScanEmpty = true;
    bool comparisonEmpty = true;
};

enum class PageGuardAction {
    Allow,
    // Empty the comparison grid and offer a comparison file; OK loads it, marks
    // the comparison as loaded from a file and allows the change; Cancel refuses.
    OfferComparisonFile,
    // Show the notice (OK button alone) and refuse the change.
    RefuseWithNotice,
    // Offer a previous scan file; OK loads it, takes its scan date and allows
    // the change; Cancel refuses.
    OfferPreviousScan,
};

struct PageGuardDecision {
    PageGuardAction action = PageGuardAction::Allow;
    int languageText = 0;        // dialog title or notice text; 0 for Allow
    QString proposedNameSuffix;  // appended to the client name in the open dialog
};

// Decides whether the page control may show `requestedPage`. The page being
// left plays no part.
PageGuardDecision DecidePageChange(int requestedPage, const PageGuardState& state);

// Whether the change goes ahead once the action's dialog (if any) has been
// answered with `accepted`.
bool PageChangeAllowed(PageGuardAction action, bool accepted);
