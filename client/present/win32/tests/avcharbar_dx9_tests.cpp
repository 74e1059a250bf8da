// The bar over a hurt character and the pointer over the selected one, drawn
// by the real Direct3D 9 device with the content's drawn bar art, read back
// from the screen. Both pictures are saved one over the other for a person
// (and the check that runs after this test) to look at.

#include "engine/gr/dx9/tests/dx9test.h"

#include "base/rtl/file.h"
#include "base/rtl/time.h"
#include "client/present/avchar.h"
#include "client/present/avcharview.h"
#include "client/present/tests/avtestworld.h"
#include "engine/frame/frame.h"
#include "engine/frame/frdrive.h"
#include "engine/gr/grimage.h"
#include "engine/gr/grxform.h"
#include "testing/testpicture.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int      BARSHOT_WIDTH    = 256;
constexpr int      BARSHOT_HEIGHT   = 256;
constexpr uint32_t BARSHOT_CLEAR    = 0xFF0000FF;
constexpr float    BARSHOT_DISTANCE = 300;  // from the eye to the bar, within the 100..3000 it is drawn
constexpr float    BARSHOT_FOV      = 0.3f;
constexpr unsigned BARSHOT_AGENT    = 5;

// A build path as the Windows side sees it.
std::string BarShotWinPath (const char path[]) {
    std::string out = "Z:";
    for (const char * c = path; *c; ++c)
        out += *c == '/' ? '\\' : *c;
    return out;
}

// The art of the file from the content's drawn pack ({file id, width, height}
// words, then ARGB texels), as a texture file's bytes.
std::vector<uint8_t> BarShotArt (uint32_t fileId) {
    FILE * f = fopen(BarShotWinPath(QV_AVBAR_ART_PACK).c_str(), "rb");
    EXPECT_TRUE(f) << QV_AVBAR_ART_PACK;
    std::vector<uint8_t> file;
    uint32_t             head[3];
    while (f && file.empty() && fread(head, sizeof(head), 1, f) == 1) {
        std::vector<uint32_t> texels((size_t) head[1] * head[2]);
        if (fread(texels.data(), 4, texels.size(), f) != texels.size())
            break;
        if (head[0] != fileId)
            continue;
        const Coord2u dims = { head[1], head[2] };
        ImgLevelChain bits = GrImageAlloc(GR_FORMAT_ARGB_8888, dims, 1, nullptr);
        memcpy(ImgLevels(bits)[0], texels.data(), texels.size() * 4);
        ImgFileData data(0x10000);
        EXPECT_TRUE(GrImageEncode(&data, L"art.tga", bits, nullptr, GR_FORMAT_ARGB_8888, dims, 1));
        GrImageFree(bits);
        file.assign(data.Ptr(), data.Ptr() + data.Count());
    }
    if (f)
        fclose(f);
    EXPECT_FALSE(file.empty()) << fileId << " is in the pack";
    return file;
}

class AvCharBarDx9 : public Dx9CoreDeviceTest {
protected:
    void SetUp () override {
        // The default archive is set from the default context, before the device's.
        m_archivePath = std::filesystem::path(TestDataDir()) / "avcharbar.dat";
        std::filesystem::create_directories(TestDataDir());
        std::filesystem::remove(m_archivePath);
        m_archive = ArchiveOpen(m_archivePath.wstring().c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
        ASSERT_TRUE(m_archive);
        ArchiveSetDefault(m_archive);
        for (uint32_t fileId : { 95099u, 104587u }) {
            const std::vector<uint8_t> art  = BarShotArt(fileId);
            HFile                      file = ArchiveOpenFile(m_archive, fileId, 0, FILE_OPEN_WRITE, nullptr);
            ASSERT_TRUE(file);
            FileWrite(file, art.data(), (unsigned) art.size());
            HandleClose(file);
        }
        OpenDevice(BARSHOT_WIDTH, BARSHOT_HEIGHT);
        GrDeviceSetDefault(m_device);
        TimeRealSet(TIME_EPOCH_2001 + 1000 * TIME_TICKS_PER_SECOND, 0x10000);
        FrameRootCreate();
        AvTestWorldOpen();
        for (unsigned transform = 0; transform < GR_TRANSFORMS; ++transform)
            GrTransformLoadIdentity(transform);
        GrTransformMultiplyPerspective(GR_TRANSFORM_PROJECTION, BARSHOT_FOV, 1000, 1, GR_PERSPECTIVE_VERTICAL);
    }
    void TearDown () override {
        AvTestWorldClose();
        FrameRootDestroy();
        FrameReleasePendingIds();
        if (m_device)
            GrDeviceSendCommands(m_device);
        Dx9CoreDeviceTest::TearDown();
        HandleCloseSafe(m_archive);
    }

    // A frame of the views, the camera looking along +x at the bar's centre.
    std::vector<uint32_t> Shoot (const CCharView & view) {
        const MathVec3 centre = { 0, 0, -view.Height() - 16 };
        const MathVec3 eye    = { -BARSHOT_DISTANCE, 0, centre.z };
        AvSetCamera(eye, centre);
        GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
        GrTransformLookAt(GR_TRANSFORM_VIEW, eye, centre, { 0, 0, -1 });
        AvUpdate(0.02f);
        TArray<HGrModel> models;
        unsigned         first = 0, count = 0;
        AvCollectModels(0.02f, &models, &first, &count);
        GrModelArraySetFrustum(models.Count(), models.Ptr());
        GrDeviceClear(m_device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, &BARSHOT_CLEAR);
        GrDeviceRenderModels(m_device, models.Count(), models.Ptr(), 0);
        std::vector<uint32_t> pixels(BARSHOT_WIDTH * BARSHOT_HEIGHT, 0);
        GrDeviceCaptureScreen(m_device, GR_FORMAT_ARGB_8888, { BARSHOT_WIDTH, BARSHOT_HEIGHT },
                              (uint8_t *) pixels.data());
        GrDeviceEndFrame(m_device);
        return pixels;
    }

    std::filesystem::path m_archivePath;
    HArchive              m_archive = nullptr;
};

unsigned Red (uint32_t p) {
    return p >> 16 & 0xFF;
}
unsigned Green (uint32_t p) {
    return p >> 8 & 0xFF;
}
unsigned Blue (uint32_t p) {
    return p & 0xFF;
}

} // namespace

