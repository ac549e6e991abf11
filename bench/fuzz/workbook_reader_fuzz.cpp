// Feeds arbitrary bytes to the workbook reader: a compound file when the input
// starts with the compound-file signature, else a bare workbook stream. What
// it accepts is edited as the CST export edits its template and written
// again, and what it writes must read back.
#include "Workbook.h"

#include <glib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

// The container library reports damaged files through GLib's log as well;
// its lines would drown the fuzzer's own.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_log_set_default_handler([](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::string error;
    const bool container = size >= 8 && std::memcmp(data, kSignature, 8) == 0;
    std::optional<workbook::Workbook> wb =
        container ? workbook::Workbook::read(data, size, error) : workbook::Workbook::readStream(data, size, error);
    if (!wb)
        return 0;
    wb->deleteRows(3, 4999, error);
    wb->setNumber(3, 0, 1);
    wb->setText(3, 2, "Site ✓");
    wb->setNumber(3, 22, 0);
    wb->setNumberFormat(3, 22, "0.0000");
    wb->setDate(3, 24, 2026, 12, 10);
    wb->setNumberFormat(3, 24, "YYYY-MM-DD");
    for (int row = 0; row < wb->rowCount() && row < 64; ++row)
        for (int col = 0; col < 8; ++col)
            (void)wb->cell(row, col);
    workbook::Bytes out;
    if (!wb->toStream(out, error))
        return 0;
    if (!workbook::Workbook::readStream(out.data(), out.size(), error))
        std::abort();   // a stream we wrote must read back
    return 0;
}
