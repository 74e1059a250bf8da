#include "client/pref/tests/prtest.h"

#include "base/rtl/file.h"
#include "client/net/cli/gcaccount.h"
#include "client/param/param.h"
#include "engine/frame/frame.h"
#include "engine/frame/frdrive.h"

#include <cstring>
#include <filesystem>

namespace {

std::function<void()>   s_action;
std::vector<PrefNotice> s_notices;
HArchive                s_archive;

void RunAction (const EventRecord *, const void *) {
    if (s_action) {
        std::function<void()> action = std::move(s_action);
        s_action                     = nullptr;
        action();
    }
}

void RegisterRunner (const EventRecord *, const void *) {
    EventHandlerRegister(EVENT_UPDATE, RunAction, 0);
}

int RecordNotice (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case UI_MSG_PREF_ENUM_CHANGED:
        case UI_MSG_PREF_FLAG_CHANGED:
        case UI_MSG_PREF_VALUE_CHANGED: {
            const PrefChangeMsg * change = (const PrefChangeMsg *) msg;
            s_notices.push_back({ hdr.msgId, change->id, change->value });
            return 1;
        }
        case UI_MSG_PREF_WINDOW_CHANGED: {
            const PrefWindowChangeMsg * change = (const PrefWindowChangeMsg *) msg;
            // The notice points at the stored record itself.
            EXPECT_EQ(change->window, &PrefStateGet().windows[change->id]);
            s_notices.push_back({ hdr.msgId, change->id, change->window->flags });
            return 1;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}

} // namespace

void PrefTest::SetUp () {
    EvtManual::SetUp();
    GcAccountReset();
    ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
    FrameId root  = FrameRootCreate();
    FrameId frame = FrameCreate(root, 0, 0, RecordNotice, nullptr, nullptr);
    for (unsigned msgId = UI_MSG_PREF_ENUM_CHANGED; msgId <= UI_MSG_PREF_WINDOW_CHANGED; ++msgId)
        FrameRegisterMsg(frame, msgId);
    EventContextCreate(RegisterRunner, 0, nullptr, nullptr);
    Run(0);
}

void PrefTest::TearDown () {
    // EventQuit makes the context due at the real clock, which a child check
    // may have carried past the manual one.
    unsigned real = TimeGetOsMs() - m_start + 100;
    if ((int) real > (int) m_lastMs)
        m_lastMs = real;
    EvtManual::TearDown();
    FrameRootDestroy();
    FrameReleasePendingIds();
    PrefTestCloseArchive();
    s_notices.clear();
}

void PrefTest::In (unsigned ms, const std::function<void()> & action) {
    s_action = action;
    Run(ms);
    EXPECT_FALSE(s_action) << "the context did not step at " << ms;
    s_action = nullptr;
}

void PrefTest::Init (bool resetLocal) {
    ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, resetLocal);
    In(m_lastMs, [] {
        memset(&PrefStateGet(), 0, sizeof(PrefState));
        PrefOverridesClear();
        PrefInit();
    });
    s_notices.clear();
}

std::vector<PrefNotice> PrefTest::TakeNotices () {
    std::vector<PrefNotice> notices;
    notices.swap(s_notices);
    return notices;
}

void PrefTestOpenArchive (const char name[]) {
    PrefTestCloseArchive();
    std::filesystem::path path = std::filesystem::path(TestDataDir()) / name;
    std::error_code       ignored;
    std::filesystem::remove(path, ignored);
    s_archive = ArchiveOpen(path.wstring().c_str(), FILE_OPEN_WRITE, nullptr, nullptr);
    ASSERT_TRUE(s_archive);
    ArchiveSetDefault(s_archive);
}

void PrefTestCloseArchive () {
    if (s_archive)
        HandleClose(s_archive);
    s_archive = nullptr;
}
