#pragma once

// Resident memory of this process, read from /proc, for the benchmarks that
// hold memory against a goal. Sanitizers distort these numbers: run the
// benchmarks from a build without them.

#include <fstream>
#include <string>

namespace bench {

inline long long statusValue(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string name;
    long long kb = 0;
    while (status >> name) {
        if (name == key) {
            status >> kb;
            return kb * 1024;
        }
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

// Resident and peak resident memory, in bytes.
inline long long residentBytes() { return statusValue("VmRSS:"); }
inline long long peakBytes() { return statusValue("VmHWM:"); }

// Starts a new peak from the present resident size.
inline void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace bench
