#pragma once

#include <QString>

#include <array>
#include <optional>
#include <stdexcept>
#include <utility>

// Address ranges as the scan walks them: the quick range computed from one
// adapter's address and mask, and the advanced ranges typed by the user.
// Addresses are dotted texts throughout, as the grids and files hold them.

// Shown (through the localized notice) when a stepping overflows or can no
// longer reach the end of its range. English only.
inline const QString kMaxIpAddressMessage = QStringLiteral("Max IP Address");

// Language text numbers of the range dialog's refusals.
constexpr int kTextNeedsThreeDots = 804;   // an address without exactly three dots
constexpr int kTextBadRange = 805;         // a bad octet, or From above To
// Column 0 of the address combo's entry for the advanced ranges.
constexpr int kTextAdvancedEntry = 740;

// Raised by CompareIPAddress when an octet is not a number.
class AddressFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Field `n` (counting from 1) of `text` split at "," or "."; a number past the
// last field gives the last field (empty when the text ends with the separator).
QString GetCommaField(const QString& text, int n);
QString GetDotField(const QString& text, int n);

// The first difference of the four octets (a - b), 0 when equal. Throws
// AddressFormatError when an octet of either text is not a number.
int CompareIPAddress(const QString& a, const QString& b);

// Splits a range line "from - to": blanks are dropped, the first "-" divides.
std::pair<QString, QString> SeparateIntoFromAndTo(const QString& line);

using Octets = std::array<int, 4>;

// Reads a dotted text into `octets`, digit by digit: a "." moves to the next
// octet; an octet the text does not reach keeps its value. Stops with false at
// the first character that is not a digit, and at a fourth "." so that nothing
// is written past the four octets. Octets read before the stop keep their new values.
bool ParseOctets(const QString& text, Octets& octets);

QString OctetsToText(const Octets& octets);

// What one call of a stepping operation did.
enum class RangeStep {
    Next,        // Current was handed out (quick) or moved to the next address (advanced)
    End,         // the end address was reached: the range is finished
    MaxAddress,  // the stepping overflowed, or would pass the end: finished, show kMaxIpAddressMessage
    Invalid,     // Current is not a dotted address: finished, Current unchanged
};
inline bool IsRangeFinished(RangeStep step) { return step != RangeStep::Next; }

// The quick-range state: one adapter's address and mask, the per-octet bounds
// computed from them, the current and end octets of the walk, and the two texts
// last given (written to a scan file's trailer line).
class QuickRange {
public:
    // Keeps both texts, parses them and computes bounds, end and start.
    void setQuickScanRange(const QString& start, const QString& mask);
    // Parses the address into A and, when the address parsed, the mask into M.
    void assignIPAddressAndMask(const QString& address, const QString& mask);
    // Lo and Hi of every octet from A and M.
    void setRange();
    // Ends E from the bounds: one below Hi for a partial mask octet.
    void computeEnd();
    // C := Lo, octet by octet.
    void resetFromDecimalBlock();

    // Hands out the address it holds and advances; returns End (with `current`
    // set to the end address) once the end is held. A carry that reaches the
    // first octet finishes the range with `current` unchanged: MaxAddress when
    // the first octet is at its bound, else End after incrementing it.
    RangeStep nextQuickAddress(QString& current);

    QString startText() const { return startText_; }
    QString maskText() const { return maskText_; }
    // Sets only the two texts (a loaded scan's trailer line), not the walk.
    void setTexts(const QString& start, const QString& mask);

    QString firstAddress() const { return OctetsToText(lo_); }
    QString currentAddress() const { return OctetsToText(current_); }
    QString endAddress() const { return OctetsToText(end_); }

    Octets address() const { return address_; }
    Octets mask() const { return mask_; }
    Octets low() const { return lo_; }
    Octets high() const { return hi_; }

private:
    Octets address_{};
    Octets mask_{};
    Octets lo_{};
    Octets hi_{};
    Octets current_{};
    Octets end_{};
    QString startText_;
    QString maskText_;
};

// First and last address of the quick range of one adapter.
struct QuickRangeEnds {
    QString start;
    QString end;
};
// From an adapter's address list entry "address - mask", computed in `state`
// (octets the text does not reach keep their values from the adapter before);
// nothing when the text is empty or "0.0.0.0 - 0.0.0.0" (the adapter is skipped).
std::optional<QuickRangeEnds> QuickRangeOfAdapter(QuickRange& state, const QString& addressAndMask);

// Advances an advanced range's Current towards To: each octet below 255 is
// incremented, an octet of 255 restarts at 1 and carries. Returns End when
// Current already equals To. An advance that would pass To (an end that the
// stepping never produces) returns MaxAddress at once, with Current unchanged,
// instead of walking on to the top of the address space. May throw
// AddressFormatError (through CompareIPAddress).
RangeStep NextRangeAddress(QString& current, const QString& to);

// The range dialog's checks of one From/To pair, as the language text number
// of the refusal to show, or 0 when the pair may be added.
int CheckRangeEntry(const QString& from, const QString& to);
