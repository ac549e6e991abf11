#pragma once

#include <QByteArray>
#include <QString>

#include <string>

namespace testsupport {

// Folder of the recorded walks of real printers: $PRINTER_WALKS, else
// ../shared/fixtures/walks beside the repository. Empty when neither exists.
std::string walksDir();

// Full path of a recorded walk; empty when the walks folder is missing.
std::string walkPath(const std::string& fileName);

// Full path of one of our own synthetic fixtures in tests/fixtures.
std::string fixturePath(const std::string& fileName);

// A fresh folder under the system's temporary folder, removed by the caller.
std::string makeTempDir(const std::string& tag);
void removeTree(const std::string& path);

// Writes `content` as the whole of the file at `path`; false when it cannot.
bool writeFile(const QString& path, const QByteArray& content);

} // namespace testsupport

// Skips the current test with a clear message when the recorded walks are absent.
#define REQUIRE_WALKS()                                                                  \
    do {                                                                                 \
        if (::testsupport::walksDir().empty())                                           \
            GTEST_SKIP() << "recorded walks not found: set PRINTER_WALKS or provide "    \
                            "../shared/fixtures/walks beside the repository";            \
    } while (0)
