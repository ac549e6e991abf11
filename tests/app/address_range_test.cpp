/*
 * Exercises two ways of stepping through IPv4 addresses (a QuickRange built from an adapter's
 * address and mask, and NextRangeAddress over a typed from-to pair), along with the address text
 * helpers, RangeList's checks, and RangeList's range file. The helpers walkQuick and walkAdvanced
 * call a stepping function until IsRangeFinished reports a finishing step, recording every address
 * handed out. Each table case can then compare the count, the first and last address, and how the
 * walk ended. The file tests write only inside a QTemporaryDir.
 */
#include "AddressRange.h"
#include "RangeList.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace {

// Every address a walk hands out, and how it finished. Bounded, so that a
// stepping that never ends fails the test instead of hanging it.
struct Walk {
    // Every address in hand-out order; for an advanced walk this starts with the from address
    // itself.
    std::vector<QString> addresses;
    // Stays Next when the walk hits kWalkLimit without a finishing step, which stepName reports as
    // never finished.
    RangeStep finish = RangeStep::Next;
};

// Above the longest walk the tables expect (256 * 255 = 65280 addresses for the /16 case), so any
// expected count still fits.
constexpr int kWalkLimit = 70000;

// Presets the output to "untouched" so a step other than Next or End can be checked to leave it
// unwritten. End also records its address, so the final address of a quick range counts.
Walk walkQuick(QuickRange& range)
{
    Walk walk;
    for (int i = 0; i < kWalkLimit; ++i) {
        QString current = QStringLiteral("untouched");
        const RangeStep step = range.nextQuickAddress(current);
        if (step == RangeStep::Next || step == RangeStep::End)
            walk.addresses.push_back(current);
        else
            EXPECT_EQ(current, "untouched");
        if (IsRangeFinished(step)) {
            walk.finish = step;
            break;
        }
    }
    return walk;
}

// NextRangeAddress advances its argument in place, so the start is recorded before the first step.
// A finishing step must leave the address as it was and adds nothing.
Walk walkAdvanced(const QString& from, const QString& to)
{
    Walk walk;
    QString current = from;
    walk.addresses.push_back(current);
    for (int i = 0; i < kWalkLimit; ++i) {
        const QString before = current;
        const RangeStep step = NextRangeAddress(current, to);
        if (IsRangeFinished(step)) {
            EXPECT_EQ(current, before);
            walk.finish = step;
            break;
        }
        walk.addresses.push_back(current);
    }
    return walk;
}

// Labels a finish for failure messages; the "?" fallback covers a value outside the four
// enumerators.
const char* stepName(RangeStep step)
{
    switch (step) {
    case RangeStep::Next: return "Next (never finished)";
    case RangeStep::End: return "End";
    case RangeStep::MaxAddress: return "MaxAddress";
    case RangeStep::Invalid: return "Invalid";
    }
    return "?";
}

TEST(QuickRange, WalksTheAdapterRangeWithItsQuirks)
{
    const struct {
        const char* address;
        const char* mask;
        const char* start;
        const char* end;
        size_t count;
        const char* lastHandedOut;
        RangeStep finish;
    } cases[] = {
        // The broadcast address of a /24 is handed out.
        {"192.168.1.10", "255.255.255.0", "192.168.1.1", "192.168.1.255", 255, "192.168.1.255", RangeStep::End},
        {"192.168.1.10", "255.255.255.128", "192.168.1.1", "192.168.1.126", 126, "192.168.1.126", RangeStep::End},
        {"192.168.1.200", "255.255.255.128", "192.168.1.129", "192.168.1.254", 126, "192.168.1.254", RangeStep::End},
        {"10.1.2.3", "255.255.0.0", "10.1.0.1", "10.1.255.255", 256 * 255, "10.1.255.255", RangeStep::End},
        // Bounds are per octet: the end lies below the start and is never met.
        {"10.0.3.7", "255.255.254.0", "10.0.3.1", "10.0.2.255", 254, "10.0.3.254", RangeStep::MaxAddress},
        {"10.0.0.5", "255.255.255.255", "10.0.0.5", "10.0.0.5", 1, "10.0.0.5", RangeStep::End},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.address) + " / " + c.mask);
        QuickRange range;
        range.setQuickScanRange(QString::fromLatin1(c.address), QString::fromLatin1(c.mask));
        EXPECT_EQ(range.firstAddress(), c.start);
        EXPECT_EQ(range.endAddress(), c.end);
        // The entered texts are kept as given, separate from the derived ends.
        EXPECT_EQ(range.startText(), c.address);
        EXPECT_EQ(range.maskText(), c.mask);

        // The scan counts the range first, then resets and walks it again.
        for (int pass = 0; pass < 2; ++pass) {
            const Walk walk = walkQuick(range);
            ASSERT_EQ(walk.addresses.size(), c.count) << stepName(walk.finish);
            EXPECT_EQ(walk.addresses.front(), c.start);
            EXPECT_EQ(walk.addresses.back(), c.lastHandedOut);
            EXPECT_EQ(walk.finish, c.finish) << stepName(walk.finish);
            // The second pass must repeat the first exactly, which shows this reset restores the
            // walk's starting point.
            range.resetFromDecimalBlock();
        }
    }
}

