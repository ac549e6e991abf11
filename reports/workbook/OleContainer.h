#pragma once

#include "BiffBytes.h"

#include <array>
#include <string>
#include <vector>

// The OLE2 compound file that holds a workbook's streams, through libgsf.
// Only the top-level streams are handled: a workbook keeps its data in the
// "Workbook" stream, its properties in a few others beside it.
namespace workbook {

struct OleStream {
    std::string name;
    Bytes data;
};

struct OleFile {
    std::vector<OleStream> streams;
    std::array<std::uint8_t, 16> classId{};
};

// Reads the top-level streams of a compound file held in memory. Storages
// (folders) are left out. Fails with a message for anything that is not a
// readable compound file.
bool ReadOleFile(const std::uint8_t* data, std::size_t size, OleFile& file, std::string& error);

// Builds a compound file in memory, streams in the given order.
bool WriteOleFile(const OleFile& file, Bytes& out, std::string& error);

} // namespace workbook
