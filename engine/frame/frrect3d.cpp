// The perspective of 3D views inside frames; kept apart so that only users
// of 3D views pull in the graphics core.

#include "engine/frame/frlocal.h"
#include "engine/gr/grxform.h"
#include "base/rtl/error.h"

void FrameSet3dView (FrameId frameId, float fov, float zFar, unsigned kind) {
    CFrame * frame = FrameGet(frameId);
    ASSERT(fov > 0.0f);
    ASSERT(zFar > 0.0f);
    GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
    MathVec2 size = FrameRectSize(frame->rect.m_viewport);
    if (size.x <= 0 || size.y <= 0)
        return;
    EGrPerspectiveType type = GR_PERSPECTIVE_DIAGONAL;
    if (kind) {
        type = GR_PERSPECTIVE_VERTICAL;
        fov  = GrTransformConvertFov(fov, 1.3333334f, (EGrPerspectiveType) kind, type);
    }
    GrTransformMultiplyPerspective(GR_TRANSFORM_PROJECTION, fov, zFar, size.x / size.y, type);
}
