// Drawings on the radar: the player's own stroke, sent to the party in
// batches every 250 ms; the party members' strokes, replayed a knot every
// 25 ms; and the shown path. Every knot fades over five seconds and goes,
// oldest first. Each frame the strokes become one ribbon along a uniform
// Catmull-Rom spline through their knots. The knots kept are capped, per
// stroke and in all, so that the ribbon stays within 16-bit indices however
// much the party draws.

#include "client/ui/game/compass/compass_local.h"

#include "base/rtl/error.h"
#include "client/char/charmsgsend.h"
#include "client/char/chclireq.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t KNOT_INTERVAL_MS = 25;  // own knots at most, replayed knots exactly
constexpr float    KNOT_LIFE_SECS   = 5;
constexpr int32_t  SEND_INTERVAL_MS = 250;
constexpr uint32_t STROKE_COLOR     = 0xFFFFFFFF;
constexpr uint32_t PATH_COLOR       = 0xFFFFFF20;
constexpr float    RIBBON_HALF      = 1.92f;  // pixels
constexpr float    RIBBON_STEPS[]   = { 0, 0.25f, 0.5f, 0.75f };
constexpr float    U_SIDE           = 0.5f;
constexpr float    V_FIRST = 0, V_MIDDLE = 0.25f, V_LAST = 0.5f;
constexpr float    TANGENT_SMALLEST = 1e-6f;

CompassStroke * AddStroke (CompassCanvas * canvas, int32_t owner, int32_t id, uint32_t color) {
    auto * stroke = new CompassStroke(owner, id, color);
    canvas->strokes.Add(stroke);
    return stroke;
}

// Deleting the stroke takes it out of the table.
void RemoveStroke (CompassCanvas * canvas, CompassStroke * stroke) {
    if (stroke->Owner() == 0)
        canvas->freeStrokeIds.Add((uint32_t) stroke->Id());
    delete stroke;
}

CompassStroke * OwnStroke (const CompassCanvas & canvas) {
    return CompassCanvasFindStroke(canvas, 0, (int32_t) canvas.currentStrokeId);
}

// Drops the oldest knots beyond the caps: the stroke's own, then the one
// whose first knot is oldest of all.
void AddKnot (CompassCanvas * canvas, CompassStroke * stroke, const CompassKnot & knot) {
    stroke->knots.Add(knot);
    if (stroke->knots.Count() > COMPASS_KNOTS_PER_STROKE)
        stroke->knots.DeleteOrdered(0);
    unsigned total = 0;
    for (const CompassStroke * each = canvas->strokes.Head(); each; each = canvas->strokes.Next(each))
        total += each->knots.Count();
    for (; total > COMPASS_KNOTS_IN_ALL; --total) {
        CompassStroke * oldest = nullptr;
        for (CompassStroke * each = canvas->strokes.Head(); each; each = canvas->strokes.Next(each)) {
            if (each->knots.Count() && (!oldest || each->knots[0].age > oldest->knots[0].age))
                oldest = each;
        }
        oldest->knots.DeleteOrdered(0);
    }
}

void Queue (CompassCanvas * canvas, const CompassKnot & knot) {
    canvas->outgoingKnots.Add({ { (int32_t) std::lround(knot.x / COMPASS_KNOT_WORLD), (int32_t) std::lround(knot.y / COMPASS_KNOT_WORLD) } });
}

// The knot's brightness: a replayed knot fades in over the 25 ms before it
// is due, every knot fades out over its life.
float Intensity (const CompassStroke & stroke, const CompassKnot & knot, uint32_t now) {
    const int32_t ahead = (int32_t) (knot.time - now);
    const float   value = stroke.Owner() != 0 && ahead > 0 ? 1 - (float) ahead / KNOT_INTERVAL_MS
                                                         : 1 - (knot.age / KNOT_LIFE_SECS) * (knot.age / KNOT_LIFE_SECS);
    return std::max(value, 0.0f);
}

