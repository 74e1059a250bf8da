// The transform stacks. Slots form a bump allocator above the level saved
// last; copy-on-write keeps the saved matrix intact. Every operation on the
// projection stack, SetMatrix aside, is mirrored on a sixth, internal stack
// that holds the inverse: M <- M . X there becomes I <- X^-1 . I, with X^-1
// built from the operation's arguments rather than by inverting.

#include "engine/gr/grxformlocal.h"
#include "engine/gr/grlocal.h"

#include <cmath>

namespace {

constexpr unsigned PUSH_COUNT         = 30;
constexpr unsigned MATRIX_COUNT       = 96;
constexpr unsigned INVERSE_PROJECTION = GR_TRANSFORMS;
constexpr float    MAX_DIAGONAL_ASPECT = 1.777778f;
// The near point of a screen ray, as a fraction of the far distance.
constexpr float    NEAR_FRACTION = 1.0f / 1024;

struct TransformStack {
    unsigned m_saved[PUSH_COUNT];
    unsigned m_pushIndex;
    GrMatrix m_matrix[MATRIX_COUNT];
    unsigned m_matrixIndex;

    GrMatrix & Current () { return m_matrix[m_matrixIndex]; }

    GrMatrix * TakeSlot () {
        ++m_matrixIndex;
        ASSERT(m_matrixIndex != MATRIX_COUNT);
        return &m_matrix[m_matrixIndex];
    }
    // Where a change of the current matrix goes: in place unless the latest
    // push saved it.
    GrMatrix * ChangeSlot () {
        if (m_matrixIndex != m_saved[m_pushIndex])
            return &Current();
        GrMatrix current = Current();
        GrMatrix * slot  = TakeSlot();
        *slot = current;
        return slot;
    }
    GrMatrix * SlotAboveSaved () {
        m_matrixIndex = m_saved[m_pushIndex];
        return TakeSlot();
    }
    void Push () {
        ++m_pushIndex;
        ASSERT(m_pushIndex != PUSH_COUNT);
        m_saved[m_pushIndex] = m_matrixIndex;
    }
    void Pop (unsigned popCount) {
        ASSERT(popCount);
        ASSERT(m_pushIndex >= popCount);
        m_pushIndex -= popCount;
        m_matrixIndex = m_saved[m_pushIndex + 1];
    }
    void Restore (unsigned popCount) {
        Push();
        ASSERT(popCount);
        ASSERT(m_pushIndex >= popCount);
        m_pushIndex -= popCount;
        m_matrixIndex = m_saved[m_pushIndex];
    }
    // M <- M . X in a fresh slot.
    void PostMultiply (const GrMatrix & x) {
        GrMatrix current = Current();
        GrMatrixMultiply(TakeSlot(), current, x);
    }
    // M <- X . M in a fresh slot.
    void PreMultiply (const GrMatrix & x) {
        GrMatrix current = Current();
        GrMatrixMultiply(TakeSlot(), x, current);
    }
};

TransformStack s_stacks[GR_TRANSFORMS + 1];

TransformStack & Stack (unsigned transform) {
    ASSERT(transform < GR_TRANSFORMS);
    return s_stacks[transform];
}

TransformStack & InverseStack () {
    return s_stacks[INVERSE_PROJECTION];
}

// A change of the camera or the projection outdates the cached snapshot.
void Changed (unsigned transform) {
    if (transform == GR_TRANSFORM_PROJECTION || transform == GR_TRANSFORM_VIEW)
        GrTransformDropViewProjection();
}

GrMatrix MakeMatrix (const float (&rows)[3][4], uint32_t flags) {
    GrMatrix matrix;
    for (unsigned r = 0; r < 3; ++r) {
        for (unsigned c = 0; c < 4; ++c)
            matrix.m[r][c] = rows[r][c];
    }
    matrix.flags = flags;
    return matrix;
}

GrMatrix Diagonal (const MathVec3 & scale, const MathVec3 & offset, uint32_t flags) {
    return MakeMatrix({ { scale.x, 0, 0, offset.x }, { 0, scale.y, 0, offset.y }, { 0, 0, scale.z, offset.z } },
                      flags);
}

// The inverse of a rigid matrix: transposed rotation, -R^T t.
GrMatrix RigidInverse (const GrMatrix & x) {
    GrMatrix inverse;
    for (unsigned i = 0; i < 3; ++i) {
        for (unsigned j = 0; j < 3; ++j)
            inverse.m[i][j] = x.m[j][i];
        inverse.m[i][3] = -(x.m[0][i] * x.m[0][3] + x.m[1][i] * x.m[1][3] + x.m[2][i] * x.m[2][3]);
    }
    inverse.flags = x.flags;
    return inverse;
}

// Post-multiplies X, and X^-1 into the inverse on the projection stack.
void Multiply (unsigned transform, const GrMatrix & x, const GrMatrix & inverse) {
    Stack(transform).PostMultiply(x);
    if (transform == GR_TRANSFORM_PROJECTION)
        InverseStack().PreMultiply(inverse);
    Changed(transform);
}

void CheckScale (unsigned transform, const MathVec3 & scale) {
    ASSERT(transform != GR_TRANSFORM_VIEW);
    if (transform != GR_TRANSFORM_TEXTURE && transform != GR_TRANSFORM_PERTURB) {
        ASSERT(scale.x > 0);
        ASSERT(scale.y > 0);
        ASSERT(scale.z > 0);
    }
}

uint32_t ScaleXyzFlags (const MathVec3 & s) {
    float spread = (s.x - s.y) * (s.x - s.y) + (s.y - s.z) * (s.y - s.z);
    return spread < 0.0001f ? GR_MATRIX_SCALED : GR_MATRIX_SCALED | GR_MATRIX_NON_UNIFORM_SCALE;
}

// The inverse of a general current matrix; rigid or uniformly scaled ones
// invert by transposition.
GrMatrix InverseOf (const GrMatrix & matrix) {
    GrMatrix inverse = matrix;
    if (matrix.flags & (GR_MATRIX_NON_UNIFORM_SCALE | GR_MATRIX_SHEAR))
        GrMatrixInvert(&inverse);
    else
        GrMatrixInvertUniform(&inverse);
    return inverse;
}

} // namespace

