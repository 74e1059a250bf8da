// The frame bases as a player sees them: frames drawn by the real Direct3D 9
// back end with the content tool's UI art, the back buffer read back and
// compared with reference images in data/ (made from the same art and looked
// at once). Set QV_UPDATE_REFERENCES=1 to write the references afresh.

#include "client/ui/controls/uicardselect.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/controls/uictltip.h"
#include "client/param/param.h"
#include "client/pref/pref.h"
#include "engine/event/event.h"
#include "engine/event/evtinput.h"
#include "engine/event/evtlocal.h"
#include "engine/frame/frdrive.h"
#include "engine/frame/frdraw.h"
#include "engine/gr/gr.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grimage.h"
#include "base/rtl/file.h"
#include "base/rtl/prop.h"
#include "base/rtl/time.h"
#include "testing/qvtest.h"

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A window large enough for one UI unit a pixel; the top-left corner is read.
constexpr int      UICAP_SCREEN_CX = 1024;
constexpr int      UICAP_SCREEN_CY = 768;
constexpr int      UICAP_TOLERANCE = 8;   // per channel
constexpr unsigned UICAP_FRAMES    = 40;  // for the art to load

HGrDevice             s_uicapDevice;
std::vector<uint32_t> s_uicapPixels;
bool                  s_uicapArmed;
Coord2u               s_uicapSize = { 320, 240 };

void UiCapInit (const EventRecord *, const void *) {
    FrameInit(s_uicapDevice);
}

// Clears the screen under the scene (nothing else does between frames) and
// reads the back buffer after the tree is drawn, before it is presented.
int UiCapProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_PAINT && (((const FrameMsgPaint *) msg)->layerMask & 1)) {
        HGrMaterial black = GrMaterialCreateSolid(0xff000000, 0x3e0, 0);
        FrameDrawMaterial(hdr.frameId, ((const FrameMsgPaint *) msg)->frameRect, black, { 1, 1 }, { 0, 0 }, 0, nullptr);
        HandleClose(black);
    }
    if (hdr.msgId == FRAME_MSG_POST_RENDER && s_uicapArmed) {
        s_uicapPixels.assign((size_t) s_uicapSize.x * s_uicapSize.y, 0);
        GrDeviceCaptureScreen(s_uicapDevice, GR_FORMAT_ARGB_8888, s_uicapSize, (uint8_t *) s_uicapPixels.data());
    }
    return FrameDefProc(hdr, msg, reply);
}

// A build path as the Windows side sees it.
std::wstring UiCapWinPath (const char path[]) {
    std::wstring out = L"Z:";
    for (const char * c = path; *c; ++c)
        out += *c == '/' ? L'\\' : (wchar_t) *c;
    return out;
}

