/*
 * Parses, compares and steps dotted IPv4 texts for the scan's ranges. QuickRange turns one address
 * and mask into per-octet bounds Lo and Hi, an end and a current position. Its steps assign,
 * setRange, computeEnd and resetFromDecimalBlock must run in that order, as setQuickScanRange and
 * QuickRangeOfAdapter both do. Only then can nextQuickAddress walk Current, carrying from the last
 * octet towards the first. NextRangeAddress steps a typed range on its texts alone, and
 * CheckRangeEntry judges a From/To pair more strictly than ParseOctets reads one.
 */
#include "AddressRange.h"

#include <QStringList>

#include <algorithm>
#include <limits>

namespace {

// Octet values are only compared with 255 and cut to bytes, so a long run of
// digits saturates here instead of overflowing.
constexpr int kOctetCeiling = 1000000;

bool isDecimalDigit(QChar ch)
{
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
}

QString fieldOf(const QString& text, QChar separator, int n)
{
    if (text.isEmpty() || n < 1)
        return QString();
    const QStringList fields = text.split(separator);
    // split keeps empty fields, and a number past the last picks the last: "10.0.0" with n = 5
    // gives index min(5, 3) - 1 = 2, which is "0".
    return fields[std::min<qsizetype>(n, fields.size()) - 1];
}

qint64 octetValue(const QString& address, int n)
{
    // Through GetDotField a short address repeats its last field, so "10.1" read at octet 4 gives
    // "1"; an empty field fails toLongLong and throws.
    const QString field = GetDotField(address, n);
    bool ok = false;
    const qint64 value = field.toLongLong(&ok, 10);
    if (!ok)
        throw AddressFormatError(QStringLiteral("'%1' is not a valid integer value").arg(field).toStdString());
    return value;
}

quint8 byteOf(int value)
{
    return static_cast<quint8>(value & 0xFF);
}

} // namespace

QString GetCommaField(const QString& text, int n)
{
    return fieldOf(text, QLatin1Char(','), n);
}

QString GetDotField(const QString& text, int n)
{
    return fieldOf(text, QLatin1Char('.'), n);
}

int CompareIPAddress(const QString& a, const QString& b)
{
    for (int n = 1; n <= 4; ++n) {
        // The difference is taken in 64 bits and clamped into the int range before it is returned.
        const qint64 diff = octetValue(a, n) - octetValue(b, n);
        // The fourth octet's difference is returned even when it is zero, so the loop always
        // returns from here.
        if (diff != 0 || n == 4)
            return static_cast<int>(std::clamp<qint64>(diff, std::numeric_limits<int>::min(),
                                                       std::numeric_limits<int>::max()));
    }
    return 0;
}

std::pair<QString, QString> SeparateIntoFromAndTo(const QString& line)
{
    QString compact = line;
    compact.remove(QLatin1Char(' '));
    const qsizetype dash = compact.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return {compact, QString()};
    QString to = compact.mid(dash + 1);
    to.remove(QLatin1Char('-'));
    return {compact.left(dash), to};
}

bool ParseOctets(const QString& text, Octets& octets)
{
    int index = 0;
    int value = 0;
    for (const QChar ch : text) {
        if (ch == QLatin1Char('.')) {
            if (++index > 3)
                return false;
            value = 0;
            continue;
        }
        if (!isDecimalDigit(ch))
            return false;
        value = std::min(value * 10 + (ch.unicode() - '0'), kOctetCeiling);
        // An octet is written only when a digit is read, so an empty field, as in "1..3", leaves
        // octets[1] as it was.
        octets[index] = value;
    }
    return true;
}

QString OctetsToText(const Octets& octets)
{
    return QStringLiteral("%1.%2.%3.%4").arg(octets[0]).arg(octets[1]).arg(octets[2]).arg(octets[3]);
}

void QuickRange::setQuickScanRange(const QString& start, const QString& mask)
{
    // The texts are kept before parsing, so they are stored even when the address does not parse.
    startText_ = start;
    maskText_ = mask;
    assignIPAddressAndMask(start, mask);
    setRange();
    computeEnd();
    resetFromDecimalBlock();
}

void QuickRange::assignIPAddressAndMask(const QString& address, const QString& mask)
{
    // When the address fails, the mask keeps its old octets, while the address keeps the octets
    // read before the stop.
    if (ParseOctets(address, address_))
        ParseOctets(mask, mask_);
}

