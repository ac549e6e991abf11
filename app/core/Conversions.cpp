#include "Conversions.h"

#include "DeviceInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cfenv>
#include <cmath>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

qint32 SafeStrToInt(const QString& text)
{
    // The device layer's conversion: the same rules, and 0 for anything else.
    return StrToIntOrZero(text.toStdString());
}

double SafeCurrencyToFloat(const QString& text)
{
    const QLocale locale = QLocale::system();
    QString s = text;
    const QString symbol = locale.currencySymbol();
    if (!symbol.isEmpty())
        s.remove(symbol, Qt::CaseSensitive);
    s = s.trimmed();
    if (s.isEmpty())
        return 0;
    QLocale reader = locale;
    reader.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = reader.toDouble(s, &ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return 0;
    return static_cast<double>(static_cast<float>(value));
}

qint32 PercentOf(qint32 part, qint32 whole)
{
    if (whole == 0)
        return 0;
    const double percent = static_cast<double>(part) / static_cast<double>(whole) * 100.0;
    if (!std::isfinite(percent) || percent > std::numeric_limits<qint32>::max() ||
        percent < std::numeric_limits<qint32>::min())
        return 0;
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

// The mount point that holds `path`: the highest folder above it on the same device.
QString fileSystemRoot(const QString& path)
{
    QString current = QDir(path).absolutePath();
    struct stat st;
    if (stat(QFile::encodeName(current).constData(), &st) != 0)
        return QString();
    const dev_t device = st.st_dev;
    for (;;) {
        QDir dir(current);
        if (!dir.cdUp())
            return current;
        struct stat parent;
        if (stat(QFile::encodeName(dir.absolutePath()).constData(), &parent) != 0 || parent.st_dev != device)
            return current;
        if (dir.absolutePath() == current)
            return current;
        current = dir.absolutePath();
    }
}

QString programPath()
{
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return QDir::currentPath();
    return QFileInfo(QString::fromLocal8Bit(buffer, static_cast<int>(n))).absolutePath();
}

} // namespace

bool IsDriveWriteProtected(const QString& path)
{
    const QString root = fileSystemRoot(path);
    if (root.isEmpty())
        return true;
    const QByteArray probe = QFile::encodeName(QDir(root).filePath(QStringLiteral("_$.$$$")));
    // Plain system calls: nothing is shown or printed when they fail.
    const int fd = ::open(probe.constData(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return true;
    if (::close(fd) != 0) {
        ::unlink(probe.constData());
        return true;
    }
    return ::unlink(probe.constData()) != 0;
}

bool IsDriveWriteProtected()
{
    return IsDriveWriteProtected(programPath());
}
