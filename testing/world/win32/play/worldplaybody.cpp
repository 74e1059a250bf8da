// Colours of a shot: the dressed bodies, hues, a rect's middle colour.
//
// The dressed bodies of a shot. A body is found by its shirt's sleeves, the
// content's magenta (WorldPlayIsBody): rows that hold two runs of it, not far
// apart for their width, hold the chest between them; the rows of one body
// follow each other with their chests overlapping. The hips lie below the
// shirt between the chest's columns.

#include "testing/world/win32/play/worldplay.h"

#include <algorithm>
#include <cmath>

namespace {

// The chest is at most this many sleeve widths across: wide enough for a
// body seen from its front or back, too narrow for two bodies side by side.
constexpr unsigned BODY_CHEST_SLEEVES = 8;
// Rows of one body may miss their sleeves for this many rows between.
constexpr unsigned BODY_ROW_GAP       = 2;
constexpr unsigned BODY_MIN_ROWS      = 3;
// The hips' rows: this share of the sleeves' height below them.
constexpr double   BODY_HIPS_SHARE    = 0.3;
// A row of the shirt: its median within this many degrees of the chest's
// hue, and no grey.
constexpr double   BODY_SHIRT_HUE_NEAR   = 30;
constexpr double   BODY_SHIRT_MIN_CHROMA = 40;

struct BodyRow {
    unsigned y, left, right;  // the chest's columns, inclusive
};

uint32_t BodyMedian (const WorldPlayShot & shot, unsigned x0, unsigned x1, unsigned y0, unsigned y1) {
    std::vector<int> channels[3];
    for (unsigned y = y0; y <= y1 && y < shot.height; ++y)
        for (unsigned x = x0; x <= x1 && x < shot.width; ++x)
            for (unsigned c = 0; c < 3; ++c)
                channels[c].push_back((int) (shot.pixels[(size_t) y * shot.width + x] >> 8 * c & 0xff));
    uint32_t colour = 0;
    for (unsigned c = 0; c < 3 && !channels[c].empty(); ++c) {
        std::nth_element(channels[c].begin(), channels[c].begin() + channels[c].size() / 2, channels[c].end());
        colour |= (uint32_t) channels[c][channels[c].size() / 2] << 8 * c;
    }
    return colour;
}

// The chests of a row: the columns between neighbouring runs of sleeve.
void BodyRowChests (const WorldPlayShot & shot, unsigned y, std::vector<BodyRow> * rows) {
    const uint32_t * row = shot.pixels.data() + (size_t) y * shot.width;
    unsigned         previousStart = 0, previousEnd = 0, start = 0;
    bool             previous = false, inRun = false;
    for (unsigned x = 0; x <= shot.width; ++x) {
        const bool body = x < shot.width && WorldPlayIsBody(row[x]);
        if (body && !inRun)
            start = x;
        if (!body && inRun) {
            // A run of sleeve from start to x, exclusive.
            const unsigned sleeve = std::max(previousEnd - previousStart, x - start);
            if (previous && start - previousEnd <= BODY_CHEST_SLEEVES * sleeve)
                rows->push_back({ y, previousEnd, start - 1 });
            previousStart = start;
            previousEnd   = x;
            previous      = true;
        }
        inRun = body;
    }
}

} // namespace

