// GrMatrix arithmetic. Matrices are affine 3 x 4: products treat them as
// 4 x 4 with the bottom row (0, 0, 0, 1).

#include "engine/gr/grmatrix.h"

#include <cmath>

namespace {

float RowLengthSq (const float row[4]) {
    return row[0] * row[0] + row[1] * row[1] + row[2] * row[2];
}

// Flags 0x2 and 0x4 from the squared row lengths.
uint32_t ScaleFlags (float l0, float l1, float l2) {
    if (fabsf(l0 - 1) <= 0.01f && fabsf(l1 - 1) <= 0.01f && fabsf(l2 - 1) <= 0.01f)
        return 0;
    if (fabsf(l0 - l1) > 0.01f || fabsf(l0 - l2) > 0.01f)
        return GR_MATRIX_SCALED | GR_MATRIX_NON_UNIFORM_SCALE;
    return GR_MATRIX_SCALED;
}

MathVec3 Cross (const MathVec3 & a, const MathVec3 & b) {
    return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
}

MathVec3 NormalizeExact (const MathVec3 & v) {
    float scale = 1.0f / sqrtf(v.x * v.x + v.y * v.y + v.z * v.z);
    return { v.x * scale, v.y * scale, v.z * scale };
}

} // namespace

void GrVectorCross (MathVec3 * out, const MathVec3 & a, const MathVec3 & b) {
    *out = { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
}

void GrMatrixIdentity (GrMatrix * matrix) {
    *matrix = {};
    matrix->m[0][0] = matrix->m[1][1] = matrix->m[2][2] = 1;
}

void GrMatrixFromRows (GrMatrix * matrix, const float row0[4], const float row1[4], const float row2[4]) {
    for (unsigned c = 0; c < 4; ++c) {
        matrix->m[0][c] = row0[c];
        matrix->m[1][c] = row1[c];
        matrix->m[2][c] = row2[c];
    }
    uint32_t flags = 0;
    if (row0[1] != 0 || row0[2] != 0 || row1[0] != 0 || row1[2] != 0 || row2[0] != 0 || row2[1] != 0)
        flags |= GR_MATRIX_ROTATION;
    flags |= ScaleFlags(RowLengthSq(row0), RowLengthSq(row1), RowLengthSq(row2));
    matrix->flags = flags;
}

void GrMatrixFromRows2d (GrMatrix * matrix, const float row0[3], const float row1[3]) {
    const float r0[4] = { row0[0], row0[1], 0, row0[2] };
    const float r1[4] = { row1[0], row1[1], 0, row1[2] };
    const float r2[4] = { 0, 0, 1, 0 };
    for (unsigned c = 0; c < 4; ++c) {
        matrix->m[0][c] = r0[c];
        matrix->m[1][c] = r1[c];
        matrix->m[2][c] = r2[c];
    }
    uint32_t flags = (row0[1] != 0 || row1[0] != 0) ? GR_MATRIX_ROTATION : 0;
    float    l0    = row0[0] * row0[0] + row0[1] * row0[1];
    float    l1    = row1[0] * row1[0] + row1[1] * row1[1];
    if (fabsf(l0 - 1) > 0.01f || fabsf(l1 - 1) > 0.01f)
        flags |= fabsf(l0 - l1) > 0.01f ? GR_MATRIX_SCALED | GR_MATRIX_NON_UNIFORM_SCALE : GR_MATRIX_SCALED;
    matrix->flags = flags;
}

void GrMatrixMultiplyRows (GrMatrix * out, const float a0[4], const float a1[4], const float a2[4], uint32_t aFlags,
                           const GrMatrix & b) {
    const float * a[3] = { a0, a1, a2 };
    GrMatrix      result;
    for (unsigned i = 0; i < 3; ++i) {
        for (unsigned j = 0; j < 4; ++j) {
            float sum = a[i][0] * b.m[0][j] + a[i][1] * b.m[1][j] + a[i][2] * b.m[2][j];
            result.m[i][j] = j == 3 ? sum + a[i][3] : sum;
        }
    }
    result.flags = aFlags | b.flags;
    *out = result;
}

void GrMatrixMultiply (GrMatrix * out, const GrMatrix & a, const GrMatrix & b) {
    const GrMatrix copy = a;
    GrMatrixMultiplyRows(out, copy.m[0], copy.m[1], copy.m[2], copy.flags, b);
}

void GrMatrixInvert (GrMatrix * matrix) {
    float(&m)[3][4] = matrix->m;
    float c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    float c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    float c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    float det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    if (det <= 1e-8f) {
        for (auto & row : m) {
            for (float & value : row)
                value = 0;
        }
        return;
    }
    float inv = 1.0f / det;
    float r[3][3] = {
        { c00 * inv, (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv, (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv },
        { c01 * inv, (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv, (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv },
        { c02 * inv, (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv, (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv },
    };
    float t[3] = { m[0][3], m[1][3], m[2][3] };
    for (unsigned i = 0; i < 3; ++i) {
        for (unsigned j = 0; j < 3; ++j)
            m[i][j] = r[i][j];
        m[i][3] = -(r[i][0] * t[0] + r[i][1] * t[1] + r[i][2] * t[2]);
    }
}

void GrMatrixInvertUniform (GrMatrix * matrix) {
    uint32_t flags = matrix->flags;
    ASSERT(!(flags & (GR_MATRIX_NON_UNIFORM_SCALE | GR_MATRIX_SHEAR)));
    const GrMatrix source = *matrix;
    float          inv    = 1.0f / RowLengthSq(source.m[0]);
    for (unsigned i = 0; i < 3; ++i) {
        for (unsigned j = 0; j < 3; ++j)
            matrix->m[i][j] = source.m[j][i] * inv;
        matrix->m[i][3] = -(source.m[0][i] * source.m[0][3] + source.m[1][i] * source.m[1][3] +
                            source.m[2][i] * source.m[2][3]) * inv;
    }
}

float GrMatrixGetMaxScale (const GrMatrix & matrix) {
    if (!(matrix.flags & GR_MATRIX_SCALED))
        return 1;
    float lengthSq = RowLengthSq(matrix.m[0]);
    if (matrix.flags & GR_MATRIX_NON_UNIFORM_SCALE) {
        lengthSq = fmaxf(lengthSq, RowLengthSq(matrix.m[1]));
        lengthSq = fmaxf(lengthSq, RowLengthSq(matrix.m[2]));
    }
    MathSqrt(&lengthSq);
    return lengthSq;
}

void GrMatrixFromBasis (GrMatrix * matrix, const MathVec3 & origin, const MathVec3 & forward, const MathVec3 & up) {
    MathVec3 rows[3];
    rows[0] = NormalizeExact(Cross(up, forward));
    rows[1] = NormalizeExact(Cross(forward, rows[0]));
    rows[2] = forward;
    for (unsigned i = 0; i < 3; ++i) {
        matrix->m[i][0] = rows[i].x;
        matrix->m[i][1] = rows[i].y;
        matrix->m[i][2] = rows[i].z;
        matrix->m[i][3] = -(rows[i].x * origin.x + rows[i].y * origin.y + rows[i].z * origin.z);
    }
    matrix->flags = GR_MATRIX_ROTATION;
}

void GrMatrixTranslatePre (GrMatrix * out, const GrMatrix & matrix, const MathVec3 & offset) {
    *out = matrix;
    out->m[0][3] += offset.x;
    out->m[1][3] += offset.y;
    out->m[2][3] += offset.z;
}

void GrMatrixTranslatePost (GrMatrix * out, const GrMatrix & matrix, const MathVec3 & offset) {
    *out = matrix;
    for (unsigned i = 0; i < 3; ++i)
        out->m[i][3] += matrix.m[i][0] * offset.x + matrix.m[i][1] * offset.y + matrix.m[i][2] * offset.z;
}

void GrMatrixStrip (GrMatrix * matrix, unsigned what) {
    float(&m)[3][4] = matrix->m;
    if (what & GR_MATRIX_STRIP_TRANSLATION)
        m[0][3] = m[1][3] = m[2][3] = 0;
    if (what & GR_MATRIX_STRIP_ROTATION) {
        for (unsigned i = 0; i < 3; ++i) {
            float length = 1;
            if (!(what & GR_MATRIX_STRIP_SCALE)) {
                length = RowLengthSq(m[i]);
                MathSqrt(&length);
            }
            m[i][0] = m[i][1] = m[i][2] = 0;
            m[i][i] = length;
        }
        matrix->flags &= ~GR_MATRIX_ROTATION;
    } else if (what & GR_MATRIX_STRIP_SCALE) {
        for (auto & row : m) {
            float inv = RowLengthSq(row);
            MathInvSqrt(&inv);
            row[0] *= inv;
            row[1] *= inv;
            row[2] *= inv;
        }
    }
    if (what & GR_MATRIX_STRIP_SCALE)
        matrix->flags &= ~(GR_MATRIX_SCALED | GR_MATRIX_NON_UNIFORM_SCALE);
}

void GrMatrixRotateVector (const GrMatrix & matrix, MathVec3 * out, const MathVec3 & vector) {
    const float(&m)[3][4] = matrix.m;
    MathVec3 result = {
        m[0][0] * vector.x + m[0][1] * vector.y + m[0][2] * vector.z,
        m[1][0] * vector.x + m[1][1] * vector.y + m[1][2] * vector.z,
        m[2][0] * vector.x + m[2][1] * vector.y + m[2][2] * vector.z,
    };
    *out = result;
}

MathVec3 GrMatrixTransformPoint (const GrMatrix & matrix, const MathVec3 & point) {
    MathVec3 result;
    GrMatrixRotateVector(matrix, &result, point);
    result.x += matrix.m[0][3];
    result.y += matrix.m[1][3];
    result.z += matrix.m[2][3];
    return result;
}

MathVec3 GrMatrixInverseTransformVector (const GrMatrix & matrix, const MathVec3 & vector) {
    uint32_t flags = matrix.flags;
    ASSERT(!(flags & GR_MATRIX_NON_UNIFORM_SCALE));
    const float(&m)[3][4] = matrix.m;
    MathVec3 result = {
        m[0][0] * vector.x + m[1][0] * vector.y + m[2][0] * vector.z,
        m[0][1] * vector.x + m[1][1] * vector.y + m[2][1] * vector.z,
        m[0][2] * vector.x + m[1][2] * vector.y + m[2][2] * vector.z,
    };
    if (flags & GR_MATRIX_SCALED) {
        float inv = 1.0f / RowLengthSq(m[0]);
        result    = { result.x * inv, result.y * inv, result.z * inv };
    }
    return result;
}

MathVec3 GrMatrixInverseTransformPoint (const GrMatrix & matrix, const MathVec3 & point) {
    const MathVec3 local = { point.x - matrix.m[0][3], point.y - matrix.m[1][3], point.z - matrix.m[2][3] };
    return GrMatrixInverseTransformVector(matrix, local);
}

MathPlane GrPlaneFromPoints (const MathVec3 & a, const MathVec3 & b, const MathVec3 & c) {
    const MathVec3 cb = { c.x - b.x, c.y - b.y, c.z - b.z };
    const MathVec3 ab = { a.x - b.x, a.y - b.y, a.z - b.z };
    MathVec3       n  = Cross(cb, ab);
    float          inv = n.x * n.x + n.y * n.y + n.z * n.z;
    MathInvSqrt(&inv);
    n = { n.x * inv, n.y * inv, n.z * inv };
    return { n.x, n.y, n.z, -(n.x * a.x + n.y * a.y + n.z * a.z) };
}
