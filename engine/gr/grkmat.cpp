// Material blob reading: chunk lookup, the header and layers the material
// binds, and the check of a shader set before the back end trusts it.

#include "engine/gr/grkmat.h"
#include "engine/gr/grmat.h"
#include "base/rtl/log.h"

#include <iterator>

namespace {

constexpr unsigned SORT_GROUP_OF_KIND[] = { 1, 2, 3, 4, 7, 5, 6, 10, 11, 15, 16, 9 };
constexpr unsigned SORT_GROUP_UNKNOWN   = 2;

constexpr unsigned OP_OF_STORED[16] = { 0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 6 };

// A table of count self-relative offsets through the offset at pos: the
// position of every record, each with at least recordBytes inside.
bool ResolveTable (KmatView set, unsigned pos, uint32_t count, unsigned recordBytes, unsigned * table) {
    if (!set.Resolve(pos, count, 4, table))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        unsigned record;
        if (!set.Resolve(*table + 4 * i, 1, recordBytes, &record))
            return false;
    }
    return true;
}

unsigned RecordAt (KmatView set, unsigned table, unsigned index) {
    unsigned entry = table + 4 * index;
    return (unsigned) (entry + set.I32(entry));
}

// Records of "SHAD", "TECH" and "PASS" also state their byte count after the
// tag and the count; it must fit as well.
bool RecordSizeFits (KmatView set, unsigned record, unsigned fixedBytes) {
    uint32_t bytes = set.U32(record + 4);
    return bytes + 8ull >= fixedBytes && set.Fits(record, bytes + 8ull, 1);
}

bool ValidateSamplerBlock (KmatView set, unsigned block) {
    uint32_t words = set.U32(block + 4);
    unsigned target;
    return !words || set.Resolve(block + 8, words, 4, &target);
}

bool ValidateShader (KmatView set, unsigned shader) {
    unsigned target;
    if (!RecordSizeFits(set, shader, KMAT_SHADER_BYTES) || !set.Resolve(shader + 12, set.U32(shader + 8), 4, &target))
        return false;
    uint32_t constants = set.U32(shader + 16);
    if (!constants)
        return true;
    unsigned registers, names;
    if (!set.Resolve(shader + 20, constants, 4, &registers) || !set.Resolve(shader + 24, constants, 4, &names))
        return false;
    for (uint32_t i = 0; i < constants; ++i) {
        if (set.U32(registers + 4 * i) < 0x10000 || !set.ResolveName(names + 4 * i, &target))
            return false;
    }
    return true;
}

bool ValidatePass (KmatView set, unsigned pass, uint32_t samplerBlocks, uint32_t shaders) {
    unsigned target;
    if (!RecordSizeFits(set, pass, KMAT_PASS_BYTES))
        return false;
    uint32_t renderStates = set.U32(pass + 8);
    if (renderStates && !set.Resolve(pass + 12, renderStates, 4, &target))
        return false;
    if (uint32_t samplers = set.U32(pass + 16)) {
        unsigned list;
        if (!set.Resolve(pass + 20, samplers, 4, &list))
            return false;
        for (uint32_t i = 0; i < samplers; ++i) {
            if (set.U32(list + 4 * i) >= samplerBlocks)
                return false;
        }
    }
    if (set.U32(pass + 24) >= shaders)
        return false;
    uint32_t stages = set.U32(pass + 32);
    if (stages > KMAT_PASS_STAGES_MAX)
        return false;
    return !stages || (set.Resolve(pass + 36, stages, 4, &target) && set.Resolve(pass + 40, stages, 4, &target));
}

bool ValidateTechnique (KmatView set, unsigned technique, uint32_t samplerBlocks, uint32_t shaders) {
    unsigned target, passes;
    if (!RecordSizeFits(set, technique, KMAT_TECHNIQUE_BYTES) || !set.ResolveName(technique + 8, &target))
        return false;
    uint32_t count = set.U32(technique + 16);
    if (!ResolveTable(set, technique + 20, count, KMAT_PASS_BYTES, &passes))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (!ValidatePass(set, RecordAt(set, passes, i), samplerBlocks, shaders))
            return false;
    }
    return true;
}

} // namespace

bool KmatView::Resolve (unsigned pos, uint64_t count, unsigned width, unsigned * target) const {
    if (!Fits(pos, 1, 4))
        return false;
    int64_t at = (int64_t) pos + I32(pos);
    if (!Fits(at, count, width))
        return false;
    *target = (unsigned) at;
    return true;
}

bool KmatView::ResolveName (unsigned pos, unsigned * target) const {
    if (!Resolve(pos, 0, 1, target))
        return false;
    for (unsigned at = *target; at < bytes; ++at) {
        if (!data[at])
            return true;
    }
    return false;
}

bool KmatFindChunk (KmatView blob, uint32_t tag, KmatView * payload) {
    unsigned pos = KMAT_BLOB_HEADER_BYTES;
    while (blob.Fits(pos, 1, KMAT_CHUNK_HEADER_BYTES)) {
        uint32_t bytes = blob.U32(pos + 4);
        unsigned start = pos + KMAT_CHUNK_HEADER_BYTES;
        if (!blob.Fits(start, bytes, 1))
            return false;
        if (blob.U32(pos) == tag) {
            *payload = { blob.data + start, bytes };
            return true;
        }
        pos = start + bytes;
    }
    return false;
}

unsigned KmatSortGroup (unsigned sortKind) {
    return sortKind < std::size(SORT_GROUP_OF_KIND) ? SORT_GROUP_OF_KIND[sortKind] : SORT_GROUP_UNKNOWN;
}

