/*
 * Checks the column-key table that ColumnIndex and ColumnIndexLines read. Keys match regardless of
 * letter case, and unknown or malformed keys give -1. The table holds 298 key=index lines whose
 * keys stay unique ignoring case. Difference keys up to index 68 share the index of the scan key
 * of the same name.
 */
#include "ColumnIndex.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

class ColumnIndexTable : public ::testing::Test {
protected:
    // Built once for the suite; both tests read it.
    static void SetUpTestSuite() { BuildColumnIndexTable(); }
};

struct Lookup {
    const char* key;
    int index;
};

TEST_F(ColumnIndexTable, LooksUpKeysWithoutRegardToCase)
{
    const Lookup cases[] = {
        {"idxIP", 0}, {"IDXIP", 0}, {"idxip", 0},
        {"idxdifcolour", 72}, {"idxDifColour", 72},
        {"idxMacAddress", 79}, {"idxMACAddress", 79},
        {"idxDeviceTotal", 3}, {"idxdifDeviceTotal", 3}, {"idxDifDeviceTotal", 3},
        {"idxdifIP", -1},
        {"idxLUJobID", 10}, {"idxLUJOBID", 10}, {"idxLUComputer", 0},
        {"idxScanTime", 84}, {"idxColourCost", 82}, {"idxBWCost", 83},
        {"idxdifInBothScan", 69}, {"idxdifInBothScans", -1}, {"idxdifBWCost", 71},
        {"idxdifKyoceraColourLevel3Total", 68},
        {"idxDocuAuditAssestNumber", 6}, {"idxDocuAuditDescription", 18},
        {"idxXOPALocation", 11},
        {"idxCompassBillingZip_PostalCode", 8}, {"idxCompassYearlyAverage", 24},
        {"idxAssetDBColour", 31}, {"idxAssetDBScanTime", 45},
        {"idxCSTRemarks", 29}, {"idxCSTNo", 0},
        {"", -1}, {"idxIP=", -1}, {"idxNoSuchColumn", -1}, {"=0", -1},
    };
    for (const Lookup& c : cases)
        EXPECT_EQ(ColumnIndex(QString::fromLatin1(c.key)), c.index) << c.key;
}

TEST_F(ColumnIndexTable, HoldsEveryFamilyWithUniqueKeys)
{
    const QStringList& lines = ColumnIndexLines();
    ASSERT_EQ(lines.size(), 298);
    EXPECT_EQ(lines.first(), "idxIP=0");
    EXPECT_EQ(lines[84], "idxScanTime=84");
    EXPECT_EQ(lines[85], "idxdifDeviceTotal=3");
    EXPECT_EQ(lines[154], "idxDifColour=72");
    EXPECT_EQ(lines.last(), "idxCSTRemarks=29");

    QSet<QString> names;
    for (const QString& line : lines)
        names.insert(line.section(QLatin1Char('='), 0, 0).toLower());
    EXPECT_EQ(names.size(), lines.size());

    // The difference columns share the indices of the scan columns of the same name.
    for (const QString& line : lines) {
        if (!line.startsWith("idxdif"))
            continue;
        // mid(6) drops idxdif: idxdifDeviceTotal looks up idxDeviceTotal, index 3. startsWith
        // counts case, so idxDifColour is skipped.
        const QString name = line.section('=', 0, 0).mid(6);
        const int scanIndex = ColumnIndex("idx" + name);
        // Indices above 68 belong to comparison columns of their own: idxdifBWCost is 71 while
        // idxBWCost is 83.
        if (scanIndex >= 0 && line.section('=', 1).toInt() <= 68) {
            EXPECT_EQ(line.section('=', 1).toInt(), scanIndex) << line.toStdString();
        }
    }
}

} // namespace
