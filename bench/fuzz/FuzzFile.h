#pragma once

// Hands the fuzzer's bytes to the readers as a file: one file per process,
// rewritten for every input, removed at exit.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

inline QString FuzzFilePath()
{
    static const QString path = [] {
        const QString p = QStringLiteral("/tmp/quillon_fuzz_%1.txt").arg(::getpid());
        static QByteArray name = QFile::encodeName(p);
        std::atexit([] { ::unlink(name.constData()); });
        return p;
    }();
    return path;
}

inline QString WriteFuzzFile(const uint8_t* data, size_t size)
{
    QFile file(FuzzFilePath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    return FuzzFilePath();
}
