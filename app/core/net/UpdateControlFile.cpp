/*
 * Parses and checks the INI update control file: an [Update] section with Version and Files, then
 * one [FileN] section per file for N from 1 to Files. ParseUpdateControlFile reads the version,
 * then each file through ParseFileSection, which rejects unsafe paths, bad sizes and bad sums. It
 * also refuses names repeated without regard to letter case. Parsing stops at the first error, and
 * Fail leaves its message in `error` when one is given.
 */
#include "net/UpdateControlFile.h"

#include "IniFile.h"

#include <QSet>
#include <QStringList>

namespace {

// Accepts only ASCII digits, at most `maxDigits` of them, and no sign, spaces or empty text. This
// bounds the value: 6 digits stay below 1,000,000 and fit an int, and 12 digits fit a qint64.
bool ParseDecimal(const QString& text, int maxDigits, qint64& value)
{
    if (text.isEmpty() || text.size() > maxDigits)
        return false;
    value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        value = value * 10 + (c.unicode() - '0');
    }
    return true;
}

bool Fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

bool ParseFileSection(const IniFile& ini, int number, UpdateFile& file, QString* error)
{
    const QString section = QStringLiteral("File%1").arg(number);
    const auto where = [&](const QString& what) {
        return QStringLiteral("Update control file, section [%1]: %2").arg(section, what);
    };
    file.name = ini.value(section, QStringLiteral("Name")).value_or(QString());
    if (file.name.isEmpty())
        return Fail(error, where(QStringLiteral("no Name")));
    if (!IsSafeUpdatePath(file.name))
        return Fail(error, where(QStringLiteral("the path \"%1\" is outside the program folder").arg(file.name)));
    // An absent Url and an empty Url both fall back to the file's name.
    file.url = ini.value(section, QStringLiteral("Url")).value_or(file.name);
    if (file.url.isEmpty())
        file.url = file.name;
    if (!ParseDecimal(ini.value(section, QStringLiteral("Size")).value_or(QString()), 12, file.size) ||
        file.size > kMaxUpdateFileSize)
        return Fail(error, where(QStringLiteral("no valid Size")));
    const QString sum = ini.value(section, QStringLiteral("Sha256")).value_or(QString());
    const QByteArray digest = QByteArray::fromHex(sum.toLatin1());
    // fromHex skips characters that are not hex digits, so the round trip to lower-case hex
    // rejects any such character even when 64 characters are given. Upper-case digits are
    // accepted.
    if (sum.size() != 64 || digest.size() != 32 || digest.toHex() != sum.toLower().toLatin1())
        return Fail(error, where(QStringLiteral("no valid Sha256")));
    file.sha256 = digest;
    // Executable is "0" when absent, and any value other than "0" or "1" fails.
    const QString executable = ini.value(section, QStringLiteral("Executable")).value_or(QStringLiteral("0"));
    if (executable != QLatin1String("0") && executable != QLatin1String("1"))
        return Fail(error, where(QStringLiteral("Executable must be 0 or 1")));
    file.executable = executable == QLatin1String("1");
    return true;
}

} // namespace

QString UpdateVersion::text() const
{
    return QStringLiteral("%1.%2.%3.%4").arg(parts[0]).arg(parts[1]).arg(parts[2]).arg(parts[3]);
}

std::optional<UpdateVersion> ParseUpdateVersion(const QString& text)
{
    const QStringList pieces = text.split(QLatin1Char('.'));
    if (pieces.isEmpty() || pieces.size() > 4)
        return std::nullopt;
    UpdateVersion version;
    // "1.2" fills parts 0 and 1 only. More than four pieces fails, and so does any piece with more
    // than six digits. An empty text splits into one empty piece, which also fails.
    for (int i = 0; i < pieces.size(); ++i) {
        qint64 value = 0;
        if (!ParseDecimal(pieces[i], 6, value))
            return std::nullopt;
        version.parts[i] = static_cast<int>(value);
    }
    return version;
}

int CompareUpdateVersions(const UpdateVersion& a, const UpdateVersion& b)
{
    for (int i = 0; i < 4; ++i)
        if (a.parts[i] != b.parts[i])
            return a.parts[i] < b.parts[i] ? -1 : 1;
    return 0;
}

bool IsSafeUpdatePath(const QString& name)
{
    if (name.isEmpty() || name.size() > 1024 || name.startsWith(QLatin1Char('/')))
        return false;
    // Backslashes and colons are refused, so only "/" separates parts and no drive name can be
    // given. With the segment checks below, "a/../b", "a//b" and "a/" all fail.
    for (QChar c : name)
        if (c.unicode() < 32 || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() == 127)
            return false;
    for (const QString& part : name.split(QLatin1Char('/')))
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    return true;
}

// Lower-casing makes "Bin/A.dll" and "bin/a.DLL" the same key for the duplicate check.
QString UpdatePathKey(const QString& name) { return name.toLower(); }

QString UpdatePathNamedTwice(const QString& name)
{
    return QStringLiteral("Update control file: \"%1\" is named twice.").arg(name);
}

std::optional<UpdateControl> ParseUpdateControlFile(const QByteArray& bytes, QString* error)
{
    // The size is checked before decoding, so an oversized body is never parsed.
    if (bytes.size() > kMaxControlFileSize) {
        Fail(error, QStringLiteral("The update control file is too large."));
        return std::nullopt;
    }
    IniFile ini;
    ini.setText(QString::fromUtf8(bytes));
    const QString section = QStringLiteral("Update");
    const auto version = ParseUpdateVersion(ini.value(section, QStringLiteral("Version")).value_or(QString()));
    if (!version) {
        Fail(error, QStringLiteral("Update control file: no valid Version in [Update]."));
        return std::nullopt;
    }
    qint64 count = 0;
    if (!ParseDecimal(ini.value(section, QStringLiteral("Files")).value_or(QString()), 4, count) || count < 1 ||
        count > kMaxUpdateFiles) {
        Fail(error, QStringLiteral("Update control file: Files in [Update] must be 1 to %1.").arg(kMaxUpdateFiles));
        return std::nullopt;
    }
    UpdateControl control;
    control.version = *version;
    QSet<QString> names;
    for (int i = 1; i <= count; ++i) {
        UpdateFile file;
        if (!ParseFileSection(ini, i, file, error))
            return std::nullopt;
        if (names.contains(UpdatePathKey(file.name))) {
            Fail(error, UpdatePathNamedTwice(file.name));
            return std::nullopt;
        }
        names.insert(UpdatePathKey(file.name));
        control.files.append(file);
    }
    return control;
}
