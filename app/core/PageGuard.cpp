/*
 * Turns what the grids hold into a decision for the requested page, and turns the answer to that
 * decision's dialog into whether the change goes ahead.
 */
#include "PageGuard.h"

PageGuardDecision DecidePageChange(int requestedPage, const PageGuardState& state)
{
    const bool scanPage = requestedPage == kPagePreviousScan || requestedPage == kPageComparison;
    if (requestedPage == kPageComparison) {
        if (!state.comparisonEmpty)
            return {};
        // Only with both scans empty is a comparison file offered; with just the current scan
        // empty, the comparison page falls through to the notice below.
        if (state.currentScanEmpty && state.previousScanEmpty)
            return {PageGuardAction::OfferComparisonFile, 754, QStringLiteral("*_comparison.csv")};
    }
    if (scanPage && state.currentScanEmpty)
        return {PageGuardAction::RefuseWithNotice, 803, QString()};
    if (scanPage && state.previousScanEmpty)
        return {PageGuardAction::OfferPreviousScan, 753, QStringLiteral("*.csv")};
    return {};
}

bool PageChangeAllowed(PageGuardAction action, bool accepted)
{
    switch (action) {
    case PageGuardAction::Allow:
        return true;
    case PageGuardAction::RefuseWithNotice:
        return false;
    case PageGuardAction::OfferComparisonFile:
    case PageGuardAction::OfferPreviousScan:
        return accepted;
    }
    return false;
}
