#pragma once

#include <QString>
#include <QStringList>

// The administrator account typed in the main window. A name of the form
// "DOMAIN\user" names the account's domain; a plain name has none, and so
// has "\user": an empty domain is no domain. Blanks around either part are
// typing slips, never part of a name.
struct HostCredentials {
    QString user;
    QString password;

    QString domain() const;       // the part before the first "\", or empty
    QString accountName() const;  // the part after the first "\", or the whole name
    bool hasDomain() const { return !domain().isEmpty(); }
    // A name to log on with; blanks alone are none.
    bool hasAccount() const { return !accountName().isEmpty(); }
};

// The account options of Samba's `net`: "-U" with the account name, and "-W"
// with the domain only when there is one (`net` refuses an empty "-W").
QStringList NetAccountArguments(const HostCredentials& credentials);
