// Shader records from material data. The data is downloaded, so every
// offset, count and name is checked against the record before anything
// reads through it, and a program must end where its token count says:
// Direct3D reads tokens up to the end token and would otherwise run past
// the record.

#include "engine/gr/dx9/dx9shdrec.h"

#include <cstring>

#include "base/rtl/crc.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "engine/gr/dx9/dx9vs.h"

namespace {

// Opcodes whose operands the walk must step over: a comment's words and a
// definition's literal values are raw data, not instruction tokens.
constexpr uint32_t SHDREC_OP_DEF     = 0x51;
constexpr uint32_t SHDREC_OP_DEFI    = 0x52;
constexpr uint32_t SHDREC_OP_DEFB    = 0x53;
constexpr uint32_t SHDREC_OP_COMMENT = 0xFFFE;

uint32_t ShdRecRead32 (const uint8_t * p) {
    return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t) p[3] << 24;
}

// The byte offset that a rel32 at field names, when it lies in [0, bytes).
bool ShdRecResolve (const uint8_t * record, uint32_t bytes, uint32_t field, uint32_t * offset) {
    int64_t target = (int64_t) field + (int32_t) ShdRecRead32(record + field);
    if (target < 0 || target >= bytes)
        return false;
    *offset = (uint32_t) target;
    return true;
}

// Whether count words from offset lie inside the record.
bool ShdRecFits (uint32_t bytes, uint32_t offset, uint32_t count) {
    return (uint64_t) offset + 4 * (uint64_t) count <= bytes;
}

// True when the first end token at an instruction position is the last token.
bool ShdRecEndsAtLast (const Dx9ShaderRecordView & view) {
    for (uint32_t i = 1; i < view.tokenCount;) {
        uint32_t token = Dx9ShaderRecordToken(view, i);
        if (token == DX9_SHADER_TOKEN_END)
            return i == view.tokenCount - 1;
        if (token & 0x80000000) {
            ++i;
            continue;
        }
        switch (token & 0xFFFF) {
            case SHDREC_OP_COMMENT: i += 1 + ((token >> 16) & 0x7FFF); break;
            case SHDREC_OP_DEF:
            case SHDREC_OP_DEFI:    i += 6; break;
            case SHDREC_OP_DEFB:    i += 3; break;
            default:                ++i; break;
        }
    }
    return false;
}

bool ShdRecReject (const char reason[]) {
    LogPrintf(2, "Shader record rejected: %s.\n", reason);
    return false;
}

uint32_t ShdRecHashBytes (uint32_t hash, const uint8_t * bytes, size_t count) {
    for (size_t i = 0; i < count; ++i)
        hash += HASH32_TABLE[hash >> 24] ^ HASH32_TABLE[bytes[i]] ^ (hash >> 6);
    return hash;
}

struct ShdRecConstName {
    const char * name;
    unsigned     id;
};

// Sorted by byte comparison for the binary search.
const ShdRecConstName SHDREC_CONST_NAMES[] = {
    { "grBones", 53 }, { "grCameraPosition", 47 }, { "grHazeColor", 50 }, { "grHazeHeight", 51 },
    { "grHazeParams", 52 }, { "grLightAmbient", 6 }, { "grLightDirDiffuse0", 7 }, { "grLightDirDiffuse1", 8 },
    { "grLightDirDiffuse2", 9 }, { "grLightDirDiffuse3", 10 }, { "grLightDirDiffuse4", 11 },
    { "grLightDirDiffuse5", 12 }, { "grLightDirDiffuse6", 13 }, { "grLightDirDiffuse7", 14 },
    { "grLightDirDir0", 15 }, { "grLightDirDir1", 16 }, { "grLightDirDir2", 17 }, { "grLightDirDir3", 18 },
    { "grLightDirDir4", 19 }, { "grLightDirDir5", 20 }, { "grLightDirDir6", 21 }, { "grLightDirDir7", 22 },
    { "grLightPtDiffuse0", 23 }, { "grLightPtDiffuse1", 24 }, { "grLightPtDiffuse2", 25 },
    { "grLightPtDiffuse3", 26 }, { "grLightPtDiffuse4", 27 }, { "grLightPtDiffuse5", 28 },
    { "grLightPtDiffuse6", 29 }, { "grLightPtDiffuse7", 30 }, { "grLightPtPos0", 31 }, { "grLightPtPos1", 32 },
    { "grLightPtPos2", 33 }, { "grLightPtPos3", 34 }, { "grLightPtPos4", 35 }, { "grLightPtPos5", 36 },
    { "grLightPtPos6", 37 }, { "grLightPtPos7", 38 }, { "grModelColor", 48 }, { "grProjection", 0 },
    { "grTexTrans0", 39 }, { "grTexTrans1", 40 }, { "grTexTrans2", 41 }, { "grTexTrans3", 42 },
    { "grTexTrans4", 43 }, { "grTexTrans5", 44 }, { "grTexTrans6", 45 }, { "grTexTrans7", 46 },
    { "grTime", 49 }, { "grView", 1 }, { "grViewProj", 2 }, { "grWorld", 3 }, { "grWorldView", 4 },
    { "grWorldViewProj", 5 },
};
STATIC_ASSERT(arrsize(SHDREC_CONST_NAMES) == DX9_CONST_MATERIAL);

} // namespace

