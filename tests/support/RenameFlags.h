#pragma once

namespace testsupport {

// While it lives, renameat2 refuses every flag with EINVAL, as exFAT, NTFS3,
// NFS and SMB refuse RENAME_EXCHANGE: code under test takes the way of a file
// system that cannot swap two names. It holds for the whole test program
// (this file defines renameat2 for it); a plain rename is left alone.
class RenameFlagsRefused {
public:
    RenameFlagsRefused();
    ~RenameFlagsRefused();
    RenameFlagsRefused(const RenameFlagsRefused&) = delete;
    RenameFlagsRefused& operator=(const RenameFlagsRefused&) = delete;
};

} // namespace testsupport
