#pragma once

#include "FileResult.h"

#include <QByteArray>
#include <QString>

// Small pieces shared by the readers and writers of our text files.

// Writes `bytes` to `path` through a temporary file renamed over the old one,
// so that a failed write never destroys what was there.
FileResult WriteFileAtomically(const QString& path, const QByteArray& bytes);

// One line as read up to its LF: the LF and every CR removed (CR LF is one
// line end; a CR on its own is dropped).
QByteArray StripLineEnd(QByteArray line);

// Files are written as UTF-8; a line that is not valid UTF-8 comes from an
// older Windows file and is read as Windows-1252.
QString DecodeFileText(const QByteArray& bytes);
