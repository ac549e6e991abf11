// Record tables and report variables: field widths, nulls, the quoting of values.
#include "ReportTestSupport.h"

#include "render/RecordTable.h"
#include "render/ReportVariables.h"

#include <gtest/gtest.h>

namespace {

[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new reporttest::ReportEnvironment);

TEST(RecordTable, TextsAreCutToTheirFieldWidthAndUnsetFieldsStayNull)
{
    RecordTable printers(PrinterTableFields());
    const int r = printers.append();
    printers.setText(r, "description", QString(25, 'd'));  // names ignore case
    printers.setText(r, "PrinterDriver", QString(60, 'v'));
    printers.setText(r, "IPAddr", QStringLiteral("192.168.100.200x"));
    printers.setText(r, "NoSuchField", "ignored");
    EXPECT_EQ(printers.value(r, "Description").toString(), QString(20, 'd'));
    EXPECT_EQ(printers.value(r, "PrinterDriver").toString(), QString(50, 'v'));
    EXPECT_EQ(printers.value(r, "IPAddr").toString(), "192.168.100.200");
    EXPECT_FALSE(printers.value(r, "ShareName").isValid());
    EXPECT_FALSE(printers.value(r, "NoSuchField").isValid());
    EXPECT_FALSE(printers.value(5, "IPAddr").isValid());

    // A cut never leaves half of a character outside the basic plane.
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");  // one character, two UTF-16 units
    EXPECT_EQ(CutToWidth(QStringLiteral("abc") + clef, 4), "abc");
    EXPECT_EQ(CutToWidth(QStringLiteral("abc") + clef, 5), QStringLiteral("abc") + clef);
}

TEST(ReportVariables, ValuesGoInQuotedAndComeOutAsTheyWere)
{
    const struct {
        const char* text;
        const char* literal;
    } cases[] = {
        {"Quendrik Ltd", "'Quendrik Ltd'"},
        {"O'Neill's", "'O''Neill''s'"},
        {"", "''"},
        {"'", "''''"},
        {" ", "' '"},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(QuotedLiteral(k.text), k.literal);
        EXPECT_EQ(EvaluateExpression(k.literal), k.text);
        ReportVariables v;
        v.set("Prepared", k.text);
        EXPECT_EQ(v.expression("prepared"), k.literal);
        EXPECT_EQ(v.text("PREPARED"), k.text);
    }
    // What is no literal stands as it is.
    for (const char* expression : {"12.5", "'open", "'a'b'", "YES"})
        EXPECT_EQ(EvaluateExpression(expression), expression);

    ReportVariables v;
    v.set("PageText", "Page");
    v.set("Odd", "[PageText]");
    EXPECT_EQ(ExpandVariables("[PageText] [Page#] [Unknown][Odd]", v), "Page  [PageText]");
}

} // namespace