void QuickRange::setRange()
{
    for (int i = 0; i < 4; ++i) {
        if (mask_[i] == 255) {
            lo_[i] = hi_[i] = byteOf(address_[i]);
        } else if (mask_[i] == 0) {
            // A zero mask octet spans 0 to 255, except the last octet, which starts at 1.
            lo_[i] = i == 3 ? 1 : 0;
            hi_[i] = 255;
        } else {
            // A partial mask octet: the network part plus one up to the last host.
            const quint8 network = byteOf(mask_[i]) & byteOf(address_[i]);
            lo_[i] = static_cast<quint8>(network + 1);
            hi_[i] = static_cast<quint8>(network + (255 - byteOf(mask_[i])));
        }
    }
}

void QuickRange::computeEnd()
{
    // With Hi 191 from a partial mask octet the end is 190; full and zero mask octets end at Hi
    // itself.
    for (int i = 0; i < 4; ++i)
        end_[i] = (mask_[i] != 0 && mask_[i] != 255) ? hi_[i] - 1 : hi_[i];
}

void QuickRange::resetFromDecimalBlock()
{
    current_ = lo_;
}

void QuickRange::setTexts(const QString& start, const QString& mask)
{
    startText_ = start;
    maskText_ = mask;
}

RangeStep QuickRange::nextQuickAddress(QString& current)
{
    const QString cur = OctetsToText(current_);
    if (CompareIPAddress(cur, OctetsToText(end_)) == 0) {
        current = cur;
        return RangeStep::End;
    }
    for (int i = 3; i >= 1; --i) {
        if (current_[i] < hi_[i]) {
            ++current_[i];
            current = cur;
            return RangeStep::Next;
        }
        current_[i] = lo_[i];
    }
    // The carry reached the first octet: the range is over either way.
    if (current_[0] < hi_[0]) {
        ++current_[0];
        return RangeStep::End;
    }
    return RangeStep::MaxAddress;
}

std::optional<QuickRangeEnds> QuickRangeOfAdapter(QuickRange& state, const QString& addressAndMask)
{
    if (addressAndMask.isEmpty() || addressAndMask == QLatin1String("0.0.0.0 - 0.0.0.0"))
        return std::nullopt;
    // The mask is the text after the dash; unlike setQuickScanRange, this leaves the state's two
    // texts as they were.
    const auto [address, mask] = SeparateIntoFromAndTo(addressAndMask);
    state.assignIPAddressAndMask(address, mask);
    state.setRange();
    state.computeEnd();
    state.resetFromDecimalBlock();
    return QuickRangeEnds{state.currentAddress(), state.endAddress()};
}

RangeStep NextRangeAddress(QString& current, const QString& to)
{
    if (CompareIPAddress(current, to) == 0)
        return RangeStep::End;
    Octets octets{};
    if (!ParseOctets(current, octets))
        return RangeStep::Invalid;
    for (int i = 3;; --i) {
        if (octets[i] < 255) {
            ++octets[i];
            break;
        }
        octets[i] = 1;
        if (i == 0)
            return RangeStep::MaxAddress;
    }
    const QString next = OctetsToText(octets);
    // The stepping only climbs, so once past To it would never meet it.
    if (CompareIPAddress(next, to) > 0)
        return RangeStep::MaxAddress;
    current = next;
    return RangeStep::Next;
}

namespace {

// Four octets of digits only, none empty, each below 256.
std::optional<Octets> strictOctets(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    Octets octets{};
    for (int i = 0; i < 4; ++i) {
        if (parts[i].isEmpty() || !std::all_of(parts[i].begin(), parts[i].end(), isDecimalDigit))
            return std::nullopt;
        Octets one{};
        // The part holds digits only, so ParseOctets writes just its first octet, saturated so
        // that a long run of digits still exceeds 255.
        ParseOctets(parts[i], one);
        if (one[0] > 255)
            return std::nullopt;
        octets[i] = one[0];
    }
    return octets;
}

} // namespace

int CheckRangeEntry(const QString& from, const QString& to)
{
    // The dot count is checked first, so that it gets its own refusal text.
    if (from.count(QLatin1Char('.')) != 3 || to.count(QLatin1Char('.')) != 3)
        return kTextNeedsThreeDots;
    const std::optional<Octets> low = strictOctets(from);
    const std::optional<Octets> high = strictOctets(to);
    // std::array compares lexicographically, octet by octet, so a From equal to its To passes.
    if (!low || !high || *low > *high)
        return kTextBadRange;
    return 0;
}
