#pragma once

#include <string>

namespace testsupport {

// Makes a file immutable for as long as the object lives: it passes every
// check a rename can be asked about beforehand, and its rename fails only
// when it is made. Needs root and a file system that keeps the flag; a test
// skips when made() is false.
class ImmutableFile {
public:
    explicit ImmutableFile(const std::string& path);
    ~ImmutableFile();
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;

    bool made() const { return made_; }

private:
    std::string path_;
    bool made_ = false;
};

} // namespace testsupport
