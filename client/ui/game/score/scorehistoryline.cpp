// The history chart's arithmetic: its time labels, its scroll extent, each
// team's line as a strip of triangles 3 pixels wide, and where the score
// boxes sit in their list. A line starts at the view's left edge: sample
// scroll / 2 + 1 lies there, and the sample before it only gives the first
// segment's slope.

#include "client/ui/game/score/score_local.h"

#include "client/ui/controls/uictlinstance.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float    LINE_HALF_WIDTH = 1.5f;
constexpr float    START_DX        = 2;
constexpr float    BEVEL_SLOPE     = SCORE_SAMPLE_DX;
constexpr float    SCORE_MAX       = 255;
constexpr uint32_t HOUR_SECONDS    = 3600;

wchar_t * PutNumber (wchar_t * at, uint32_t value, unsigned minDigits) {
    wchar_t  digits[10];
    unsigned count = 0;
    do {
        digits[count++] = (wchar_t) (L'0' + value % 10);
        value /= 10;
    } while (value);
    for (; count < minDigits; --minDigits)
        *at++ = L'0';
    while (count)
        *at++ = digits[--count];
    return at;
}

unsigned UsedSamples (unsigned count, const ScoreLineView & view) {
    const unsigned first = view.scroll / 2;
    if (first + 1 >= count)
        return 0;
    return std::min(count - first, (unsigned) std::max(0.0f, std::floor(view.width)));
}

// One line's walk: sample j of the used ones at (x, y); segment j ends at it.
struct LinePoints {
    const uint32_t *      samples;
    unsigned              first;
    const ScoreLineView & view;

    MathVec2 At (unsigned j) const {
        const float y = SCORE_BASE_Y + (view.height - SCORE_BASE_Y) * (float) samples[first + j] / SCORE_MAX;
        return { (float) view.scroll + ((float) j - 1) * SCORE_SAMPLE_DX, y };
    }
    float Slope (unsigned j) const { return At(j).y - At(j - 1).y; }
    bool  Bevel (unsigned j) const { return std::fabs(Slope(j + 1) - Slope(j)) >= BEVEL_SLOPE; }
};

MathVec2 Offset (float dx, float dy) {
    const float length = std::sqrt(dx * dx + dy * dy);
    return { -dy / length * LINE_HALF_WIDTH, dx / length * LINE_HALF_WIDTH };
}

class StripWriter {
public:
    StripWriter (ScoreLineVertex * vertices, uint16_t * indices) : m_vertices(vertices), m_indices(indices) {}

    uint16_t Put (const MathVec2 & p) {
        m_vertices[m_vertexCount] = { p.x, p.y, 0, 0, 0 };
        return (uint16_t) m_vertexCount++;
    }
    void Triangle (uint16_t a, uint16_t b, uint16_t c) {
        *m_indices++ = a;
        *m_indices++ = b;
        *m_indices++ = c;
    }
    // The quad from the current pair to the new one (upper, lower).
    void Join (uint16_t upper, uint16_t lower) {
        Triangle(m_lower, m_upper, lower);
        Triangle(lower, m_upper, upper);
        SetPair(upper, lower);
    }
    void SetPair (uint16_t upper, uint16_t lower) {
        m_upper = upper;
        m_lower = lower;
    }
    unsigned   VertexCount () const { return m_vertexCount; }
    uint16_t * IndexEnd () const { return m_indices; }

private:
    ScoreLineVertex * m_vertices;
    uint16_t *        m_indices;
    unsigned          m_vertexCount = 0;
    uint16_t          m_upper       = 0;
    uint16_t          m_lower       = 0;
};

// The point joins the segments j and j + 1: on the inner side of a sharp
// bend one vertex where the offset edges cross, on the outer side both
// offset ends, and a triangle over the gap between them.
void PutBend (const LinePoints & line, unsigned j, StripWriter * strip) {
    const MathVec2 prev = line.At(j - 1), p = line.At(j), next = line.At(j + 1);
    const MathVec2 n1 = Offset(SCORE_SAMPLE_DX, p.y - prev.y), n2 = Offset(SCORE_SAMPLE_DX, next.y - p.y);
    if (!line.Bevel(j)) {
        const MathVec2 n = Offset(2 * SCORE_SAMPLE_DX, next.y - prev.y);
        const uint16_t upper = strip->Put({ p.x + n.x, p.y + n.y });
        strip->Join(upper, strip->Put({ p.x - n.x, p.y - n.y }));
        return;
    }
    // A turn upwards has its inner side above the line.
    const float    side = line.Slope(j + 1) > line.Slope(j) ? 1.0f : -1.0f;
    const MathVec2 a    = { prev.x + side * n1.x, prev.y + side * n1.y };
    const MathVec2 dirA = { p.x - prev.x, p.y - prev.y };
    const MathVec2 b    = { p.x + side * n2.x, p.y + side * n2.y };
    const MathVec2 dirB = { next.x - p.x, next.y - p.y };
    float          tA = 1, tB = 0;
    if (MathIntersectLines2(a, dirA, b, dirB, &tA, &tB))
        tA = std::clamp(tA, 0.0f, 1.0f);
    else
        tA = 1;
    const uint16_t inner  = strip->Put({ a.x + dirA.x * tA, a.y + dirA.y * tA });
    const uint16_t outer1 = strip->Put({ p.x - side * n1.x, p.y - side * n1.y });
    const uint16_t outer2 = strip->Put({ p.x - side * n2.x, p.y - side * n2.y });
    if (side > 0) {
        strip->Join(inner, outer1);
        strip->Triangle(outer1, inner, outer2);
        strip->SetPair(inner, outer2);
    } else {
        strip->Join(outer1, inner);
        strip->Triangle(inner, outer1, outer2);
        strip->SetPair(outer2, inner);
    }
}

} // namespace

