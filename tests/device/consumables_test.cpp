// Supplies and toner levels: the Printer-MIB supplies table with its acceptance
// rules, colorant lookup, percentages, the HP and wide-format corrections, and
// the Ricoh and Brother level overrides, each on a small synthetic table served
// by snmpsim.
#include "DeviceInfo.h"
#include "Loopback.h"
#include "SnmpAgent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace testsupport;

namespace {

// Base of the supplies columns. Cell() appends the column number, the device index 1 and the row.
const char* const kSupplies = "1.3.6.1.2.1.43.11.1.1";
// The trailing dot lets a 1-based colorant number be appended directly.
const char* const kColourants = "1.3.6.1.2.1.43.12.1.1.4.1.";
// Endpoints that set this object also carry the code and level tables below, which give the
// per-colour overrides.
const char* const kRicohProbe = "1.3.6.1.4.1.367.3.2.1.1.1.1.0";
const char* const kRicohCodes = "1.3.6.1.4.1.367.3.2.1.2.24.1.1.4.";
const char* const kRicohLevels = "1.3.6.1.4.1.367.3.2.1.2.24.1.1.5.";
// A hex byte block. The tests check only the levels and maximums that result from it.
const char* const kBrotherBlock = "1.3.6.1.4.1.2435.2.3.9.4.2.1.5.5.8.0";

// Printer-MIB column numbers of prtMarkerSuppliesEntry.
enum Column { kIndex = 2, kColourantIndex = 3, kClass = 4, kType = 5, kDescription = 6, kMax = 8, kLevel = 9 };

// Aggregate order matters: {3, 3, 1, "Black Toner", 2000, 8000} means class 3, type 3, colorant 1,
// level 2000, maximum 8000.
struct Supply {
    int cls;
    int type;
    int colourant;
    const char* description;
    int level;
    int max;
};

// The row is 0-based and the OID index is 1-based. For example, Cell(kLevel, 0) is
// ...43.11.1.1.9.1.1.
std::string Cell(Column column, size_t row)
{
    return std::string(kSupplies) + "." + std::to_string(column) + ".1." + std::to_string(row + 1);
}

// Each row gets marker index value 1. The sysDescr text is the one the identity test later
// expects, and colorant names go under indexes 1 to n.
Snmprec Table(const std::vector<Supply>& supplies, const std::vector<std::string>& colourants)
{
    Snmprec rec;
    rec.setText("1.3.6.1.2.1.1.1.0", "synthetic printer");
    for (size_t i = 0; i < supplies.size(); ++i) {
        const Supply& s = supplies[i];
        rec.setInteger(Cell(kIndex, i), 1)
            .setInteger(Cell(kColourantIndex, i), s.colourant)
            .setInteger(Cell(kClass, i), s.cls)
            .setInteger(Cell(kType, i), s.type)
            .setText(Cell(kDescription, i), s.description)
            .setInteger(Cell(kMax, i), s.max)
            .setInteger(Cell(kLevel, i), s.level);
    }
    for (size_t i = 0; i < colourants.size(); ++i)
        rec.setText(kColourants + std::to_string(i + 1), colourants[i]);
    return rec;
}

// The record is taken by value, so the caller's copy is untouched and the whole column subtree is
// removed only from the returned one.
Snmprec WithoutColumn(Snmprec rec, Column column)
{
    rec.removeSubtree(std::string(kSupplies) + "." + std::to_string(column));
    return rec;
}

// Drops a single cell, which leaves that column one entry shorter than the others.
Snmprec WithoutRow(Snmprec rec, Column column, size_t row)
{
    rec.remove(Cell(column, row));
    return rec;
}

// Listed in the same order as colorant indexes 1 to 4 of kFourToners.
const std::vector<std::string> kCmyk = {"cyan", "magenta", "yellow", "black"};

const std::vector<Supply> kFourToners = {{3, 3, 1, "Cyan Toner", 30, 100},
                                         {3, 3, 2, "Magenta Toner", 40, 100},
                                         {3, 3, 3, "Yellow Toner", 50, 100},
                                         {3, 3, 4, "Black Toner", 60, 100}};

// One endpoint per synthetic device, in this order.
enum Device {
    // Each enumerator is the position of its endpoint. Endpoints() serves it at loopback address
    // 60 plus that value, and Levels() looks it up by the same number.
    kMonoLaser,
    kRounding,
    kFourTonersNoColourants,
    kThreeTonersNoColourants,
    kColourantIndexes,
    kHpExtraDescription,
    kMissingMaxAndLevel,
    kShortColourantIndexes,
    kWideFormat,
    kWideFormatShortLevels,
    kRicoh,
    kRicohWithCode3,
    kBrother,
    kBrotherValueTooLong,
    kLocalAgentLate,
    kDeviceCount
};

std::vector<SnmpAgent::Endpoint> Endpoints()
{
    const LoopbackBlock& block = processBlock();
    std::vector<Snmprec> recs(kDeviceCount);

    // 2000 of 8000 gives the expected 25 percent.
    recs[kMonoLaser] = Table({{3, 3, 1, "Black Toner", 2000, 8000}}, {"black"});
    // The interface address and device description the identity step reads. The identity test
    // expects the MAC as spaced hex and the description split into manufacturer and model.
    recs[kMonoLaser].setHex("1.3.6.1.2.1.2.2.1.6.1", "0A0B0C0D0E0F").setText("1.3.6.1.2.1.25.3.2.1.3.1", "Lexmark E260");

    // All share the one black colorant, so each level is checked on its own.
    recs[kRounding] = Table({{3, 3, 1, "one eighth", 1, 8},
                             {3, 3, 1, "three eighths", 3, 8},
                             {3, 3, 1, "five eighths", 5, 8},
                             {3, 3, 1, "full", 8, 8},
                             {3, 3, 1, "above max", 9, 8},
                             {3, 3, 1, "empty", 0, 8},
                             {3, 3, 1, "no max", 4, 0},
                             {3, 3, 1, "unknown max", 7, -2},
                             {3, 3, 1, "some left", -3, 100}},
                            {"black"});

    // Four colour-carrying supplies with no colorant table are rejected outright.
    recs[kFourTonersNoColourants] = Table(kFourToners, {});
    // Three colour-carrying types (3, 3, 21) are accepted without a colorant table. The type-4
    // waste supply still lists black, but its level does not land in Black.
    recs[kThreeTonersNoColourants] = Table({{3, 3, 1, "Toner A", 10, 100},
                                            {3, 3, 2, "Toner B", 20, 100},
                                            {3, 21, 3, "Toner C", 30, 100},
                                            {3, 4, 0, "Waste Toner", 50, 100}},
                                           {});

    // Index 2 gives cyan. Index 0 gives the first colorant only for the type-3 toner, not for the
    // waste supply. Both -1 and 7 (past two colorants) give an empty colour.
    recs[kColourantIndexes] = Table({{3, 3, 2, "Cyan Toner", 40, 100},
                                     {3, 3, 0, "Toner on index 0", 50, 100},
                                     {4, 4, 0, "Waste Toner", 70, 100},
                                     {3, 3, -1, "Toner on index -1", 80, 100},
                                     {3, 3, 7, "Toner past the colorants", 90, 100}},
                                    {"black", "cyan"});

    // Five descriptions but four marker indexes and classes: only an HP is read as five supplies.
    {
        // The drum's marker index and class are removed, leaving four of each against five
        // descriptions.
        Snmprec rec = Table({{3, 3, 1, "Black Cartridge HP CE410A", 2, 8},
                             {3, 3, 2, "Cyan Cartridge HP CE411A", 50, 100},
                             {3, 3, 3, "Magenta Cartridge HP CE413A", 25, 100},
                             {3, 3, 4, "Yellow Cartridge HP CE412A", 100, 100},
                             {3, 9, 0, "Imaging Drum", 70, 100}},
                            {});
        rec = WithoutRow(rec, kIndex, 4);
        rec = WithoutRow(rec, kClass, 4);
        recs[kHpExtraDescription] = rec;
    }

    // With no level and no maximum columns, both are filled with -2.
    recs[kMissingMaxAndLevel] =
        WithoutColumn(WithoutColumn(Table({{3, 3, 1, "Black Toner", 2000, 8000}}, {"black"}), kMax), kLevel);

    // Row 1 loses its colorant index, so that column is shorter than the supply count. The colour
    // pass stops with an error and no percentages are computed.
    recs[kShortColourantIndexes] =
        WithoutRow(Table({{3, 3, 1, "Black Toner", 2000, 8000}, {3, 3, 1, "Black Toner 2", 10, 100}}, {"black"}),
                   kColourantIndex, 1);

    // Colour comes from the exact cartridge name and is case-sensitive: "BlueInkCartridge" gives
    // black, "blueInkCartridge" gives blue. The reader also replaces class and type, and 30/120
    // gives 25 while 3/8 gives 38.
    const std::vector<Supply> wide = {{1, 1, 0, "PrintHead", 60, 100},
                                      {1, 1, 0, "BlueInkCartridge", 70, 100},
                                      {1, 1, 0, "MattBlackInkCartridge", 30, 120},
                                      {1, 1, 0, "CyanInkCartridge", 3, 8},
                                      {1, 1, 0, "LightMagentaInkCartridge", 80, 100},
                                      {1, 1, 0, "blueInkCartridge", 90, 100},
                                      {1, 1, 0, "WasteInkTank", 10, 100}};
    recs[kWideFormat] = Table(wide, {});
    // The last level is missing, so nothing is accepted and IsColour stays false.
    recs[kWideFormatShortLevels] = WithoutRow(Table(wide, {}), kLevel, 6);

    // Ricoh: the colour table knows black under code 13 only and has no cyan.
    {
        std::vector<Supply> supplies = kFourToners;
        // A class-4 supply with codes as level and maximum. The override must leave it as read,
        // -3.
        supplies.push_back({4, 4, 4, "Waste Toner", -3, -2});
        Snmprec rec = Table(supplies, kCmyk);
        rec.setText(kRicohProbe, "MP C3002");
        // Going by the expectations, code 11 lands on magenta, 12 on yellow and 13 on black. Cyan
        // has no code and ends at 0.
        const int codes[] = {13, 11, 12};
        const int levels[] = {80, 60, 40};
        for (int i = 0; i < 3; ++i)
            rec.setInteger(kRicohCodes + std::to_string(i + 1), codes[i])
                .setInteger(kRicohLevels + std::to_string(i + 1), levels[i]);
        recs[kRicoh] = rec;
        // Black appears under code 13 (level 10) and code 3 (level 90). The expected 90 shows that
        // code 3 is preferred.
        Snmprec withCode3 = Table(supplies, kCmyk);
        withCode3.setText(kRicohProbe, "MP C3002")
            .setInteger(std::string(kRicohCodes) + "1", 13)
            .setInteger(std::string(kRicohLevels) + "1", 10)
            .setInteger(std::string(kRicohCodes) + "2", 3)
            .setInteger(std::string(kRicohLevels) + "2", 90);
        recs[kRicohWithCode3] = withCode3;
    }

    // Brother: black 0x1388 = 5000 hundredths, cyan 0x0FA0 = 4000, tag 63 ignored, nothing after FF.
    {
        std::vector<Supply> supplies = kFourToners;
        supplies.push_back({4, 4, 4, "Waste Toner", 5, 10});
        // The expected result is levels 40, 2, 0 and 50 with maximum 100 for the four toners. The
        // waste supply keeps 5 of 10, which gives 50.
        recs[kBrother] = Table(supplies, kCmyk).setHex(kBrotherBlock, "6F0102138870010400000FA0630101057101020100FF");
        // Five value bytes do not fit 32 bits: nothing is changed.
        recs[kBrotherValueTooLong] = Table(supplies, kCmyk).setHex(kBrotherBlock, "6F01020BB86F01050100000000FF");
    }

    // The identity step reads this sysDescr only on its second attempt. It marks the record as a
    // local agent, so no supplies are read.
    recs[kLocalAgentLate] = Table({{3, 3, 1, "Black Toner", 2000, 8000}}, {"black"});
    recs[kLocalAgentLate]
        .setText("1.3.6.1.2.1.1.1.0", "Tarnwell Local Printer Agent")
        .setHex("1.3.6.1.2.1.2.2.1.6.1", "001122334455");

    std::vector<SnmpAgent::Endpoint> endpoints;
    // The address offset 60 plus i must match agent_->address(which) in Levels().
    for (int i = 0; i < kDeviceCount; ++i)
        endpoints.push_back({block.address(60 + i), recs[i]});
    return endpoints;
}

} // namespace

