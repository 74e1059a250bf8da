// Shader records of material data: a record the parser accepts is read
// whole, and a byte copy of exactly its size at another alignment must parse
// to an equal record with the same hash.

#include "engine/gr/dx9/dx9shdrec.h"
#include "testing/fuzz/fuzzinput.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    FuzzCopy input(data, size);
    Dx9ShaderRecordView view;
    if (!Dx9ShaderRecordParse(input.data, input.bytes, &view))
        return 0;
    FUZZ_CHECK(view.bytes <= size);
    FUZZ_CHECK(Dx9ShaderRecordToken(view, view.tokenCount - 1) == DX9_SHADER_TOKEN_END);
    for (unsigned i = 0; i < view.constCount; ++i) {
        uint32_t word = Dx9ShaderRecordRegister(view, i);
        FUZZ_CHECK((word & 0xFFFF) + (word >> 16) <= DX9_SHADER_MAX_REGISTERS);
        Dx9ConstSlotFromName(Dx9ShaderRecordName(view, i));
    }
    uint32_t hash = Dx9ShaderRecordHash(view);

    std::vector<uint8_t> moved(view.bytes + 1);
    memcpy(moved.data() + 1, input.data, view.bytes);
    Dx9ShaderRecordView again;
    FUZZ_CHECK(Dx9ShaderRecordParse(moved.data() + 1, view.bytes, &again));
    FUZZ_CHECK(Dx9ShaderRecordEqual(view, again));
    FUZZ_CHECK(Dx9ShaderRecordHash(again) == hash);
    return 0;
}
