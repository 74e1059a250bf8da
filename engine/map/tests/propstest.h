#pragma once
// What the props tests share: prop models in the test's archive with their
// collision containers (the content tool's model writer), stripped Props
// blocks from the map writer's prop records, their bloat and import, and a
// reader of the full block the bloat writes.

#include "engine/map/mapvis.h"
#include "engine/map/props/prdata.h"
#include "engine/map/props/prlocal.h"
#include "engine/map/services/mschunk.h"
#include "engine/map/services/msprogress.h"
#include "engine/map/services/msread.h"
#include "engine/model/tests/mdltest.h"
#include "testing/world/worldmapprops.h"

#include <string>
#include <vector>

// A wall across the origin: a vertical triangle in the plane x = 0 that
// reaches 100 units up, in a level-0 cylinder of radius 100 and top 120,
// with a one-second sequence 1 and a half-second sequence 2.
inline std::string PropWallModel (const std::string & extra = {}) {
    return "texture skin.dds\ngeometry\nlayered\nlayer\ngeoset vertices=3 lod1=0,1,2 positions=0,-100,100,0,100,100,0,0,-100\n"
           "skeleton\nbone\nsequence id=1 end=100000\nsequence id=2 end=50000\ncylinder level=0 radius=100 top=120 bottom=0\n"
        + extra;
}

// A map writer's stripped block with its dependency names.
struct BlockText {
    std::vector<uint8_t> block;
    std::wstring         names;  // double-zero terminated
};
using PropsText = BlockText;

struct FullProp {
    unsigned                     nameIndex;
    MathVec3                     position, up, forward;
    float                        scale, range;
    unsigned                     flags;
    std::vector<PropPortalPoint> footprint;
};

struct FullBlock {
    unsigned                        version = 0;
    std::vector<FullProp>           props;
    std::vector<PropCollisionPoint> points;
    std::vector<uint16_t>           pathLayers;
    std::vector<PropPortalPoint>    portals;
    std::vector<uint8_t>            keys;      // tag 4's body
    std::vector<uint8_t>            textures;  // tag 6's body, empty without it
};

// Reads a full block field by field; false when it does not hold together.
inline bool PropsReadFull (const TArray<uint8_t> & data, FullBlock * full) {
    const uint8_t * p   = data.Ptr();
    const uint8_t * end = p + data.Count();
    if (end - p < 5 || MapReadU32(p) != PROPS_SIGNATURE)
        return false;
    full->version = p[4];
    p += 5;
    unsigned bytes = 0;
    if (!MapChunkReadExpect(MAP_STAGE_BLOAT, &p, end, 0, &bytes))
        return false;
    const unsigned count = MapReadU16(p);
    const uint8_t * r    = p + 2;
    for (unsigned i = 0; i < count; ++i) {
        FullProp prop = { MapReadU16(r),
                          { MapReadF32(r + 2), MapReadF32(r + 6), MapReadF32(r + 10) },
                          { MapReadF32(r + 14), MapReadF32(r + 18), MapReadF32(r + 22) },
                          { MapReadF32(r + 26), MapReadF32(r + 30), MapReadF32(r + 34) },
                          MapReadF32(r + 38), MapReadF32(r + 42), r[46], {} };
        for (unsigned v = 0; v < r[47]; ++v)
            prop.footprint.push_back({ MapReadF32(r + 48 + 8 * v), MapReadF32(r + 52 + 8 * v) });
        r += 48 + 8 * r[47];
        full->props.push_back(prop);
    }
    if (r != p + bytes)
        return false;
    p += bytes;
    if (!MapChunkReadExpect(MAP_STAGE_BLOAT, &p, end, 1, &bytes))
        return false;
    for (unsigned i = 0; i < MapReadU32(p); ++i) {
        const uint8_t * q = p + 4 + 24 * i;
        full->points.push_back({ MapReadF32(q), MapReadF32(q + 4), MapReadF32(q + 8), MapReadU32(q + 12),
                                 MapReadU32(q + 16), MapReadU16(q + 20), MapReadU16(q + 22) });
    }
    p += bytes;
    if (!MapChunkReadExpect(MAP_STAGE_BLOAT, &p, end, 2, &bytes))
        return false;
    for (unsigned i = 0; i < MapReadU32(p); ++i)
        full->pathLayers.push_back(MapReadU16(p + 4 + 2 * i));
    p += bytes;
    if (!MapChunkReadExpect(MAP_STAGE_BLOAT, &p, end, 3, &bytes))
        return false;
    for (unsigned i = 0; i < MapReadU32(p); ++i)
        full->portals.push_back({ MapReadF32(p + 4 + 8 * i), MapReadF32(p + 8 + 8 * i) });
    p += bytes;
    if (!MapChunkReadExpect(MAP_STAGE_BLOAT, &p, end, 4, &bytes))
        return false;
    full->keys.assign(p, p + bytes);
    p += bytes;
    if (p < end && *p == 6) {
        MapChunkReadExpect(MAP_STAGE_BLOAT, &p, end, 6, &bytes);
        full->textures.assign(p, p + bytes);
        p += bytes;
    }
    return MapChunkReadExpect(MAP_STAGE_BLOAT, &p, end, 255, &bytes) && !bytes && p == end;
}