class Consumables : public ::testing::Test {
public:
    // One agent serves every synthetic endpoint for the whole suite. Each test reads from it
    // through a fresh record.
    static void SetUpTestSuite() { agent_ = new SnmpAgent(Endpoints()); }
    static void TearDownTestSuite()
    {
        delete agent_;
        agent_ = nullptr;
    }

protected:
    // The record as the identity step leaves it for an answering device.
    std::unique_ptr<TDeviceInfo> Levels(Device which, const std::string& manufacturer = "Generic", bool wide = false,
                                        bool debug = false)
    {
        // GeneralDone and a MAC address are preset so GetTonerLevels skips the identity step. The
        // two tests at the end show that without them it runs the identity step itself or reads
        // nothing.
        auto d = std::make_unique<TDeviceInfo>(agent_->address(which), "public", 200, debug);
        d->GeneralDone = true;
        d->MacAddress = "00 11 22 33 44 55 ";
        d->Manufacturer = manufacturer;
        d->IsWideFormat = wide;
        d->GetTonerLevels();
        return d;
    }
    static bool HasLine(const TDeviceInfo& d, const std::string& message)
    {
        // Debug lines are stored as IP, " - ", then the message, and this matches the whole line.
        return std::find(d.DebugLines.begin(), d.DebugLines.end(), d.IP + " - " + message) != d.DebugLines.end();
    }
    static SnmpAgent* agent_;
};

