#pragma once
// Frames as a player sees them: the real Direct3D 9 back end draws the frame
// tree on a window of one UI unit a pixel, the top-left corner of the back
// buffer is read after the tree is drawn, and its content is checked: where
// each art lies, in the colour its source gives it, and which way up (the
// test art marks its top-left corner in the inverse colour). The test suite
// provides the default archive.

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

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// A window large enough for one UI unit a pixel; the top-left corner is read,
// UICAP_WIDTH x UICAP_HEIGHT unless a test sets s_uicapSize.
constexpr int      UICAP_SCREEN_CX = 1024;
constexpr int      UICAP_SCREEN_CY = 768;
constexpr unsigned UICAP_WIDTH     = 320;
constexpr unsigned UICAP_HEIGHT    = 240;
constexpr int      UICAP_TOLERANCE = 8;   // per channel
constexpr unsigned UICAP_FRAMES    = 40;  // for the art to load

inline HGrDevice             s_uicapDevice;
inline std::vector<uint32_t> s_uicapPixels;
inline bool                  s_uicapArmed;
inline Coord2u               s_uicapSize;

inline void UiCapInit (const EventRecord *, const void *) {
    FrameInit(s_uicapDevice);
}

// Clears the screen under the scene (nothing else does between frames) and
// reads the back buffer after the tree is drawn, before it is presented.
inline int UiCapProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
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
inline std::wstring UiCapWinPath (const char path[]) {
    std::wstring out = L"Z:";
    for (const char * c = path; *c; ++c)
        out += *c == '/' ? L'\\' : (wchar_t) *c;
    return out;
}

// Capture pixels from the top-left corner, right and bottom exclusive.
struct UiCapRect {
    int x0, y0, x1, y1;

    UiCapRect Inset (int by) const { return { x0 + by, y0 + by, x1 - by, y1 - by }; }
    bool      Empty () const { return x0 >= x1 || y0 >= y1; }
};

// The capture rect of a frame rect: the UI's y axis points up from the
// screen's bottom edge.
inline UiCapRect UiCapFromFrame (MathVec2 pos, MathVec2 size) {
    return { (int) pos.x, UICAP_SCREEN_CY - (int) (pos.y + size.y), (int) (pos.x + size.x), UICAP_SCREEN_CY - (int) pos.y };
}

inline bool UiCapNear (uint32_t a, uint32_t b, int tolerance = UICAP_TOLERANCE) {
    for (unsigned shift : { 0u, 8u, 16u }) {
        if (std::abs(int(a >> shift & 0xff) - int(b >> shift & 0xff)) > tolerance)
            return false;
    }
    return true;
}

#ifdef QV_UICAP_CONTENT_TOOL
// Runs the content tool with the arguments and opens the archive it wrote
// at out as the default one; null after a failure, which the test reports.
inline HArchive UiCapContentToolArchive (const std::wstring & args, const std::wstring & out, DWORD waitMs,
                                         uint32_t openFlags, const char what[]) {
    std::wstring        cmd     = L"\"" + UiCapWinPath(QV_UICAP_CONTENT_TOOL) + L"\" " + args;
    STARTUPINFOW        startup = { sizeof(startup) };
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        ADD_FAILURE() << "the content tool starts";
        return nullptr;
    }
    WaitForSingleObject(process.hProcess, waitMs);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(0u, code) << what;
    HArchive archive = code ? nullptr : ArchiveOpen(out.c_str(), openFlags, nullptr, nullptr);
    if (archive)
        ArchiveSetDefault(archive);
    return archive;
}

// The content tool's UI art, written by the tool into the test's folder and
// made the default archive.
inline HArchive UiCapOpenContentArt () {
    const std::wstring art = std::filesystem::path(TestDataDir()).wstring() + L"\\uiart.dat";
    return UiCapContentToolArchive(L"-uiart \"" + art + L"\" -art \"" + UiCapWinPath(QV_UICAP_ART_SOURCE) + L"\"", art,
                                   60000, FILE_OPEN_READ, "the content tool writes the art");
}

// The local world's content archive as the world serves it (its drawn UI
// art, glyphs, forms and texts), built from the world's build folder into
// the test data folder under name.
inline HArchive UiCapOpenWorldContent (const wchar_t name[], const std::wstring & world, const std::wstring & portal) {
    const std::wstring dir = world + L"\\";
    const std::wstring out = std::filesystem::path(TestDataDir()).wstring() + L"\\" + name;
    return UiCapContentToolArchive(L"-build \"" + out + L"\" -strings \"" + dir + L"strings.txt\" -glyphs \"" + dir +
                                       L"worldglyphs.pack\" -forms \"" + dir + L"forms.txt\" -portal \"" + portal +
                                       L"\" -art \"" + dir + L"uiart.pack\" -models \"" + dir + L"models.txt\" -map \"" +
                                       dir + L"map.txt\" -terrain \"" + dir + L"terrain.txt\"",
                                   out, 120000, FILE_OPEN_READ | FILE_OPEN_WRITE, "the content tool builds the archive");
}

