#include "DevicePairing.h"

#include <algorithm>
#include <iterator>

void PairingIndex::add(int row, const PairingKeys& keys)
{
    byJoined_[keys.joined].push_back(row);
    if (keys.mac.isEmpty())
        byJoinedNoMac_[keys.joined].push_back(row);
    else
        byMac_[keys.mac].push_back(row);
}

PairingIndex::Partners PairingIndex::partnersOf(const PairingKeys& other) const
{
    static const std::vector<int> none;
    const auto lookup = [](const QHash<QString, std::vector<int>>& hash, const QString& key)
        -> const std::vector<int>& {
        const auto it = hash.constFind(key);
        return it == hash.constEnd() ? none : it.value();
    };
    // Without a MAC on this side only the joined text can pair; with one, a
    // row of the same MAC pairs, and so does a row without a MAC whose joined
    // text is the same.
    if (other.mac.isEmpty())
        return {none, lookup(byJoined_, other.joined)};
    return {lookup(byMac_, other.mac), lookup(byJoinedNoMac_, other.joined)};
}

std::vector<int> PairingIndex::partners(const PairingKeys& other) const
{
    const Partners found = partnersOf(other);
    std::vector<int> merged;
    merged.reserve(found.byMac.size() + found.byJoined.size());
    std::merge(found.byMac.begin(), found.byMac.end(), found.byJoined.begin(), found.byJoined.end(),
               std::back_inserter(merged));
    return merged;
}