// Ages the stroke's knots and adds the rest to the scratch arrays; false
// when no knot is left.
bool CollectStroke (CompassCanvas * canvas, CompassStroke * stroke, uint32_t now, float dt, const MathVec2 & centre,
                    const MathVec2 & rotation) {
    for (CompassKnot & knot : stroke->knots)
        knot.age += dt;
    while (stroke->knots.Count() && stroke->knots[0].age > KNOT_LIFE_SECS)
        stroke->knots.DeleteOrdered(0);
    if (!stroke->knots.Count())
        return false;
    const unsigned first = canvas->points.Count();
    for (const CompassKnot & knot : stroke->knots) {
        const MathVec2 offset = CompassClipOffset(CompassWorldOffset(centre, { knot.x, knot.y }), COMPASS_CLIP_RADIUS);
        const MathVec2 at     = CompassOffsetToRadar(canvas->rect, rotation, offset);
        canvas->points.Add({ at.x, at.y - canvas->rect.y0 });
        canvas->intensities.Add(Intensity(*stroke, knot, now));
    }
    const unsigned count = canvas->points.Count() - first;
    if (count == 1) {
        canvas->points.SetCount(first);
        canvas->intensities.SetCount(first);
    }
    else {
        canvas->strokeColors.Add(stroke->color);
        canvas->strokeKnotCounts.Add(count);
    }
    return true;
}

// The segment from knot i to knot i + 1 as a cubic ((a t + b) t + c) t + d,
// the end knots standing in for their missing neighbours.
struct Cubic {
    MathVec2 a, b, c, d;
};

Cubic Segment (const MathVec2 * p, unsigned count, unsigned i) {
    const MathVec2 p0 = p[i ? i - 1 : i], p1 = p[i], p2 = p[i + 1], p3 = p[i + 2 < count ? i + 2 : i + 1];
    return { { (-p0.x + 3 * p1.x - 3 * p2.x + p3.x) / 2, (-p0.y + 3 * p1.y - 3 * p2.y + p3.y) / 2 },
             { (2 * p0.x - 5 * p1.x + 4 * p2.x - p3.x) / 2, (2 * p0.y - 5 * p1.y + 4 * p2.y - p3.y) / 2 },
             { (p2.x - p0.x) / 2, (p2.y - p0.y) / 2 },
             p1 };
}

MathVec2 SplineTangent (const MathVec2 * p, unsigned count, unsigned i, float t) {
    const Cubic s = Segment(p, count, i);
    return { (3 * s.a.x * t + 2 * s.b.x) * t + s.c.x, (3 * s.a.y * t + 2 * s.b.y) * t + s.c.y };
}

struct Ribbon {
    CompassColorVertex * vertex;
    CompassColorVertex * vertexEnd;
    uint16_t *           index;
    uint16_t *           indexEnd;
    unsigned             pairs;   // written so far
    MathVec2             normal;
    bool                 started;  // of the current stroke
};

// Two vertices across the centre line; from the second pair of a stroke on,
// the two triangles back to the previous pair. A tangent too short to
// normalise keeps the previous normal.
void AddPair (Ribbon * ribbon, const MathVec2 & point, const MathVec2 & tangent, uint32_t color, float intensity,
              float v) {
    const float length = std::sqrt(tangent.x * tangent.x + tangent.y * tangent.y);
    MathVec2    normal = ribbon->normal;
    if (length > TANGENT_SMALLEST) {
        normal = { -tangent.y / length, tangent.x / length };
        if (ribbon->started && normal.x * ribbon->normal.x + normal.y * ribbon->normal.y < 0)
            normal = { -normal.x, -normal.y };
    }
    ribbon->normal       = normal;
    const uint32_t shade = (uint32_t) (intensity * 255) << 24 | (color & 0xFFFFFF);
    ASSERT(ribbon->vertex < ribbon->vertexEnd);
    *ribbon->vertex++ = { point.x + normal.x * RIBBON_HALF, point.y + normal.y * RIBBON_HALF, 0, shade, 0, v };
    *ribbon->vertex++ = { point.x - normal.x * RIBBON_HALF, point.y - normal.y * RIBBON_HALF, 0, shade, U_SIDE, v };
    if (ribbon->started) {
        ASSERT(ribbon->index < ribbon->indexEnd);
        const uint16_t k = (uint16_t) ((ribbon->pairs - 1) * 2);
        const uint16_t triangles[6] = { k, (uint16_t) (k + 2), (uint16_t) (k + 1), (uint16_t) (k + 1), (uint16_t) (k + 2),
                                        (uint16_t) (k + 3) };
        for (uint16_t index : triangles)
            *ribbon->index++ = index;
    }
    ribbon->started = true;
    ++ribbon->pairs;
}

