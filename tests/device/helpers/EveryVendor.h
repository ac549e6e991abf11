#pragma once

#include "DeviceInfo.h"
#include "Snmprec.h"

#include <string>

namespace readertest {

// One recording that carries objects of every counter reader that the dispatch
// can pick (Canon aside, whose reader talks CPCA), so that each reader leaves its
// own trace on a record and a dispatch that ran another reader (or one more)
// leaves a different record.
testsupport::Snmprec everyVendorRecording();

// Every field the readers write, as one text, to compare two records.
std::string readingsSnapshot(const TDeviceInfo& d);

} // namespace readertest
