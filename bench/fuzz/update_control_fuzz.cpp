// Feeds arbitrary bytes to the update control file's parser, as a hostile or
// broken update server could send them, and checks what it accepts: every
// file it lets through must stay inside the program folder.
#include "net/UpdateControlFile.h"

#include <QByteArray>
#include <QDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString error;
    const auto control = ParseUpdateControlFile(bytes, &error);
    if (!control) {
        if (error.isEmpty())
            std::abort();  // a refusal always says why
        return 0;
    }
    if (control->files.isEmpty() || control->files.size() > kMaxUpdateFiles)
        std::abort();
    for (const UpdateFile& file : control->files) {
        const QString cleaned = QDir::cleanPath(QStringLiteral("/program/") + file.name);
        if (!IsSafeUpdatePath(file.name) || !cleaned.startsWith(QStringLiteral("/program/")) ||
            file.sha256.size() != 32 || file.size < 0 || file.size > kMaxUpdateFileSize)
            std::abort();
    }
    return 0;
}
