// Frame capture during replay: a run is recorded, then replayed in a folder
// that holds "Capture", and every drawn frame must land there as a BMP.

#include "testing/frametest.h"
#include "engine/frame/tests/frdrivetest.h"
#include "engine/event/evtlocal.h"
#include "engine/gr/gr.h"
#include "engine/gr/grddi.h"
#include "engine/gr/tests/grddirec.h"
#include "base/os/osansi.h"
#include "base/rtl/file.h"
#include "base/rtl/prop.h"
#include "base/rtl/time.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

uint32_t U32At (const std::string & bytes, size_t offset) {
    const uint8_t * p = (const uint8_t *) bytes.data() + offset;
    return p[0] | (uint32_t) p[1] << 8 | (uint32_t) p[2] << 16 | (uint32_t) p[3] << 24;
}

class FrameCapture : public ::testing::Test {
protected:
    void SetUp () override {
        ASSERT_EQ(EvtContextCount(), 0u);
        EvtSchedulerSetManual(true);
        m_dir = std::filesystem::path(TestDataDir()) / "capture run";
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
        std::filesystem::create_directories(m_dir / "Capture");
        wchar_t previous[260];
        OsGetCurrentDirectory(260, previous);
        m_previousDir = previous;
    }
    void TearDown () override {
        OsSetCurrentDirectory(m_previousDir.c_str());
        EvtSchedulerReset();
        EvtSchedulerSetManual(false);
    }

    // Steps one context until it ends; its device goes with it.
    void RunContext (bool playback, const std::filesystem::path & recording) {
        EvtSchedulerReset();
        DdiRecReset();
        s_frameTestDevice = GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr);
        ASSERT_TRUE(s_frameTestDevice);
        const unsigned start = TimeGetOsMs() + 1000;
        EventContext * context = nullptr;
        if (playback) {
            EventContextCreatePlayback(FrameTestInitOnCreate, recording.wstring().c_str());
        } else {
            context = EventContextCreate(FrameTestInitOnCreate, 0, nullptr, recording.wstring().c_str());
            const int size[2] = { 640, 480 };
            context->inputQueue.Post(EVENT_RESIZE, sizeof(size), size, false);
        }
        for (unsigned ms = 0; ms <= 48 && EvtContextCount(); ms += 16)
            EvtSchedulerRun(start + ms, 1);
        if (context) {
            PropContextSet(context->prop);
            EventContextRequestShutdown();
            PropContextSet(nullptr);
        }
        for (unsigned ms = 64; EvtContextCount() && ms < 2000; ms += 16)
            EvtSchedulerRun(start + ms, 1);
        EXPECT_EQ(0u, EvtContextCount());
        FrameShutdown();
        FrameReleasePendingIds();
        HandleClose(s_frameTestDevice);
        s_frameTestDevice = nullptr;
    }

    std::filesystem::path m_dir;
    std::wstring          m_previousDir;
};

TEST_F(FrameCapture, AReplayWithACaptureFolderWritesEveryDrawnFrame) {
    const std::filesystem::path recording = m_dir / "run.evt";
    RunContext(false, recording);
    ASSERT_TRUE(std::filesystem::exists(recording));
    EXPECT_TRUE(std::filesystem::is_empty(m_dir / "Capture")) << "a live run captures nothing";

    ASSERT_TRUE(OsSetCurrentDirectory(m_dir.wstring().c_str()));
    RunContext(true, recording);

    std::vector<std::string> names;
    for (const auto & entry : std::filesystem::directory_iterator(m_dir / "Capture"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_GE(names.size(), 2u);
    for (size_t i = 0; i < names.size(); ++i) {
        char expected[16];
        snprintf(expected, sizeof(expected), "%08u.bmp", (unsigned) i);
        EXPECT_EQ(expected, names[i]);
        // Through the file API, which may still hold the written file.
        HFile file = FileOpen((m_dir / "Capture" / names[i]).wstring().c_str(), FILE_OPEN_READ, nullptr);
        ASSERT_TRUE(file);
        unsigned     size = 0;
        const void * data = FileGetData(file, &size);
        std::string  bytes((const char *) data, size);
        FileReleaseData(file, data);
        HandleClose(file);
        ASSERT_GE(bytes.size(), 54u);
        EXPECT_EQ("BM", bytes.substr(0, 2));
        EXPECT_EQ(640u, U32At(bytes, 18));
        EXPECT_EQ(480, std::abs((int32_t) U32At(bytes, 22)));
        EXPECT_EQ(24u, U32At(bytes, 28) & 0xffff) << "bits per pixel";
    }
}

} // namespace
