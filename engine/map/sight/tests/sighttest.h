#pragma once
// Sight blocks for the sight tests: models' solids on disk or in the
// archive, builds from placements or a props store, and the block's tables
// taken apart and framed again.

#include "engine/map/sight/stlocal.h"
#include "engine/map/sight/tests/sightmaptext.h"
#include "engine/map/services/msread.h"
#include "engine/map/tests/maptest.h"
#include "engine/map/tests/propstest.h"
#include "engine/model/modelinst.h"

#include <cmath>
#include <string>
#include <vector>

// Whether a placement's world to model rows put a model at the position
// facing along +y under the up vector, as the build places the zones' models.
inline bool SightRowsFaceAlongY (const float rows[3][4], const MathVec3 & position, const MathVec3 & up, float scale) {
    float model[3][4], inverse[3][4];
    ModelBuildTransform(position, { 0, 1, 0 }, up, scale, model);
    SightInvertRows(model, inverse);
    for (unsigned k = 0; k < 12; ++k)
        if (std::fabs(inverse[k / 4][k % 4] - rows[k / 4][k % 4]) >= 1e-3f)
            return false;
    return true;
}

struct SightTables {
    Bytes nodes, placements, models;
};

struct SightNode {
    uint32_t              child[2];
    float                 split;
    std::vector<uint32_t> indexes;
};

inline Bytes SightStripped () {
    Bytes out;
    WorldPutU32(&out, SIGHT_SIGNATURE);
    WorldPutU32(&out, SIGHT_VERSION);
    out.push_back(MAP_CHUNK_TAG_END);
    return out;
}

inline void SightPutTag (Bytes * out, unsigned tag, const Bytes & body) {
    out->push_back((uint8_t) tag);
    WorldPutU32(out, (uint32_t) body.size());
    out->insert(out->end(), body.begin(), body.end());
}

inline Bytes SightFrame (const SightTables & t, uint32_t signature = SIGHT_SIGNATURE, uint32_t version = SIGHT_VERSION) {
    Bytes out;
    WorldPutU32(&out, signature);
    WorldPutU32(&out, version);
    SightPutTag(&out, SIGHT_TAG_NODES, t.nodes);
    SightPutTag(&out, SIGHT_TAG_PLACEMENTS, t.placements);
    SightPutTag(&out, SIGHT_TAG_MODELS, t.models);
    SightPutTag(&out, MAP_CHUNK_TAG_END, {});
    return out;
}

// The tables of a full block as SightBloat writes it.
inline SightTables SightSplit (const TArray<uint8_t> & full) {
    SightTables     t;
    Bytes *         bodies[3] = { &t.nodes, &t.placements, &t.models };
    const uint8_t * p         = full.Ptr() + SIGHT_HEADER_BYTES;
    for (Bytes * body : bodies) {
        const uint32_t bytes = MapReadU32(p + 1);
        body->assign(p + 5, p + 5 + bytes);
        p += 5 + bytes;
    }
    return t;
}

inline SightNode SightReadNode (const Bytes & nodes, uint32_t offset) {
    const uint8_t * p = nodes.data() + offset;
    SightNode       node{ { MapReadU32(p), MapReadU32(p + 4) }, MapReadF32(p + 8), {} };
    for (uint32_t i = 0; i < MapReadU32(p + 12); ++i)
        node.indexes.push_back(MapReadU32(p + 16 + 4 * i));
    return node;
}

class SightTest : public PropsTest {
protected:
    void TearDown () override {
        for (Sight * sight : m_sights)
            SightDestroy(sight);
        PropsTest::TearDown();
    }
    // A model file on disk holding only its collision container.
    std::wstring DiskModel (const char name[], const std::string & solids) {
        MdlBytes collision;
        MdlWrite(solids, &collision);
        return Disk(name, collision);
    }
    Sight * Import (const Bytes & block) {
        Sight * sight = SightImport(m_rect, m_rect, (unsigned) block.size(), block.data());
        if (sight)
            m_sights.push_back(sight);
        return sight;
    }
    static SightTables Build (const MathRect & rect, const std::vector<SightSource> & sources) {
        TArray<uint8_t> nodes, placements, models;
        SightBuild(rect, sources.data(), (unsigned) sources.size(), &nodes, &placements, &models);
        return { Bytes(nodes.begin(), nodes.end()), Bytes(placements.begin(), placements.end()),
                 Bytes(models.begin(), models.end()) };
    }
    // The full block a map bloat writes of the prop records.
    bool Bloat (const std::string & records, TArray<uint8_t> * full) {
        Props * props = Load(records);
        EXPECT_TRUE(props);
        const Bytes strip = SightStripped();
        return props && SightBloat(props, nullptr, m_rect, (unsigned) strip.size(), strip.data(), full);
    }
    Sight * FromProps (const std::string & records) {
        TArray<uint8_t> full;
        EXPECT_TRUE(Bloat(records, &full));
        return Import(Bytes(full.begin(), full.end()));
    }

    std::vector<Sight *> m_sights;
};
