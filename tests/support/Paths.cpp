/*
 * Resolves the paths of recorded walks and synthetic fixtures, makes and removes temporary
 * folders, and writes whole files.
 */
#include "Paths.h"

#include <QFile>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace testsupport {

std::string walksDir()
{
    // A non-empty PRINTER_WALKS always decides: when it names no folder, the result is empty and
    // the folder beside the repository is not tried.
    if (const char* env = std::getenv("PRINTER_WALKS"); env && *env) {
        return fs::is_directory(env) ? std::string(env) : std::string();
    }
    const fs::path beside = fs::path(QUILLON_SOURCE_DIR) / ".." / "shared" / "fixtures" / "walks";
    std::error_code ec;
    if (fs::is_directory(beside, ec))
        return fs::weakly_canonical(beside, ec).string();
    return {};
}

std::string walkPath(const std::string& fileName)
{
    const std::string dir = walksDir();
    return dir.empty() ? std::string() : (fs::path(dir) / fileName).string();
}

std::string fixturePath(const std::string& fileName)
{
    return (fs::path(QUILLON_SOURCE_DIR) / "tests" / "fixtures" / fileName).string();
}

std::string makeTempDir(const std::string& tag)
{
    std::string pattern = (fs::temp_directory_path() / ("quillon-" + tag + "-XXXXXX")).string();
    // mkdtemp fills in the XXXXXX of pattern in place, so pattern afterwards names the created
    // folder.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder for " + tag);
    return pattern;
}

void removeTree(const std::string& path)
{
    std::error_code ec;
    // Errors are ignored, and an empty path is never passed on to remove_all.
    if (!path.empty())
        fs::remove_all(path, ec);
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // False when the file cannot be opened or fewer bytes are written than content holds.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

} // namespace testsupport
