#include "TextFiles.h"

#include <QSaveFile>
#include <QStringDecoder>

FileResult WriteFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return FileResult::failure(QStringLiteral("Cannot create %1: %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.commit())
        return FileResult::failure(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    return FileResult::success();
}

QByteArray StripLineEnd(QByteArray line)
{
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.contains('\r'))
        line.replace("\r", "");
    return line;
}

QString DecodeFileText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder windows(QStringLiteral("windows-1252").toLatin1().constData());
    if (windows.isValid())
        return windows(bytes);
    return QString::fromLatin1(bytes);
}