TEST(QuickRange, ParsingKeepsUnreachedOctetsAndStopsAtTheFirstBadCharacter)
{
    QuickRange range;
    range.setQuickScanRange("192.168.1.10", "255.255.255.0");

    range.assignIPAddressAndMask("10.5", "255.0");
    EXPECT_EQ(range.address(), (Octets{10, 5, 1, 10}));
    EXPECT_EQ(range.mask(), (Octets{255, 0, 255, 0}));

    // A bad character stops the address there and leaves the mask alone.
    range.assignIPAddressAndMask("172.x.9.9", "0.0.0.0");
    EXPECT_EQ(range.address(), (Octets{172, 5, 1, 10}));
    EXPECT_EQ(range.mask(), (Octets{255, 0, 255, 0}));

    // A fourth dot is refused before anything is written past the fourth octet.
    Octets octets{};
    // Fails on the fourth dot yet keeps the four octets already parsed.
    EXPECT_FALSE(ParseOctets("1.2.3.4.5.6.7", octets));
    EXPECT_EQ(octets, (Octets{1, 2, 3, 4}));
    EXPECT_TRUE(ParseOctets("1.2.3.4", octets));
}

TEST(QuickRange, AdapterEntriesSkipUnusableAddresses)
{
    QuickRange state;
    EXPECT_FALSE(QuickRangeOfAdapter(state, "").has_value());
    EXPECT_FALSE(QuickRangeOfAdapter(state, "0.0.0.0 - 0.0.0.0").has_value());
    const auto ends = QuickRangeOfAdapter(state, "192.168.7.33 - 255.255.255.0");
    ASSERT_TRUE(ends.has_value());
    EXPECT_EQ(ends->start, "192.168.7.1");
    EXPECT_EQ(ends->end, "192.168.7.255");
}

TEST(NextRangeAddress, StepsAdvancedRangesAndStopsWhereTheEndIsNeverMet)
{
    const struct {
        const char* from;
        const char* to;
        std::vector<QString> expected;  // all addresses, or first and last when `count` is set
        size_t count;
        RangeStep finish;
    } cases[] = {
        // x.y.z.0 is skipped, x.y.z.255 handed out.
        {"10.0.0.250", "10.0.1.3",
         {"10.0.0.250", "10.0.0.251", "10.0.0.252", "10.0.0.253", "10.0.0.254", "10.0.0.255", "10.0.1.1",
          "10.0.1.2", "10.0.1.3"},
         0, RangeStep::End},
        // Carried octets restart at 1.
        {"10.0.255.254", "10.1.1.2", {"10.0.255.254", "10.0.255.255", "10.1.1.1", "10.1.1.2"}, 0, RangeStep::End},
        {"10.0.0.5", "10.0.0.5", {"10.0.0.5"}, 0, RangeStep::End},
        {"255.255.255.254", "255.255.255.255", {"255.255.255.254", "255.255.255.255"}, 0, RangeStep::End},
        // Ends the stepping never produces stop at once instead of running to the top.
        {"10.0.255.250", "10.1.0.20",
         {"10.0.255.250", "10.0.255.251", "10.0.255.252", "10.0.255.253", "10.0.255.254", "10.0.255.255"}, 0,
         RangeStep::MaxAddress},
        {"10.0.0.5", "10.0.1.0", {"10.0.0.5", "10.0.0.255"}, 251, RangeStep::MaxAddress},
        {"10.0.0.9", "10.0.0.3", {"10.0.0.9"}, 0, RangeStep::MaxAddress},
        {"255.255.255.255", "255.255.255.300", {"255.255.255.255"}, 0, RangeStep::MaxAddress},
        // More than three dots: refused, and the range ends.
        {"10.0.0.1.5", "10.0.0.9", {"10.0.0.1.5"}, 0, RangeStep::Invalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " - " + c.to);
        const Walk walk = walkAdvanced(QString::fromLatin1(c.from), QString::fromLatin1(c.to));
        EXPECT_EQ(walk.finish, c.finish) << stepName(walk.finish);
        if (c.count == 0) {
            EXPECT_EQ(walk.addresses, c.expected);
        } else {
            // Long walks are checked by size and ends only, keeping the expected table short.
            ASSERT_EQ(walk.addresses.size(), c.count);
            EXPECT_EQ(walk.addresses.front(), c.expected.front());
            EXPECT_EQ(walk.addresses.back(), c.expected.back());
        }
    }
}

