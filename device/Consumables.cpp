// Supplies and toner levels: the Printer-MIB supplies and colorant tables read
// into the record's supply lists, two vendor corrections of the levels, and the
// black, cyan, magenta and yellow levels with the colour flag.
#include "DeviceInfo.h"
#include "DeviceTextUtil.h"

#include <charconv>
#include <exception>
#include <stdexcept>

namespace {

// A non-empty text at this OID selects the Ricoh correction in GetTonerLevels.
const char* const kRicohProbe = ".1.3.6.1.4.1.367.3.2.1.1.1.1.0";
// Used twice: as the Brother probe in GetTonerLevels and as the block that GetBrotherToner
// decodes.
const char* const kBrotherTonerBlock = ".1.3.6.1.4.1.2435.2.3.9.4.2.1.5.5.8.0";
// RicohLevelOfCode looks a code up in this column, then reads the level at the same position in
// the column below.
const char* const kRicohColourCodes = ".1.3.6.1.4.1.367.3.2.1.2.24.1.1.4";
const char* const kRicohColourLevels = ".1.3.6.1.4.1.367.3.2.1.2.24.1.1.5";

// Texts picks SnmpWalkTexts over SnmpWalkIntegers in Walk; DebugName labels the logged list.
struct WalkedColumn {
    const char* Oid;
    const char* DebugName;
    bool Texts;
};

// Walked in this order; the debug names are those the support staff search for.
const WalkedColumn kColourantValues{".1.3.6.1.2.1.43.12.1.1.4", ".1.3.6.1.2.1.43.12.1.1.4 - ColourantIndexValues",
                                    true};
const WalkedColumn kIndexes{".1.3.6.1.2.1.43.11.1.1.2", ".1.3.6.1.2.1.43.11.1.1.2 - IndexList", false};
const WalkedColumn kClasses{".1.3.6.1.2.1.43.11.1.1.4", ".1.3.6.1.2.1.43.11.1.1.4 - ConsumableClass", false};
const WalkedColumn kColourantIndexes{".1.3.6.1.2.1.43.11.1.1.3", ".1.3.6.1.2.1.43.11.1.1.3 - ColourantIndex",
                                     false};
const WalkedColumn kDescriptions{".1.3.6.1.2.1.43.11.1.1.6", ".1.3.6.1.2.1.43.11.1.1.6 - ConsumableDescription",
                                 true};
const WalkedColumn kLevels{".1.3.6.1.2.1.43.11.1.1.9", ".1.3.6.1.2.1.43.11.1.1.9 -  ConsumableLevel", false};
const WalkedColumn kTypes{".1.3.6.1.2.1.43.11.1.1.5", ".1.3.6.1.2.1.43.11.1.1.5 - ConsumableType", false};
const WalkedColumn kMaxLevels{".1.3.6.1.2.1.43.11.1.1.8", ".1.3.6.1.2.1.43.11.1.1.8 - ConsumableMaxLevel", false};

// Supply types that carry a colour: toner, ink, ink cartridge, ink ribbon, solid wax, toner cartridge.
bool IsColourCarryingType(const std::string& type)
{
    // Compared as decimal text, so a type of "03" or " 3" counts as no colour.
    return type == "3" || type == "5" || type == "6" || type == "7" || type == "12" || type == "21";
}

// WasteTank rows get class "4" and type "8" instead of "3" and "5" when the description matches.
struct WideFormatSupply {
    const char* Description;
    const char* Colour;
    bool WasteTank;
};

// Descriptions match exactly and case-sensitively. Light inks share the base colour, so in
// GetTonerLevels the later of two cyan rows sets Cyan.
const WideFormatSupply kWideFormatSupplies[] = {
    {"LightCyanInkCartridge", "cyan", false},       {"CyanInkCartridge", "cyan", false},
    {"MattBlackInkCartridge", "black", false},      {"YellowInkCartridge", "yellow", false},
    {"MagentaInkCartridge", "magenta", false},      {"LightMagentaInkCartridge", "magenta", false},
    {"RedInkCartridge", "red", false},              {"GreenInkCartridge", "green", false},
    {"blueInkCartridge", "blue", false},            {"LightGrayInkCartridge", "grey", false},
    {"GrayInkCartridge", "grey", false},            {"BlackInkCartridge", "black", false},
    {"WasteInkTank", "", true},
};


// A list entry that must exist; a missing one ends the step as an error.
std::string& At(StringList& list, size_t i)
{
    // The out_of_range exception reaches the callers' std::exception handlers, which end the whole
    // step with the rows written so far.
    if (i >= list.size())
        throw std::out_of_range("List index out of bounds (" + std::to_string(i) + ")");
    return list[i];
}

// from_chars takes an optional leading '-', but no '+' or blanks, and gives an error on overflow.
// The whole text must be used: "-2" gives -2, while "5%", "" and " 5" fail.
bool TryDecimal(const std::string& text, int32_t& value)
{
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last && first != last;
}

// A decimal text that must be an integer; anything else ends the step as an error.
int32_t StrictInteger(const std::string& text)
{
    int32_t value = 0;
    if (!TryDecimal(text, value))
        throw std::invalid_argument("'" + text + "' is not a valid integer value");
    return value;
}

// Any text that fails gives 0, so "abc" and "0" cannot be told apart.
int32_t IntegerOrZero(const std::string& text)
{
    int32_t value = 0;
    return TryDecimal(text, value) ? value : 0;
}

// A hex number of at most 32 bits; longer, empty or non-hex texts are errors.
int32_t StrictHex(const std::string& text)
{
    // The empty case is caught first, since the loop would otherwise return 0 for it.
    if (text.empty())
        throw std::invalid_argument("'$' is not a valid integer value");
    uint64_t value = 0;
    for (const char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            throw std::invalid_argument("'$" + text + "' is not a valid integer value");
        // Checked after each digit, so the 64-bit value never holds more than 33 bits; "100000000"
        // throws at its ninth digit.
        value = value * 16 + static_cast<uint64_t>(digit);
        if (value > 0xFFFFFFFFull)
            throw std::out_of_range("'$" + text + "' is not a valid integer value");
    }
    // Values above 0x7FFFFFFF come back negative: "FFFFFFFF" gives -1.
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

// level / max as a whole percentage, the nearest integer with halves to even,
// computed exactly so that 1 of 8 gives 12 and 3 of 8 gives 38.
int32_t PercentHalfToEven(int32_t level, int32_t max)
{
    // 64 bits so level * 100 cannot overflow. Callers ensure max > 0 and level > 0, so truncating
    // division acts as floor. For 2 of 3: 200 / 3 = 66, remainder 2, twice 4 > 3, giving 67.
    const int64_t numerator = static_cast<int64_t>(level) * 100;
    int64_t quotient = numerator / max;
    const int64_t twiceRemainder = (numerator % max) * 2;
    if (twiceRemainder > max || (twiceRemainder == max && quotient % 2 != 0))
        ++quotient;
    return static_cast<int32_t>(quotient);
}

// Copy of `text` from `start`, at most `count` characters, empty past the end.
std::string Slice(const std::string& text, size_t start, size_t count)
{
    // std::string::substr throws when start exceeds the size. Slice returns empty instead, and
    // count is clamped to what remains.
    return start < text.size() ? text.substr(start, count) : std::string();
}

void Walk(TDeviceInfo& device, const WalkedColumn& column, StringList& list)
{
    if (column.Texts)
        device.SnmpWalkTexts(column.Oid, list);
    else
        device.SnmpWalkIntegers(column.Oid, list);
    device.AddDebugList(column.DebugName, list);
}

// Fields default to 0, so a toner the vendor step never finds is still written as "0".
struct ColourLevels {
    int32_t Black = 0, Cyan = 0, Magenta = 0, Yellow = 0;
};

// Writes the vendor's own level of each toner into the supply list; with
// `maxTo100` the maximum becomes 100 too, as the vendor's levels are percentages.
void OverwriteTonerLevels(TDeviceInfo& device, const ColourLevels& levels, bool maxTo100)
{
    // Bounded by SupplyClasses; the other lists go through At, so a shorter list throws and stops
    // the overwrite part-way.
    const size_t n = device.SupplyClasses.size();
    for (size_t i = 0; i < n; ++i) {
        if (device.SupplyClasses[i] != "3")
            continue;
        // Only the four colours match, in any case; rows such as "red" or "unknown" keep their
        // levels.
        const std::string colour = UpperAscii(At(device.SupplyColours, i));
        int32_t level;
        if (colour == "BLACK")
            level = levels.Black;
        else if (colour == "CYAN")
            level = levels.Cyan;
        else if (colour == "MAGENTA")
            level = levels.Magenta;
        else if (colour == "YELLOW")
            level = levels.Yellow;
        else
            continue;
        // Stored as decimal text so that StrictInteger in GetTonerLevels can read it back.
        At(device.SupplyLevels, i) = std::to_string(level);
        if (maxTo100)
            At(device.SupplyMaxCapacities, i) = "100";
    }
}

int32_t RicohLevelOfCode(TDeviceInfo& device, int32_t code, bool& found)
{
    int32_t position = 0;
    // The position of the code in the code column indexes the level column. When the code is
    // missing, found lets the caller try another code.
    found = device.SnmpFindIndexByInteger(kRicohColourCodes, code, position);
    if (!found)
        return 0;
    int32_t level = 0;
    // A failed read gives 0, while found stays true.
    return device.SnmpGetIntegerAt(kRicohColourLevels, position, level) ? level : 0;
}

} // namespace

void TDeviceInfo::GetTonerLevels()
{
    try {
        if (!GeneralDone)
            GetGeneral();
        if (IsLocalAgent)
            return;
        // Supplies and vendor corrections are read only when MacAddress is non-empty. The colour
        // loop below still runs over whatever the supply lists hold.
        if (!MacAddress.empty()) {
            GetGeneralConsumables();
            std::string probe;
            // Ricoh is probed first; the Brother block is tried only when the Ricoh probe is
            // empty. Both corrections run after GetGeneralConsumables, because they overwrite the
            // rows it appended.
            SnmpGetText(kRicohProbe, false, probe);
            if (!probe.empty()) {
                GetRicohToner();
            } else {
                SnmpGetText(kBrotherTonerBlock, false, probe);
                if (!probe.empty())
                    GetBrotherToner();
            }
        }
        // Black never sets IsColour. A repeated colour is overwritten by the later row, and
        // negative Printer-MIB codes such as "-2" pass StrictInteger and are stored as they are.
        for (size_t i = 0; i < SupplyTypes.size(); ++i) {
            if (!IsColourCarryingType(SupplyTypes[i]))
                continue;
            // A supply without a colour or a level that is no number ends the assignment.
            const std::string colour = UpperAscii(At(SupplyColours, i));
            if (colour == "BLACK") {
                Black = StrictInteger(At(SupplyLevels, i));
            } else if (colour == "CYAN") {
                Cyan = StrictInteger(At(SupplyLevels, i));
                IsColour = true;
            } else if (colour == "MAGENTA") {
                Magenta = StrictInteger(At(SupplyLevels, i));
                IsColour = true;
            } else if (colour == "YELLOW") {
                Yellow = StrictInteger(At(SupplyLevels, i));
                IsColour = true;
            }
        }
    } catch (const std::exception&) {
        // Levels set so far stay.
    }
}

// Walks the eight Printer-MIB columns, appends the accepted rows to the supply lists, then fills
// the colours, turns levels into percentages and fixes wide-format rows. Nothing is cleared first,
// and a step that throws leaves the lists part-filled.
void TDeviceInfo::GetGeneralConsumables()
{
    try {
        AddDebugLine("GetGeneralConsumablesStarted");
        StringList colourantValues, indexes, classes, colourantIndexes, descriptions, levels, types, maxLevels;
        Walk(*this, kColourantValues, colourantValues);
        Walk(*this, kIndexes, indexes);
        Walk(*this, kClasses, classes);
        Walk(*this, kColourantIndexes, colourantIndexes);
        Walk(*this, kDescriptions, descriptions);
        Walk(*this, kLevels, levels);
        Walk(*this, kTypes, types);
        Walk(*this, kMaxLevels, maxLevels);
        // The row count starts from the marker index column; the other columns are checked against
        // it below.
        size_t n = indexes.size();

        // Some HP models list more supplies than marker indexes and leave the
        // colorant table empty: the descriptions then name the colours.
        if (Manufacturer == "HP" && descriptions.size() > n) {
            // Missing classes are padded with "3", so the extra description rows count as toner in
            // OverwriteTonerLevels.
            n = descriptions.size();
            while (classes.size() < n)
                classes.push_back("3");
            // A colorant table is built as one "unknown" per colorant index row. A description
            // naming a colour writes that colour at its 1-based colorant index.
            if (colourantValues.empty() && colourantIndexes.size() >= 2) {
                colourantValues.assign(colourantIndexes.size(), "unknown");
                static const std::pair<const char*, const char*> named[] = {
                    {"BLACK", "black"}, {"MAGENTA", "magenta"}, {"YELLOW", "yellow"}, {"CYAN", "cyan"}};
                for (size_t i = 0; i < n; ++i) {
                    const std::string description = UpperAscii(descriptions[i]);
                    for (const auto& [word, colour] : named) {
                        if (description.find(word) == std::string::npos || i >= colourantIndexes.size())
                            continue;
                        // For example, index "2" gives row 1. A non-numeric index reads as 0 and
                        // gives row -1, which is skipped.
                        const int64_t row = static_cast<int64_t>(IntegerOrZero(colourantIndexes[i])) - 1;
                        if (row >= 0 && row < static_cast<int64_t>(colourantValues.size()))
                            colourantValues[static_cast<size_t>(row)] = colour;
                    }
                }
            }
        }
        AddDebugLine("Got " + std::to_string(n) + " Consumables");

        bool accepted = false;
        // Wide-format rows take forced class "4" and type "5", and the walked types are ignored.
        // Matching descriptions get their real class and type at the end.
        if (IsWideFormat) {
            if (descriptions.size() == n && levels.size() == n && maxLevels.size() == n) {
                accepted = true;
                SupplyClasses.insert(SupplyClasses.end(), n, "4");
                SupplyTypes.insert(SupplyTypes.end(), n, "5");
                SupplyLevels.insert(SupplyLevels.end(), levels.begin(), levels.end());
                SupplyMaxCapacities.insert(SupplyMaxCapacities.end(), maxLevels.begin(), maxLevels.end());
                SupplyDescriptions.insert(SupplyDescriptions.end(), descriptions.begin(), descriptions.end());
            }
        } else if (descriptions.size() == n && types.size() == n && classes.size() == n) {
            // For example, four toner rows and an empty colorant walk are rejected, so nothing is
            // appended.
            size_t colourCarrying = 0;
            for (const std::string& type : types)
                if (IsColourCarryingType(type))
                    ++colourCarrying;
            // Four or more colour supplies without a colorant table cannot be told apart.
            accepted = colourCarrying < 4 || (!colourantValues.empty() && !colourantIndexes.empty());
            if (accepted) {
                SupplyClasses.insert(SupplyClasses.end(), classes.begin(), classes.end());
                SupplyLevels.insert(SupplyLevels.end(), levels.begin(), levels.end());
                SupplyTypes.insert(SupplyTypes.end(), types.begin(), types.end());
                SupplyMaxCapacities.insert(SupplyMaxCapacities.end(), maxLevels.begin(), maxLevels.end());
                SupplyDescriptions.insert(SupplyDescriptions.end(), descriptions.begin(), descriptions.end());
                // "-2" is padded in for rows that have no level or maximum, so every row up to n
                // has both.
                while (SupplyLevels.size() < n)
                    SupplyLevels.push_back("-2");
                while (SupplyMaxCapacities.size() < n)
                    SupplyMaxCapacities.push_back("-2");
            }
        }
        // A rejected table leaves the supply lists as they were, and skips the colour and
        // percentage steps.
        if (!accepted)
            return;

        AddDebugLine("Processing colours");
        for (size_t i = 0; i < n; ++i) {
            // With no colorant table, which accepted tables allow only below four colour rows,
            // every row counts as black.
            if (colourantValues.empty()) {
                SupplyColours.push_back("black");
                continue;
            }
            // A 1-based index into the colorant table, so k = 2 gives colourantValues[1] and an
            // index past its end gives no colour. A short index column makes At throw, leaving
            // SupplyColours shorter than the other lists.
            const int32_t k = IntegerOrZero(At(colourantIndexes, i));
            if (k >= 1)
                SupplyColours.push_back(static_cast<size_t>(k) <= colourantValues.size() ? colourantValues[k - 1]
                                                                                      : std::string());
            else if (k == 0)
                SupplyColours.push_back(IsColourCarryingType(At(SupplyTypes, i)) ? colourantValues[0]
                                                                                 : std::string());
            else
                SupplyColours.push_back(std::string());
        }

        AddDebugLine("Calculating levels");
        for (size_t i = 0; i < n; ++i) {
            std::string& levelText = At(SupplyLevels, i);
            const std::string& maxText = At(SupplyMaxCapacities, i);
            AddDebugLine("Actual level : " + levelText + " Maxlevel : " + maxText +
                         "  Description : " + At(SupplyDescriptions, i));
            // Non-numeric texts read as 0 and stay unchanged. Level 40 of 80 becomes "50", 80 of
            // 80 becomes "100", and a level above its maximum stays raw.
            const int32_t max = IntegerOrZero(maxText);
            const int32_t level = IntegerOrZero(levelText);
            // Negative levels are the Printer-MIB codes (other, unknown, some left) and stay as read.
            if (max > 0 && level > 0 && level < max)
                levelText = std::to_string(PercentHalfToEven(level, max));
            else if (max > 0 && level == max)
                levelText = "100";
        }

        AddDebugLine("Now checking wide format colours and serial numbers");
        if (IsWideFormat) {
            for (size_t i = 0; i < SupplyDescriptions.size(); ++i) {
                for (const WideFormatSupply& supply : kWideFormatSupplies) {
                    if (SupplyDescriptions[i] != supply.Description)
                        continue;
                    // Waste tanks get an empty colour, so the colour loop in GetTonerLevels never
                    // reads them.
                    At(SupplyColours, i) = supply.Colour;
                    At(SupplyClasses, i) = supply.WasteTank ? "4" : "3";
                    At(SupplyTypes, i) = supply.WasteTank ? "8" : "5";
                    break;
                }
            }
        }
    } catch (const std::exception& e) {
        // The lists keep the rows appended before the exception.
        AddDebugLine(std::string("GetGeneralConsumables Error : ") + e.what());
    }
}

void TDeviceInfo::GetRicohToner()
{
    try {
        ColourLevels levels;
        bool found = false;
        // Code 3 is tried first and code 13 only when 3 is absent. The found flag is then
        // overwritten and not checked, so a missing colour reads as 0.
        levels.Black = RicohLevelOfCode(*this, 3, found);
        if (!found)
            levels.Black = RicohLevelOfCode(*this, 13, found);
        levels.Cyan = RicohLevelOfCode(*this, 10, found);
        levels.Magenta = RicohLevelOfCode(*this, 11, found);
        levels.Yellow = RicohLevelOfCode(*this, 12, found);
        // The maxima stay as walked; only the levels are replaced.
        OverwriteTonerLevels(*this, levels, false);
    } catch (const std::exception&) {
    }
}

void TDeviceInfo::GetBrotherToner()
{
    try {
        std::string hex;
        // Blanks are stripped below so positions count hex digits, two per byte.
        SnmpGetHexText(kBrotherTonerBlock, false, hex);
        std::string block;
        for (const char c : hex)
            if (c != ' ')
                block += c;

        // Tagged records: tag byte, one byte skipped, length byte, then the value.
        ColourLevels levels;
        size_t position = 0;
        while (position < block.size()) {
            const std::string tag = UpperAscii(Slice(block, position, 2));
            if (tag == "FF")
                break;
            // A record cut off before its length byte yields an empty slice, and StrictHex throws.
            // Any malformed record therefore discards every level, since the overwrite comes after
            // the loop.
            const size_t length = static_cast<size_t>(StrictHex(Slice(block, position + 4, 2)));
            // A value cut off by the end of the text yields only the digits that remain.
            const std::string value = Slice(block, position + 6, 2 * length);
            if (tag == "6F" || tag == "70" || tag == "71" || tag == "72") {
                // The device counts in hundredths of a percent.
                const int32_t level = StrictHex(value) / 100;
                if (tag == "6F")
                    levels.Black = level;
                else if (tag == "70")
                    levels.Cyan = level;
                else if (tag == "71")
                    levels.Magenta = level;
                else
                    levels.Yellow = level;
            }
            // Skips the six header digits and the value; a length that runs past the end ends the
            // loop.
            position += 6 + 2 * length;
        }
        // All four colours are written, with a maximum of "100", so a toner missing from the block
        // becomes level 0.
        OverwriteTonerLevels(*this, levels, true);
    } catch (const std::exception&) {
    }
}
