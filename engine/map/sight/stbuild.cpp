// The sight block's build during a map bloat. Placements go into a kd-tree
// over the map rect: a node keeps up to four small placements, then splits
// at the middle of its rect (x and y by turns) and passes the small ones to
// the side or sides their bounds touch; a placement larger than a quarter of
// a node's area stays where it arrives. The tables are written by pre-order
// walks, child 1's subtree first, each model and placement at its first
// node, so that a second bloat of the same map writes the same bytes.

#include "engine/map/sight/stlocal.h"

#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "base/rtl/hash.h"
#include "engine/map/mapdata.h"
#include "engine/map/props/props.h"
#include "engine/map/services/mschunk.h"
#include "engine/map/services/mscursor.h"
#include "engine/map/zones/zones.h"
#include "engine/model/mdlcollide.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t SIGHT_UNWRITTEN  = (uint32_t) -1;
constexpr unsigned SIGHT_NODE_KEEP  = 4;
constexpr uint32_t SIGHT_FLAG_BITS  = 0xF;

struct BuildModel : THashKeyStrI {
    explicit BuildModel (const wchar_t name[]) : THashKeyStrI(name) {}
    HFile              file = nullptr;
    TArray<uint32_t>   flags;
    TArray<uint32_t>   planeCounts;
    TArray<ModelPlane> planes;
    TArray<MathVec3>   vertices;
    bool               measured   = false;
    bool               invalid    = false;
    uint32_t           byteOffset = SIGHT_UNWRITTEN;
    THashLink          link;
};

struct BuildPlacement {
    uint32_t     index;
    BuildModel * model;
    MathRect     bounds;
    float        rows[3][4];  // model to world
    int32_t      key;
};

struct BuildNode {
    BuildNode *               child[2] = {};
    uint32_t                  byteOffset = SIGHT_UNWRITTEN;
    float                     split      = 0;
    MathRect                  rect       = {};
    unsigned                  depth      = 0;
    TArray<BuildPlacement *>  placements{ 64 };
};

float Area (const MathRect & rect) {
    return (rect.x1 - rect.x0) * (rect.y1 - rect.y0);
}

class Builder {
public:
    ~Builder () {
        for (BuildModel * model : m_models) {
            HandleCloseSafe(model->file);
            delete model;
        }
        for (BuildNode * node : m_nodes)
            delete node;
    }

    void Build (const MathRect & rect, const SightSource sources[], unsigned count) {
        BuildNode * root = NewNode(rect, 0, (rect.x0 + rect.x1) * 0.5f);
        m_placements.SetCount(count);
        for (unsigned i = 0; i < count; ++i) {
            const SightSource & source = sources[i];
            BuildPlacement &    p      = m_placements[i];
            p.index = SIGHT_UNWRITTEN;
            p.model = Model(source.modelName);
            p.key   = source.key;
            ModelBuildTransform(source.position, source.forward, source.up, source.scale, p.rows);
        }
        for (BuildModel * model : m_models) {
            ModelReadCollision(model->file, &model->flags, &model->planeCounts, &model->planes);
            ASSERT(model->flags.Count() == model->planeCounts.Count());
        }
        for (BuildPlacement & p : m_placements) {
            if (p.model->flags.Count() && Bounds(&p))
                Insert(root, &p, 0);
        }
    }

    void Write (TArray<uint8_t> * nodes, TArray<uint8_t> * placements, TArray<uint8_t> * models) {
        Walk(m_nodes[0], [&](BuildNode * node) {
            for (BuildPlacement * p : node->placements)
                WriteModel(p->model, models);
        });
        Walk(m_nodes[0], [&](BuildNode * node) {
            for (BuildPlacement * p : node->placements)
                WritePlacement(p, placements);
        });
        Walk(m_nodes[0], [&](BuildNode * node) {
            ASSERT(node->byteOffset == SIGHT_UNWRITTEN);
            node->byteOffset = nodes->Count();
            MapAppendU32(nodes, 0);
            MapAppendU32(nodes, 0);
            MapAppendF32(nodes, node->split);
            MapAppendU32(nodes, node->placements.Count());
            for (const BuildPlacement * p : node->placements) {
                ASSERT(p->index != SIGHT_UNWRITTEN);
                MapAppendU32(nodes, p->index);
            }
        });
        Walk(m_nodes[0], [&](BuildNode * node) {
            for (unsigned c = 0; c < 2; ++c)
                Patch(nodes, node->byteOffset + 4 * c, node->child[c] ? node->child[c]->byteOffset : 0);
        });
    }

private:
    BuildNode * NewNode (const MathRect & rect, unsigned depth, float split) {
        BuildNode * node = new BuildNode;
        node->rect       = rect;
        node->depth      = depth;
        node->split      = split;
        m_nodes.Add(node);
        return node;
    }

