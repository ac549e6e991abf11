/*
 * Tests the save helpers that turn a dialog's chosen file type into a file name. FilterExtension
 * reads the extension from a filter's "(*.ext)" part, and ChangeFileExtension or SavePathOfType
 * apply it to a path. ProposedSaveName joins a client name, a time stamp and a suffix.
 */
#include "SaveFileTypes.h"

#include <gtest/gtest.h>

namespace {

// Only the last path part's extension is replaced: "site1.xls" under a csv filter becomes
// "site1.csv", while dots in folders, with either separator, stay.
TEST(SaveFileTypes, ExtensionFollowsTheChosenType)
{
    struct Case {
        const char* name;
        const char* filter;
        const char* expected;
    };
    const Case cases[] = {
        {"site1", "DocuAudit Excel File (*.xls)", "site1.xls"},
        {"site1.xls", "Compass Format CSV (*.csv)", "site1.csv"},
        {"Acme_20261210_134502_comparison.csv", "DocuAudit Excel File (*.xls)",
         "Acme_20261210_134502_comparison.xls"},
        {"my.site.csv", "Xerox XOPA File (*.csv)", "my.site.csv"},
        // A dot in a folder name is no extension.
        {"/data/v1.2/site1", "DocuAudit Excel File (*.xls)", "/data/v1.2/site1.xls"},
        {"C:\\v1.2\\site1", "Printer Information (*.csv)", "C:\\v1.2\\site1.csv"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChangeFileExtension(c.name, FilterExtension(c.filter)), c.expected) << c.name << " / " << c.filter;
    // A filter without a "(*.ext)" part gives an empty extension.
    EXPECT_EQ(FilterExtension("All files"), "");
}

// The file a save writes for the name its dialog gives: a name without an
// extension, a final dot included, takes the chosen type's.
TEST(SaveFileTypes, SavedFileOfAChosenName)
{
    struct Case {
        const char* chosen;
        const char* filter;
        const char* written;
    };
    // A name that already has an extension keeps it, so "client.csv" stays under an xls filter;
    // "*.*" and pattern-less filters add nothing.
    const Case cases[] = {
        {"/c/client.", "Printer Information (*.csv)", "/c/client..csv"},
        {"/c/client", "Samsung CST Format (*.xls)", "/c/client.xls"},
        {"/c/client.csv", "Samsung CST Format (*.xls)", "/c/client.csv"},
        {"/c/v1.2/client.", "DocuAudit Excel File (*.xls)", "/c/v1.2/client..xls"},
        {"/c/IPRange.", "All Files (*.*)", "/c/IPRange."},
        {"/c/client.", "All files", "/c/client."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SavePathOfType(c.chosen, c.filter), c.written) << c.chosen << " / " << c.filter;
}

TEST(SaveFileTypes, ProposedNameWithoutClientBeginsWithTheTimeStamp)
{
    const QDateTime when(QDate(2026, 12, 10), QTime(13, 45, 2));
    // The stamp is written as yyyyMMdd_hhmmss: 10 December 2026 13:45:02 gives "20261210_134502".
    EXPECT_EQ(ProposedSaveName("", when, ""), "_20261210_134502");
    EXPECT_EQ(ProposedSaveName("Acme", when, "_printer_.csv"), "Acme_20261210_134502_printer_.csv");
}

} // namespace