class UiCapture : public ::testing::Test {
protected:
    static void SetUpTestSuite () {
        const std::wstring art = std::filesystem::path(TestDataDir()).wstring() + L"\\uiart.dat";
        std::wstring       cmd = L"\"" + UiCapWinPath(QV_UICAP_CONTENT_TOOL) + L"\" -uiart \"" + art + L"\" -art \"" +
                           UiCapWinPath(QV_UICAP_ART_SOURCE) + L"\"";
        STARTUPINFOW        startup = { sizeof(startup) };
        PROCESS_INFORMATION process = {};
        ASSERT_TRUE(CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                   &process));
        WaitForSingleObject(process.hProcess, 60000);
        DWORD code = 1;
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        ASSERT_EQ(0u, code) << "the content tool writes the art";
        s_archive = ArchiveOpen(art.c_str(), FILE_OPEN_READ, nullptr, nullptr);
        ASSERT_TRUE(s_archive);
        ArchiveSetDefault(s_archive);
    }
    static void TearDownTestSuite () {
        HandleCloseSafe(s_archive);
        s_archive = nullptr;
    }

    void SetUp () override {
        ASSERT_TRUE(s_archive);
        EvtSchedulerSetManual(true);
        EvtSchedulerReset();
        s_uicapDevice = GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr);
        ASSERT_TRUE(s_uicapDevice);
        GrDeviceSetMode(s_uicapDevice, GR_MODE_WINDOWED);
        GrDeviceSetModeMetric(s_uicapDevice, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CX, UICAP_SCREEN_CX);
        GrDeviceSetModeMetric(s_uicapDevice, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CY, UICAP_SCREEN_CY);
        ASSERT_EQ(1u, GrDeviceValidate(s_uicapDevice));
        m_start   = TimeGetOsMs() + 1000;
        m_context = EventContextCreate(UiCapInit, 0, nullptr, nullptr);
        ASSERT_TRUE(m_context);
        EvtSchedulerRun(m_start, 1);
        Resize(UICAP_SCREEN_CX, UICAP_SCREEN_CY);
        In([] {
            ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
            PrefInit();
            const FrameId capture = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 0, UiCapProc, nullptr, nullptr);
            FrameRegisterMsg(capture, FRAME_MSG_POST_RENDER);
        });
    }
    void TearDown () override {
        s_uicapSize = { 320, 240 };
        if (!m_context)
            return;
        Resize(0, 0);
        FrameShutdown();
        FrameReleasePendingIds();
        FrameFreeModelCache();
        EventSetFrameRate(0);
        EventQuit();
        const unsigned now  = TimeGetOsMs();
        const unsigned base = (int) (now - m_start) > 0 ? now : m_start;
        for (unsigned run = 1; EvtContextCount() && run < 100; ++run)
            EvtSchedulerRun(base + 16 * run, 1);
        EvtSchedulerReset();
        EvtSchedulerSetManual(false);
        HandleClose(s_uicapDevice);
        s_uicapDevice = nullptr;
    }

    template <class Call>
    void In (Call call) {
        PropContextSet(m_context->prop);
        call();
        PropContextSet(nullptr);
    }
    void Deliver (unsigned id, const void * data, unsigned bytes) {
        PropContextSet(m_context->prop);
        EventFrameStats stats = {};
        EvtDeliver(m_context, EVENT_FLAG_LIVE, id, bytes, data, id == EVENT_RENDER ? &stats : nullptr);
        PropContextSet(nullptr);
    }
    void Resize (int width, int height) {
        EventPointData size = { width, height };
        Deliver(EVENT_RESIZE, &size, sizeof(size));
    }
    // A frame at pos with size, its base pushed with the class flags.
    FrameId Framed (FrameProc base, uint32_t flags, MathVec2 pos, MathVec2 size, uint32_t color = 0) {
        FrameId id = 0;
        In([&] {
            id = FrameCreate(0, 0, 1, FrameFillProc, nullptr, nullptr);
            FrameSubclass(id, base, flags);
            FrameSetRect(id, pos, size);
            if (color)
                FrameSendMsg(id, UI_MSG_SET_BACKGROUND_COLOR, &color, nullptr);
        });
        return id;
    }
    // Runs until the art has loaded, then reads the last frame back.
    void Capture (unsigned frames = UICAP_FRAMES) {
        for (unsigned frame = 0; frame < frames; ++frame) {
            s_uicapArmed = frame + 1 == frames;
            unsigned ms  = 16;
            Deliver(EVENT_UPDATE, &ms, sizeof(ms));
            Deliver(EVENT_RENDER, &ms, sizeof(ms));
        }
        s_uicapArmed = false;
    }
    // The capture against data/<name>.tga, every pixel within the tolerance.
    void ExpectLike (const char name[]) {
        const unsigned width = s_uicapSize.x, height = s_uicapSize.y;
        ASSERT_EQ((size_t) width * height, s_uicapPixels.size());
        const std::wstring path = UiCapWinPath(QV_UICAP_REFERENCES) + L"\\" + std::wstring(name, name + strlen(name)) +
                                  L".tga";
        if (getenv("QV_UPDATE_REFERENCES")) {
            ImgLevelChain bits = GrImageAlloc(GR_FORMAT_ARGB_8888, { width, height }, 1, nullptr);
            memcpy(ImgLevels(bits)[0], s_uicapPixels.data(), s_uicapPixels.size() * 4);
            for (unsigned i = 0; i < s_uicapPixels.size(); ++i)
                ((uint32_t *) ImgLevels(bits)[0])[i] |= 0xff000000;
            ASSERT_TRUE(GrImageSave(path.c_str(), bits, nullptr, GR_FORMAT_ARGB_8888, { width, height }, 1));
            GrImageFree(bits);
        }
        ImgLevelChain bits   = nullptr;
        int           format = 0;
        Coord2u       dims   = {};
        ASSERT_TRUE(GrImageLoad(path.c_str(), &bits, nullptr, &format, &dims, nullptr)) << name;
        ImgLevelChain argb = GrImageAlloc(GR_FORMAT_ARGB_8888, dims, 1, nullptr);
        GrImageBlt(argb, nullptr, GR_FORMAT_ARGB_8888, bits, nullptr, format, dims, 1, 0);
        ASSERT_EQ(width, dims.x);
        ASSERT_EQ(height, dims.y);
        const uint32_t * want = (const uint32_t *) ImgLevels(argb)[0];
        unsigned         bad  = 0;
        for (size_t i = 0; i < s_uicapPixels.size(); ++i) {
            for (unsigned shift : { 0u, 8u, 16u }) {
                const int got = int(s_uicapPixels[i] >> shift & 0xff), expected = int(want[i] >> shift & 0xff);
                if (std::abs(got - expected) > UICAP_TOLERANCE && bad++ < 5)
                    ADD_FAILURE() << name << ": pixel " << i % width << ", " << i / width << " is "
                                  << std::hex << s_uicapPixels[i] << ", want " << want[i];
            }
        }
        EXPECT_EQ(0u, bad) << name;
        GrImageFree(argb);
        GrImageFree(bits);
    }

    // Three cards faded in, the middle one selected by key (border and grown
    // scale), the right one disabled, on the selector's carousel values.
    void CaptureCarousel () {
        s_uicapSize      = { 800, 600 };
        FrameId carousel = 0;
        In([&] {
            const UiCardSelectParams params = { 0.4f, 0.4f, 0, 1.0f, 1.0f, 8 };
            carousel = FrameCreate(0, 0, 1, UiCardSelectProc, (void *) &params, nullptr);
            FrameSetRect(carousel, { 0, (float) UICAP_SCREEN_CY - 600 }, { 800, 600 });
            const uint32_t colours[] = { 0xffc04040, 0xff40c040, 0xff4040c0 };
            for (uint32_t i = 0; i < 3; ++i) {
                HGrMaterial         picture = GrMaterialCreateSolid(colours[i], 0x180, 0);
                UiCardSelectAddCard add     = { i < 2, picture, { 0, 0, 1, 1 } };
                FrameSendMsg(carousel, UI_CARD_SELECT_MSG_ADD_CARD, &add, nullptr);
                HandleClose(picture);
            }
        });
        for (unsigned press = 0; press < 2; ++press) {
            EventKeyData key = { 30, 0, 0 };
            Deliver(EVENT_KEY_DOWN, &key, sizeof(key));
            Deliver(EVENT_KEY_UP, &key, sizeof(key));
        }
        Capture(150);
        ExpectLike("cardselect3");
        In([&] { FrameDestroy(carousel); });
    }

    static inline HArchive s_archive = nullptr;
    EventContext *         m_context = nullptr;
    unsigned               m_start   = 0;
};