const GrMatrix & GrTransformGetInverseProjection () {
    return InverseStack().Current();
}

// ---------------------------------------------------------------------------
// Levels
// ---------------------------------------------------------------------------

void GrTransformLoadIdentity (unsigned transform) {
    GrMatrixIdentity(Stack(transform).SlotAboveSaved());
    if (transform == GR_TRANSFORM_PROJECTION)
        GrMatrixIdentity(InverseStack().SlotAboveSaved());
    Changed(transform);
}

void GrTransformSetMatrix (unsigned transform, const GrMatrix & matrix) {
    *Stack(transform).SlotAboveSaved() = matrix;
}

const GrMatrix * GrTransformGetMatrix (unsigned transform) {
    return &Stack(transform).Current();
}

void GrTransformPush (unsigned transform) {
    Stack(transform).Push();
    if (transform == GR_TRANSFORM_PROJECTION)
        InverseStack().Push();
    Changed(transform);
}

void GrTransformPop (unsigned transform, unsigned count) {
    Stack(transform).Pop(count);
    if (transform == GR_TRANSFORM_PROJECTION)
        InverseStack().Pop(count);
    Changed(transform);
}

void GrTransformRestore (unsigned transform, unsigned count) {
    Stack(transform).Restore(count);
    if (transform == GR_TRANSFORM_PROJECTION)
        InverseStack().Restore(count);
    Changed(transform);
}

// ---------------------------------------------------------------------------
// Multiplications
// ---------------------------------------------------------------------------

void GrTransformTranslate (unsigned transform, const MathVec3 & offset) {
    GrMatrix * slot = Stack(transform).ChangeSlot();
    GrMatrixTranslatePost(slot, *slot, offset);
    if (transform == GR_TRANSFORM_PROJECTION) {
        GrMatrix * inverse = InverseStack().ChangeSlot();
        GrMatrixTranslatePre(inverse, *inverse, { -offset.x, -offset.y, -offset.z });
    }
    Changed(transform);
}