void AddStrokeRibbon (const CompassCanvas & canvas, Ribbon * ribbon, unsigned first, unsigned count, uint32_t color) {
    const MathVec2 * p      = canvas.points.Ptr() + first;
    const float *    shades = canvas.intensities.Ptr() + first;
    const float      width  = canvas.rect.x1 - canvas.rect.x0;
    const MathVec2   middle = { width / 2, (canvas.rect.y1 - canvas.rect.y0) / 2 };
    const float      limit  = COMPASS_CLIP_RADIUS * width;
    ribbon->started = false;
    for (unsigned i = 0; i + 1 < count; ++i) {
        for (float t : RIBBON_STEPS) {
            MathVec2 point = CompassStrokeSpline(p, count, i, t);
            if (t > 0) {
                const float dx = point.x - middle.x, dy = point.y - middle.y;
                const float distance = std::sqrt(dx * dx + dy * dy);
                if (distance > limit)
                    point = { middle.x + dx * limit / distance, middle.y + dy * limit / distance };
            }
            AddPair(ribbon, point, SplineTangent(p, count, i, t), color, shades[i], !i && t == 0 ? V_FIRST : V_MIDDLE);
        }
    }
    AddPair(ribbon, p[count - 1], SplineTangent(p, count, count - 2, 1), color, shades[count - 1], V_LAST);
}

void Rebuild (CompassCanvas * canvas) {
    ASSERT(canvas->intensities.Count() == canvas->points.Count());
    const unsigned points  = canvas->points.Count();
    const unsigned strokes = canvas->strokeColors.Count();
    canvas->vertexCount    = 2 * (4 * points - 3 * strokes);
    canvas->indexCount     = 24 * (points - strokes);
    Ribbon ribbon          = {};
    ribbon.vertex    = (CompassColorVertex *) GrDynasetLockVertices(canvas->strokeGeometry, canvas->vertexCount);
    ribbon.vertexEnd = ribbon.vertex + canvas->vertexCount;
    ribbon.index     = GrDynasetLockIndices(canvas->strokeGeometry, canvas->indexCount);
    ribbon.indexEnd  = ribbon.index + canvas->indexCount;
    unsigned first   = 0;
    for (unsigned s = 0; s < strokes; ++s) {
        const unsigned count = canvas->strokeKnotCounts[s];
        ASSERT(count >= 2);
        AddStrokeRibbon(*canvas, &ribbon, first, count, canvas->strokeColors[s]);
        first += count;
    }
    ASSERT(ribbon.vertex == ribbon.vertexEnd && ribbon.index == ribbon.indexEnd);
    GrDynasetUnlockIndices(canvas->strokeGeometry);
    CompassUnlockVertices(canvas->strokeGeometry, points == 0);
}

} // namespace

CompassStroke * CompassCanvasFindStroke (const CompassCanvas & canvas, int32_t owner, int32_t id) {
    return canvas.strokes.Find(THashKey8((uint32_t) owner, (uint32_t) id));
}

MathVec2 CompassStrokeSpline (const MathVec2 * p, unsigned count, unsigned i, float t) {
    const Cubic s = Segment(p, count, i);
    return { ((s.a.x * t + s.b.x) * t + s.c.x) * t + s.d.x, ((s.a.y * t + s.b.y) * t + s.c.y) * t + s.d.y };
}

void CompassCanvasBeginStroke (CompassCanvas * canvas, const MathVec2 & world, uint32_t now) {
    if (canvas->outgoingKnots.Count())
        return;
    uint32_t id;
    if (canvas->freeStrokeIds.Count()) {
        id = canvas->freeStrokeIds[0];
        canvas->freeStrokeIds.DeleteOrdered(0);
    }
    else
        id = canvas->nextStrokeId++;
    CompassStroke * stroke = AddStroke(canvas, 0, (int32_t) id, STROKE_COLOR);
    AddKnot(canvas, stroke, { 0, 0, world.x, world.y });
    AddKnot(canvas, stroke, { 0, 0, world.x, world.y });
    canvas->lastKnotTime    = now;
    canvas->drawing         = true;
    canvas->currentStrokeId = id;
}

void CompassCanvasMoveStroke (CompassCanvas * canvas, const MathVec2 & world, uint32_t now) {
    CompassStroke * stroke = canvas->drawing ? OwnStroke(*canvas) : nullptr;
    if (!stroke || !stroke->knots.Count())
        return;
    if (now - canvas->lastKnotTime <= KNOT_INTERVAL_MS) {
        stroke->knots[stroke->knots.Count() - 1].x = world.x;
        stroke->knots[stroke->knots.Count() - 1].y = world.y;
        return;
    }
    canvas->lastKnotTime = now;
    if (!canvas->outgoingKnots.Count() && stroke->knots.Count() == 2)
        Queue(canvas, stroke->knots[0]);
    const CompassKnot knot = { 0, 0, world.x, world.y };
    AddKnot(canvas, stroke, knot);
    Queue(canvas, knot);
}

