#include "Language.h"

#include "RunSettings.h"
#include "TextFiles.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>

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

// A line of a language table: a decimal text number, a comma and texts.
bool isTableLine(const QString& name, const QString& rest)
{
    if (name.isEmpty() || name.size() > 9 || rest.isEmpty())
        return false;
    return std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// Reads the table's lines (each line's encoding decided on its own); false
// when the bytes are not a language table: no line, or fewer than half of the
// non-blank lines, is a text number with its texts.
bool parseTable(const QByteArray& bytes, QHash<QString, QString>& rest)
{
    rest.clear();
    qsizetype lines = 0;
    qsizetype tableLines = 0;
    const QList<QByteArray> raw = SplitTextLines(bytes);
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QString line = DecodeFileText(i == 0 ? WithoutByteOrderMark(raw[i]) : raw[i]);
        if (line.trimmed().isEmpty())
            continue;
        ++lines;
        const qsizetype comma = line.indexOf(QLatin1Char(','));
        if (comma < 0)
            continue;
        const QString name = line.left(comma).toLower();
        const QString texts = line.mid(comma + 1);
        if (isTableLine(name, texts))
            ++tableLines;
        if (!rest.contains(name))
            rest.insert(name, texts);
    }
    return tableLines > 0 && tableLines * 2 >= lines;
}

QString& problem()
{
    static QString text;
    return text;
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

    if (!parseTable(bytes, t.rest)) {
        // Not a language table: the texts built into the program stand in.
        QFile builtIn(QStringLiteral(":/quillon/Language.csv"));
        if (!builtIn.open(QIODevice::ReadOnly) || !parseTable(builtIn.readAll(), t.rest))
            return false;
        problem() = QDir::toNativeSeparators(file);
    }
    t.loaded = true;
    return true;
}

QString LanguageTableFallbackPath()
{
    return problem();
}

namespace {

QString TextOfTable(const QHash<QString, QString>& lines, int column, int number)
{
    const QString numberText = QString::number(number);
    const QString rest = lines.value(numberText);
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

} // namespace

QString LanguageText(int column, int number)
{
    return TextOfTable(table().rest, column, number);
}

bool LanguageTableLoaded()
{
    return table().loaded;
}

void ResetLanguageTableForTests()
{
    table() = LanguageTable{};
    problem().clear();
}

QString UiText(int number)
{
    if (table().loaded)
        return LanguageText(AppSettings().languageColumn, number);
    static const QHash<QString, QString> builtIn = [] {
        QHash<QString, QString> lines;
        QFile file(QStringLiteral(":/quillon/Language.csv"));
        if (file.open(QIODevice::ReadOnly))
            parseTable(file.readAll(), lines);
        return lines;
    }();
    return TextOfTable(builtIn, AppSettings().languageColumn, number);
}
