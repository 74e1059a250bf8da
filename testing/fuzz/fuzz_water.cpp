// The map's Water block and its dependency list: the input's first byte is
// the block's length (at most 15), the block follows, and the rest are the
// list's UTF-16 units, ended here by two empty names. The quality read is 0
// or 1; the pattern names are 32 non-empty names or none.

#include "engine/map/water/watercalc.h"
#include "testing/fuzz/fuzzinput.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr unsigned FUZZ_WATER_PATTERNS = 32;

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    FuzzInput       in(data, size);
    size_t          blockBytes = in.U8() & 15;
    const uint8_t * blockData  = in.Bytes(blockBytes, &blockBytes);
    FuzzCopy        block(blockData, blockBytes);
    std::vector<wchar_t> deps;
    while (in.Left() >= 2)
        deps.push_back((wchar_t) in.U16());
    deps.push_back(0);
    deps.push_back(0);

    int32_t         quality = -1;
    TArray<wchar_t> names;
    WaterLoadData(block.bytes, block.bytes ? block.data : nullptr, deps.data(), &quality, &names);
    FUZZ_CHECK(quality == 0 || quality == 1);
    unsigned count = 0;
    for (unsigned at = 0; at < names.Count(); ++count) {
        FUZZ_CHECK(names[at]);
        while (at < names.Count() && names[at])
            ++at;
        FUZZ_CHECK(at < names.Count());
        ++at;
    }
    FUZZ_CHECK(count == 0 || count == FUZZ_WATER_PATTERNS);
    return 0;
}