// A letter in an octet of the current address, or an empty end text, throws AddressFormatError.
// The current address is unchanged after the throw.
TEST(NextRangeAddress, MalformedAddressesRaiseAConversionError)
{
    QString current = "10.0.x.1";
    EXPECT_THROW(NextRangeAddress(current, "10.0.0.9"), AddressFormatError);
    current = "10.0.0.1";
    EXPECT_THROW(NextRangeAddress(current, ""), AddressFormatError);
    EXPECT_EQ(current, "10.0.0.1");
}

// The results match the difference of the first octets that differ, so 300 against 1 gives 299
// rather than a bare sign. A missing fourth octet compares equal to 0. An empty text, a letter or
// an empty octet throws.
TEST(AddressText, CompareIPAddress)
{
    const struct {
        const char* a;
        const char* b;
        int result;
    } cases[] = {
        {"10.0.0.9", "10.0.0.10", -1}, {"10.0.0.10", "10.0.0.10", 0}, {"10.1.0.0", "10.0.255.255", 1},
        {"9.200.0.0", "10.0.0.0", -1},  {"10.0.0", "10.0.0.0", 0},     {"10.0.0.300", "10.0.0.1", 299},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareIPAddress(c.a, c.b), c.result) << c.a << " vs " << c.b;
    for (const char* bad : {"", "10.0.a.1", "10..0.1"})
        EXPECT_THROW(CompareIPAddress(bad, "10.0.0.1"), AddressFormatError) << bad;
}

