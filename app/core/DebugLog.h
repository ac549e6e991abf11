#pragma once

#include <QString>

// Name of the debug log in the data folder.
inline constexpr const char* kDebugLogName = "dezarari.txt";

// With the debug flag set, appends `message` as one line to the debug log;
// otherwise does nothing. Throws std::runtime_error when the file cannot be written.
void Log(const QString& message);
