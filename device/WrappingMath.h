#pragma once

#include <cstdint>
#include <initializer_list>

// Counter arithmetic of the readers: 32-bit signed values that wrap like the
// device's own counters instead of overflowing.
inline int32_t WrapAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline int32_t WrapSub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

inline int32_t WrapMul(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

inline int32_t WrapSum(std::initializer_list<int32_t> values)
{
    uint32_t total = 0;
    for (const int32_t v : values)
        total += static_cast<uint32_t>(v);
    return static_cast<int32_t>(total);
}