void CompassCanvasEndStroke (CompassCanvas * canvas, const MathVec2 & world) {
    if (!canvas->drawing)
        return;
    canvas->drawing = false;
    CompassStroke * stroke = OwnStroke(*canvas);
    if (!stroke || !stroke->knots.Count())
        return;
    CompassKnot & last = stroke->knots[stroke->knots.Count() - 1];
    last.x = world.x, last.y = world.y;
    Queue(canvas, last);
    if (stroke->knots.Count() <= 2 && canvas->outgoingKnots.Count() == 1) {
        CompassCanvasAddPing(canvas, world, COMPASS_PING_RED, 0);
        RemoveStroke(canvas, stroke);
    }
}

void CompassCanvasAddMemberKnots (CompassCanvas * canvas, unsigned agent, uint32_t strokeId, unsigned count,
                                  const int32_t knots[][2], uint32_t now) {
    if (!count)
        return;
    CompassStroke * stroke = CompassCanvasFindStroke(*canvas, (int32_t) agent, (int32_t) strokeId);
    if (!stroke && count == 1) {
        CompassCanvasAddPing(canvas, { knots[0][0] * COMPASS_KNOT_WORLD, knots[0][1] * COMPASS_KNOT_WORLD }, COMPASS_PING_RED, 0);
        return;
    }
    if (!stroke)
        stroke = AddStroke(canvas, (int32_t) agent, (int32_t) strokeId, STROKE_COLOR);
    // Knots that the cap would drop at once are not added at all.
    const unsigned skip = count > COMPASS_KNOTS_PER_STROKE ? count - COMPASS_KNOTS_PER_STROKE : 0;
    for (unsigned k = skip; k < count; ++k) {
        const uint32_t time = now + (k - skip + 1) * KNOT_INTERVAL_MS;
        AddKnot(canvas, stroke, { time, 0, knots[k][0] * COMPASS_KNOT_WORLD, knots[k][1] * COMPASS_KNOT_WORLD });
    }
}

void CompassCanvasShowPath (CompassCanvas * canvas, unsigned count, const MathVec2 points[], uint32_t now) {
    if (CompassStroke * old = CompassCanvasFindStroke(*canvas, COMPASS_PATH_OWNER, COMPASS_PATH_OWNER))
        RemoveStroke(canvas, old);
    CompassStroke * path = AddStroke(canvas, COMPASS_PATH_OWNER, COMPASS_PATH_OWNER, PATH_COLOR);
    const unsigned  skip = count > COMPASS_KNOTS_PER_STROKE ? count - COMPASS_KNOTS_PER_STROKE : 0;
    for (unsigned k = skip; k < count; ++k)
        AddKnot(canvas, path, { now, 0, points[k].x, points[k].y });
}

// More than 16 knots wait only when frames come slower than about 400 ms;
// they go in several messages.
void CompassCanvasSendKnots (CompassCanvas * canvas, uint32_t elapsed) {
    if ((int64_t) elapsed < canvas->sendCountdown) {
        canvas->sendCountdown -= (int32_t) elapsed;
        return;
    }
    canvas->sendCountdown = SEND_INTERVAL_MS - canvas->sendCountdown;
    const auto * knots    = (const int32_t (*)[2]) canvas->outgoingKnots.Ptr();
    for (unsigned sent = 0; sent < canvas->outgoingKnots.Count(); sent += CHAR_MAX_DRAW_MINIMAP_KNOT_COUNT) {
        const unsigned count = std::min(canvas->outgoingKnots.Count() - sent, CHAR_MAX_DRAW_MINIMAP_KNOT_COUNT);
        CharCliSendCompassDrawing(canvas->currentStrokeId, count, knots + sent);
    }
    canvas->outgoingKnots.SetCount(0);
}

void CompassCanvasUpdateStrokes (CompassCanvas * canvas, uint32_t now, float dt, const MathVec2 & centre,
                                 const MathVec2 & rotation) {
    canvas->points.SetCount(0);
    canvas->intensities.SetCount(0);
    canvas->strokeColors.SetCount(0);
    canvas->strokeKnotCounts.SetCount(0);
    for (CompassStroke * stroke = canvas->strokes.Head(); stroke;) {
        CompassStroke * next = canvas->strokes.Next(stroke);
        if (!CollectStroke(canvas, stroke, now, dt, centre, rotation))
            RemoveStroke(canvas, stroke);
        stroke = next;
    }
    Rebuild(canvas);
}