SnmpAgent* Consumables::agent_ = nullptr;

TEST_F(Consumables, MonoLaserGetsItsPercentageAndDebugLists)
{
    // The debug flag is on so the walk list and the level lines get recorded.
    const auto d = Levels(kMonoLaser, "Generic", false, true);
    EXPECT_EQ(d->SupplyLevels, StringList{"25"});
    EXPECT_EQ(d->SupplyMaxCapacities, StringList{"8000"});
    EXPECT_EQ(d->SupplyColours, StringList{"black"});
    EXPECT_EQ(d->SupplyClasses, StringList{"3"});
    EXPECT_EQ(d->SupplyTypes, StringList{"3"});
    EXPECT_EQ(d->SupplyDescriptions, StringList{"Black Toner"});
    EXPECT_EQ(d->Black, 25);
    EXPECT_FALSE(d->IsColour);

    // The eight walks, each listed under its name, in order.
    const std::string p = d->IP + " - ";
    StringList lists;
    for (const std::string& line : d->DebugLines)
        if (line.rfind(p + "List : ", 0) == 0)
            lists.push_back(line.substr(p.size() + 7));
    // The double space before ConsumableLevel is part of the expected line.
    EXPECT_EQ(lists, (StringList{".1.3.6.1.2.1.43.12.1.1.4 - ColourantIndexValues",
                                 ".1.3.6.1.2.1.43.11.1.1.2 - IndexList",
                                 ".1.3.6.1.2.1.43.11.1.1.4 - ConsumableClass",
                                 ".1.3.6.1.2.1.43.11.1.1.3 - ColourantIndex",
                                 ".1.3.6.1.2.1.43.11.1.1.6 - ConsumableDescription",
                                 ".1.3.6.1.2.1.43.11.1.1.9 -  ConsumableLevel",
                                 ".1.3.6.1.2.1.43.11.1.1.5 - ConsumableType",
                                 ".1.3.6.1.2.1.43.11.1.1.8 - ConsumableMaxLevel"}));
    EXPECT_TRUE(HasLine(*d, "GetGeneralConsumablesStarted"));
    EXPECT_TRUE(HasLine(*d, "Got 1 Consumables"));
    EXPECT_TRUE(HasLine(*d, "Actual level : 2000 Maxlevel : 8000  Description : Black Toner"));
    EXPECT_TRUE(HasLine(*d, "Now checking wide format colours and serial numbers"));
}

