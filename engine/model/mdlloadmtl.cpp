// The material blocks of the geometry chunk and the conversions of their
// fields into the graphics core's enumerations.

#include "engine/model/mdlloadlocal.h"
#include "base/rtl/str.h"
#include "engine/gr/grmat.h"
#include "engine/gr/grvert.h"

namespace {

constexpr unsigned MDL_MTL_COUNT_INVALID  = 255;
constexpr unsigned MDL_LAYERS_MAX         = 127;
constexpr unsigned MDL_UV_SETS_MAX        = 7;
constexpr unsigned MDL_PIXELSHADER_KMAT   = 8;
constexpr int      MDL_SPECIAL_SLOTS      = 3;  // slots -1 to -3
constexpr int      MDL_TEX_SLOTS          = (int) GR_FVF_TEXCOORD_SETS;  // a vertex's coordinate sets
constexpr unsigned MDL_LAYERED_MTL_BYTES  = 8;
constexpr unsigned MDL_BINARY_MTL_BYTES   = 9;
constexpr unsigned MDL_NAME_INDEX_MASK    = 0x7F;
constexpr unsigned MDL_NAME_CUBE          = 0x80;
constexpr uint32_t MDL_UV_SOURCE_NONE     = 6;
constexpr uint32_t MDL_UV_SOURCE_CUBE     = 4;

// Graphics texture flags the layer logic reads.
enum : uint32_t {
    TEX_ARG_1     = 0x1,
    TEX_ARG_2     = 0x2,
    TEX_ARG_8     = 0x8,
    TEX_ARG_10    = 0x10,
    TEX_ARG_20    = 0x20,
    TEX_ARG_40    = 0x40,
    TEX_IDENTITY  = GR_TEXFLAG_TEXTURE_IDENTITY,
};

// Whether the layer or texture may name the texture of its name byte.
bool NameByteValid (unsigned nameByte, uint32_t grFlags, unsigned nameCount) {
    return (grFlags & TEX_IDENTITY) || (nameByte & MDL_NAME_INDEX_MASK) < nameCount;
}

template <class T>
T * AllocArray (ModelData * data, uint64_t count) {
    return (T *) data->Alloc(count * sizeof(T) + 1);
}

unsigned ParseLayered (ModelGeometry * geom, const MdlGeometryHeader & hdr, MdlCursor * cursor) {
    ModelLayeredMtls & out   = geom->m_layeredMtls;
    const unsigned     count = hdr.layeredMtlCount;
    const unsigned     L     = hdr.layerCount;
    const uint8_t *    mtls  = cursor->TakeArray(count, MDL_LAYERED_MTL_BYTES);
    const uint8_t *    flags = cursor->TakeArray(L, 2);
    const uint8_t *    slots = cursor->TakeArray(L, 1);
    const uint8_t *    hashes = cursor->TakeArray(L, 4);
    const uint8_t *    ops   = cursor->TakeArray(L, 1);
    const uint8_t *    names = cursor->TakeArray(L, 1);
    const uint8_t *    uvs   = hdr.uvSetCount ? cursor->TakeArray(L, 1) : nullptr;
    if (cursor->Failed())
        return MDL_ERR_MATERIALS;

    out.mtlCount         = count;
    out.layerCount       = L;
    out.uvSetCount       = hdr.uvSetCount;
    out.mtls             = AllocArray<ModelLayeredMtl>(geom, count);
    out.texFlags         = AllocArray<uint32_t>(geom, L);
    out.texSlot          = AllocArray<int32_t>(geom, L);
    out.texTransformHash = AllocArray<uint32_t>(geom, L);
    out.texOp            = AllocArray<uint32_t>(geom, L);
    out.texName          = AllocArray<uint8_t>(geom, L);
    out.uvSource         = AllocArray<uint32_t>(geom, L);

    for (unsigned i = 0; i < L; ++i) {
        const uint32_t grFlags = MdlConvertTexFlags(MdlU16(flags + 2 * i));
        const int      slot    = (int8_t) slots[i];
        const uint32_t hash    = MdlU32(hashes + 4 * i);
        if (slot < -MDL_SPECIAL_SLOTS || slot >= MDL_TEX_SLOTS)
            return MDL_ERR_MATERIALS;
        if (slot < 0 && !(grFlags & GR_TEXFLAG_TRANSFORM)) {
            if (hash)
                return MDL_ERR_MATERIALS;
            geom->m_geometryFlags |= MODEL_GEOMETRY_FLAG_RESERVE_TEX_PROJECTION_TRANSFORM;
        }
        if (!NameByteValid(names[i], grFlags, geom->m_texNames.count))
            return MDL_ERR_MATERIALS;
        out.texFlags[i]         = grFlags;
        out.texSlot[i]          = slot;
        out.texTransformHash[i] = hash;
        out.texOp[i]            = MdlConvertTexOp(ops[i]);
        out.texName[i]          = names[i];
        out.uvSource[i]         = uvs ? MdlConvertUvSource(uvs[i], names[i]) : MDL_UV_SOURCE_NONE;
    }

    unsigned layer = 0;
    for (unsigned i = 0; i < count; ++i) {
        const uint8_t * rec        = mtls + MDL_LAYERED_MTL_BYTES * i;
        const unsigned  layerCount = rec[7];
        if (rec[6] == MDL_PIXELSHADER_KMAT || layerCount > L - layer)
            return MDL_ERR_MATERIALS;
        ModelLayeredMtl & mtl = out.mtls[i];
        mtl.grFlags        = MdlConvertMtlFlags(rec[0]);
        mtl.state          = MdlConvertMtlState(rec[0]);
        mtl.layerCount     = layerCount;
        mtl.blendMode      = MdlConvertBlendMode(rec[1]);
        mtl.colorTrackHash = MdlU32(rec + 2);
        mtl.colorTrack     = 0;
        mtl.pixelShader    = rec[6];
        for (unsigned k = layer; k < layer + layerCount; ++k) {
            if (out.texFlags[k] & (TEX_ARG_20 | TEX_ARG_40))
                mtl.state |= 1;
        }
        layer += layerCount;
    }
    return layer == L ? MDL_OK : MDL_ERR_MATERIALS;
}

unsigned ParseBinary (ModelGeometry * geom, const MdlGeometryHeader & hdr, MdlCursor * cursor) {
    ModelBinaryMtls & out    = geom->m_binaryMtls;
    const unsigned    count  = hdr.binaryMtlCount;
    const unsigned    T      = hdr.binaryTexCount;
    const unsigned    C      = hdr.binaryConstCount;
    const unsigned    U      = hdr.binaryUvAnimCount;
    const uint8_t *   mtls   = cursor->TakeArray(count, MDL_BINARY_MTL_BYTES);
    const uint8_t *   flags  = cursor->TakeArray(T, 2);
    const uint8_t *   names  = cursor->TakeArray(T, 1);
    const uint8_t *   uvs    = hdr.uvSetCount ? cursor->TakeArray(T, 1) : nullptr;
    const uint8_t *   first  = cursor->TakeArray(C, 4);
    const uint8_t *   second = cursor->TakeArray(C, 4);
    if (cursor->Failed())
        return MDL_ERR_MATERIALS;

    out.mtlCount    = count;
    out.texCount    = T;
    out.constCount  = C;
    out.uvAnimCount = U;
    out.uvSetCount  = hdr.uvSetCount;
    out.mtls        = AllocArray<ModelBinaryMtl>(geom, count);
    out.texFlags    = AllocArray<uint32_t>(geom, T);
    out.texName     = AllocArray<uint8_t>(geom, T);
    out.uvSource    = AllocArray<uint32_t>(geom, T);
    out.consts      = AllocArray<ModelBinaryConst>(geom, C);
    out.uvAnims     = AllocArray<ModelUvAnim>(geom, U);

    for (unsigned i = 0; i < T; ++i) {
        const uint32_t grFlags = MdlConvertTexFlags(flags[2 * i]);
        if (!NameByteValid(names[i], grFlags, geom->m_texNames.count))
            return MDL_ERR_MATERIALS;
        out.texFlags[i] = grFlags;
        out.texName[i]  = names[i];
        out.uvSource[i] = uvs ? MdlConvertUvSource(uvs[i], names[i]) : MDL_UV_SOURCE_NONE;
    }

    for (unsigned i = 0; i < C; ++i) {
        const char * cursorA = (const char *) cursor->Pos();
        const char * name    = StrListNextA(&cursorA, (const char *) cursor->Pos() + cursor->Left());
        if (!name)
            return MDL_ERR_MATERIALS;
        cursor->Take((const uint8_t *) cursorA - cursor->Pos());
        const unsigned bytes = StrBytesA(name);
        char *         copy  = (char *) MdlCopy(geom, name, bytes);
        out.consts[i]        = { MdlU32(first + 4 * i), MdlU32(second + 4 * i), 0, GrMatConstRegisterSingle(copy),
                                 copy };
    }

    const uint8_t * animFirst  = cursor->TakeArray(U, 4);
    const uint8_t * animSecond = cursor->TakeArray(U, 4);
    if (cursor->Failed())
        return MDL_ERR_MATERIALS;
    for (unsigned i = 0; i < U; ++i) {
        out.uvAnims[i] = { MdlU32(animFirst + 4 * i), 0, MdlU32(animSecond + 4 * i) };
        if (!out.uvAnims[i].second)
            geom->m_geometryFlags |= MODEL_GEOMETRY_FLAG_RESERVE_TEX_IDENTITY_TRANSFORM;
    }

    uint64_t texSum = 0, constSum = 0, animSum = 0;
    for (unsigned i = 0; i < count; ++i) {
        const uint8_t * rec = mtls + MDL_BINARY_MTL_BYTES * i;
        if (rec[1] >= geom->m_mtlNames.count)
            return MDL_ERR_MATERIALS;
        ModelBinaryMtl & mtl = out.mtls[i];
        mtl.grFlags        = MdlConvertMtlFlags(rec[0]);
        mtl.state          = MdlConvertMtlState(rec[0]) | 1;
        mtl.nameIndex      = rec[1];
        mtl.colorTrackHash = MdlU32(rec + 2);
        mtl.texCount       = rec[6];
        mtl.colorTrack     = 0;
        mtl.constFirst     = (uint32_t) constSum;
        constSum += rec[7];
        mtl.constEnd    = (uint32_t) constSum;
        mtl.uvAnimCount = rec[8];
        texSum += rec[6];
        animSum += rec[8];
    }
    if (texSum != T || constSum != C || animSum != U)
        return MDL_ERR_MATERIALS;
    return MDL_OK;
}

} // namespace

