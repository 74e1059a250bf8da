// Flag tokens of the message-of-the-day file's sections: the input is the
// value, two bytes a unit. A parse that succeeds sets only the table's bits.

#include "client/ui/account/actmotd_local.h"
#include "testing/fuzz/fuzzinput.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    std::vector<wchar_t> text;
    for (size_t i = 0; i + 1 < size; i += 2)
        text.push_back((wchar_t) (data[i] | data[i + 1] << 8));
    text.push_back(0);
    uint32_t bits = ~0u;
    if (MotdParseFlags(text.data(), &bits))
        FUZZ_CHECK((bits & ~0x7f07ffu) == 0);
    return 0;
}
