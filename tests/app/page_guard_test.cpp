/*
 * Checks the rules that guard a change of page. DecidePageChange takes a page index and which of
 * the current scan, previous scan and comparison are empty, and the first rule that applies picks
 * an action, a language text number and a proposed file name filter. PageChangeAllowed then joins
 * that action with the answer to the dialog the action offers. Each table row names its rule and
 * traces it on failure.
 */
#include "PageGuard.h"

#include <gtest/gtest.h>

namespace {

struct GuardCase {
    const char* name;
    int page;
    PageGuardState state;  // current empty, previous empty, comparison empty
    PageGuardAction action;
    int text;
    const char* nameSuffix;
};

TEST(PageGuard, FirstApplicableRuleDecides)
{
    using A = PageGuardAction;
    // Page 2 is allowed whenever the comparison holds rows. Page 1 ignores the comparison and
    // needs both scans. Pages 0, 3 and 4 are always allowed.
    const GuardCase cases[] = {
        {"comparison holding rows is shown even without scans", 2, {true, true, false}, A::Allow, 0, ""},
        {"comparison holding rows is shown with scans", 2, {false, false, false}, A::Allow, 0, ""},
        {"no scans at all: offer a comparison file", 2, {true, true, true}, A::OfferComparisonFile, 754,
         "*_comparison.csv"},
        {"comparison without current scan: notice", 2, {true, false, true}, A::RefuseWithNotice, 803, ""},
        {"comparison without previous scan: offer one", 2, {false, true, true}, A::OfferPreviousScan, 753,
         "*.csv"},
        {"comparison with both scans: shown and computed", 2, {false, false, true}, A::Allow, 0, ""},
        {"previous page without scans: notice, no comparison file", 1, {true, true, true},
         A::RefuseWithNotice, 803, ""},
        {"previous page: a loaded comparison does not help", 1, {true, false, false}, A::RefuseWithNotice, 803,
         ""},
        {"previous page without previous scan: offer one", 1, {false, true, false}, A::OfferPreviousScan, 753,
         "*.csv"},
        {"previous page with both scans", 1, {false, false, true}, A::Allow, 0, ""},
        {"current page always", 0, {true, true, true}, A::Allow, 0, ""},
        {"local printers always", 3, {true, true, true}, A::Allow, 0, ""},
        {"printer usage always", 4, {true, true, true}, A::Allow, 0, ""},
    };
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PageGuardDecision decision = DecidePageChange(c.page, c.state);
        EXPECT_EQ(decision.action, c.action);
        EXPECT_EQ(decision.languageText, c.text);
        EXPECT_EQ(decision.proposedNameSuffix, QString::fromLatin1(c.nameSuffix));
    }
}

TEST(PageGuard, DialogAnswerDecidesOnlyWhereADialogIsOffered)
{
    // Allow and RefuseWithNotice ignore the answer; only the two offers follow it, whether it was
    // accepted or not.
    for (const bool accepted : {true, false}) {
        EXPECT_TRUE(PageChangeAllowed(PageGuardAction::Allow, accepted));
        EXPECT_FALSE(PageChangeAllowed(PageGuardAction::RefuseWithNotice, accepted));
        EXPECT_EQ(PageChangeAllowed(PageGuardAction::OfferComparisonFile, accepted), accepted);
        EXPECT_EQ(PageChangeAllowed(PageGuardAction::OfferPreviousScan, accepted), accepted);
    }
}

} // namespace
