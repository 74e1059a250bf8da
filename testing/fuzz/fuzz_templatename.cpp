// Build template names from other players' template links: the input is the
// name, two bytes per UTF-16 unit. Whatever it holds, the clean name must stay
// a relative path below the templates' folder.

#include "client/account/acctcli_local.h"

#include "base/rtl/str.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    std::vector<wchar_t> name(size / 2 + 1);
    memcpy(name.data(), data, size / 2 * 2);
    name[size / 2] = 0;

    wchar_t clean[OS_MAX_PATH + 1];
    clean[OS_MAX_PATH] = 0x5A5A;
    AccountTemplateCleanName(clean, name.data());
    if (clean[OS_MAX_PATH] != 0x5A5A)
        abort();
    size_t length = 0;
    while (length < OS_MAX_PATH && clean[length])
        ++length;
    if (length == OS_MAX_PATH)
        abort();
    for (size_t i = 0; i < length; ++i) {
        wchar_t ch = clean[i];
        if (ch < 32 || StrChr(L".*:/<>|\"?", ch))
            abort();
        if (ch == L'\\' && (i == 0 || i + 1 == length || clean[i - 1] == L'\\'))
            abort();
    }
    if (length && clean[length - 1] <= 32)
        abort();
    return 0;
}