TEST_F(Consumables, PercentagesRoundHalvesToEvenAndKeepCodesAsRead)
{
    const auto d = Levels(kRounding);
    EXPECT_EQ(d->SupplyLevels, (StringList{"12", "38", "62", "100", "9", "0", "4", "7", "-3"}));
    EXPECT_EQ(d->Black, -3);  // the last black supply wins, codes included
    EXPECT_FALSE(d->IsColour);
}

TEST_F(Consumables, FourColourSuppliesNeedAColorantTable)
{
    const auto rejected = Levels(kFourTonersNoColourants);
    EXPECT_TRUE(rejected->SupplyLevels.empty());
    EXPECT_TRUE(rejected->SupplyColours.empty());
    // All four colour fields stay at their default 0.
    EXPECT_EQ(rejected->Black + rejected->Cyan + rejected->Magenta + rejected->Yellow, 0);
    EXPECT_FALSE(rejected->IsColour);

    // Three colour-carrying supplies are accepted without one: all of them black.
    const auto accepted = Levels(kThreeTonersNoColourants);
    EXPECT_EQ(accepted->SupplyColours, (StringList{"black", "black", "black", "black"}));
    EXPECT_EQ(accepted->Black, 30);  // the last toner; the waste supply (type 4) carries no colour
    EXPECT_FALSE(accepted->IsColour);
}

