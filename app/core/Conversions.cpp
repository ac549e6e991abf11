/*
 * Turns grid-cell text into numbers without failing, and also gives a percentage with fixed
 * rounding, the temporary folder path, and a read-only test for the file system. SafeStrToInt and
 * SafeCurrencyToFloat pass the text to the device layer's integer parser and to ReadPriceText, and
 * map a missing amount to 0. WholeNumber parses the text by hand and keeps the value within the
 * 32-bit range. The read-only test starts from the program's folder, found through /proc/self/exe,
 * and walks up to the nearest folder that statvfs can query.
 */
#include "Conversions.h"

#include "DeviceInfo.h"
#include "PriceReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cfenv>
#include <cmath>
#include <limits>
#include <sys/statvfs.h>
#include <unistd.h>

qint32 SafeStrToInt(const QString& text)
{
    // The device layer's conversion, with the "$" hexadecimal of grid cells.
    return StrToIntOrZeroAllowingHex(text.toStdString());
}

double SafeCurrencyToFloat(const QString& text)
{
    return ReadPriceText(text).value_or(0);
}

qint32 PercentOf(qint32 part, qint32 whole)
{
    if (whole == 0)
        return 0;
    const double percent = static_cast<double>(part) / static_cast<double>(whole) * 100.0;
    if (!std::isfinite(percent) || percent > std::numeric_limits<qint32>::max() ||
        percent < std::numeric_limits<qint32>::min())
        return 0;
    // The caller's rounding mode is saved and put back, so only this call rounds to nearest, where
    // ties go to the even neighbour: 1 of 8 gives 12.5 and so 12, and 3 of 8 gives 37.5 and so 38.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(percent);
    std::fesetround(saved);
    return static_cast<qint32>(rounded);
}

QString GetTempFolder()
{
    QString path = QDir::toNativeSeparators(QDir::tempPath());
    if (!path.endsWith(QDir::separator()))
        path += QDir::separator();
    return path;
}

namespace {

QString programPath()
{
    char buffer[4096];
    // readlink does not end the buffer with a null, so its length n is passed on instead; one byte
    // is kept spare. On failure the working folder is used instead.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return QDir::currentPath();
    return QFileInfo(QString::fromLocal8Bit(buffer, static_cast<int>(n))).absolutePath();
}

} // namespace

bool IsDriveWriteProtected(const QString& path)
{
    // The nearest folder that exists stands for the file system of `path`.
    QString current = QDir(path).absolutePath();
    struct statvfs fs;
    while (statvfs(QFile::encodeName(current).constData(), &fs) != 0) {
        const QString parent = QFileInfo(current).absolutePath();
        // At the root a folder is its own parent, so nothing along the path could be queried and
        // the drive counts as write-protected.
        if (parent == current)
            return true;
        current = parent;
    }
    return (fs.f_flag & ST_RDONLY) != 0;
}

bool IsDriveWriteProtected()
{
    return IsDriveWriteProtected(programPath());
}

std::optional<qint64> WholeNumber(const QString& text)
{
    int i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    if (i >= text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        // The bound is one past the 32-bit maximum so that "-2147483648" passes. Checking after
        // each digit also keeps value far from qint64 overflow.
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // After the sign is applied, only "2147483648" with no minus sign is still past the maximum.
    if (value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return value;
}