// A friendly character at half health: the bar, tinted by its green name
// colour, shows its left half filled and its right half empty; selected, it
// grows, and the pointer stands over it.
TEST_F(AvCharBarDx9, HurtCharactersBarAndTheSelectedOnesPointer) {
    AgentTestCreate(BARSHOT_AGENT, 1, 0, 0, { 0, 0, 0, nullptr });
    AvCreateCharView(BARSHOT_AGENT, 0);
    CCharView * view = AvFindCharView(BARSHOT_AGENT);
    ASSERT_TRUE(view);
    AvCharSetStatValue(BARSHOT_AGENT, AV_CHAR_STAT_HEALTH, 0.5f);
    const std::vector<uint32_t> hurt = Shoot(*view);
    ASSERT_NE(nullptr, view->m_overheadBar.bar) << "the bar material was made at map load";
    EXPECT_FLOAT_EQ(0.5f, view->m_overheadBar.shownFill);
    view->SetSelected(true);
    const std::vector<uint32_t> selected = Shoot(*view);
    std::vector<uint32_t>       both     = hurt;
    both.insert(both.end(), selected.begin(), selected.end());
    TestSavePicture(BarShotWinPath(QV_AVBAR_SHOT).c_str(), BARSHOT_WIDTH, 2 * BARSHOT_HEIGHT, both);

    // The bar is 27 units long at the screen's centre row.
    const float pixelsPerUnit = BARSHOT_HEIGHT / (2 * BARSHOT_DISTANCE * tanf(BARSHOT_FOV / 2));
    const int   half          = (int) (13.5f * pixelsPerUnit);
    const int   cx = BARSHOT_WIDTH / 2, cy = BARSHOT_HEIGHT / 2;
    const auto  at = [](const std::vector<uint32_t> & shot, int x, int y) { return shot[y * BARSHOT_WIDTH + x]; };
    for (int x : { cx - half / 2, cx - half / 4 }) {
        const uint32_t p = at(hurt, x, cy);
        EXPECT_GT(Green(p), 120u) << "filled at " << x << std::hex << " 0x" << p;
        EXPECT_LT(Red(p) + Blue(p), 80u) << "filled at " << x << std::hex << " 0x" << p;
    }
    for (int x : { cx + half / 4, cx + half / 2 }) {
        const uint32_t p = at(hurt, x, cy);
        EXPECT_LT(Green(p), 100u) << "empty at " << x << std::hex << " 0x" << p;
        EXPECT_LT(Blue(p), 200u) << "drawn over the clear colour at " << x << std::hex << " 0x" << p;
    }
    for (int x : { cx - half - 6, cx + half + 6 })
        EXPECT_EQ(BARSHOT_CLEAR, at(hurt, x, cy)) << "beyond the bar's ends at " << x;
    EXPECT_EQ(BARSHOT_CLEAR, at(hurt, cx, cy - 30)) << "no pointer while not selected";

    // Selected: 2.25 times as large, so beyond the unselected bar's end the
    // filled half still shows; the pointer's white arrow 13 units above,
    // tinted green.
    EXPECT_GT(Green(at(selected, cx - half - 6, cy)), 120u) << std::hex << at(selected, cx - half - 6, cy);
    EXPECT_NE(BARSHOT_CLEAR, at(selected, cx + half + 6, cy));
    unsigned pointer = 0;
    for (int y = cy - (int) (16 * pixelsPerUnit); y < cy - (int) (8 * pixelsPerUnit); ++y)
        pointer += Green(at(selected, cx, y)) > 120 && Red(at(selected, cx, y)) < 60 ? 1 : 0;
    EXPECT_GT(pointer, 3u) << "the pointer's arrow over the bar";
}