TEST_F(Consumables, ColourantIndexesZeroNegativeAndPastTheEnd)
{
    // SupplyColours shows each case in row order.
    const auto d = Levels(kColourantIndexes);
    // Index 0 takes the first colorant only for a colour-carrying type.
    EXPECT_EQ(d->SupplyColours, (StringList{"cyan", "black", "", "", ""}));
    EXPECT_EQ(d->Cyan, 40);
    EXPECT_EQ(d->Black, 50);
    EXPECT_TRUE(d->IsColour);
}

TEST_F(Consumables, HpWithMoreDescriptionsThanIndexesNamesColoursFromDescriptions)
{
    // With this manufacturer string, all five rows become class 3 and colours are taken from the
    // descriptions. The drum gets none, and 2/8 gives 25.
    const auto hp = Levels(kHpExtraDescription, "HP");
    EXPECT_EQ(hp->SupplyClasses, (StringList{"3", "3", "3", "3", "3"}));
    EXPECT_EQ(hp->SupplyColours, (StringList{"black", "cyan", "magenta", "yellow", ""}));
    EXPECT_EQ(hp->SupplyLevels, (StringList{"25", "50", "25", "100", "70"}));
    EXPECT_EQ(hp->Black, 25);
    EXPECT_EQ(hp->Cyan, 50);
    EXPECT_EQ(hp->Magenta, 25);
    EXPECT_EQ(hp->Yellow, 100);
    EXPECT_TRUE(hp->IsColour);

    // Any other manufacturer: four indexes against five descriptions, not accepted.
    const auto other = Levels(kHpExtraDescription, "Lexmark");
    EXPECT_TRUE(other->SupplyLevels.empty());
    EXPECT_EQ(other->Black, 0);
    EXPECT_FALSE(other->IsColour);
}

TEST_F(Consumables, MissingLevelAndMaximumColumnsAreFilledWithUnknown)
{
    const auto d = Levels(kMissingMaxAndLevel);
    EXPECT_EQ(d->SupplyLevels, StringList{"-2"});
    EXPECT_EQ(d->SupplyMaxCapacities, StringList{"-2"});
    EXPECT_EQ(d->Black, -2);
}

TEST_F(Consumables, ShortColourantIndexColumnStopsTheColoursWithAnError)
{
    const auto d = Levels(kShortColourantIndexes, "Generic", false, true);
    EXPECT_EQ(d->SupplyColours, StringList{"black"});
    // The levels stay raw because the error ends the step before percentages are computed.
    EXPECT_EQ(d->SupplyLevels, (StringList{"2000", "10"}));  // no percentages computed
    const std::string p = d->IP + " - GetGeneralConsumables Error : ";
    EXPECT_TRUE(std::any_of(d->DebugLines.begin(), d->DebugLines.end(),
                            [&](const std::string& line) { return line.rfind(p, 0) == 0; }));
    EXPECT_FALSE(HasLine(*d, "Calculating levels"));
    // The assignment ends at the supply without a colour; the first stands.
    EXPECT_EQ(d->Black, 2000);
}

TEST_F(Consumables, WideFormatNamesColoursByExactCartridgeName)
{
    const auto d = Levels(kWideFormat, "Canon", true);
    // Black is the matt black cartridge's 25, although the print head and the capital-B blue
    // cartridge are also named black.
    EXPECT_EQ(d->SupplyColours, (StringList{"black", "black", "black", "cyan", "magenta", "blue", ""}));
    EXPECT_EQ(d->SupplyClasses, (StringList{"4", "4", "3", "3", "3", "3", "4"}));
    EXPECT_EQ(d->SupplyTypes, (StringList{"5", "5", "5", "5", "5", "5", "8"}));
    EXPECT_EQ(d->SupplyLevels, (StringList{"60", "70", "25", "38", "80", "90", "10"}));
    EXPECT_EQ(d->Black, 25);
    EXPECT_EQ(d->Cyan, 38);
    EXPECT_EQ(d->Magenta, 80);
    EXPECT_TRUE(d->IsColour);

    const auto shortLevels = Levels(kWideFormatShortLevels, "Canon", true);
    EXPECT_TRUE(shortLevels->SupplyLevels.empty());
    EXPECT_FALSE(shortLevels->IsColour);
}

