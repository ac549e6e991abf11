#pragma once

#include <string>

namespace testsupport {

// A tmpfs of `size` ("256k") mounted on an existing folder for as long as the
// object lives, for tests of full or read-only file systems. Mounting needs
// root; a test skips when mounted() is false.
class SmallFileSystem {
public:
    SmallFileSystem(const std::string& folder, const std::string& size);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    // Remounts it read-only; false when that fails.
    bool makeReadOnly();

private:
    std::string folder_;
    bool mounted_ = false;
};

} // namespace testsupport
