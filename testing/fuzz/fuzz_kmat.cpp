// Material blobs from files and file servers: the input is the blob. Its
// header and fixed-function layers are read as binding reads them; the
// layers the reader accepts lie wholly inside the blob, and their codes,
// converted, split into passes as the back end asks for them, up to its pass
// limit: each pass fits the stage budget it was given and ends in the
// terminator.

#include "engine/gr/grmatlocal.h"
#include "testing/fuzz/fuzzinput.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// The back end's limits: stages per pass, terminator included, and passes.
constexpr unsigned STAGE_BUDGET = 7;
constexpr unsigned PASSES_MAX   = 8;

void Split (const KmatLayers & layers) {
    unsigned count = layers.count;
    unsigned ops[GR_MATERIAL_LAYERS_MAX];
    uint32_t flags[GR_MATERIAL_LAYERS_MAX];
    for (unsigned i = 0; i < count; ++i) {
        ops[i]   = KmatConvertOp((uint32_t) layers.Word(KMAT_LAYER_OP, i));
        flags[i] = KmatConvertLayerFlags((uint32_t) layers.Word(KMAT_LAYER_FLAGS, i));
        // Binding refuses the blob's layers before it splits them.
        if (!KmatLayerFlagsUsable(flags[i]))
            return;
        FUZZ_CHECK(ops[i] < GR_TEXOPS);
        FUZZ_CHECK(KmatConvertTexArray(layers.Word(KMAT_LAYER_TEX_ARRAY, i)) >= -3);
    }
    unsigned stageCounts[PASSES_MAX];
    for (unsigned pass = 0; pass < PASSES_MAX; ++pass) {
        stageCounts[pass] = STAGE_BUDGET;
        std::unique_ptr<GrMaterialStage[]> records(new GrMaterialStage[STAGE_BUDGET]);
        bool isLast;
        if (!GrMaterialStageSplit(count, ops, flags, pass, stageCounts, records.get(), &isLast))
            return;
        FUZZ_CHECK(stageCounts[pass] >= 1 && stageCounts[pass] <= STAGE_BUDGET);
        FUZZ_CHECK(records[stageCounts[pass] - 1].alphaOp == (int32_t) GR_TEXOPS);
        if (isLast)
            return;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    FuzzCopy   copy(data, size);
    KmatView   blob = { copy.data, copy.bytes };
    KmatHeader header;
    if (KmatReadHeader(blob, &header))
        FUZZ_CHECK(header.texArrayRange <= KMAT_RANGE_MAX && header.texTransformRange <= KMAT_RANGE_MAX);
    KmatLayers layers;
    if (!KmatReadLayers(blob, &layers))
        return 0;
    FUZZ_CHECK(layers.payload.data >= blob.data && layers.payload.data + layers.payload.bytes <= blob.data + blob.bytes);
    for (unsigned i = 0; i < layers.count; ++i) {
        layers.Word(KMAT_LAYER_TRANSFORM, i);
        layers.Word(KMAT_LAYER_TEXTURE, i);
    }
    // Binding refuses other counts before it splits, as it refuses below
    // what the combiner cannot take.
    if (layers.count && layers.count <= GR_MATERIAL_LAYERS_MAX)
        Split(layers);
    return 0;
}