void ScoreFormatLabel (uint32_t seconds, wchar_t text[SCORE_LABEL_CHARS]) {
    wchar_t * at = text;
    if (seconds >= HOUR_SECONDS) {
        at    = PutNumber(at, seconds / HOUR_SECONDS, 1);
        *at++ = L':';
    }
    at    = PutNumber(at, seconds % HOUR_SECONDS / 60, 2);
    *at++ = L':';
    at    = PutNumber(at, seconds % 60, 2);
    *at   = 0;
}

uint32_t ScoreScrollExtent (uint32_t slices, float width) {
    const int64_t extent = 2 * (int64_t) slices - (int64_t) std::max(0.0f, std::floor(width));
    return extent > 0 ? (uint32_t) std::min<int64_t>(extent, INT32_MAX) : 0;
}

unsigned ScoreLineMaxVertices (unsigned count, const ScoreLineView & view) {
    const unsigned used = UsedSamples(count, view);
    return used >= 2 ? used * 3 - 2 : 0;
}

ScoreLineCounts ScoreLineCount (const uint32_t samples[], unsigned count, const ScoreLineView & view) {
    const unsigned used = UsedSamples(count, view);
    if (used < 2)
        return { 0, 0 };
    const LinePoints line     = { samples, view.scroll / 2, view };
    unsigned         vertices = 4;
    for (unsigned j = 1; j + 1 < used; ++j)
        vertices += line.Bevel(j) ? 3 : 2;
    return { vertices, (vertices - 2) * 3 };
}

void ScoreLineWrite (const uint32_t samples[], unsigned count, const ScoreLineView & view,
                     const ScoreLineCounts & counts, ScoreLineVertex vertices[], uint16_t indices[]) {
    const unsigned used = UsedSamples(count, view);
    if (used < 2 || counts.vertices < 4)
        return;
    const LinePoints line = { samples, view.scroll / 2, view };
    StripWriter      strip(vertices, indices);
    const MathVec2   start = line.At(1);
    const MathVec2   n0    = Offset(START_DX, line.Slope(1));
    const uint16_t   upper = strip.Put({ start.x + n0.x, start.y + n0.y });
    strip.SetPair(upper, strip.Put({ start.x - n0.x, start.y - n0.y }));
    for (unsigned j = 1; j + 1 < used; ++j)
        PutBend(line, j, &strip);
    const MathVec2 last = line.At(used - 1);
    const MathVec2 n    = Offset(SCORE_SAMPLE_DX, line.Slope(used - 1));
    const uint16_t lastUpper = strip.Put({ last.x + n.x, last.y + n.y });
    strip.Join(lastUpper, strip.Put({ last.x - n.x, last.y - n.y }));
    UI_ASSERT_NAMED(strip.IndexEnd() == indices + counts.indices && strip.VertexCount() == counts.vertices,
                    "pi == piTerm");
}

bool ScoreBoxListPoint (const MathVec2 & size, uint32_t placement, uint32_t slot, MathVec2 * point) {
    const bool  vertical = placement & SCORE_PLACE_VERTICAL;
    const float cell     = vertical ? SCORE_BOX_CELL : SCORE_BOX_WIDTH;
    const float m        = (vertical ? size.y : size.x) / 2;
    float       b, second;
    if (vertical) {
        b      = (placement & SCORE_PLACE_RIGHT_HALF) ? size.x - SCORE_BOX_WIDTH : 0;
        second = (placement & SCORE_PLACE_RIGHT_HALF) ? b - (SCORE_BOX_WIDTH + 8) : b + (SCORE_BOX_WIDTH + 8);
    } else {
        b      = (placement & SCORE_PLACE_LOWER_HALF) ? 0 : size.y - SCORE_BOX_CELL;
        second = (placement & SCORE_PLACE_LOWER_HALF) ? b + (SCORE_BOX_CELL + 8) : b - (SCORE_BOX_CELL + 8);
    }
    const float row0 = m - (1.5f * cell + 8);
    float       a;
    switch (slot) {
        case 0: a = row0 + (cell + 8); break;
        case 1: a = row0; break;
        case 2: a = row0 + 2 * (cell + 8); break;
        case 3: a = m - cell / 2, b = second; break;
        case 4: a = m - (cell + 4); break;
        case 5: a = m + 4; break;
        default: return false;
    }
    *point = vertical ? MathVec2{ b, a } : MathVec2{ a, b };
    return true;
}
