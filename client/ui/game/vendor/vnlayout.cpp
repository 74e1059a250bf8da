// The hand-made layouts of the service pages: a stack from the top and a
// row of buttons at the bottom right.

#include "client/ui/game/vendor/vnlocal.h"

#include <algorithm>

void VnPlaceFromTop (FrameId frame, float parentHeight, MathVec2 topLeft, MathVec2 size) {
    FrameSetRect(frame, { topLeft.x, parentHeight - topLeft.y - size.y }, size);
}

float VnPlaceButtonRow (FrameId parent, MathVec2 size, std::initializer_list<FrameChildCode> rightToLeft,
                        float minWidth) {
    float right  = size.x;
    float height = 0;
    for (FrameChildCode code : rightToLeft) {
        const FrameId button = FrameGetChild(parent, code);
        if (!button || !FrameIsShown(button))
            continue;
        const MathVec2 wish  = FrameMeasure(button, { 0, 0 });
        const float    width = std::max(wish.x, minWidth);
        right -= width;
        FrameSetRect(button, { right, 0 }, { width, wish.y });
        height = std::max(height, wish.y);
    }
    return height;
}

float VnMeasureHeight (FrameId parent, FrameChildCode code, float width) {
    const FrameId child = FrameGetChild(parent, code);
    if (!child || !FrameIsShown(child))
        return 0;
    return FrameMeasure(child, { width, 0 }).y;
}