    BuildModel * Model (const wchar_t name[]) {
        if (BuildModel * model = m_modelHash.Find(THashKeyStrI(name)))
            return model;
        BuildModel * model = new BuildModel(name);
        // A model whose collision container does not open has no solids.
        model->file = ModelOpenCollision(name, nullptr);
        m_models.Add(model);
        m_modelHash.Add(model);
        return model;
    }

    // The model's vertices once; false when some solid has none.
    bool Measure (BuildModel * model) {
        if (model->measured)
            return !model->invalid;
        model->measured = true;
        unsigned first  = 0;
        for (unsigned s = 0; s < model->flags.Count(); ++s) {
            const unsigned before = model->vertices.Count();
            SightSolidVertices((const float (*)[4]) (model->planes.Ptr() + first), model->planeCounts[s],
                               &model->vertices);
            first += model->planeCounts[s];
            if (model->vertices.Count() == before)
                model->invalid = true;
        }
        return !model->invalid;
    }

    bool Bounds (BuildPlacement * p) {
        if (!Measure(p->model))
            return false;
        p->bounds = SightBounds(p->rows, p->model->vertices.Ptr(), p->model->vertices.Count());
        // A placement of the download with a non-finite transform is left out.
        return std::isfinite(Area(p->bounds)) && MathRectIsValid(p->bounds);
    }

    void Insert (BuildNode * node, BuildPlacement * p, unsigned axis) {
        ASSERT(MathRectIsValid(node->rect));
        ASSERT(MathRectIsValid(p->bounds));
        if (Small(node, p) && (node->child[0] || node->placements.Count() >= SIGHT_NODE_KEEP)
            && node->depth < SIGHT_MAX_DEPTH) {
            if (!node->child[0])
                Split(node, axis);
            PassDown(node, p, axis);
        } else {
            node->placements.Add(p);
        }
    }

    static bool Small (const BuildNode * node, const BuildPlacement * p) {
        return Area(p->bounds) <= Area(node->rect) / 4;
    }

    void Split (BuildNode * node, unsigned axis) {
        const MathRect & r = node->rect;
        const float      s = node->split;
        const MathRect   below = axis ? MathRect{ r.x0, r.y0, r.x1, s } : MathRect{ r.x0, r.y0, s, r.y1 };
        const MathRect   above = axis ? MathRect{ r.x0, s, r.x1, r.y1 } : MathRect{ s, r.y0, r.x1, r.y1 };
        const float      next  = axis ? (r.x0 + r.x1) * 0.5f : (r.y0 + r.y1) * 0.5f;
        node->child[0] = NewNode(below, node->depth + 1, next);
        node->child[1] = NewNode(above, node->depth + 1, next);
        // The large placements stay: they were too large for the children
        // when they arrived.
        TArray<BuildPlacement *> held;
        for (BuildPlacement * p : node->placements)
            held.Add(p);
        node->placements.SetCount(0);
        for (BuildPlacement * p : held) {
            if (Small(node, p))
                PassDown(node, p, axis);
            else
                node->placements.Add(p);
        }
    }

    void PassDown (BuildNode * node, BuildPlacement * p, unsigned axis) {
        const float lo = axis ? p->bounds.y0 : p->bounds.x0;
        const float hi = axis ? p->bounds.y1 : p->bounds.x1;
        // A placement touching the split from above goes to both sides: a
        // segment along the split descends below it.
        if (node->split < lo) {
            Insert(node->child[1], p, axis ^ 1);
            return;
        }
        Insert(node->child[0], p, axis ^ 1);
        if (!(node->split >= hi))
            Insert(node->child[1], p, axis ^ 1);
    }

    template <class F>
    static void Walk (BuildNode * node, const F & visit) {
        visit(node);
        if (node->child[0]) {
            Walk(node->child[1], visit);
            Walk(node->child[0], visit);
        }
    }

    static void Patch (TArray<uint8_t> * out, unsigned at, uint32_t value) {
        for (unsigned i = 0; i < 4; ++i)
            (*out)[at + i] = (uint8_t) (value >> (8 * i));
    }

