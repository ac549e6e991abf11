#include "HostCredentials.h"

QString HostCredentials::domain() const
{
    const qsizetype slash = user.indexOf(QLatin1Char('\\'));
    return slash < 0 ? QString() : user.left(slash);
}

QString HostCredentials::accountName() const
{
    const qsizetype slash = user.indexOf(QLatin1Char('\\'));
    return slash < 0 ? user : user.mid(slash + 1);
}
