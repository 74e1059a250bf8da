// The frontier's trace: marching squares over one row buffer, the crossings
// chained as each cell is met, and the band drawn along the chains.
//
// A cell is the square whose top-right corner is the current sample. Its
// left and bottom crossings were made by the cells before it (incoming);
// its right and top crossings are new (outgoing). Every crossing has one
// free end until the cell that takes it in links it, so a chain grows at
// its ends and closes into a ring when both incoming ends are its own.

#include "client/ui/game/map/gmmapfrontier_local.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float    BAND_OFFSET         = 32;  // map pixels towards the faction's own side
constexpr float    BAND_U_WRAP         = 1000;
constexpr uint32_t BAND_COLOR          = 0x00FFFFFF;
constexpr unsigned BAND_MAX_VERTICES   = 0x10000;  // 16-bit indices
constexpr float    FALLOFF_END_DEFAULT = 1000;

struct RowEntry {
    FrontierIntercept * right;
    FrontierIntercept * top;
    FrontierSample      sample;
};

#define FRONTIER_CHECK(expr, text) ((expr) ? (void) 0 : ErrorAssert(text, __FILE__, __LINE__))

FrontierIntercept * NewIntercept (const MathVec2 & position, const FrontierSample & from, const FrontierSample & to,
                                  float t) {
    FrontierIntercept * intercept = (FrontierIntercept *) MEM_ALLOC(sizeof(FrontierIntercept));
    intercept->prev           = nullptr;
    intercept->next           = nullptr;
    intercept->position       = position;
    intercept->field          = { from.field.x + (to.field.x - from.field.x) * t,
                                  from.field.y + (to.field.y - from.field.y) * t };
    intercept->otherInfluence = from.otherInfluence + (to.otherInfluence - from.otherInfluence) * t;
    return intercept;
}

// Where the sign changes from one sample to the next, or -1.
float CrossingAt (float from, float to) {
    return from * to < 0 ? -from / (to - from) : -1;
}

void Reverse (FrontierIntercept * head) {
    for (FrontierIntercept * node = head; node;) {
        FrontierIntercept * next = node->next;
        std::swap(node->prev, node->next);
        node = next;
    }
}

FrontierIntercept * OtherEnd (FrontierIntercept * end) {
    FrontierIntercept * node = end;
    if (end->IsHead()) {
        while (node->next && node->next != end)
            node = node->next;
    }
    else {
        while (node->prev && node->prev != end)
            node = node->prev;
    }
    return node;
}

// Joins two chain ends; ends of one chain close it into a ring.
void JoinEnds (FrontierIntercept * a, FrontierIntercept * b) {
    if (OtherEnd(a) == b) {
        FrontierIntercept * head = a->IsHead() ? a : b;
        FrontierIntercept * tail = head == a ? b : a;
        FRONTIER_CHECK(head->IsHead(), "IsHead()");
        FRONTIER_CHECK(tail->IsTail(), "IsTail()");
        tail->next = head;
        head->prev = tail;
        return;
    }
    // Make a a tail and b a head, reversing a chain where needed.
    if (!a->IsTail()) {
        if (!b->IsHead()) {
            std::swap(a, b);
        }
        else {
            Reverse(a);
        }
    }
    if (!b->IsHead())
        Reverse(OtherEnd(b));
    FRONTIER_CHECK(a->IsTail(), "IsTail()");
    FRONTIER_CHECK(b->IsHead(), "targetHead->IsHead()");
    a->next = b;
    b->prev = a;
}

void Attach (FrontierIntercept * incoming, FrontierIntercept * outgoing) {
    if (incoming->IsTail()) {
        incoming->next = outgoing;
        outgoing->prev = incoming;
    }
    else {
        FRONTIER_CHECK(incoming->IsHead(), "IsHead()");
        incoming->prev = outgoing;
        outgoing->next = incoming;
    }
}

// Links the crossings of one cell; returns the one the chain hooks record.
FrontierIntercept * LinkCell (FrontierIntercept * left, FrontierIntercept * below, FrontierIntercept * right,
                              FrontierIntercept * top) {
    FRONTIER_CHECK(!right || !right->IsLinked(), "!rightIntercept || !rightIntercept->IsLinked()");
    FRONTIER_CHECK(!top || !top->IsLinked(), "!topIntercept || !topIntercept->IsLinked()");
    FrontierIntercept * incoming = left ? left : below;
    if (left && below) {
        JoinEnds(left, below);
        incoming = nullptr;
    }
    FrontierIntercept * outgoing = top ? top : right;
    if (incoming && outgoing) {
        Attach(incoming, outgoing);
        // A second outgoing crossing only comes with a sample of value 0;
        // it starts a chain of its own.
    }
    else if (top && right) {
        top->next   = right;
        right->prev = top;
    }
    return outgoing;
}

