// The segment BSP of one path map: where a new segment meets the stored ones,
// which of its parts lie on stored collinear segments, and its storage.

#include "engine/path/build/pathbuild.h"

#include <algorithm>
#include <cmath>

namespace IPath {

namespace {

double CrossD (DVec2 a, DVec2 b) {
    return a.x * b.y - a.y * b.x;
}

DVec2 SubD (DVec2 a, DVec2 b) {
    return { a.x - b.x, a.y - b.y };
}

void AddRange (Bsp * bsp, double lo, double hi) {
    std::vector<Bsp::Range> & ranges = bsp->ranges;
    auto r = std::find_if(ranges.begin(), ranges.end(), [&](const Bsp::Range & x) { return x.hi >= lo; });
    if (r == ranges.end() || r->lo > hi) {
        ranges.insert(r, { lo, hi });
        return;
    }
    r->lo     = std::min(r->lo, lo);
    r->hi     = std::max(r->hi, hi);
    auto next = r + 1;
    while (next != ranges.end() && next->lo <= hi) {
        r->hi = std::max(r->hi, next->hi);
        ++next;
    }
    ranges.erase(r + 1, next);
}

}  // namespace

Bsp * PathBspNew (unsigned mapIndex) {
    Bsp * bsp     = new Bsp;
    bsp->mapIndex = mapIndex;
    return bsp;
}

void PathBspFree (Bsp * bsp) {
    delete bsp;
}

void PathBspSplit (Bsp * bsp, const Segment & n, Segment * trimmed, std::vector<SplitEntry> * splits) {
    const DVec2 a = n.start, b = n.end, d = n.vector;
    splits->clear();
    if (!bsp->root) {
        bsp->nodes.push_back({ a, b, d, { nullptr, nullptr } });
        bsp->root = &bsp->nodes.back();
        *trimmed  = n;
        splits->push_back({ 0, true });
        splits->push_back({ 1, true });
        return;
    }
    bsp->ranges.clear();
    bsp->slots.clear();
    bsp->entries = { { 0, true }, { 1, true } };
    bsp->stack.clear();
    BspNode * node = bsp->root;
    for (;;) {
        const DVec2  p = node->start, q = node->end, v = node->vector;
        const double k = d.x * v.y - d.y * v.x;
        bool         both = false;
        if (k == 0) {
            if (CrossD(SubD(q, a), d) == 0) {
                if (a == p || a == q)
                    bsp->entries[0].isNew = false;
                if (b == p || b == q)
                    bsp->entries[1].isNew = false;
                const bool   byX = std::fabs(d.x) > std::fabs(d.y);
                const double tp  = byX ? (p.x - a.x) / d.x : (p.y - a.y) / d.y;
                const double tq  = byX ? (q.x - a.x) / d.x : (q.y - a.y) / d.y;
                const double lo = std::min(tp, tq), hi = std::max(tp, tq);
                if (lo > 0 && lo < 1)
                    bsp->entries.push_back({ lo, false });
                if (hi > 0) {
                    if (hi < 1)
                        bsp->entries.push_back({ hi, false });
                    if (lo < 1)
                        AddRange(bsp, lo, hi);
                }
            }
        } else {
            const DVec2  pa = SubD(p, a);
            const double t  = CrossD(pa, v) / k;
            const double u  = CrossD(pa, d) / k;
            if (t > 0 && t < 1) {
                if (u >= 0 && u <= 1)
                    bsp->entries.push_back({ t, u > 0 && u < 1 });
                both = true;
            } else if (u == 0 || u == 1) {
                if (t == 0)
                    bsp->entries[0].isNew = false;
                else if (t == 1)
                    bsp->entries[1].isNew = false;
            }
        }
        if (!both) {
            const double d1 = CrossD(SubD(a, p), v), d2 = CrossD(SubD(b, p), v);
            if (d1 < 0 && d2 < 0) {
                node = node->child[0] ? node->child[0] : (bsp->slots.push_back(&node->child[0]), nullptr);
            } else if (d1 > 0 && d2 > 0) {
                node = node->child[1] ? node->child[1] : (bsp->slots.push_back(&node->child[1]), nullptr);
            } else {
                both = true;
            }
        }
        if (both) {
            for (unsigned i = 0; i < 2; ++i) {
                if (node->child[i])
                    bsp->stack.push_back(node->child[i]);
                else
                    bsp->slots.push_back(&node->child[i]);
            }
            node = nullptr;
        }
        if (!node) {
            if (bsp->stack.empty())
                break;
            node = bsp->stack.back();
            bsp->stack.pop_back();
        }
    }

    auto covering = std::find_if(bsp->ranges.begin(), bsp->ranges.end(), [](const Bsp::Range & r) { return r.hi >= 0; });
    if (covering != bsp->ranges.end() && covering->lo <= 0 && covering->hi >= 1)
        return;
    std::stable_sort(bsp->entries.begin(), bsp->entries.end(),
                     [](const SplitEntry & x, const SplitEntry & y) { return x.t < y.t; });
    for (const SplitEntry & e : bsp->entries) {
        const bool inside = std::any_of(bsp->ranges.begin(), bsp->ranges.end(),
                                        [&](const Bsp::Range & r) { return r.lo < e.t && e.t < r.hi; });
        if (inside)
            continue;
        if (!splits->empty() && splits->back().t == e.t)
            splits->back().isNew = splits->back().isNew && e.isNew;
        else
            splits->push_back(e);
    }
    if (splits->size() < 2) {
        splits->clear();
        return;
    }
    trimmed->start  = { a.x + splits->front().t * d.x, a.y + splits->front().t * d.y };
    trimmed->end    = { a.x + splits->back().t * d.x, a.y + splits->back().t * d.y };
    trimmed->vector = SubD(trimmed->end, trimmed->start);
    trimmed->map    = n.map;
    trimmed->portal = n.portal;
    for (BspNode ** slot : bsp->slots) {
        bsp->nodes.push_back({ trimmed->start, trimmed->end, trimmed->vector, { nullptr, nullptr } });
        *slot = &bsp->nodes.back();
    }
}

}  // namespace IPath
