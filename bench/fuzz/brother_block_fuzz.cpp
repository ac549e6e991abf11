// Any text as a Brother counter block: the decoder either gives totals or
// reports a malformed item, and never reads outside the text.
#include "BrotherCounterBlock.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const TBrotherBlockTotals totals = DecodeBrotherCounterBlock(text);
        if (!totals.HasMono && totals.Mono != 0)
            __builtin_trap();
        if (!totals.HasColour && totals.Colour != 0)
            __builtin_trap();
    } catch (const TBrotherBlockError&) {
        // A malformed block is reported, as intended.
    }
    return 0;
}
