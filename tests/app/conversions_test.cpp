/*
 * Checks the conversion helpers against fixed cases. SafeStrToInt takes decimal and '$' or '0x'
 * hex text and gives 0 for anything that is not wholly an integer in 32 bits. PercentOf rounds
 * half to even and gives 0 when the divisor is zero or the result overflows. GetTempFolder is
 * checked for a trailing separator and for existing. IsDriveWriteProtected is run on a tmpfs
 * mounted per case, and the case is skipped where mounting is not permitted.
 */
#include "Conversions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <sys/mount.h>

namespace {

TEST(SafeStrToInt, ConvertsIntegersAndGivesZeroForAnythingElse)
{
    // Leading spaces are accepted but trailing ones are not. "$FFFFFFFF" keeps its 32-bit pattern
    // as -1, while "2147483648" is one past the qint32 maximum and gives 0. The minimum is written
    // as -2147483647 - 1 because the literal 2147483648 does not fit in int before it is negated.
    const struct {
        const char* text;
        qint32 value;
    } cases[] = {
        {"", 0}, {"12.5", 0}, {"word", 0}, {"-7", -7}, {"+42", 42}, {"  15", 15}, {"15 ", 0},
        {"$1F", 31}, {"$ff", 255}, {"$FFFFFFFF", -1}, {"0x10", 16},
        {"2147483647", 2147483647}, {"2147483648", 0}, {"-2147483648", -2147483647 - 1},
        {"99999999999", 0}, {"-", 0}, {"$", 0}, {"1,000", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SafeStrToInt(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(PercentOf, RoundsHalfToEvenAndGivesZeroOnError)
{
    // 1/3 is 33.3 and rounds down; 1/8 is 12.5 and goes to the even 12; 3/8 is 37.5 and goes to
    // the even 38.
    EXPECT_EQ(PercentOf(1, 3), 33);
    EXPECT_EQ(PercentOf(1, 8), 12);
    EXPECT_EQ(PercentOf(3, 8), 38);
    EXPECT_EQ(PercentOf(5, 0), 0);
    EXPECT_EQ(PercentOf(0, 0), 0);
    EXPECT_EQ(PercentOf(-1, 4), -25);
    EXPECT_EQ(PercentOf(2147483647, 1), 0);  // beyond 32 bits
}

TEST(GetTempFolder, EndsWithSeparatorAndExists)
{
    const QString folder = GetTempFolder();
    EXPECT_TRUE(folder.endsWith(QDir::separator()));
    EXPECT_TRUE(QDir(folder).exists());
}

// Each case mounts a file system of its own: the probe file has one fixed
// name at the root, which test processes running side by side must not share.
class DriveProbe : public ::testing::Test {
protected:
    // The mount point is kept as encoded bytes so that TearDown unmounts exactly the path that was
    // mounted. Returns false when the temporary directory was not created or mount fails, for
    // example without privilege.
    bool mountTmpfs(unsigned long flags)
    {
        if (!dir_.isValid())
            return false;
        mountPoint_ = QFile::encodeName(dir_.path());
        mounted_ = mount("quillon-probe", mountPoint_.constData(), "tmpfs", flags, "size=64k") == 0;
        return mounted_;
    }
    // TearDown runs before the members are destroyed, so the tmpfs is unmounted before
    // QTemporaryDir removes its directory.
    void TearDown() override
    {
        if (mounted_)
            umount(mountPoint_.constData());
    }
    QTemporaryDir dir_;
    QByteArray mountPoint_;
    bool mounted_ = false;
};

TEST_F(DriveProbe, WritableFileSystemLeavesNoProbeFile)
{
    if (!mountTmpfs(0))
        GTEST_SKIP() << "cannot mount a file system here";
    QDir(dir_.path()).mkpath("program/bin");
    EXPECT_FALSE(IsDriveWriteProtected(dir_.path() + "/program/bin"));
    // Directories are excluded, so "program" does not count, but any leftover file at the mount
    // root fails the check, hidden or not.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
}

TEST_F(DriveProbe, ReadOnlyFileSystemGivesTrue)
{
    if (!mountTmpfs(MS_RDONLY))
        GTEST_SKIP() << "cannot mount a read-only file system here";
    EXPECT_TRUE(IsDriveWriteProtected(dir_.path()));
}

} // namespace