    static void WriteModel (BuildModel * model, TArray<uint8_t> * out) {
        if (model->byteOffset != SIGHT_UNWRITTEN)
            return;
        ASSERT(model->flags.Count());
        model->byteOffset = out->Count();
        MapAppendU32(out, model->flags.Count());
        for (unsigned s = 0; s < model->flags.Count(); ++s)
            MapAppendU32(out, 0);
        unsigned first = 0;
        for (unsigned s = 0; s < model->flags.Count(); ++s) {
            ASSERT(model->planeCounts[s]);
            Patch(out, model->byteOffset + 4 + 4 * s, out->Count());
            MapAppendU32(out, model->flags[s] & SIGHT_FLAG_BITS);
            MapAppendU32(out, model->planeCounts[s]);
            for (unsigned i = 0; i < model->planeCounts[s]; ++i) {
                const ModelPlane & plane = model->planes[first + i];
                MapAppendF32(out, plane.a);
                MapAppendF32(out, plane.b);
                MapAppendF32(out, plane.c);
                MapAppendF32(out, plane.d);
            }
            first += model->planeCounts[s];
        }
    }

    static void WritePlacement (BuildPlacement * p, TArray<uint8_t> * out) {
        if (p->index != SIGHT_UNWRITTEN)
            return;
        ASSERT(out->Count() % SIGHT_PLACEMENT_BYTES == 0);
        ASSERT(p->model->byteOffset != SIGHT_UNWRITTEN);
        p->index = out->Count() / SIGHT_PLACEMENT_BYTES;
        float inverse[3][4];
        SightInvertRows(p->rows, inverse);
        MapAppendU32(out, p->model->byteOffset);
        for (const auto & row : inverse) {
            for (float value : row)
                MapAppendF32(out, value);
        }
        MapAppendU32(out, (uint32_t) p->key);
    }

    TArray<BuildModel *>                  m_models;
    THash<BuildModel, THashKeyStrI>       m_modelHash{ &BuildModel::link };
    TArray<BuildPlacement>                m_placements;
    TArray<BuildNode *>                   m_nodes;
};

void WriteTag (unsigned tag, const TArray<uint8_t> & body, TArray<uint8_t> * out) {
    MapChunkWriteHeader(MAP_STAGE_BLOAT, tag, body.Count(), nullptr, out);
    MapAppendBytes(out, body.Ptr(), body.Count());
}

} // namespace

void SightBuild (const MathRect & rect, const SightSource sources[], unsigned count, TArray<uint8_t> * nodes,
                 TArray<uint8_t> * placements, TArray<uint8_t> * models) {
    ASSERT(MathRectIsValid(rect));
    Builder builder;
    builder.Build(rect, sources, count);
    builder.Write(nodes, placements, models);
}

int SightBloat (Props * props, Zones * zones, const MathRect & rect, unsigned stripDataLength, const void * stripData,
                TArray<uint8_t> * buffer) {
    ASSERT(stripData || !stripDataLength);
    ASSERT(buffer);
    ASSERT(props);
    MapCursor cursor(stripDataLength, stripData);
    uint32_t  signature = 0, version = 0;
    if (!cursor.U32(&signature) || signature != SIGHT_SIGNATURE || !cursor.U32(&version) || version != SIGHT_VERSION
        || !MapChunkReadExpect(MAP_STAGE_STRIP, &cursor.pos, cursor.end, MAP_CHUNK_TAG_END, nullptr))
        return 0;
    TArray<SightSource>   sources;
    TArray<PropPlacement> propPlacements;
    PropsGetPlacements(props, &propPlacements);
    for (const PropPlacement & p : propPlacements) {
        if (!(p.flags & PROP_FLAG_NO_SIGHT))
            sources.Add({ p.modelName, p.position, p.forward, p.up, p.scale,
                          p.key == UINT32_MAX ? -1 : (int32_t) p.key });
    }
    TArray<ZonePlacement> zonePlacements;
    if (zones)
        ZonesGetPlacements(zones, 1, true, &zonePlacements);
    for (const ZonePlacement & p : zonePlacements)
        sources.Add({ p.fileName, p.position, { 0, 1, 0 }, p.up, p.scale, -1 });
    TArray<uint8_t> nodes, placements, models;
    SightBuild(rect, sources.Ptr(), sources.Count(), &nodes, &placements, &models);
    MapAppendU32(buffer, SIGHT_SIGNATURE);
    MapAppendU32(buffer, SIGHT_VERSION);
    WriteTag(SIGHT_TAG_NODES, nodes, buffer);
    WriteTag(SIGHT_TAG_PLACEMENTS, placements, buffer);
    WriteTag(SIGHT_TAG_MODELS, models, buffer);
    MapChunkWriteHeader(MAP_STAGE_BLOAT, MAP_CHUNK_TAG_END, 0, nullptr, buffer);
    return 1;
}