// A map writer's comma-joined names as a dependency list: @ID becomes the
// archive path of the file id; double-zero terminated.
inline std::wstring DependencyNames (const std::string & joined) {
    std::wstring       names;
    std::istringstream in(joined);
    for (std::string name; std::getline(in, name, ',');) {
        if (name[0] == '@') {
            wchar_t path[FILE_ID_MAX_PATH];
            MakeArchiveFilePath(path, (uint32_t) strtoul(name.c_str() + 1, nullptr, 0));
            names += path;
        } else {
            names += std::wstring(name.begin(), name.end());
        }
        names += L'\0';
    }
    return names + L'\0';
}

// The block one map writer makes of the records in text.
template <class Writer>
BlockText StrippedBlock (const std::string & text, const char notOurs[]) {
    Writer      writer;
    std::string error;
    const bool  read = WorldReadRecords(
        text,
        [&](const std::string & keyword, WorldRecordFields & fields, std::string * fault) {
            if (!writer.Read(keyword, fields, fault))
                *fault = notOurs;
        },
        &error);
    EXPECT_TRUE(read) << error;
    return { writer.Block(), DependencyNames(writer.Names()) };
}

class PropsTest : public ModelInstTest {
protected:
    void SetUp () override {
        ModelInstTest::SetUp();
        MapVisSetAllVisible();
        PropsSetRangeScale(1);
    }
    void TearDown () override {
        for (Props * props : m_stores)
            PropsDestroy(props);
        ModelInstTest::TearDown();
    }
    // An archive model: its expanded file, a download in its place and its
    // collision container.
    std::wstring ArchiveModel (uint32_t fileId, const std::string & text) {
        MdlBytes collision;
        MdlBytes model = MdlWrite(text, &collision);
        Archive(fileId, 0, model);
        Archive(fileId, MODEL_STREAM_COLLISION, collision);
        const std::wstring path = Archive(fileId, MODEL_STREAM_EXPANDED, model);
        Forget(path);
        return path;
    }
    // The map writer's stripped block of prop records.
    static PropsText Stripped (const std::string & text) {
        return StrippedBlock<WorldMapProps>(text, "not a props record");
    }
    static bool Bloat (const PropsText & text, TArray<uint8_t> * full, MapProgress * progress = nullptr) {
        MapProgress own(nullptr, 0);
        return PropsBloat((unsigned) text.block.size(), text.block.data(), text.names.c_str(),
                          progress ? progress : &own, full);
    }
    Props * Import (const TArray<uint8_t> & full, const PropsText & text, bool keepCollision) {
        Props * props = PropsImport(m_rect, full.Count(), full.Ptr(), text.names.c_str(), keepCollision);
        if (props)
            m_stores.push_back(props);
        return props;
    }
    // The store a map load makes of the prop records.
    Props * Load (const std::string & records) {
        const PropsText text = Stripped(records);
        TArray<uint8_t> full;
        EXPECT_TRUE(Bloat(text, &full));
        return Import(full, text, false);
    }
    static const IProps::Prop & Prop (const Props * props, unsigned index) { return *props->propArray[index]; }

    MathRect             m_rect = { -12288, -12288, 12288, 12288 };
    std::vector<Props *> m_stores;
};
