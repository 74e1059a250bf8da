#include "client/ui/controls/uicardselectlocal.h"

#include <cmath>

namespace {

constexpr float UI_CARD_PATH_PI          = 3.14159265f;
constexpr float UI_CARD_VIEW_SPAN        = 2.0f;
constexpr float UI_CARD_VIEW_FOV         = 1.308997f;  // 75 degrees: 2 units across at depth 0
constexpr float UI_CARD_VIEW_HALF_TAN    = 0.3836635f;  // half of tan 37.5 degrees
constexpr float UI_CARD_VIEW_CARD_MARGIN = 1.2f;
constexpr float UI_CARD_PATH_END_SNAP    = 1e-5f;

MathVec3 UiCardPathCombine (float a, const MathVec3 & p, float b, const MathVec3 & q) {
    return { a * p.x + b * q.x, a * p.y + b * q.y, a * p.z + b * q.z };
}

} // namespace

float UiCardSelectCardPos (unsigned count, unsigned visible, unsigned index, float scroll) {
    const float step = 1.0f / (float) (visible - 1);
    const float t    = 0.5f - (float) (count - 1) * 0.5f * step + (float) index * step + scroll;
    // Rounding leaves a card meant for an end of the arc a hair outside it.
    if (std::fabs(t) < UI_CARD_PATH_END_SNAP)
        return 0;
    if (std::fabs(t - 1) < UI_CARD_PATH_END_SNAP)
        return 1;
    return t;
}

float UiCardSelectScrollLimit (unsigned count, unsigned visible) {
    return ((float) (count - 1) * 0.5f - ((float) visible * 0.5f - 2)) / (float) (visible - 1);
}

UiCardSelectView UiCardSelectViewFor (float aspect, float cardHeight) {
    if (UI_CARD_VIEW_SPAN / aspect > UI_CARD_VIEW_CARD_MARGIN * cardHeight)
        return { UI_CARD_VIEW_SPAN, UI_CARD_VIEW_FOV };
    // Too short for a card at the full span: widen the view until one fits.
    const float width = aspect * UI_CARD_VIEW_CARD_MARGIN * cardHeight;
    return { width, 2 * std::atan(UI_CARD_VIEW_HALF_TAN * width) };
}

void UiCardSelectBuildPath (TArray<MathVec3> * points, unsigned visible, float viewWidth, float cardWidth,
                            float depthEnds, float depthMiddle) {
    const unsigned count  = visible - 1;
    const float    radius = (viewWidth + cardWidth) / 2;
    points->SetCount(count);
    for (unsigned k = 0; k < count; ++k) {
        const float angle = UI_CARD_PATH_PI * (float) k / (float) (count - 1);
        (*points)[k] = { -radius * std::cos(angle), 0,
                         radius * std::sin(angle) * (depthMiddle - depthEnds) + depthEnds };
    }
}

// On a control point the segment starting there is taken, not the empty one
// ending there: the tangent is then the spline's own, so a card resting on a
// point faces the same way as one passing it.
void UiCardSelectPathAt (const TArray<MathVec3> & points, float t, MathVec3 * position, MathVec3 * tangent) {
    UI_ASSERT_NAMED(t >= 0.0f && t <= 1.0f, "t >= 0.0f && t <= 1.0f");
    const unsigned count = points.Count();
    const float    s     = t * (float) (count - 1);
    unsigned       i0    = (unsigned) std::floor(s);
    if (i0 + 1 >= count && i0)
        --i0;
    const unsigned i1 = i0 + 1 < count ? i0 + 1 : i0;
    UI_ASSERT_NAMED(i0 < count, "i0 < count");
    UI_ASSERT_NAMED(i1 < count, "i1 < count");
    const MathVec3 & p0 = points[i0 ? i0 - 1 : 0];
    const MathVec3 & p1 = points[i0];
    const MathVec3 & p2 = points[i1];
    const MathVec3 & p3 = points[i1 + 1 < count ? i1 + 1 : i1];
    const float      u  = s - (float) i0;
    // a = (3 p1 + p3 - p0 - 3 p2) / 2, b = 2 p2 + p0 - (5 p1 + p3) / 2, c = (p2 - p0) / 2.
    const MathVec3 a = { (3 * p1.x + p3.x - p0.x - 3 * p2.x) / 2, (3 * p1.y + p3.y - p0.y - 3 * p2.y) / 2,
                         (3 * p1.z + p3.z - p0.z - 3 * p2.z) / 2 };
    const MathVec3 b = { 2 * p2.x + p0.x - (5 * p1.x + p3.x) / 2, 2 * p2.y + p0.y - (5 * p1.y + p3.y) / 2,
                         2 * p2.z + p0.z - (5 * p1.z + p3.z) / 2 };
    const MathVec3 c = UiCardPathCombine(0.5f, p2, -0.5f, p0);
    *position = { ((a.x * u + b.x) * u + c.x) * u + p1.x, ((a.y * u + b.y) * u + c.y) * u + p1.y,
                  ((a.z * u + b.z) * u + c.z) * u + p1.z };
    *tangent  = { (3 * a.x * u + 2 * b.x) * u + c.x, (3 * a.y * u + 2 * b.y) * u + c.y,
                  (3 * a.z * u + 2 * b.z) * u + c.z };
}