uint32_t MdlConvertTexFlags (uint32_t file) {
    static const uint32_t s_bits[17] = {
        0x1,   0x2,   0x8,   0x20,   0x200000, 0x40000, GR_TEXFLAG_TRANSFORM, 0x80, 0x100,
        0x200, 0x400, 0x10,  0x40,   0x4000,   0x8000,  0x20000,              0x80000,
    };
    uint32_t gr = 0;
    for (unsigned bit = 0; bit < 17; ++bit) {
        if (file & (1u << bit))
            gr |= s_bits[bit];
    }
    const auto both = [&gr](uint32_t a, uint32_t b) {
        if ((gr & a) && (gr & b))
            gr &= ~(a | b);
    };
    both(TEX_ARG_1, TEX_ARG_2);
    both(TEX_ARG_8, TEX_ARG_20);
    both(TEX_ARG_10, TEX_ARG_40);
    const uint32_t args = TEX_ARG_8 | TEX_ARG_10 | TEX_ARG_20 | TEX_ARG_40;
    if (!(gr & (TEX_ARG_1 | TEX_ARG_2)))
        gr &= ~args;
    if (!(gr & args))
        gr &= ~(TEX_ARG_1 | TEX_ARG_2);
    return gr;
}

uint32_t MdlConvertTexOp (unsigned file) {
    static const uint8_t s_ops[13] = { 0, 3, 4, 5, 7, 8, 13, 14, 1, 2, 9, 10, 6 };
    return file < 13 ? s_ops[file] : 0;
}

