#include "Conversions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

#include <sys/mount.h>

namespace {

TEST(SafeStrToInt, ConvertsIntegersAndGivesZeroForAnythingElse)
{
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

TEST(SafeCurrencyToFloat, RemovesTheLocaleCurrencySymbol)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // The system locale decides; build texts from whatever it is.
    const QLocale system = QLocale::system();
    const QString symbol = system.currencySymbol();
    const QString price = system.toString(0.05, 'f', 2);
    EXPECT_NEAR(SafeCurrencyToFloat(symbol + price), 0.05, 1e-7);
    EXPECT_NEAR(SafeCurrencyToFloat(price + symbol), 0.05, 1e-7);
    EXPECT_NEAR(SafeCurrencyToFloat(system.toString(12.75, 'f', 2)), 12.75, 1e-6);
    EXPECT_EQ(SafeCurrencyToFloat(""), 0.0);
    EXPECT_EQ(SafeCurrencyToFloat("free"), 0.0);
    EXPECT_EQ(SafeCurrencyToFloat(symbol), 0.0);
    // Single precision: about seven significant digits survive.
    EXPECT_EQ(SafeCurrencyToFloat(system.toString(0.1, 'f', 1)), static_cast<double>(0.1f));
    QLocale::setDefault(saved);
}

TEST(PercentOf, RoundsHalfToEvenAndGivesZeroOnError)
{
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

TEST(IsDriveWriteProtected, WritableFileSystemLeavesNoProbeFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_FALSE(IsDriveWriteProtected(dir.path()));
    EXPECT_FALSE(IsDriveWriteProtected());
}

TEST(IsDriveWriteProtected, ReadOnlyFileSystemGivesTrue)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray mountPoint = QFile::encodeName(dir.path());
    if (mount("quillon-ro", mountPoint.constData(), "tmpfs", MS_RDONLY, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a read-only file system here";
    EXPECT_TRUE(IsDriveWriteProtected(dir.path()));
    umount(mountPoint.constData());
}

} // namespace
