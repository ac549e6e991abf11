/*
 * Splits a typed account name at its first backslash into a domain and an account name, trimming
 * each part. It also builds Samba `net` account options from them.
 */
#include "HostCredentials.h"

QString HostCredentials::domain() const
{
    const qsizetype slash = user.indexOf(QLatin1Char('\\'));
    return slash < 0 ? QString() : user.left(slash).trimmed();
}

QString HostCredentials::accountName() const
{
    const qsizetype slash = user.indexOf(QLatin1Char('\\'));
    return (slash < 0 ? user : user.mid(slash + 1)).trimmed();
}

QStringList NetAccountArguments(const HostCredentials& credentials)
{
    QStringList arguments{QStringLiteral("-U"), credentials.accountName()};
    if (credentials.hasDomain())
        arguments << QStringLiteral("-W") << credentials.domain();
    return arguments;
}