uint32_t MdlConvertBlendMode (unsigned file) {
    static const uint8_t s_modes[11] = { 0, 1, 2, 3, 4, 5, 5, 5, 11, 11, 15 };
    file &= 0x7F;
    return file < 11 ? s_modes[file] : 0;
}

uint32_t MdlConvertUvSource (unsigned file, unsigned nameByte) {
    const unsigned low = file & 0x1F;
    if (low > 6)
        return MDL_UV_SOURCE_NONE;
    uint32_t source = low ? low - 1 : MDL_UV_SOURCE_NONE;
    // The cube slot reads the cube coordinates only for a cube texture.
    if (source == MDL_UV_SOURCE_CUBE && !(nameByte & MDL_NAME_CUBE))
        source = MDL_UV_SOURCE_NONE;
    return source | (file & 0x20);
}

uint32_t MdlConvertMtlFlags (unsigned file) {
    uint32_t gr = 0;
    if (file & 0x1)
        gr |= GR_MATERIAL_DISABLE_CULLING;
    if (file & 0x2)
        gr |= 0x20000;
    if (file & 0x4)
        gr |= 0x80000;
    if ((file & 0x6) == 0x6)
        gr |= 0x40000;
    if (file & 0x8)
        gr |= 0x40;
    return gr;
}

uint32_t MdlConvertMtlState (unsigned file) {
    return ((file >> 2) & 0xC) | (file & 0x2);
}

unsigned MdlParseMaterials (ModelGeometry * geom, const MdlGeometryHeader & hdr, MdlCursor * cursor) {
    if (hdr.layeredMtlCount == MDL_MTL_COUNT_INVALID || hdr.layerCount > MDL_LAYERS_MAX
        || hdr.uvSetCount > MDL_UV_SETS_MAX)
        return MDL_ERR_MATERIALS;
    if (hdr.layeredMtlCount) {
        if (unsigned result = ParseLayered(geom, hdr, cursor))
            return result;
    }
    if (hdr.binaryMtlCount) {
        if (unsigned result = ParseBinary(geom, hdr, cursor))
            return result;
    }
    return MDL_OK;
}
