#pragma once
// The scheduler tests' fixture: terrains of rolling hills over the recording
// back end's default device, texture quality 1 (no high-detail chunks) unless
// a test asks for another, and the map's visibility bits of level 4, which a
// test may set chunk by chunk.

#include "engine/gr/tests/grtest.h"
#include "engine/map/mapvis.h"
#include "engine/terrain/tests/trnflight.h"
#include "engine/terrain/tests/trntesttables.h"

#include <vector>

class TrnFrameTest : public GrTest {
protected:
    void SetUp () override {
        GrTest::SetUp();
        TrnTestInitTables();
        HGrDevice device = Create();
        GrDeviceSetMode(device, GR_MODE_WINDOWED);
        GrDeviceSetDefault(device);
        TrnPrefSet(MAP_PREF_TERRAIN_QUALITY, 1);
        TrnSetRangeScale(1);
    }
    void TearDown () override {
        for (TerrainRecord * terrain : m_terrains)
            TrnDestroy(terrain);
        TrnPrefSet(MAP_PREF_TERRAIN_QUALITY, 2);
        TrnSetRangeScale(1);
        GrTest::TearDown();
    }
    TerrainRecord * Terrain (unsigned chunks) {
        TerrainRecord * terrain = TrnFlightTerrain(chunks);
        m_terrains.push_back(terrain);
        return terrain;
    }
    // A first frame at the chunk that queues its range and does no work.
    TerrainRecord * Viewed (unsigned chunks, float eyeX, float eyeY) {
        TerrainRecord * terrain = Terrain(chunks);
        TrnUpdate(terrain, TrnChunkEye(terrain, eyeX, eyeY), {}, 0);
        return terrain;
    }
    // Chunk (x, y) of the window around the eye chunk seen in a pass.
    static void SetVisible (unsigned pass, unsigned x, unsigned y, bool visible) {
        const uint32_t * end  = nullptr;
        uint32_t *       bits = const_cast<uint32_t *>(MapVisGetLevel(pass, 4, &end));
        const unsigned   words = (unsigned) (end - bits) / TRN_VIS_WINDOW;
        if (visible)
            bits[y * words + x / 32] |= 1u << (x % 32);
        else
            bits[y * words + x / 32] &= ~(1u << (x % 32));
    }
    static TrnChunk * At (TerrainRecord * terrain, uint32_t x, uint32_t y) {
        return TrnChunkGet(&terrain->chunkMgr, { x, y });
    }

    std::vector<TerrainRecord *> m_terrains;
};