TEST_F(Consumables, RicohColourTableOverridesTonerLevels)
{
    const auto d = Levels(kRicoh, "Ricoh");
    // Black by its second code 13, cyan absent from the table, the waste supply (class 4) untouched.
    EXPECT_EQ(d->SupplyLevels, (StringList{"0", "60", "40", "80", "-3"}));
    EXPECT_EQ(d->Black, 80);
    EXPECT_EQ(d->Cyan, 0);
    EXPECT_EQ(d->Magenta, 60);
    EXPECT_EQ(d->Yellow, 40);
    EXPECT_TRUE(d->IsColour);

    // Code 3 wins over 13 for black.
    EXPECT_EQ(Levels(kRicohWithCode3, "Ricoh")->Black, 90);
}

TEST_F(Consumables, BrotherBlockOverridesTonerLevelsAndMaximums)
{
    const auto d = Levels(kBrother, "Brother");
    // The toner levels and maximums come from the byte block. The waste supply's 5 of 10 still
    // gives 50.
    EXPECT_EQ(d->SupplyLevels, (StringList{"40", "2", "0", "50", "50"}));
    EXPECT_EQ(d->SupplyMaxCapacities, (StringList{"100", "100", "100", "100", "10"}));
    EXPECT_EQ(d->Black, 50);
    EXPECT_EQ(d->Cyan, 40);
    EXPECT_EQ(d->Magenta, 2);  // 0x0100 = 256 hundredths
    EXPECT_EQ(d->Yellow, 0);   // no tag 72

    const auto tooLong = Levels(kBrotherValueTooLong, "Brother");
    // The block is rejected whole, so the table's own levels and maximums stand.
    EXPECT_EQ(tooLong->SupplyLevels, (StringList{"30", "40", "50", "60", "50"}));
    EXPECT_EQ(tooLong->SupplyMaxCapacities, (StringList{"100", "100", "100", "100", "10"}));
}

TEST_F(Consumables, DeviceWithoutMacAddressGetsNoSupplies)
{
    // GeneralDone is true but no MAC address is set, so no supplies are read.
    TDeviceInfo d(agent_->address(kMonoLaser), "public", 200, false);
    d.GeneralDone = true;
    d.GetTonerLevels();
    EXPECT_TRUE(d.SupplyLevels.empty());
    EXPECT_EQ(d.Black, 0);
}

TEST_F(Consumables, IdentityIsAskedAgainWhenTheFirstAttemptGotNoAnswer)
{
    // GeneralDone still false: the step runs the identity step itself first,
    // then reads the supplies of the device it found.
    TDeviceInfo d(agent_->address(kMonoLaser), "public", 200, false);
    // Starts with neither GeneralDone nor a MAC address set.
    d.GetTonerLevels();
    EXPECT_EQ(d.SysDescr, "synthetic printer");
    EXPECT_TRUE(d.GeneralDone);
    EXPECT_EQ(d.MacAddress, "0A 0B 0C 0D 0E 0F ");
    EXPECT_EQ(d.Manufacturer, "Lexmark");
    EXPECT_EQ(d.Model, "E260");
    EXPECT_EQ(d.SupplyLevels, StringList{"25"});
    EXPECT_EQ(d.Black, 25);
}

TEST_F(Consumables, LocalAgentFoundOnlyAtTheSecondAttemptGetsNoSupplies)
{
    TDeviceInfo d(agent_->address(kLocalAgentLate), "public", 200, false);
    // Starts with neither GeneralDone nor a MAC address set. The MAC is found, yet the local-agent
    // flag still stops the supplies.
    d.GetTonerLevels();
    EXPECT_TRUE(d.IsLocalAgent);
    EXPECT_EQ(d.MacAddress, "00 11 22 33 44 55 ");
    EXPECT_TRUE(d.SupplyLevels.empty());
    EXPECT_EQ(d.Black, 0);
}
