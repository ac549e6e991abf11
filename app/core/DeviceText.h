#pragma once

#include <QString>

#include <string>

// Devices send 8-bit texts. Bytes that form valid UTF-8 are taken as UTF-8;
// anything else as Windows-1252, the code page most device firmware speaks.
QString DeviceText(const std::string& bytes);