// One context for every scene: the frame system starts once per test.
TEST_F(UiCapture, DialogsTooltipsAndCarouselLookAsTheirReferences) {
    struct Scene {
        const char * name;
        FrameProc    base;
        uint32_t     flags;
        MathVec2     pos;
        MathVec2     size;
        uint32_t     color;
    };
    const Scene scenes[] = {
        { "dlgplain", UiCtlDlgProc, 0, { 40, 568 }, { 200, 140 }, 0 },
        { "dlgtitle", UiCtlDlgProc, 0x59, { 40, 568 }, { 200, 140 }, 0 },
        { "tipplain", UiCtlTipProc, 0, { 60, 608 }, { 160, 90 }, 0 },
        { "tipcolor", UiCtlTipProc, 0, { 60, 608 }, { 160, 90 }, 0xc0206080 },
    };
    In([] {
        EXPECT_EQ(1.0f, FrameGetPixelSize());
        EXPECT_EQ((float) UICAP_SCREEN_CY, FrameGetScreenSize().y) << "one UI unit a pixel";
    });
    for (const Scene & scene : scenes) {
        const FrameId frame = Framed(scene.base, scene.flags, scene.pos, scene.size, scene.color);
        Capture();
        ExpectLike(scene.name);
        In([&] { FrameDestroy(frame); });
    }
    CaptureCarousel();
}

} // namespace