void GrTransformMultiplyRows (unsigned transform, const float row0[4], const float row1[4], const float row2[4]) {
    GrMatrix x;
    GrMatrixFromRows(&x, row0, row1, row2);
    Multiply(transform, x, RigidInverse(x));
}

void GrTransformRotate (unsigned transform, float angle, const MathVec3 & axis) {
    float magSq = axis.x * axis.x + axis.y * axis.y + axis.z * axis.z;
    ASSERT(fabs(magSq - 1.0f) < 0.02f);
    const float a[3] = { axis.x, axis.y, axis.z };
    float       c    = cosf(angle);
    float       s    = sinf(angle);
    float       rows[3][4] = {};
    for (unsigned i = 0; i < 3; ++i) {
        for (unsigned j = 0; j < 3; ++j) {
            float value = (1 - c) * a[i] * a[j];
            if (i == j)
                value += c;
            else
                value += s * a[3 - i - j] * ((j == (i + 1) % 3) ? 1.0f : -1.0f);
            rows[i][j] = value;
        }
    }
    GrMatrix x;
    GrMatrixFromRows(&x, rows[0], rows[1], rows[2]);
    x.flags &= GR_MATRIX_ROTATION;
    Multiply(transform, x, RigidInverse(x));
}

void GrTransformScale (unsigned transform, float scale) {
    if (transform != GR_TRANSFORM_TEXTURE) {
        ASSERT(scale > 0);
        ASSERT(scale < 10000.0f);
    }
    ASSERT(transform != GR_TRANSFORM_VIEW);
    float inverse = 1 / scale;
    Multiply(transform, Diagonal({ scale, scale, scale }, {}, GR_MATRIX_SCALED),
             Diagonal({ inverse, inverse, inverse }, {}, GR_MATRIX_SCALED));
}

void GrTransformScaleXyz (unsigned transform, const MathVec3 & scale) {
    CheckScale(transform, scale);
    uint32_t flags = ScaleXyzFlags(scale);
    Multiply(transform, Diagonal(scale, {}, flags), Diagonal({ 1 / scale.x, 1 / scale.y, 1 / scale.z }, {}, flags));
}

void GrTransformScaleTranslate (unsigned transform, const MathVec3 & scale, const MathVec3 & offset) {
    CheckScale(transform, scale);
    uint32_t       flags   = ScaleXyzFlags(scale);
    const MathVec3 inverse = { 1 / scale.x, 1 / scale.y, 1 / scale.z };
    Multiply(transform, Diagonal(scale, offset, flags),
             Diagonal(inverse, { -offset.x * inverse.x, -offset.y * inverse.y, -offset.z * inverse.z }, flags));
}

void GrTransformApplyFlags (unsigned transform, unsigned flags) {
    GrMatrixStrip(Stack(transform).ChangeSlot(), flags);
    if (transform == GR_TRANSFORM_PROJECTION)
        GrMatrixStrip(InverseStack().ChangeSlot(), flags);
    Changed(transform);
}

void GrTransformLookAt (unsigned transform, const MathVec3 & eye, const MathVec3 & target, const MathVec3 & up) {
    float upMag = sqrtf(up.x * up.x + up.y * up.y + up.z * up.z);
    ASSERT(fabs(upMag - 1.0f) < 0.01f);
    MathVec3 z = { target.x - eye.x, target.y - eye.y, target.z - eye.z };
    MathNormalize3(&z);
    MathVec3 x = { up.y * z.z - up.z * z.y, up.z * z.x - up.x * z.z, up.x * z.y - up.y * z.x };
    MathNormalize3(&x);
    const MathVec3 y     = { z.y * x.z - z.z * x.y, z.z * x.x - z.x * x.z, z.x * x.y - z.y * x.x };
    const MathVec3 rows[3] = { x, y, z };
    float          m[3][4];
    for (unsigned i = 0; i < 3; ++i) {
        m[i][0] = rows[i].x;
        m[i][1] = rows[i].y;
        m[i][2] = rows[i].z;
        m[i][3] = -(rows[i].x * eye.x + rows[i].y * eye.y + rows[i].z * eye.z);
    }
    GrMatrix view;
    GrMatrixFromRows(&view, m[0], m[1], m[2]);
    Multiply(transform, view, RigidInverse(view));
}