// The head of the hook's chain, or the lowest-addressed member of its ring.
FrontierIntercept * ChainRepresentative (FrontierIntercept * hook) {
    FrontierIntercept * lowest = hook;
    for (FrontierIntercept * node = hook->prev; node; node = node->prev) {
        if (node == hook)
            return lowest;
        lowest = std::min(lowest, node);
        if (!node->prev)
            return node;
    }
    return hook;
}

// One member per chain, in address order.
void UniqueChains (TArray<FrontierIntercept *> * hooks) {
    std::sort(hooks->begin(), hooks->end());
    FrontierIntercept ** last = std::unique(hooks->begin(), hooks->end());
    hooks->SetCount((unsigned) (last - hooks->begin()));

    TArray<uint8_t> seen;
    seen.SetCount(hooks->Count());
    seen.ZeroRange(0, seen.Count());
    TArray<FrontierIntercept *> chains;
    for (unsigned i = 0; i < hooks->Count(); ++i) {
        if (seen[i])
            continue;
        FrontierIntercept * first = ChainRepresentative((*hooks)[i]);
        FrontierIntercept * node  = first;
        do {
            FrontierIntercept ** found = std::lower_bound(hooks->begin(), hooks->end(), node);
            if (found != hooks->end() && *found == node)
                seen[(unsigned) (found - hooks->begin())] = 1;
            node = node->next;
        } while (node && node != first);
        chains.Add(first);
    }
    std::sort(chains.begin(), chains.end());
    hooks->SetCount(0);
    for (FrontierIntercept * chain : chains)
        hooks->Add(chain);
}

} // namespace

FrontierRaster GmMapFrontierRaster (const GmMapFrontierData & data) {
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const FrontierControlPoint * point = data.controlPoints.Head(); point;
         point = data.controlPoints.Next(point)) {
        FRONTIER_CHECK(!std::isnan(point->position.x), "!isnan(controlPoint->position.x)");
        FRONTIER_CHECK(!std::isnan(point->position.y), "!isnan(controlPoint->position.y)");
        x0 = std::min(x0, point->position.x);
        y0 = std::min(y0, point->position.y);
        x1 = std::max(x1, point->position.x);
        y1 = std::max(y1, point->position.y);
    }
    // An end distance that is not a number grows the box by the default.
    const float grow = std::isnan(data.falloffEndDistance) ? FALLOFF_END_DEFAULT : data.falloffEndDistance;
    x0 -= grow, y0 -= grow, x1 += grow, y1 += grow;
    const float width = x1 - x0, height = y1 - y0;
    if (std::isnan(width) || std::isnan(height)) {
        LogPrintf(LOG_DEBUG, "NaN from CalculateRasterBounds: %g, %g, %g, %g, %g, %g", (double) x0, (double) x1,
                  (double) y0, (double) y1, (double) width, (double) height);
    }
    // A size that is not a finite number gives no raster rather than a
    // count no array can hold.
    const auto count = [&](float size) {
        const float cells = std::ceil(size / data.spacing);
        return cells >= 0 && cells < (float) 0x10000 ? (unsigned) cells : 0u;
    };
    return { x0, y0, count(width), count(height) };
}

namespace {

uint8_t BandAlpha (const GmMapFrontierData & data, float influence) {
    if (influence <= data.alphaLow)
        return 0;
    if (influence >= data.alphaHigh)
        return 255;
    return (uint8_t) std::floor((influence - data.alphaLow) / (data.alphaHigh - data.alphaLow) * 255.0f);
}

MathVec2 BandOffset (const FrontierIntercept & crossing) {
    const float length = std::sqrt(crossing.field.x * crossing.field.x + crossing.field.y * crossing.field.y);
    if (!(length > 0))
        return { 0, 0 };
    return { -BAND_OFFSET * crossing.field.x / length, -BAND_OFFSET * crossing.field.y / length };
}

void EmitPair (const FrontierIntercept & crossing, const MathVec2 & offset, uint8_t alpha, float u,
               TArray<FrontierBandVertex> * vertices) {
    const uint32_t color = BAND_COLOR | (uint32_t) alpha << 24;
    vertices->Add({ crossing.position.x + offset.x, crossing.position.y + offset.y, 0, color, u, 1 });
    vertices->Add({ crossing.position.x, crossing.position.y, 0, color, u, 0 });
}

} // namespace

