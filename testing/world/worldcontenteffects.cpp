// The material-effects table the client loads at start-up: the local
// world's models have layered materials only, and no effect of ours changes
// them, so the table names no effect; it holds one colour, white, so that
// its fixed part ends before the file does, as a reader checks.

#include "testing/world/worldcontent_local.h"

#include "engine/model/mdleffecttable.h"

namespace {

constexpr size_t   EFFECTS_HEADER = KMET_HEADER_BYTES;
constexpr uint32_t EFFECTS_WHITE  = 0xFFFFFFFF;

void EffectsPut (WorldBytes & bytes, size_t at, uint32_t value) {
    for (unsigned b = 0; b < 4; ++b)
        bytes[at + b] = (uint8_t) (value >> (8 * b));
}

// A self-relative offset at at to target.
void EffectsLink (WorldBytes & bytes, size_t at, size_t target) {
    EffectsPut(bytes, at, (uint32_t) (target - at));
}

} // namespace

WorldBytes WorldContentEffects () {
    WorldBytes bytes(EFFECTS_HEADER + 4, 0);
    EffectsPut(bytes, 0, KMET_TAG);
    EffectsPut(bytes, 4, KMET_VERSION);
    EffectsPut(bytes, 8, (uint32_t) EFFECTS_HEADER);
    EffectsPut(bytes, 12, KMET_FLAG_FILE_IDS);
    // No effect keys, layered records, binary materials, names or textures:
    // their empty arrays start where the colours do.
    for (size_t at : { 20, 28, 36, 40, 48, 56 })
        EffectsLink(bytes, at, EFFECTS_HEADER);
    EffectsPut(bytes, 60, 1);
    EffectsLink(bytes, 64, EFFECTS_HEADER);
    EffectsLink(bytes, 72, EFFECTS_HEADER + 4);
    EffectsPut(bytes, EFFECTS_HEADER, EFFECTS_WHITE);
    return bytes;
}
