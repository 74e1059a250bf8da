// The map's Props block as downloaded: the input is the stripped block, its
// models two names whose collision files the stand-in does not hold, so a
// block that places a prop fails its bloat as a missing model does. The
// bloat reads every field of the block before it looks for a model.

#include "engine/map/props/props.h"
#include "testing/fuzz/fuzzinput.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr wchar_t FUZZ_PROPS_NAMES[] = L"Tree.mdl\0Rock.mdl\0";

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    FuzzCopy        block(data, size);
    TArray<uint8_t> full;
    const unsigned  before = full.Count();
    if (PropsBloat(block.bytes, block.data, FUZZ_PROPS_NAMES, nullptr, &full))
        FUZZ_CHECK(full.Count() > before);
    return 0;
}