void GmMapFrontierTrace (const GmMapFrontierData & data, int32_t faction, TArray<FrontierIntercept *> * chains) {
    ASSERT(chains);
    chains->SetCount(0);
    const FrontierRaster bounds = GmMapFrontierRaster(data);
    const float        s      = data.spacing;

    TArray<RowEntry> row;
    row.SetCount(bounds.columns + 1);
    row.ZeroRange(0, row.Count());
    for (unsigned j = 1; j <= bounds.rows; ++j) {
        const float y = bounds.y0 + (float) j * s;
        row[0]        = {};
        for (unsigned i = 1; i <= bounds.columns; ++i) {
            const float          x      = bounds.x0 + (float) i * s;
            const FrontierSample sample = GmMapFrontierEvaluate(data, faction, { x, y });
            const RowEntry &     left   = row[i - 1];
            RowEntry &           below  = row[i];

            FrontierIntercept * right = nullptr;
            FrontierIntercept * top   = nullptr;
            float               t     = CrossingAt(below.sample.value, sample.value);
            if (t >= 0)
                right = NewIntercept({ x, y - (1 - t) * s }, below.sample, sample, t);
            t = CrossingAt(left.sample.value, sample.value);
            if (t >= 0)
                top = NewIntercept({ x - (1 - t) * s, y }, left.sample, sample, t);

            if (FrontierIntercept * hook = LinkCell(left.right, below.top, right, top))
                chains->Add(hook);
            if (right && !right->IsLinked())
                chains->Add(right);
            below = { right, top, sample };
        }
    }
    UniqueChains(chains);
}

void GmMapFrontierFreeChains (TArray<FrontierIntercept *> * chains) {
    for (FrontierIntercept * first : *chains) {
        FrontierIntercept * node = first;
        do {
            FrontierIntercept * next = node->next;
            MemFree(node);
            node = next;
        } while (node && node != first);
    }
    chains->SetCount(0);
}

void GmMapFrontierBuildBand (const GmMapFrontierData & data, float widthFactor,
                             const TArray<FrontierIntercept *> & chains, TArray<FrontierBandVertex> * vertices,
                             TArray<uint16_t> * indices) {
    for (FrontierIntercept * head : chains) {
        FRONTIER_CHECK(head, "*chainHeadPtr");
        bool  restart = true;
        float u       = 0;
        // A ring's last segment leads back to its head.
        for (FrontierIntercept * a = head, *stop = nullptr; a->next && a != stop; a = a->next, stop = head) {
            const FrontierIntercept & b  = *a->next;
            const MathVec2            na = BandOffset(*a), nb = BandOffset(b);
            const MathVec2 mid    = { (b.position.x + nb.x / 2) - (a->position.x + na.x / 2),
                                      (b.position.y + nb.y / 2) - (a->position.y + na.y / 2) };
            const MathVec2 normal = { (na.x + nb.x) / 2, (na.y + nb.y) / 2 };
            const float    across = std::sqrt(normal.x * normal.x + normal.y * normal.y);
            const float    along  = std::sqrt(mid.x * mid.x + mid.y * mid.y);
            float          uA     = u;
            float          uB     = u + (across > 0 ? along / across * widthFactor : 0);
            if (uB > BAND_U_WRAP || uB < -BAND_U_WRAP) {
                const float back = uB > 0 ? BAND_U_WRAP : -BAND_U_WRAP;
                uA -= back;
                uB -= back;
                restart = true;
            }
            u = uB;

            const uint8_t alphaA = BandAlpha(data, a->otherInfluence), alphaB = BandAlpha(data, b.otherInfluence);
            if (!alphaA && !alphaB) {
                restart = true;
                continue;
            }
            if (vertices->Count() + 4 > BAND_MAX_VERTICES) {
                LogPrintf(LOG_ERROR, "Frontier band: more than %u vertices, the rest left out", BAND_MAX_VERTICES);
                return;
            }
            if (restart)
                EmitPair(*a, na, alphaA, uA, vertices);
            restart = false;
            EmitPair(b, nb, alphaB, uB, vertices);
            const unsigned n = vertices->Count();
            FRONTIER_CHECK(n >= 4, "vertices.Count() >= 4");
            for (unsigned index : { n - 4, n - 3, n - 2, n - 2, n - 3, n - 1 })
                indices->Add((uint16_t) index);
        }
    }
}
