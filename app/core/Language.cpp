#include "Language.h"

#include "RunSettings.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QStringList>

namespace {

struct LanguageTable {
    bool loaded = false;
    // Line name (lower case) -> the rest of the line after its first comma.
    // The first line of a name wins.
    QHash<QString, QString> rest;
};

LanguageTable& table()
{
    static LanguageTable t;
    return t;
}

QString decodeText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // Tables edited with an 8-bit editor: take the bytes as Windows-1252.
    QStringDecoder cp1252("windows-1252");
    if (cp1252.isValid())
        return cp1252(bytes);
    return QString::fromLatin1(bytes);
}

} // namespace

bool LoadLanguageTable(const QString& path)
{
    LanguageTable& t = table();
    if (t.loaded)
        return true;
    QString file = path;
    if (file.isEmpty())
        file = AppSettings().programFolder + QStringLiteral("Language.csv");
    QFile f(file);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return false;

    t.rest.clear();
    const QStringList lines = decodeText(bytes).split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const int comma = line.indexOf(QLatin1Char(','));
        if (comma < 0)
            continue;
        const QString name = line.left(comma).toLower();
        if (!t.rest.contains(name))
            t.rest.insert(name, line.mid(comma + 1));
    }
    t.loaded = true;
    return true;
}

QString LanguageText(int column, int number)
{
    const QString numberText = QString::number(number);
    const QString rest = table().rest.value(numberText);
    if (rest.isEmpty())
        return QStringLiteral("StringCode_") + numberText;

    const QStringList fields = rest.split(QLatin1Char(','));
    const QString firstField = fields.first();
    QString result = (column >= 1 && column <= fields.size()) ? fields.at(column - 1) : fields.last();
    if (AppSettings().languageDebugMode)
        result = numberText + QLatin1Char('_') + result;
    if (result.isEmpty())
        result = firstField;
    result.remove(QLatin1Char('"'));
    return result;
}

bool LanguageTableLoaded()
{
    return table().loaded;
}

void ResetLanguageTableForTests()
{
    table() = LanguageTable{};
}

QString UiText(int number)
{
    return LanguageText(AppSettings().languageColumn, number);
}
