#include "Loopback.h"

#include <stdexcept>
#include <unistd.h>

namespace testsupport {

LoopbackBlock::LoopbackBlock()
{
    const unsigned pid = static_cast<unsigned>(getpid());
    // 127.0.0.0/16 is left to the machine and to tests that name their own address.
    const unsigned a = 10 + (pid >> 8) % 240;
    const unsigned b = pid & 0xff;
    prefix_ = "127." + std::to_string(a) + "." + std::to_string(b) + ".";
}

std::string LoopbackBlock::address(int host) const
{
    if (host < 1 || host > 254)
        throw std::out_of_range("loopback host number must be 1..254");
    return prefix_ + std::to_string(host);
}

const LoopbackBlock& processBlock()
{
    static const LoopbackBlock block;
    return block;
}

} // namespace testsupport