uint32_t KmatShaderFlags (uint32_t headerFlags) {
    static constexpr uint32_t MAP[][2] = {
        { 0x1, 0x4000 },    { 0x2, 0x80000 },  { 0x4, 0x80000 },    { 0x8, 0x300000 },   { 0x10, 0x40000000 },
        { 0x20, 0x20000 },  { 0x40, 0x100000 }, { 0x80, 0x4000000 }, { 0x100, 0x400000 },
    };
    uint32_t flags = 0;
    for (const auto & bit : MAP) {
        if (headerFlags & bit[0])
            flags |= bit[1];
    }
    return flags;
}

bool KmatReadHeader (KmatView blob, KmatHeader * header) {
    KmatView chunk;
    if (!KmatFindChunk(blob, KMAT_CHUNK_HEADER, &chunk) || chunk.bytes < KMAT_HEADER_BYTES)
        return false;
    const uint8_t * p = chunk.data;
    if (p[0] > KMAT_RANGE_MAX) {
        LogPrintfThrottledA(LOG_DEBUG, __FILE__, __LINE__, "Material texArrayRange %u invalid.", p[0]);
        return false;
    }
    if (p[2] > KMAT_RANGE_MAX) {
        LogPrintfThrottledA(LOG_DEBUG, __FILE__, __LINE__, "Material texTransformRange %u invalid.", p[2]);
        return false;
    }
    header->texArrayRange     = p[0];
    header->textureCount      = p[1];
    header->texTransformRange = p[2];
    header->sortGroup         = KmatSortGroup(p[3]);
    header->shaderFlags       = KmatShaderFlags(KmatLoad16(p + 4));
    header->textureTypes      = KmatLoad16(p + 6);
    for (unsigned i = 0; i < KMAT_USAGE_CLASSES; ++i)
        header->usageMasks[i] = KmatLoad32(p + 8 + 4 * i);
    return true;
}

bool KmatReadLayers (KmatView blob, KmatLayers * layers) {
    KmatView chunk;
    if (!KmatFindChunk(blob, KMAT_CHUNK_LAYERS, &chunk) || chunk.bytes < KMAT_LAYERS_BYTES)
        return false;
    layers->payload = chunk;
    layers->count   = chunk.U32(0);
    for (unsigned i = 0; i < KMAT_LAYER_ARRAYS; ++i) {
        if (!chunk.Resolve(4 + 4 * i, layers->count, 4, &layers->arrays[i]))
            return false;
    }
    return true;
}

unsigned KmatConvertOp (uint32_t stored) {
    return stored < std::size(OP_OF_STORED) ? OP_OF_STORED[stored] : GR_TEXOP_LOAD;
}

int KmatConvertTexArray (int32_t stored) {
    if (stored >= 0 || stored == -3)
        return stored;
    return stored == -1 ? -1 : -2;
}

uint32_t KmatConvertLayerFlags (uint32_t stored) {
    uint32_t flags = stored & 0x3;
    flags |= (stored & 0x7ffc) << 1;
    if (stored & 0x200000)
        flags |= GR_TEXFLAG_MODULATE_2X_ARG;
    if (stored & 0x10000)
        flags |= 0x20000;
    if (stored & 0x20000)
        flags |= 0x40000;
    if (stored & 0x100000)
        flags |= GR_TEXFLAG_TEXTURE_IDENTITY;

    uint32_t opArgs = flags & GR_TEXFLAG_OP_ARG_MASK;
    if (opArgs & (opArgs - 1))
        flags &= ~GR_TEXFLAG_OP_ARG_MASK;
    if ((flags & GR_TEXFLAG_COLOR_ARG_MASK) == GR_TEXFLAG_COLOR_ARG_MASK)
        flags &= ~GR_TEXFLAG_COLOR_ARG_MASK;
    if ((flags & GR_TEXFLAG_ALPHA_ARG_MASK) == GR_TEXFLAG_ALPHA_ARG_MASK)
        flags &= ~GR_TEXFLAG_ALPHA_ARG_MASK;
    if ((flags & GR_TEXFLAG_OP_ARG_MASK) && !(flags & GR_TEXFLAG_ARG_MASK))
        flags &= ~GR_TEXFLAG_OP_ARG_MASK;
    if (!(flags & GR_TEXFLAG_OP_ARG_MASK))
        flags &= ~0x7fu;
    return flags;
}

bool KmatLayerFlagsUsable (uint32_t flags) {
    return !(flags & GR_TEXFLAG_TEXTURE_IDENTITY) || (flags & (GR_TEXFLAG_OP_ARG_MASK | GR_TEXFLAG_DXTL));
}

bool KmatValidateShaderSet (KmatView set) {
    if (set.bytes < KMAT_SHADER_SET_BYTES)
        return false;
    uint32_t blocks = set.U32(0), shaders = set.U32(8), techniques = set.U32(16);
    unsigned blockTable, shaderTable, techniqueTable;
    if (!ResolveTable(set, 4, blocks, KMAT_SAMPLER_BLOCK_BYTES, &blockTable) ||
        !ResolveTable(set, 12, shaders, KMAT_SHADER_BYTES, &shaderTable) ||
        !ResolveTable(set, 20, techniques, KMAT_TECHNIQUE_BYTES, &techniqueTable))
        return false;
    for (uint32_t i = 0; i < blocks; ++i) {
        if (!ValidateSamplerBlock(set, RecordAt(set, blockTable, i)))
            return false;
    }
    for (uint32_t i = 0; i < shaders; ++i) {
        if (!ValidateShader(set, RecordAt(set, shaderTable, i)))
            return false;
    }
    for (uint32_t i = 0; i < techniques; ++i) {
        if (!ValidateTechnique(set, RecordAt(set, techniqueTable, i), blocks, shaders))
            return false;
    }
    return true;
}