std::vector<WorldPlayBody> WorldPlayBodies (const WorldPlayShot & shot) {
    std::vector<BodyRow> rows;
    for (unsigned y = 0; y < shot.height; ++y)
        BodyRowChests(shot, y, &rows);
    // Rows into bodies: a row joins the body whose last row is just above it
    // and whose chest its own overlaps.
    std::vector<std::vector<BodyRow>> groups;
    for (const BodyRow & row : rows) {
        std::vector<BodyRow> * joined = nullptr;
        for (std::vector<BodyRow> & group : groups) {
            const BodyRow & last = group.back();
            if (row.y > last.y && row.y - last.y <= BODY_ROW_GAP + 1 && row.left <= last.right && last.left <= row.right)
                joined = &group;
        }
        if (joined)
            joined->push_back(row);
        else
            groups.push_back({ row });
    }
    std::vector<WorldPlayBody> bodies;
    for (const std::vector<BodyRow> & group : groups) {
        if (group.size() < BODY_MIN_ROWS)
            continue;
        std::vector<unsigned> lefts, rights;
        for (const BodyRow & row : group) {
            lefts.push_back(row.left);
            rights.push_back(row.right);
        }
        std::nth_element(lefts.begin(), lefts.begin() + lefts.size() / 2, lefts.end());
        std::nth_element(rights.begin(), rights.begin() + rights.size() / 2, rights.end());
        WorldPlayBody body;
        body.top    = group.front().y;
        body.bottom = group.back().y;
        body.left   = lefts[lefts.size() / 2];
        body.right  = rights[rights.size() / 2];
        if (body.right < body.left)
            continue;
        body.chest = BodyMedian(shot, body.left, body.right, body.top, body.bottom);
        const unsigned height = body.bottom - body.top;
        const unsigned hips   = std::max(1u, (unsigned) std::lround(BODY_HIPS_SHARE * height));
        // Arms hanging by the sides end the sleeves' runs above the shirt's
        // hem: the hips begin below the rows still in the chest's hue.
        double         chroma = 0;
        const double   hue    = WorldPlayHue(body.chest, &chroma);
        unsigned       hem    = body.bottom + 1;
        while (hem <= body.bottom + height
               && WorldPlayIsHue(BodyMedian(shot, body.left, body.right, hem, hem), hue, BODY_SHIRT_HUE_NEAR,
                                 BODY_SHIRT_MIN_CHROMA))
            ++hem;
        body.hips = BodyMedian(shot, body.left, body.right, hem, hem + hips - 1);
        bodies.push_back(body);
    }
    return bodies;
}

uint32_t WorldPlayMiddleColour (const WorldPlayShot & shot, const RECT & r) {
    const LONG w = r.right - r.left, h = r.bottom - r.top;
    double     sum[3] = {};
    size_t     n      = 0;
    for (LONG y = std::max(r.top + h * 3 / 10, 0L); y < std::min(r.bottom - h * 3 / 10, (LONG) shot.height); ++y)
        for (LONG x = std::max(r.left + w * 3 / 10, 0L); x < std::min(r.right - w * 3 / 10, (LONG) shot.width); ++x) {
            const uint32_t p = shot.pixels[(size_t) y * shot.width + (size_t) x];
            for (unsigned c = 0; c < 3; ++c)
                sum[c] += p >> 8 * c & 0xff;
            ++n;
        }
    uint32_t mean = 0;
    for (unsigned c = 0; c < 3 && n; ++c)
        mean |= (uint32_t) (sum[c] / (double) n) << 8 * c;
    return mean;
}

double WorldPlayHue (uint32_t rgb, double * chroma) {
    const double red = rgb >> 16 & 0xff, green = rgb >> 8 & 0xff, blue = rgb & 0xff;
    const double high = std::max({ red, green, blue }), low = std::min({ red, green, blue });
    *chroma = high - low;
    if (*chroma <= 0)
        return 0;
    const double sixths = high == red    ? std::fmod((green - blue) / *chroma + 6, 6)
                        : high == green ? (blue - red) / *chroma + 2
                                         : (red - green) / *chroma + 4;
    return sixths * 60;
}

double WorldPlayHueApart (double a, double b) {
    const double apart = std::fabs(a - b);
    return std::min(apart, 360 - apart);
}

bool WorldPlayIsHue (uint32_t rgb, double hue, double within, double minChroma) {
    double chroma = 0;
    return WorldPlayHueApart(WorldPlayHue(rgb, &chroma), hue) <= within && chroma >= minChroma;
}
