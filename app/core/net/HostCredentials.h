#pragma once

#include <QString>

// The administrator account typed in the main window. A name of the form
// "DOMAIN\user" names the account's domain; a plain name has none.
struct HostCredentials {
    QString user;
    QString password;

    QString domain() const;       // the part before the first "\", or empty
    QString accountName() const;  // the part after the first "\", or the whole name
    bool hasDomain() const { return user.contains(QLatin1Char('\\')); }
    // A name to log on with; blanks alone are none.
    bool hasAccount() const { return !accountName().trimmed().isEmpty(); }
};
