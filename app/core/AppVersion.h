#pragma once

#include <QString>

// The version compiled in by the build, as four numbers.
struct AppVersion {
    int major = 0, minor = 0, release = 0, build = 0;
    QString majorMinor() const { return QStringLiteral("%1.%2").arg(major).arg(minor); }
    QString releaseBuild() const { return QStringLiteral("%1.%2").arg(release).arg(build); }
};

// Parses "a.b.c.d" (missing parts are 0).
AppVersion ParseVersion(const QString& text);
AppVersion ProgramVersion();
