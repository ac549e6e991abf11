// Loads arbitrary bytes as the language table and looks texts up in every
// column: no crash, and a file that is no table still gives the built-in texts.
#include "FuzzFile.h"
#include "Language.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = WriteFuzzFile(data, size);
    ResetLanguageTableForTests();
    if (!LoadLanguageTable(path))
        return 0;
    for (int column = -1; column <= 7; ++column)
        for (int number : {0, 4, 10, 751, 9999})
            LanguageText(column, number);
    if (!LanguageTableFallbackPath().isEmpty() && LanguageText(1, 10) != QLatin1String("IP Address"))
        std::abort();
    return 0;
}