void GrTransformMultiplyFrustum (unsigned transform, const MathRect & rect, float depth) {
    ASSERT(transform != GR_TRANSFORM_VIEW);
    float    sx    = 2 / (rect.x1 - rect.x0);
    float    sy    = 2 / (rect.y1 - rect.y0);
    float    a     = -(rect.x1 + rect.x0) / ((rect.x1 - rect.x0) * depth);
    float    c     = -(rect.y1 + rect.y0) / ((rect.y1 - rect.y0) * depth);
    float    e     = 1 / depth;
    uint32_t flags = (a != 0 || c != 0) ? 0xe : 0x6;
    GrMatrix x     = MakeMatrix({ { sx, 0, a, 0 }, { 0, sy, c, 0 }, { 0, 0, e, 0 } }, flags);
    GrMatrix inverse = MakeMatrix(
        { { 1 / sx, 0, -a * depth / sx, 0 }, { 0, 1 / sy, -c * depth / sy, 0 }, { 0, 0, depth, 0 } }, flags);
    Multiply(transform, x, inverse);
}

void GrTransformMultiplyOrtho (unsigned transform, const MathRect & rect, float depth) {
    float    sx    = 2 / (rect.x1 - rect.x0);
    float    sy    = 2 / (rect.y1 - rect.y0);
    float    tx    = -(rect.x1 + rect.x0) / (rect.x1 - rect.x0);
    float    ty    = -(rect.y1 + rect.y0) / (rect.y1 - rect.y0);
    uint32_t flags = GR_MATRIX_SCALED | GR_MATRIX_NON_UNIFORM_SCALE | GR_MATRIX_ORTHOGRAPHIC;
    GrMatrix x     = MakeMatrix({ { sx, 0, 0, tx }, { 0, sy, 0, ty }, { 0, 0, 1 / depth, 0 } }, flags);
    GrMatrix inverse =
        MakeMatrix({ { 1 / sx, 0, 0, -tx / sx }, { 0, 1 / sy, 0, -ty / sy }, { 0, 0, depth, 0 } }, flags);
    Multiply(transform, x, inverse);
}

void GrTransformMultiplyPerspective (unsigned transform, float fov, float depth, float aspect,
                                     EGrPerspectiveType type) {
    float h = tanf(fov / 2);
    float x, y;
    switch (type) {
        case GR_PERSPECTIVE_DIAGONAL: {
            float split = fminf(aspect, MAX_DIAGONAL_ASPECT);
            y = h * depth / sqrtf(split * split + 1);
            x = y * aspect;
            break;
        }
        case GR_PERSPECTIVE_HORIZONTAL:
            x = h * depth;
            y = x / aspect;
            break;
        case GR_PERSPECTIVE_VERTICAL:
            y = h * depth;
            x = y * aspect;
            break;
        default:
            ErrorAssert("No valid case for switch variable 'EGrPerspectiveType'", __FILE__, __LINE__);
    }
    GrTransformMultiplyFrustum(transform, { -x, -y, x, y }, depth);
}

void GrTransformMultiplyPerspectiveDevice (unsigned transform, float fov, float depth, EGrPerspectiveType type) {
    float aspect = 1;
    if (GrDeviceGetDefault()) {
        int cx = GrDeviceGetMetric(nullptr, GR_METRIC_SCREEN_CX);
        int cy = GrDeviceGetMetric(nullptr, GR_METRIC_SCREEN_CY);
        if (cx && cy)
            aspect = (float) cx / (float) cy;
    }
    GrTransformMultiplyPerspective(transform, fov, depth, aspect, type);
}

