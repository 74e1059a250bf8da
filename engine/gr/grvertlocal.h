#pragma once
// The per-vertex conversion that the generic path and the fast converters
// share. A plan decides each field's handling once; with a constexpr plan
// the compiler folds every decision, which is what makes a fast converter a
// loop specialised for its layout.

#include <cstring>

#include "engine/gr/grvert.h"

enum : unsigned {
    FVF_FIELD_POSITION,
    FVF_FIELD_GROUP,
    FVF_FIELD_NORMAL,
    FVF_FIELD_DIFFUSE,
    FVF_FIELD_TANGENT,
    FVF_FIELD_BITANGENT,
    FVF_FIELD_FRAME,
    FVF_FIELD_TEXCOORD0,
    FVF_FIELDS = FVF_FIELD_TEXCOORD0 + GR_FVF_TEXCOORD_SETS,
};

constexpr uint32_t FVF_FIELD_BITS[FVF_FIELDS] = {
    GR_FVF_POSITION, GR_FVF_GROUP, GR_FVF_NORMAL, GR_FVF_DIFFUSE, GR_FVF_TANGENT, GR_FVF_BITANGENT,
    GR_FVF_TANGENT_FRAME, 0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000, 0x4000, 0x8000,
};
constexpr unsigned FVF_FIELD_BYTES[FVF_FIELDS] = { 12, 4, 12, 4, 12, 12, 12, 8, 8, 8, 8, 8, 8, 8, 8 };

// Byte offset of each field in a vertex, -1 when absent.
struct FvfLayout {
    int      offset[FVF_FIELDS];
    unsigned size;
};

constexpr FvfLayout FvfMakeLayout (uint32_t fvf) {
    FvfLayout layout = {};
    unsigned  offset = 0;
    for (unsigned field = 0; field < FVF_FIELDS; ++field) {
        if (fvf & FVF_FIELD_BITS[field]) {
            layout.offset[field] = (int) offset;
            offset += FVF_FIELD_BYTES[field];
        } else {
            layout.offset[field] = -1;
        }
    }
    layout.size = offset;
    return layout;
}

struct FvfPlan {
    FvfLayout dest;
    FvfLayout source;
    bool      transform;  // effective: every vertex goes through a group matrix
    bool      packFrame;  // the destination's frame is packed from the source's vectors
};

constexpr FvfPlan FvfMakePlan (uint32_t destFvf, uint32_t sourceFvf, bool transform) {
    constexpr uint32_t VECTORS = GR_FVF_NORMAL | GR_FVF_TANGENT | GR_FVF_BITANGENT;
    return { FvfMakeLayout(destFvf), FvfMakeLayout(sourceFvf), transform,
             (destFvf & GR_FVF_TANGENT_FRAME) && !(sourceFvf & GR_FVF_TANGENT_FRAME) &&
                 (sourceFvf & VECTORS) == VECTORS };
}

inline MathVec3 FvfReadVec3 (const uint8_t * at) {
    MathVec3 v;
    memcpy(&v, at, sizeof(v));
    return v;
}

inline uint32_t FvfReadU32 (const uint8_t * at) {
    uint32_t value;
    memcpy(&value, at, sizeof(value));
    return value;
}

inline void FvfWrite (uint8_t * at, const void * value, size_t bytes) {
    memcpy(at, value, bytes);
}

// A vector field: rotated by the matrix when there is one, copied, or zero.
inline void FvfConvertVector (const FvfPlan & plan, unsigned field, uint8_t * dest, const uint8_t * source,
                              const GrMatrix * matrix) {
    if (plan.dest.offset[field] < 0)
        return;
    uint8_t * at = dest + plan.dest.offset[field];
    if (plan.source.offset[field] < 0) {
        memset(at, 0, 12);
        return;
    }
    MathVec3 v = FvfReadVec3(source + plan.source.offset[field]);
    if (matrix)
        GrMatrixRotateVector(*matrix, &v, v);
    FvfWrite(at, &v, sizeof(v));
}

// A field copied as it is, or zero.
inline void FvfCopyField (const FvfPlan & plan, unsigned field, uint8_t * dest, const uint8_t * source) {
    if (plan.dest.offset[field] < 0)
        return;
    uint8_t * at = dest + plan.dest.offset[field];
    if (plan.source.offset[field] < 0)
        memset(at, 0, FVF_FIELD_BYTES[field]);
    else
        memcpy(at, source + plan.source.offset[field], FVF_FIELD_BYTES[field]);
}

inline void FvfConvertVertex (const FvfPlan & plan, uint8_t * dest, const uint8_t * source,
                              const GrMatrix * matrices) {
    const GrMatrix * matrix = nullptr;
    if (plan.transform) {
        unsigned group = plan.source.offset[FVF_FIELD_GROUP] < 0
                             ? 0
                             : FvfReadU32(source + plan.source.offset[FVF_FIELD_GROUP]) & 0xff;
        matrix = &matrices[group];
    }
    if (plan.dest.offset[FVF_FIELD_POSITION] >= 0) {
        if (matrix && plan.source.offset[FVF_FIELD_POSITION] >= 0) {
            MathVec3 p = GrMatrixTransformPoint(*matrix, FvfReadVec3(source + plan.source.offset[FVF_FIELD_POSITION]));
            FvfWrite(dest + plan.dest.offset[FVF_FIELD_POSITION], &p, sizeof(p));
        } else {
            FvfCopyField(plan, FVF_FIELD_POSITION, dest, source);
        }
    }
    FvfCopyField(plan, FVF_FIELD_GROUP, dest, source);
    FvfConvertVector(plan, FVF_FIELD_NORMAL, dest, source, matrix);
    FvfCopyField(plan, FVF_FIELD_DIFFUSE, dest, source);
    FvfConvertVector(plan, FVF_FIELD_TANGENT, dest, source, matrix);
    FvfConvertVector(plan, FVF_FIELD_BITANGENT, dest, source, matrix);
    if (plan.packFrame) {
        constexpr unsigned VECTORS[3] = { FVF_FIELD_NORMAL, FVF_FIELD_TANGENT, FVF_FIELD_BITANGENT };
        uint32_t           words[3];
        for (unsigned i = 0; i < 3; ++i) {
            MathVec3 v = FvfReadVec3(source + plan.source.offset[VECTORS[i]]);
            if (matrix)
                GrMatrixRotateVector(*matrix, &v, v);
            words[i] = GrFvfPackVector(v);
        }
        FvfWrite(dest + plan.dest.offset[FVF_FIELD_FRAME], words, sizeof(words));
    } else {
        FvfCopyField(plan, FVF_FIELD_FRAME, dest, source);
    }
    for (unsigned field = FVF_FIELD_TEXCOORD0; field < FVF_FIELDS; ++field)
        FvfCopyField(plan, field, dest, source);
}