// The colour the art source gives an art file (its mark: the inverse), as
// the device shows the texture's 5-6-5 texels; 0 when the file is not listed.
inline uint32_t UiCapArtColor (uint32_t fileId, bool mark = false) {
    FILE * source = _wfopen(UiCapWinPath(QV_UICAP_ART_SOURCE).c_str(), L"r");
    EXPECT_TRUE(source) << QV_UICAP_ART_SOURCE;
    uint32_t color = 0;
    char     line[256];
    while (source && !color && fgets(line, sizeof(line), source)) {
        unsigned id, width, height, argb;
        if (sscanf(line, "%u %u %u %x", &id, &width, &height, &argb) == 4 && id == fileId)
            color = mark ? ~argb : argb;
    }
    if (source)
        fclose(source);
    EXPECT_TRUE(color) << fileId << " is in the art source";
    const unsigned r = color >> 19 & 31, g = color >> 10 & 63, b = color >> 3 & 31;
    return 0xff000000 | (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
}
#endif

class UiCaptureFixture : public ::testing::Test {
protected:
    void SetUp () override {
        // The pointer an earlier program left over a control would show its tooltip.
        SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
        s_uicapSize = { UICAP_WIDTH, UICAP_HEIGHT };
        EvtSchedulerSetManual(true);
        EvtSchedulerReset();
        s_uicapDevice = GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr);
        ASSERT_TRUE(s_uicapDevice);
        GrDeviceSetMode(s_uicapDevice, GR_MODE_WINDOWED);
        GrDeviceSetModeMetric(s_uicapDevice, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CX, UICAP_SCREEN_CX);
        GrDeviceSetModeMetric(s_uicapDevice, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CY, UICAP_SCREEN_CY);
        ASSERT_EQ(1u, GrDeviceValidate(s_uicapDevice));
        // Closing the last visible window of an earlier test posted a quit;
        // left in the thread's queue it would end this test's context at its
        // first step, and every later call would run on the freed context.
        MSG quit;
        while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
        m_start   = TimeGetOsMs() + 1000;
        m_context = EventContextCreate(UiCapInit, 0, nullptr, nullptr);
        ASSERT_TRUE(m_context);
        EvtSchedulerRun(m_start, 1);
        if (!EvtContextCount()) {
            m_context = nullptr;
            FAIL() << "the context ended at its first step";
        }
        Resize(UICAP_SCREEN_CX, UICAP_SCREEN_CY);
        In([] {
            ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
            PrefInit();
            const FrameId capture = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 0, UiCapProc, nullptr, nullptr);
            FrameRegisterMsg(capture, FRAME_MSG_POST_RENDER);
        });
    }
    void TearDown () override {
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
        ASSERT_TRUE(m_context) << "the set-up failed";
        PropContextSet(m_context->prop);
        call();
        PropContextSet(nullptr);
    }
    void Deliver (unsigned id, const void * data, unsigned bytes) {
        ASSERT_TRUE(m_context) << "the set-up failed";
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
    // The pixel at (x, y) of the capture, from its top-left corner.
    uint32_t At (int x, int y) const { return s_uicapPixels[(size_t) y * s_uicapSize.x + x] | 0xff000000; }
    // Every pixel of rect within the tolerance of colour.
    void ExpectFilled (const char what[], const UiCapRect & rect, uint32_t color) const {
        unsigned bad = 0;
        for (int y = rect.y0; y < rect.y1; ++y) {
            for (int x = rect.x0; x < rect.x1; ++x) {
                if (!UiCapNear(At(x, y), color) && bad++ < 3)
                    ADD_FAILURE() << what << ": pixel " << x << ", " << y << " is " << std::hex << At(x, y) << ", want "
                                  << color;
            }
        }
        EXPECT_EQ(0u, bad) << what;
    }
    // The bounds of the pixels near colour inside rect; empty when there are none.
    UiCapRect Bounds (uint32_t color, const UiCapRect & rect, int tolerance = UICAP_TOLERANCE) const {
        UiCapRect bounds = { rect.x1, rect.y1, rect.x0, rect.y0 };
        for (int y = rect.y0; y < rect.y1; ++y) {
            for (int x = rect.x0; x < rect.x1; ++x) {
                if (UiCapNear(At(x, y), color, tolerance))
                    bounds = { std::min(bounds.x0, x), std::min(bounds.y0, y), std::max(bounds.x1, x + 1),
                               std::max(bounds.y1, y + 1) };
            }
        }
        return bounds;
    }
    UiCapRect Whole () const { return { 0, 0, (int) s_uicapSize.x, (int) s_uicapSize.y }; }
    // With QV_CAPTURE_DUMP set, the capture is written there as a PPM picture.
    void Dump (const char name[]) const {
        const char * dir = getenv("QV_CAPTURE_DUMP");
        if (!dir)
            return;
        const std::string path = std::string(dir) + "/" + name + ".ppm";
        FILE * file = fopen(path.c_str(), "wb");
        ASSERT_TRUE(file) << path;
        const UiCapRect whole = Whole();
        fprintf(file, "P6 %d %d 255\n", whole.x1, whole.y1);
        for (int y = 0; y < whole.y1; ++y) {
            for (int x = 0; x < whole.x1; ++x) {
                const uint32_t pixel  = At(x, y);
                const uint8_t  rgb[3] = { (uint8_t) (pixel >> 16), (uint8_t) (pixel >> 8), (uint8_t) pixel };
                fwrite(rgb, 1, 3, file);
            }
        }
        fclose(file);
    }

    EventContext * m_context = nullptr;
    unsigned       m_start   = 0;
};

// A capture fixture whose suite draws from one archive: OPEN makes it (the
// default archive, null on failure) before the suite; it is closed after.
template <HArchive (*OPEN) ()>
class UiCaptureArchiveFixture : public UiCaptureFixture {
protected:
    static void SetUpTestSuite () { s_archive = OPEN(); }
    static void TearDownTestSuite () {
        HandleCloseSafe(s_archive);
        s_archive = nullptr;
    }
    void SetUp () override {
        ASSERT_TRUE(s_archive);
        UiCaptureFixture::SetUp();
    }

    static inline HArchive s_archive = nullptr;
};