float GrTransformConvertFov (float fov, float aspect, EGrPerspectiveType from, EGrPerspectiveType to) {
    if (from == to)
        return fov;
    // The widths of the three measures at unit height: diagonal k, horizontal r, vertical 1.
    const float k        = sqrtf(aspect * aspect + 1);
    const float widths[] = { k, aspect, 1 };
    ASSERT(from <= GR_PERSPECTIVE_VERTICAL && to <= GR_PERSPECTIVE_VERTICAL);
    return 2 * atanf(widths[to] * tanf(fov / 2) / widths[from]);
}

void GrTransformMultiplyInverseView (unsigned transform) {
    const GrMatrix view = Stack(GR_TRANSFORM_VIEW).Current();
    Multiply(transform, InverseOf(view), view);
}

void GrTransformMultiplyTextureProjection (unsigned transform, const MathRect & sourceRect, const MathRect & destRect,
                                           const float offset[2], const float scale[2], bool projected) {
    ASSERT(transform != GR_TRANSFORM_VIEW);
    float sx     = (destRect.x1 - destRect.x0) / (sourceRect.x1 - sourceRect.x0) * scale[0];
    float sy     = (destRect.y1 - destRect.y0) / (sourceRect.y1 - sourceRect.y0) * scale[1];
    float shiftX = ((destRect.x1 + destRect.x0) - (sourceRect.x1 + sourceRect.x0)) / 2 + offset[0];
    float shiftY = ((destRect.y1 + destRect.y0) - (sourceRect.y1 + sourceRect.y0)) / 2 + offset[1];
    uint32_t flags = (sx == 1 && sy == 1) ? 0 : sx == sy ? GR_MATRIX_SCALED : GR_MATRIX_SCALED | GR_MATRIX_NON_UNIFORM_SCALE;
    // A projected shift goes to the z column, so that it scales with z.
    unsigned column = 3;
    if (projected && (shiftX != 0 || shiftY != 0)) {
        flags |= GR_MATRIX_SHEAR;
        column = 2;
    }
    float rows[3][4]    = { { sx, 0, 0, 0 }, { 0, sy, 0, 0 }, { 0, 0, 1, 0 } };
    float invRows[3][4] = { { 1 / sx, 0, 0, 0 }, { 0, 1 / sy, 0, 0 }, { 0, 0, 1, 0 } };
    rows[0][column] += shiftX;
    rows[1][column] += shiftY;
    invRows[0][column] -= shiftX / sx;
    invRows[1][column] -= shiftY / sy;
    Multiply(transform, MakeMatrix(rows, flags), MakeMatrix(invRows, flags));
}

// The new current matrix is I . S: I the inverse of the current matrix, S the
// matrix saved at the popped level. The inverse-projection stack receives the
// projection from before the call times its own saved matrix.
void GrTransformInvert (unsigned transform) {
    TransformStack & stack    = Stack(transform);
    const unsigned   popCount = 1;
    const GrMatrix before  = stack.Current();
    const GrMatrix inverse = InverseOf(before);
    stack.Pop(popCount);
    const GrMatrix saved = stack.Current();
    GrMatrixMultiply(stack.TakeSlot(), inverse, saved);
    if (transform == GR_TRANSFORM_PROJECTION) {
        TransformStack & inverseStack = InverseStack();
        inverseStack.Pop(popCount);
        const GrMatrix inverseSaved = inverseStack.Current();
        GrMatrixMultiply(inverseStack.TakeSlot(), before, inverseSaved);
    }
    Changed(transform);
}

// ---------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------

void GrTransformPoints (unsigned transform, bool inverse, unsigned count, MathVec3 points[]) {
    const GrMatrix & matrix = Stack(transform).Current();
    if (inverse && transform == GR_TRANSFORM_PROJECTION) {
        const GrMatrix & stored = GrTransformGetInverseProjection();
        for (unsigned i = 0; i < count; ++i)
            points[i] = GrMatrixTransformPoint(stored, points[i]);
        return;
    }
    for (unsigned i = 0; i < count; ++i)
        points[i] = inverse ? GrMatrixInverseTransformPoint(matrix, points[i]) : GrMatrixTransformPoint(matrix, points[i]);
}

