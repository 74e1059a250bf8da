// Clean-up of a built trapezoidal map: zero-height slivers leave the graph,
// and only what the path map's seeds reach stays.

#include "engine/path/build/pathbuild.h"

#include "base/rtl/log.h"

namespace IPath {
namespace {

constexpr uint8_t NODE_SLIVER_REMOVED = 0x40;

bool IsSliver (const BuildNode * node) {
    if (node->kind != BUILD_SINK_NODE)
        return false;
    const BuildTrapezoid * t = node->trapezoid;
    return t->top.y == t->bottom.y && !t->above[1] && !t->below[1]
        && (!t->left || t->left->portal == NO_SEGMENT_PORTAL) && (!t->right || t->right->portal == NO_SEGMENT_PORTAL);
}

}  // namespace

bool MapBuilder::RemoveSlivers () {
    std::vector<BuildNode *> stack = { m_root }, seen, removed;
    while (!stack.empty()) {
        BuildNode * node = stack.back();
        stack.pop_back();
        if (node->flags & NODE_SLIVER_SEEN)
            continue;
        node->flags |= NODE_SLIVER_SEEN;
        seen.push_back(node);
        if (node->kind == BUILD_SINK_NODE)
            continue;
        for (unsigned i = 0; i < 2; ++i) {
            BuildNode * child = node->child[i];
            if (!child)
                continue;
            if (!IsSliver(child)) {
                stack.push_back(child);
                continue;
            }
            if (!(child->flags & NODE_SLIVER_REMOVED)) {
                child->flags |= NODE_SLIVER_REMOVED;
                removed.push_back(child);
            }
            node->child[i] = nullptr;
            if (node->kind == BUILD_Y_NODE) {
                // Above the point the sliver gives way to what lies below it,
                // below the point to what lies above it.
                BuildTrapezoid * t = i == 0 ? child->trapezoid->below[0] : child->trapezoid->above[0];
                while (t && IsSliver(t->sink))
                    t = i == 0 ? t->below[0] : t->above[0];
                node->child[i] = t ? t->sink : nullptr;
            }
        }
    }
    if (removed.empty())
        return false;
    for (BuildNode * node : seen)
        node->flags &= (uint8_t)~NODE_SLIVER_SEEN;
    for (BuildNode * node : removed) {
        BuildTrapezoid * t = node->trapezoid, * up = t->above[0], * down = t->below[0];
        if (up)
            PathRelink(up->below, t, down);
        if (down)
            PathRelink(down->above, t, up);
        node->trapezoid = nullptr;
        FreeTrapezoid(t);
    }
    return true;
}

void MapBuilder::FloodFromSeeds (unsigned seedCount, const Seed seeds[]) {
    std::vector<BuildTrapezoid *> stack;
    for (unsigned i = 0; i < seedCount; ++i) {
        BuildTrapezoid * first = PathLocatePointBuild({ seeds[i].x, seeds[i].y });
        if (first)
            stack.push_back(first);
        while (!stack.empty()) {
            BuildTrapezoid * t = stack.back();
            stack.pop_back();
            if (t->sink->flags & NODE_REACHED)
                continue;
            t->sink->flags |= NODE_REACHED;
            for (BuildTrapezoid * n : { t->above[0], t->above[1], t->below[0], t->below[1] }) {
                if (n && !(n->sink->flags & NODE_REACHED))
                    stack.push_back(n);
            }
        }
    }
}

// Bottom-up without recursion: a node is known once its children are.
void MapBuilder::MarkDeadNodes () {
    std::vector<BuildNode *> stack = { m_root };
    while (!stack.empty()) {
        BuildNode * node = stack.back();
        if (node->flags & NODE_DEAD_KNOWN) {
            stack.pop_back();
            continue;
        }
        if (node->kind == BUILD_SINK_NODE) {
            node->flags |= NODE_DEAD_KNOWN | (node->flags & NODE_REACHED ? 0 : NODE_DEAD);
            stack.pop_back();
            continue;
        }
        bool pending = false;
        for (BuildNode * child : node->child) {
            if (child && !(child->flags & NODE_DEAD_KNOWN)) {
                stack.push_back(child);
                pending = true;
            }
        }
        if (pending)
            continue;
        bool dead = true;
        for (BuildNode * child : node->child)
            dead = dead && (!child || (child->flags & NODE_DEAD));
        node->flags |= NODE_DEAD_KNOWN | (dead ? NODE_DEAD : 0);
        stack.pop_back();
    }
}

void MapBuilder::DeleteDeadNodes () {
    std::vector<BuildNode *> stack = { m_root };
    while (!stack.empty()) {
        BuildNode * node = stack.back();
        stack.pop_back();
        if (node->flags & NODE_DELETE_SEEN)
            continue;
        node->flags |= NODE_DELETE_SEEN;
        for (BuildNode *& child : node->child) {
            if (child && (child->flags & NODE_DEAD))
                child = nullptr;
            else if (child)
                stack.push_back(child);
        }
    }
    // Every unreached trapezoid goes, also those under dead inner nodes.
    for (BuildTrapezoid * t = m_head, * next; t; t = next) {
        next = t->next;
        if (!(t->sink->flags & NODE_REACHED)) {
            t->sink->trapezoid = nullptr;
            FreeTrapezoid(t);
        }
    }
}

bool MapBuilder::CleanUp (unsigned seedCount, const Seed seeds[]) {
    while (RemoveSlivers()) {
    }
    FloodFromSeeds(seedCount, seeds);
    MarkDeadNodes();
    if (m_root->flags & NODE_DEAD) {
        LogPrintf(LOG_ERROR, "Path build: no seed of path map %u lies in a closed area", m_mapIndex);
        m_error = true;
        return false;
    }
    DeleteDeadNodes();
    return true;
}

}  // namespace IPath
