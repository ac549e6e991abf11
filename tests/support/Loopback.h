#pragma once

#include <string>

namespace testsupport {

// A /24 of 127.0.0.0/8 for one test process. Every address of 127/8 is local on
// Linux, so test processes running side by side each take a block derived from
// their process id and never meet on UDP 161.
class LoopbackBlock {
public:
    LoopbackBlock();
    // "127.a.b." + host, host in 1..254.
    std::string address(int host) const;
    std::string prefix() const { return prefix_; }

private:
    std::string prefix_;
};

// The block of this process (the same object for every caller).
const LoopbackBlock& processBlock();

} // namespace testsupport
