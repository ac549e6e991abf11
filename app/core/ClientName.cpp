#include "ClientName.h"

#include "Language.h"
#include "SaveFileTypes.h"
#include "TextFiles.h"

#include <QFile>

namespace {

// "A client name cannot be empty.", "A client name cannot hold control
// characters or any of these characters:", "A client name cannot begin with a dot."
constexpr int kTextEmpty = 1380;
constexpr int kTextForbiddenCharacter = 1381;
constexpr int kTextLeadingDot = 1382;
// "A client name cannot be this long: ... This name takes %1 bytes and at most %2 fit ..."
constexpr int kTextTooLong = 1383;

const QString kForbidden = QStringLiteral("/\\:*?\"<>|");

// The forbidden characters as shown to the user, a blank between each two.
QString ForbiddenCharactersShown()
{
    QString shown;
    for (const QChar c : kForbidden) {
        if (!shown.isEmpty())
            shown += QLatin1Char(' ');
        shown += c;
    }
    return shown;
}

} // namespace

ClientNameFault CheckClientName(const QString& name)
{
    if (name.trimmed().isEmpty())
        return ClientNameFault::Empty;
    for (const QChar c : name)
        if (kForbidden.contains(c) || c.category() == QChar::Other_Control)
            return ClientNameFault::ForbiddenCharacter;
    // Also "." and "..", which name the scans folder and the one above it.
    if (name.startsWith(QLatin1Char('.')))
        return ClientNameFault::LeadingDot;
    if (QFile::encodeName(name).size() > ClientNameMaxBytes())
        return ClientNameFault::TooLong;
    return ClientNameFault::None;
}

int ClientNameMaxBytes()
{
    return kFileNameMaxBytes - ClientFileNameTailBytes();
}

QString ClientNameRefusal(const QString& name)
{
    switch (CheckClientName(name)) {
    case ClientNameFault::None:
        return QString();
    case ClientNameFault::Empty:
        return UiText(kTextEmpty);
    case ClientNameFault::ForbiddenCharacter:
        // The characters stand outside the language table, whose texts hold no quote.
        return UiText(kTextForbiddenCharacter) + QLatin1Char('\n') + ForbiddenCharactersShown();
    case ClientNameFault::LeadingDot:
        return UiText(kTextLeadingDot);
    case ClientNameFault::TooLong:
        return UiText(kTextTooLong).arg(QFile::encodeName(name).size()).arg(ClientNameMaxBytes());
    }
    return QString();
}
