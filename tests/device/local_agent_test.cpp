// Job rows of the local printer agent: the descrambling, the row split and the
// rows read from a real SNMP agent.
#include "DeviceInfo.h"
#include "Loopback.h"
#include "SnmpAgent.h"
#include "Snmprec.h"

#include <gtest/gtest.h>

#include <memory>

using namespace testsupport;

namespace {

const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijk.mnopqrstuvwxyz-123456789+/=";
const std::string kKey = "kb5nmaQZ7yyhpe4vlc";

// What the agent does to a plain text: every byte is masked by the key and
// shifted by the key's length, then each of its two four-bit halves becomes one
// alphabet character whose position, less its place in a cycle of four, gives
// the half times four (plus a remainder that the division drops; `spread`
// varies it so the truncation is exercised).
std::string Scramble(const std::string& plain, unsigned spread = 0)
{
    std::string out;
    size_t nibble = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        const int masked = static_cast<unsigned char>(plain[i]) ^ static_cast<unsigned char>(kKey[i % kKey.size()]);
        const int b = (masked + static_cast<int>(kKey.size())) & 0xFF;
        for (const int half : {b >> 4, b & 0x0F}) {
            const int cycle = static_cast<int>(nibble % 4) + 1;
            int position = 4 * half + cycle;
            const int extra = static_cast<int>((spread + nibble * 7) % 4);
            if (position + extra <= static_cast<int>(kAlphabet.size()))
                position += extra;
            out += kAlphabet[static_cast<size_t>(position - 1)];
            ++nibble;
        }
    }
    return out;
}

std::string JoinFields(const std::vector<std::string>& fields)
{
    std::string text;
    for (size_t i = 0; i < fields.size(); ++i)
        text += (i ? "||||" : "") + fields[i];
    return text;
}

// A job row whose every field names its own number, so a field taken from the
// wrong place shows.
std::vector<std::string> Row(const std::string& tag, size_t count = 13)
{
    std::vector<std::string> fields;
    for (size_t i = 0; i < count; ++i)
        fields.push_back(tag + " f" + std::to_string(i));
    return fields;
}

} // namespace

TEST(AgentDescramble, InvertsTheAgentsScrambling)
{
    const std::string texts[] = {
        "",
        "A",
        "PC-ACCOUNTS||||10.0.0.7||||HP LaserJet 4250||||IP_10.0.0.9",
        std::string("Jahresbericht \xC3\x9C.docx, 12 Seiten"),
        std::string("\x00\x01\x7F\x80\xFE\xFF", 6),
        "a text longer than the eighteen characters of the key, so the key wraps round twice or more",
    };
    for (const std::string& plain : texts) {
        for (unsigned spread = 0; spread < 4; ++spread)
            EXPECT_EQ(DescrambleAgentText(Scramble(plain, spread)), plain) << "spread " << spread;
    }
}

TEST(AgentDescramble, OddLengthAndForeignCharacters)
{
    // Four more characters at cycle 1 after two whole bytes: "A" is position 1,
    // (1 - 1) / 4 = 0, so the last group is 0000 = 0 and the third key
    // character '5' (0x35) gives ((0 - 18) mod 256) xor 0x35 = 0xEE xor 0x35 = 0xDB.
    EXPECT_EQ(DescrambleAgentText(Scramble("AB") + "A"), std::string("AB\xDB"));

    // Outside the alphabet counts as position 0: cycles 1..4 give (0 - c) / 4 =
    // 0, 0, 0, -1, so the bits are 0000 0000 | 0000 1111; bytes 0 and 15 give
    // 0xEE xor 'k' (0x6B) = 0x85 and 0xFD xor 'b' (0x62) = 0x9F.
    EXPECT_EQ(DescrambleAgentText("!!!!"), std::string("\x85\x9F"));
    EXPECT_EQ(DescrambleAgentText(std::string("l0\0|", 4)), std::string("\x85\x9F"));
}