// Fields count from 1. Asking past the last field gives the last one, which is empty after a
// trailing separator. Text without the separator is one whole field, so ",x" has an empty first
// comma field but ",x" as its first dot field.
TEST(AddressText, CommaAndDotFields)
{
    const struct {
        const char* text;
        int n;
        const char* comma;
        const char* dot;
    } cases[] = {
        {"a,b,c", 2, "b", "a,b,c"},   {"a,b,c", 9, "c", "a,b,c"},  {"a,b,", 3, "", "a,b,"},
        {"a,b,", 9, "", "a,b,"},      {"", 1, "", ""},             {"10.0.0.7", 4, "10.0.0.7", "7"},
        {"10.0.0.7", 1, "10.0.0.7", "10"}, {"1.2.", 5, "1.2.", ""}, {",x", 1, "", ",x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetCommaField(c.text, c.n), c.comma) << c.text << " #" << c.n;
        EXPECT_EQ(GetDotField(c.text, c.n), c.dot) << c.text << " #" << c.n;
    }
}

// The line is split at the first dash and the blanks around each side are dropped. A line without
// a dash gives an empty end.
TEST(AddressText, SeparateIntoFromAndTo)
{
    const struct {
        const char* line;
        const char* from;
        const char* to;
    } cases[] = {
        {" 10.0.0.1 -10.0.0.5", "10.0.0.1", "10.0.0.5"},
        {"10.0.0.1 - 10.0.0.5", "10.0.0.1", "10.0.0.5"},
        {"10.0.0.1 - 10.0.0.5 - 7", "10.0.0.1", "10.0.0.57"},
        {"10.0.0.1", "10.0.0.1", ""},
    };
    for (const auto& c : cases) {
        const auto [from, to] = SeparateIntoFromAndTo(c.line);
        EXPECT_EQ(from, c.from) << c.line;
        EXPECT_EQ(to, c.to) << c.line;
    }
}

TEST(RangeDialog, ChecksEachPairBeforeAddingIt)
{
    const struct {
        const char* from;
        const char* to;
        int refusal;
    } cases[] = {
        {"10.0.0.1", "10.0.0.20", 0},
        {"10.0.0.1", "10.0.0.1", 0},
        {"10.0.0.255", "10.0.1.0", 0},
        {"10.0.0", "10.0.0.20", kTextNeedsThreeDots},
        {"10.0.0.1", "10.0.0.2.3", kTextNeedsThreeDots},
        {"", "", kTextNeedsThreeDots},
        {"10.0.0.256", "10.0.1.1", kTextBadRange},
        {"10.0.0.1", "10.0.0.999999999999", kTextBadRange},
        {"10.0..1", "10.0.0.5", kTextBadRange},
        {" 10.0.0.1", "10.0.0.5", kTextBadRange},
        {"10.0.0.a", "10.0.0.5", kTextBadRange},
        {"10.0.1.0", "10.0.0.255", kTextBadRange},
    };
    for (const auto& c : cases) {
        RangeList list;
        EXPECT_EQ(list.add(c.from, c.to), c.refusal) << c.from << " - " << c.to;
        // A refused pair adds no line, and with no lines the list cannot be saved, cleared or
        // deleted from.
        EXPECT_EQ(list.lines().size(), c.refusal == 0 ? 1 : 0);
        EXPECT_EQ(list.canSaveClearOrDelete(), c.refusal == 0);
    }
}

TEST(RangeDialog, ListEditingAndTheJoinedComboText)
{
    RangeList list;
    ASSERT_EQ(list.add("10.0.0.1", "10.0.0.9"), 0);
    ASSERT_EQ(list.add("10.0.1.1", "10.0.1.9"), 0);
    ASSERT_EQ(list.add("10.0.2.1", "10.0.2.9"), 0);
    // Lines are joined with " ; " in the order they were added.
    EXPECT_EQ(list.joined(), "10.0.0.1 - 10.0.0.9 ; 10.0.1.1 - 10.0.1.9 ; 10.0.2.1 - 10.0.2.9");
    list.removeAt(1);
    // An index past the end removes nothing, as the two remaining lines show.
    list.removeAt(7);
    EXPECT_EQ(list.lines(), (QStringList{"10.0.0.1 - 10.0.0.9", "10.0.2.1 - 10.0.2.9"}));
    list.removeAt(0);
    list.removeAt(0);
    EXPECT_FALSE(list.canSaveClearOrDelete());
}

TEST(RangeFile, RoundTripsAndReplacesTheList)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("IPRange.ips");
    RangeList saved;
    saved.setLines({"10.0.0.1 - 10.0.0.9", "192.168.1.1 - 192.168.1.254"});
    ASSERT_TRUE(saved.save(path));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each line is written with a CR LF line end, including the last line.
    EXPECT_EQ(file.readAll(), QByteArray("10.0.0.1 - 10.0.0.9\r\n192.168.1.1 - 192.168.1.254\r\n"));
    file.close();

    RangeList loaded;
    loaded.setLines({"1.1.1.1 - 1.1.1.2"});
    // load replaces the earlier line rather than appending to it.
    ASSERT_TRUE(loaded.load(path));
    EXPECT_EQ(loaded.lines(), saved.lines());

    // A file from another editor: bare LF, no final line end, a blank line.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("10.0.0.1 - 10.0.0.2\n\n10.0.0.3 - 10.0.0.4");
    file.close();
    // Bare LF line ends and a missing final line end are read, and blank lines are skipped.
    ASSERT_TRUE(loaded.load(path));
    EXPECT_EQ(loaded.lines(), (QStringList{"10.0.0.1 - 10.0.0.2", "10.0.0.3 - 10.0.0.4"}));
}

TEST(RangeFile, FailuresAreReportedAndKeepWhatWasThere)
{
    QTemporaryDir dir;
    RangeList list;
    list.setLines({"10.0.0.1 - 10.0.0.9"});
    // A failed load reports ok false with an error text and keeps the list's lines.
    const FileResult missing = list.load(dir.filePath("absent.ips"));
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.error.isEmpty());
    EXPECT_EQ(list.lines().size(), 1);

    // Saving into a folder that does not exist fails rather than creating the folder.
    EXPECT_FALSE(list.save(dir.filePath("no/such/folder/IPRange.ips")).ok);
}

} // namespace