bool Dx9ShaderRecordParse (const void * record, size_t available, Dx9ShaderRecordView * view) {
    const uint8_t * bytes = (const uint8_t *) record;
    if (available < DX9_SHADER_RECORD_BYTES)
        return ShdRecReject("shorter than its fixed fields");
    uint32_t size = ShdRecRead32(bytes + 4);
    if (size > available - DX9_SHADER_RECORD_HEAD || size < DX9_SHADER_RECORD_BYTES - DX9_SHADER_RECORD_HEAD)
        return ShdRecReject("size outside the data");

    Dx9ShaderRecordView v = {};
    v.record     = bytes;
    v.bytes      = size + DX9_SHADER_RECORD_HEAD;
    v.tokenCount = ShdRecRead32(bytes + 8);
    v.constCount = ShdRecRead32(bytes + 16);
    if (v.tokenCount < 2)
        return ShdRecReject("no program");
    if (!ShdRecResolve(bytes, v.bytes, 12, &v.tokenOffset) || !ShdRecFits(v.bytes, v.tokenOffset, v.tokenCount))
        return ShdRecReject("tokens outside the record");
    if (!ShdRecEndsAtLast(v))
        return ShdRecReject("program does not end at its last token");
    if (v.constCount) {
        if (!ShdRecResolve(bytes, v.bytes, 20, &v.registerOffset) ||
            !ShdRecFits(v.bytes, v.registerOffset, v.constCount) ||
            !ShdRecResolve(bytes, v.bytes, 24, &v.nameTableOffset) ||
            !ShdRecFits(v.bytes, v.nameTableOffset, v.constCount))
            return ShdRecReject("constants outside the record");
    }
    for (uint32_t i = 0; i < v.constCount; ++i) {
        uint32_t word = Dx9ShaderRecordRegister(v, i);
        if ((word & 0xFFFF) + (word >> 16) > DX9_SHADER_MAX_REGISTERS)
            return ShdRecReject("registers beyond the constant file");
        uint32_t name;
        if (!ShdRecResolve(bytes, v.bytes, v.nameTableOffset + 4 * i, &name) ||
            !memchr(bytes + name, 0, v.bytes - name))
            return ShdRecReject("name outside the record");
    }
    *view = v;
    return true;
}

uint32_t Dx9ShaderRecordToken (const Dx9ShaderRecordView & view, unsigned index) {
    return ShdRecRead32(view.record + view.tokenOffset + 4 * index);
}

uint32_t Dx9ShaderRecordRegister (const Dx9ShaderRecordView & view, unsigned index) {
    return ShdRecRead32(view.record + view.registerOffset + 4 * index);
}

const char * Dx9ShaderRecordName (const Dx9ShaderRecordView & view, unsigned index) {
    uint32_t field = view.nameTableOffset + 4 * index;
    return (const char *) view.record + field + (int32_t) ShdRecRead32(view.record + field);
}

bool Dx9ShaderRecordIsPixel (const Dx9ShaderRecordView & view) {
    return (Dx9ShaderRecordToken(view, 0) >> 16) == 0xFFFF;
}

uint32_t Dx9ShaderRecordHash (const Dx9ShaderRecordView & view) {
    uint32_t hash = ShdRecHashBytes(0x325D1EAE, view.record + view.tokenOffset, 4 * (size_t) view.tokenCount);
    if (view.constCount)
        hash = ShdRecHashBytes(hash, view.record + view.registerOffset, 4 * (size_t) view.constCount);
    for (unsigned i = 0; i < view.constCount; ++i) {
        const char * name = Dx9ShaderRecordName(view, i);
        hash = ShdRecHashBytes(hash, (const uint8_t *) name, strlen(name));
    }
    return hash;
}

bool Dx9ShaderRecordEqual (const Dx9ShaderRecordView & a, const Dx9ShaderRecordView & b) {
    if (a.tokenCount != b.tokenCount || a.constCount != b.constCount)
        return false;
    if (memcmp(a.record + a.tokenOffset, b.record + b.tokenOffset, 4 * (size_t) a.tokenCount))
        return false;
    if (a.constCount && memcmp(a.record + a.registerOffset, b.record + b.registerOffset, 4 * (size_t) a.constCount))
        return false;
    for (unsigned i = 0; i < a.constCount; ++i) {
        if (strcmp(Dx9ShaderRecordName(a, i), Dx9ShaderRecordName(b, i)))
            return false;
    }
    return true;
}

unsigned Dx9ConstSlotFromName (const char name[]) {
    if (name[0] != 'g' || name[1] != 'r')
        return DX9_CONST_MATERIAL;
    unsigned low = 0, high = arrsize(SHDREC_CONST_NAMES);
    while (low < high) {
        unsigned mid   = (low + high) / 2;
        int      order = strcmp(name, SHDREC_CONST_NAMES[mid].name);
        if (!order)
            return SHDREC_CONST_NAMES[mid].id;
        if (order < 0)
            high = mid;
        else
            low = mid + 1;
    }
    return DX9_CONST_MATERIAL;
}
