// The material-effects table file: the input is the file. A table that
// loads converts its layers once and then answers every reader for every
// effect, layer, binary material, texture and colour it counts.

#include "engine/model/mdleffecttable.h"
#include "testing/fuzz/fuzzfile.h"
#include "testing/fuzz/fuzzinput.h"

namespace {

// Header words of the table: the effect count and the binary count.
constexpr unsigned FUZZ_KMET_EFFECTS  = 16;
constexpr unsigned FUZZ_KMET_BINARIES = 32;
constexpr unsigned FUZZ_KMET_PATH     = 260;

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    static const FuzzFile file("effects.kmet");
    file.Write(data, size);
    TArray<uint8_t> buffer;
    uint8_t *       kmet = nullptr;
    if (!KmetLoad(file.wide.data(), &buffer, &kmet)) {
        FUZZ_CHECK(!kmet);
        return 0;
    }
    KmetConvert(kmet);
    wchar_t        path[FUZZ_KMET_PATH];
    const unsigned effects  = KmetU32(kmet + FUZZ_KMET_EFFECTS);
    const unsigned binaries = KmetU32(kmet + FUZZ_KMET_BINARIES);
    for (unsigned effect = 0; effect < effects; ++effect) {
        (void) KmetEffectFlags(kmet, effect);
        for (unsigned layer = 0, layers = KmetLayerCount(kmet, effect); layer < layers; ++layer)
            (void) KmetGetLayer(kmet, effect, layer);
        for (unsigned binary = 0; binary < binaries; ++binary) {
            const KmetBinaryEntry entry = KmetGetBinary(kmet, effect, binary);
            if (entry.materialPath)
                KmetCopyPath(entry.materialPath, path, FUZZ_KMET_PATH);
        }
    }
    for (unsigned texture = 0, count = KmetTextureCount(kmet); texture < count; ++texture)
        (void) KmetTexture(kmet, texture, path, FUZZ_KMET_PATH);
    for (unsigned color = 0, count = KmetColorCount(kmet); color < count; ++color)
        (void) KmetColor(kmet, color);
    (void) KmetFindBinaryById(kmet, 1);
    (void) KmetFindBinaryByPath(kmet, L"x");
    return 0;
}