TEST(AgentDescramble, AlphabetPositions)
{
    const struct {
        char c;
        int32_t pos;
    } cases[] = {{'A', 1}, {'Z', 26}, {'a', 27}, {'k', 37}, {'.', 38}, {'l', 0}, {'m', 39}, {'z', 52},
                 {'-', 53}, {'0', 0}, {'1', 54}, {'9', 62}, {'+', 63}, {'/', 64}, {'=', 65}, {'\0', 0},
                 {'|', 0}, {static_cast<char>(0xC3), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(AgentAlphabetPos(c.c), c.pos) << "character code " << int(static_cast<unsigned char>(c.c));
}

TEST(AgentDescramble, BitTexts)
{
    EXPECT_EQ(IntToBinText(5, 3), "0101");
    EXPECT_EQ(IntToBinText(-1, 3), "1111");
    EXPECT_EQ(IntToBinText(16, 3), "0000");  // only the bits asked for
    EXPECT_EQ(IntToBinText(5, 0), "1");
    EXPECT_EQ(IntToBinText(5, -1), "");
    EXPECT_EQ(IntToBinText(-2, 40), std::string(40, '1') + "0");  // above bit 31 the sign repeats
    EXPECT_EQ(BinTextToInt(IntToBinText(0xA5, 7)), 0xA5);
}

TEST(AgentRowSplit, FieldsBetweenSeparators)
{
    const struct {
        std::string text;
        StringList fields;
    } cases[] = {
        {"a||||||||b", {"a", "", "b"}},
        {"a||||", {"a", ""}},
        {"", {""}},
        {"||||", {"", ""}},
        {"a|||b", {"a|||b"}},
        {"a|||||b", {"a", "|b"}},
        {"one", {"one"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitAgentRow(c.text, "||||"), c.fields) << c.text;
    EXPECT_EQ(SplitAgentRow("a||b", ""), StringList{"a||b"});
}

class AgentRows : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const std::string rows = ".1.3.6.1.4.1.27368.3.1.";
        Snmprec withRows;
        withRows.setText(".1.3.6.1.2.1.1.1.0", "Tarnwell Local Printer Agent")
            .setText(rows + "1", Scramble(JoinFields(Row("first"))))
            .setText(rows + "2", Scramble(JoinFields(Row("twelve", 12)), 1))
            .setText(rows + "3", Scramble(JoinFields(Row("fourteen", 14)), 2))
            .setText(rows + "4", "")
            .setText(rows + "5", JoinFields(Row("unscrambled")))
            .setText(rows + "10", Scramble(JoinFields(Row("second")), 3))
            // Next to the subtree, not in it.
            .setText(".1.3.6.1.4.1.27368.3.2.1", Scramble(JoinFields(Row("outside"))))
            // What a reader, the toner step or the totals would take if they ran for the agent.
            .setHex(".1.3.6.1.2.1.2.2.1.6.1", "001122334455")
            .setInteger(".1.3.6.1.2.1.43.10.2.1.4.1.1", 4321)
            .setInteger(".1.3.6.1.2.1.43.11.1.1.2.1.1", 1)
            .setInteger(".1.3.6.1.2.1.43.11.1.1.3.1.1", 1)
            .setInteger(".1.3.6.1.2.1.43.11.1.1.4.1.1", 3)
            .setInteger(".1.3.6.1.2.1.43.11.1.1.5.1.1", 3)
            .setText(".1.3.6.1.2.1.43.11.1.1.6.1.1", "Cyan Toner")
            .setInteger(".1.3.6.1.2.1.43.11.1.1.8.1.1", 100)
            .setInteger(".1.3.6.1.2.1.43.11.1.1.9.1.1", 60)
            .setText(".1.3.6.1.2.1.43.12.1.1.4.1.1", "cyan")
            .setText(".1.3.6.1.4.1.367.3.2.1.1.1.1.0", "Aficio MP C3002");
        Snmprec withoutRows;
        withoutRows.setText(".1.3.6.1.2.1.1.1.0", "Tarnwell Local Printer Agent")
            .setText(".1.3.6.1.4.1.27368.3.2.1", Scramble(JoinFields(Row("outside"))));
        agent_ = std::make_unique<SnmpAgent>(std::vector<SnmpAgent::Endpoint>{
            {processBlock().address(31), withRows}, {processBlock().address(32), withoutRows}});
    }
    static void TearDownTestSuite() { agent_.reset(); }

    static std::unique_ptr<SnmpAgent> agent_;
};

std::unique_ptr<SnmpAgent> AgentRows::agent_;

TEST_F(AgentRows, ThirteenFieldRowsAreTakenInWalkOrder)
{
    TDeviceInfo d(agent_->address(0), "public", 200, true);
    d.GetLocalUsage();

    // Rows 1 and 10 have 13 fields; 2 (12), 3 (14), 4 (empty) and 5 (not
    // scrambled) are skipped; the row outside the subtree is not read.
    auto expected = [](int field) { return StringList{"first f" + std::to_string(field), "second f" + std::to_string(field)}; };
    EXPECT_EQ(d.UsageJobNames, expected(6));
    EXPECT_EQ(d.UsageUsers, expected(5));
    EXPECT_EQ(d.UsagePrinters, expected(3));
    EXPECT_EQ(d.UsagePorts, expected(10));
    EXPECT_EQ(d.UsageComputers, expected(1));
    EXPECT_EQ(d.UsagePages, expected(9));
    EXPECT_EQ(d.UsageBytes, expected(12));
    EXPECT_EQ(d.UsageDates, expected(7));
    EXPECT_EQ(d.UsageTimes, expected(8));
}

TEST_F(AgentRows, InterrogationTakesJobRowsAndTheLifeCountOnly)
{
    TDeviceInfo d(agent_->address(0), "public", 200, false);
    d.GetInfo();

    EXPECT_TRUE(d.IsLocalAgent);
    EXPECT_EQ(d.UsageJobNames, (StringList{"first f6", "second f6"}));
    EXPECT_EQ(d.TotalPrint, 4321);
    // No reader (the Ricoh reader would replace the life count), no toner step, no derived totals.
    EXPECT_EQ(d.DeviceTotal, 4321);
    EXPECT_TRUE(d.SupplyTypes.empty());
    EXPECT_EQ(d.Cyan, 0);
    EXPECT_FALSE(d.IsColour);
    EXPECT_EQ(d.BWPrintCount, 0);
    EXPECT_EQ(d.MonoTotal, 0);
    EXPECT_EQ(d.ColourTotal, 0);
}

TEST_F(AgentRows, NoRowsLeavesTheListsEmpty)
{
    TDeviceInfo d(agent_->address(1), "public", 200, true);
    d.GetLocalUsage();
    for (const StringList* list : {&d.UsageJobNames, &d.UsageUsers, &d.UsagePrinters, &d.UsagePorts, &d.UsageComputers,
                                   &d.UsagePages, &d.UsageBytes, &d.UsageDates, &d.UsageTimes})
        EXPECT_TRUE(list->empty());
}

TEST(AgentRowsSilent, NothingListeningLeavesTheListsEmpty)
{
    // Nothing serves this address; a short time-out keeps the wait small.
    TDeviceInfo d(processBlock().address(33), "public", 20, true);
    d.GetLocalUsage();
    EXPECT_TRUE(d.UsageJobNames.empty());
    EXPECT_TRUE(d.UsageTimes.empty());
}