void GrTransformVectors (unsigned transform, bool inverse, unsigned count, MathVec3 vectors[]) {
    const GrMatrix & matrix = Stack(transform).Current();
    if (inverse && transform == GR_TRANSFORM_PROJECTION) {
        const GrMatrix & stored = GrTransformGetInverseProjection();
        for (unsigned i = 0; i < count; ++i)
            GrMatrixRotateVector(stored, &vectors[i], vectors[i]);
        return;
    }
    for (unsigned i = 0; i < count; ++i) {
        if (inverse)
            vectors[i] = GrMatrixInverseTransformVector(matrix, vectors[i]);
        else
            GrMatrixRotateVector(matrix, &vectors[i], vectors[i]);
    }
}

void GrTransformProjectionTo4x4 (const GrMatrix & projection, bool perspective, float m[4][4]) {
    const float(&p)[3][4] = projection.m;
    // The perspective depth row is k (w - 1/1024) with k = 1024/1023: 0 at
    // 1/1024 of the depth, 1 at it.
    constexpr float DEPTH_SCALE = 1.0009775f;
    for (unsigned c = 0; c < 4; ++c) {
        m[c][0] = p[0][c];
        m[c][1] = p[1][c];
        if (perspective) {
            m[c][2] = DEPTH_SCALE * (p[2][c] - (c == 3 ? NEAR_FRACTION : 0));
            m[c][3] = p[2][c];
        } else {
            m[c][2] = p[2][c];
            m[c][3] = c == 3 ? 1.0f : 0.0f;
        }
    }
    if (!perspective)
        return;
    // Scaled so that w = z.
    if (p[2][2] != 1) {
        ASSERT(m[2][3]);
        float w = m[2][3];
        for (unsigned c = 0; c < 4; ++c) {
            for (unsigned r = 0; r < 4; ++r)
                m[c][r] /= w;
        }
    }
    ASSERT(m[0][3] == 0);
    ASSERT(m[1][3] == 0);
    ASSERT(m[2][3] == 1);
    ASSERT(m[3][3] == 0);
}

void GrTransformPlanes (unsigned count, float vectors[][4]) {
    float m[4][4];
    GrTransformProjectionTo4x4(Stack(GR_TRANSFORM_PROJECTION).Current(), true, m);
    for (unsigned i = 0; i < count; ++i) {
        float v[4];
        for (unsigned r = 0; r < 4; ++r)
            v[r] = m[0][r] * vectors[i][0] + m[1][r] * vectors[i][1] + m[2][r] * vectors[i][2] + m[3][r] * vectors[i][3];
        for (unsigned r = 0; r < 4; ++r)
            vectors[i][r] = v[r];
    }
}

MathVec3 GrTransformScreenToWorld (float x, float y, bool far) {
    MathVec3 clip = far ? MathVec3{ x, y, 1 } : MathVec3{ x * NEAR_FRACTION, y * NEAR_FRACTION, NEAR_FRACTION };
    MathVec3 view = GrMatrixTransformPoint(GrTransformGetInverseProjection(), clip);
    return GrMatrixInverseTransformPoint(Stack(GR_TRANSFORM_VIEW).Current(), view);
}

MathVec3 GrTransformScreenToWorldDir (float x, float y) {
    MathVec3 eye   = GrMatrixInverseTransformPoint(Stack(GR_TRANSFORM_VIEW).Current(),
                                                   GrMatrixTransformPoint(GrTransformGetInverseProjection(), {}));
    MathVec3 point = GrTransformScreenToWorld(x, y, true);
    MathVec3 dir   = { point.x - eye.x, point.y - eye.y, point.z - eye.z };
    float    inv   = dir.x * dir.x + dir.y * dir.y + dir.z * dir.z;
    MathInvSqrt(&inv);
    return { dir.x * inv, dir.y * inv, dir.z * inv };
}

void GrTransformGetFocalScale (float scale[2]) {
    const float(&m)[3][4] = Stack(GR_TRANSFORM_PROJECTION).Current().m;
    scale[0] = m[2][2] / m[0][0];
    scale[1] = m[2][2] / m[1][1];
}
