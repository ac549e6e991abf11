#pragma once

#include <QHash>
#include <QString>

#include <vector>

// What a scan row pairs on: its MAC cell, and its address followed directly
// by its serial number.
struct PairingKeys {
    QString joined;
    QString mac;
};

// The rows of one scan by the keys they pair on, so that the rows pairing
// with a row of the other scan are found, and counted, without testing every
// row. Two rows pair when both MAC cells are set and equal, or else when their
// joined texts are equal; comparisons are exact.
class PairingIndex {
public:
    // Rows are added in ascending order; any numbering will do.
    void add(int row, const PairingKeys& keys);

    // The rows that pair with `other`, by the key of the pair: those of the
    // same MAC and those paired by the joined text. The two sets are disjoint.
    struct Partners {
        const std::vector<int>& byMac;
        const std::vector<int>& byJoined;
        qint64 count() const { return static_cast<qint64>(byMac.size() + byJoined.size()); }
    };
    Partners partnersOf(const PairingKeys& other) const;

    // The same rows, ascending.
    std::vector<int> partners(const PairingKeys& other) const;

private:
    QHash<QString, std::vector<int>> byMac_;          // rows with a MAC
    QHash<QString, std::vector<int>> byJoined_;       // every row
    QHash<QString, std::vector<int>> byJoinedNoMac_;  // rows without a MAC
};
