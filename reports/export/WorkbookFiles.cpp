/*
 * Moves workbooks between disk and memory. Saving turns a grid or a workbook into bytes and hands
 * them to the atomic file writer. Opening reads the whole file, refuses one larger than 512 MiB,
 * and then parses it. Each failure becomes a FileResult that names the path and the underlying
 * error text, and no call depends on another having run first.
 */
#include "WorkbookFiles.h"

#include "ExportRows.h"
#include "GridWorkbook.h"
#include "TextFiles.h"

#include <QFile>

namespace {

// Workbooks are far below this; a larger file is not one of ours.
constexpr qint64 kLargestWorkbook = qint64(512) * 1024 * 1024;

// QByteArray's pointer-and-size constructor copies the buffer, so the atomic writer gets the whole
// workbook as one Qt byte array.
FileResult writeBytes(const workbook::Bytes& bytes, const QString& path)
{
    return WriteFileAtomically(path, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<qsizetype>(bytes.size())));
}

} // namespace

FileResult SaveGridAsWorkbook(const Grid& grid, const QString& path)
{
    workbook::Bytes bytes;
    std::string error;
    if (!workbook::GridWorkbookBytes(GridTexts(grid), bytes, error))
        return FileResult::failure(QStringLiteral("Cannot write %1: %2").arg(path, QString::fromStdString(error)));
    return writeBytes(bytes, path);
}

std::optional<workbook::Workbook> OpenWorkbookFile(const QString& path, FileResult& result)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result = FileResult::failure(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    // The size is checked before readAll, so an oversized file is refused without loading any of
    // it into memory.
    if (file.size() > kLargestWorkbook) {
        result = FileResult::failure(QStringLiteral("Cannot read %1: the file is too large for a workbook").arg(path));
        return std::nullopt;
    }
    const QByteArray data = file.readAll();
    std::string error;
    std::optional<workbook::Workbook> wb =
        workbook::Workbook::read(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                 static_cast<std::size_t>(data.size()), error);
    if (!wb) {
        result = FileResult::failure(QStringLiteral("Cannot read %1: %2").arg(path, QString::fromStdString(error)));
        return std::nullopt;
    }
    // `result` is assigned on every return path, so callers can read it whether or not a workbook
    // came back.
    result = FileResult::success();
    return wb;
}

FileResult SaveWorkbookFile(const workbook::Workbook& wb, const QString& path)
{
    workbook::Bytes bytes;
    std::string error;
    if (!wb.toBytes(bytes, error))
        return FileResult::failure(QStringLiteral("Cannot write %1: %2").arg(path, QString::fromStdString(error)));
    return writeBytes(bytes, path);
}
