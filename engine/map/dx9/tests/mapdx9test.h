#pragma once
// What the map's frames on the real device share: the device at a small
// size with the map's clock and transforms, an archive of the test's own,
// a map with a ground of the content tool's writers, a frame's models and
// its picture read back, the map closed after the test, and the picture
// saved beside it.

#include "engine/gr/dx9/tests/dx9test.h"

#include "base/rtl/file.h"
#include "base/rtl/time.h"
#include "engine/gr/grxform.h"
#include "engine/map/map.h"
#include "testing/testpicture.h"
#include "testing/world/worldmap.h"
#include "testing/world/worldterrain.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class MapDx9Test : public Dx9CoreDeviceTest {
protected:
    void OpenMapDevice (int width, int height) {
        OpenDevice(width, height);
        // The map's sound and effects read the context's clock.
        TimeRealSet(TIME_EPOCH_2001 + 1000 * TIME_TICKS_PER_SECOND, 0x10000);
        for (unsigned transform = 0; transform < GR_TRANSFORMS; ++transform)
            GrTransformLoadIdentity(transform);
        GrTransformMultiplyPerspective(GR_TRANSFORM_PROJECTION, 1.2f, 40000, 1, GR_PERSPECTIVE_VERTICAL);
    }
    void TearDown () override {
        if (MapIsCreated())
            MapClose();
        if (m_device)
            GrDeviceSendCommands(m_device);
        Dx9CoreDeviceTest::TearDown();
        if (m_archive) {
            ArchiveSetDefault(nullptr);
            HandleClose(m_archive);
        }
    }
    // A new, empty archive in the folder, as the default one.
    void OpenArchive (const char folder[]) {
        const std::filesystem::path dir = std::filesystem::path(TestDataDir()) / folder;
        std::error_code             ignored;
        std::filesystem::remove_all(dir, ignored);
        std::filesystem::create_directories(dir);
        m_archive = ArchiveOpen((dir / "archive.dat").wstring().c_str(), FILE_OPEN_WRITE, nullptr, nullptr);
        ASSERT_TRUE(m_archive);
        ArchiveSetDefault(m_archive);
    }
    static void Put (uint32_t fileId, unsigned stream, const std::vector<uint8_t> & bytes) {
        HFile file = ArchiveOpenFile(nullptr, fileId, stream, FILE_OPEN_WRITE, nullptr);
        ASSERT_TRUE(file);
        FileWrite(file, bytes.data(), (unsigned) bytes.size());
        HandleClose(file);
    }
    // The text of a map 3072 units square whose ground has the two tile
    // textures, under a warm sun; a shader level of 3 or more switches the
    // terrain to its alternate material set.
    static std::string GroundMapText (uint32_t mapId, const uint32_t tiles[2], unsigned shaderLevel) {
        char text[512];
        snprintf(text, sizeof(text),
                 "header\n"
                 "params rect=-1536,-1536,1536,1536 flags=0x%02x000000 guid=0x51,0x57,0x4d,0x%02x fileid=0x%08x\n"
                 "deps kind=2 names=@0x%08x,@0x%08x\n"
                 "envrow table=light color1=0x506070 intensity1=96 color2=0xfff0d0 intensity2=200\n"
                 "envglobal angle=48\n",
                 shaderLevel, mapId & 0xFF, mapId, tiles[0], tiles[1]);
        return text;
    }
    // The map text with the terrain text's ground as its terrain chunk,
    // bloated as a download is and loaded; its tile textures are put first.
    static void LoadMapWithGround (uint32_t mapId, const std::string & mapText, const char terrainText[]) {
        std::vector<uint8_t> ground, map;
        std::string          error;
        ASSERT_TRUE(WorldTerrainWrite(terrainText, &ground, &error)) << error;
        std::string text = mapText + "chunk kind=2 bytes=";
        for (uint8_t b : ground) {
            char hex[3];
            snprintf(hex, sizeof(hex), "%02x", b);
            text += hex;
        }
        ASSERT_TRUE(WorldMapWrite(text + "\n", &map, &error)) << error;
        ASSERT_TRUE(MapBloatFile(mapId, (unsigned) map.size(), map.data(), nullptr, nullptr, 0));
        wchar_t path[FILE_ID_MAX_PATH];
        MakeArchiveFilePath(path, mapId);
        ASSERT_EQ(1, MapLoad(path, 0, nullptr, 0));
    }
    // The map's models of a frame seen from the eye, as the game view draws it.
    static void MapFrameModels (float seconds, const MathVec3 & eye, const MathVec3 & target, const MathVec3 & up,
                                TArray<HGrModel> * models) {
        MathVec3 dir;
        MapUpdate(seconds, eye, target, up, &dir);
        GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
        GrTransformLookAt(GR_TRANSFORM_VIEW, eye, target, up);
        models->SetCount(0);
        MapDraw(seconds, models, nullptr, nullptr, nullptr);
    }
    // Ten frames straight down on the ground point from 200 above, the map's
    // y up the screen, with what addModels appends to the map's models (the
    // ground and textures arrive over the first frames); the last read back.
    std::vector<uint32_t> TopDownFrames (const MathVec3 & ground, int size, uint32_t clear,
                                         const std::function<void(const MathVec3 & eye, TArray<HGrModel> *)> & addModels) {
        const MathVec3        eye = { ground.x, ground.y, ground.z - 200 };
        std::vector<uint32_t> pixels;
        for (int frame = 0; frame < 10; ++frame) {
            TArray<HGrModel> models;
            MapFrameModels(0.05f, eye, ground, { 0, 1, 0 }, &models);
            addModels(eye, &models);
            pixels = Render(size, size, clear, models);
        }
        return pixels;
    }
    // The models drawn over the clear colour, read back.
    std::vector<uint32_t> Render (int width, int height, uint32_t clear, const TArray<HGrModel> & models) {
        GrDeviceClear(m_device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, &clear);
        GrDeviceRenderModels(m_device, models.Count(), models.Ptr(), 0);
        std::vector<uint32_t> pixels(width * height, 0);
        GrDeviceCaptureScreen(m_device, GR_FORMAT_ARGB_8888, { (unsigned) width, (unsigned) height },
                              (uint8_t *) pixels.data());
        GrDeviceEndFrame(m_device);
        return pixels;
    }
    // A picture to look at beside the test.
    static void SavePicture (const char path[], int width, int height, const std::vector<uint32_t> & pixels) {
        TestSavePicture(path, width, height, pixels);
    }

    HArchive m_archive = nullptr;
};
