// The instance template's life and routing: handlers log by name into the
// frame log, ahead of the recording class that sits below as the base, so
// the log shows each handler before the FrameDefProc that follows it.

#include "client/ui/controls/uictlinstance.h"
#include "engine/frame/frinput.h"
#include "testing/frametest.h"

namespace {

int s_uiInstLive = 0;

class UiInstWindow : public UiCtlInstance {
public:
    UiInstWindow () { ++s_uiInstLive; }
    ~UiInstWindow () { --s_uiInstLive; }

    static void QueryBase (FrameClassBaseQuery * query) { query->baseProc = FrameTestProc; }
    bool OnControlMsg (const FrameMsgHdr & hdr, void *, void *, int * result) {
        if (hdr.msgId != FRAME_MSG_EX)
            return false;
        *result = 42;
        return true;
    }

    void OnCreate (void *) override { Note("OnCreate"); }
    void OnDestroy () override { Note("OnDestroy"); }
    void OnKey (void * msg) override { Note("OnKey k" + std::to_string(((const FrameKeyMsg *) msg)->key)); }
    void OnCloseQuery (void * reply) override {
        Note("OnCloseQuery");
        *(uint32_t *) reply = 1;
    }
    void OnNotify (void * msg, void * reply) override {
        Note("OnNotify n" + std::to_string(((const FrameNotifyMsg *) msg)->notifyId));
        *(uint32_t *) reply = 1;
    }

    static FrameTestLog * s_log;

private:
    void Note (const std::string & what) {
        s_log->entries.push_back(what + (m_frameId ? "" : " without id"));
    }
};

FrameTestLog * UiInstWindow::s_log = nullptr;

class UiInstance : public FrameTestFixture {
protected:
    void SetUp () override {
        FrameTestFixture::SetUp();
        UiInstWindow::s_log = &log;
        s_uiInstLive        = 0;
        log.skip            = { FRAME_MSG_CLASS_BASE, FRAME_MSG_CLASS_INIT, FRAME_MSG_CLASS_SHUTDOWN };
    }
    // A frame of the class over the recording class.
    FrameId Window () {
        log.NameNext("W");
        FrameId id = FrameCreate(root, 0, 0, UiCtlInstanceProc<UiInstWindow>, nullptr, nullptr);
        log.Name(id, "W");
        return id;
    }
    // Delivers as the toolkit does to the class at index 1 of the frame,
    // with a slot of the test's own.
    int Deliver (unsigned msgId, void * msg, void * reply) {
        const FrameMsgHdr hdr = { window, msgId, &slot, 0, CLASS_FLAG_DISPATCHABLE, 1 };
        return UiCtlInstanceProc<UiInstWindow>(hdr, msg, reply);
    }
    void CreateInSlot () {
        window       = Window();
        void * param = nullptr;
        Deliver(FRAME_MSG_CREATE, &param, nullptr);
        log.Take();
    }

    FrameId window = 0;
    void *  slot   = nullptr;
};

TEST_F(UiInstance, AFrameDestroyedAtOnceCreatesAndFreesItsObjectOnce) {
    FrameId frame = Window();
    EXPECT_EQ(1, s_uiInstLive);
    FrameDestroy(frame);
    EXPECT_EQ(0, s_uiInstLive);
    const std::string entries = log.Take();
    EXPECT_NE(std::string::npos, entries.find("OnCreate")) << entries;
    EXPECT_EQ(entries.find("OnCreate"), entries.rfind("OnCreate")) << entries;
    EXPECT_NE(std::string::npos, entries.find("OnDestroy, W 11")) << entries;
    EXPECT_EQ(entries.find("OnDestroy"), entries.rfind("OnDestroy")) << entries;
    EXPECT_EQ(std::string::npos, entries.find("without id")) << "the id is set before OnCreate";
}

TEST_F(UiInstance, TheSlotHoldsTheObjectFromCreateToDestroyOnly) {
    CreateInSlot();
    ASSERT_NE(nullptr, slot);
    EXPECT_EQ(window, ((UiInstWindow *) slot)->m_frameId);
    EXPECT_EQ(2, s_uiInstLive);
    Deliver(FRAME_MSG_DESTROY, nullptr, nullptr);
    EXPECT_EQ(nullptr, slot);
    EXPECT_EQ("OnDestroy", log.Take());
    EXPECT_EQ(1, s_uiInstLive) << "only the frame's own object is left";
}

TEST_F(UiInstance, EveryMessageReachesTheHandlerThenFrameDefProcOnce) {
    CreateInSlot();

    FrameKeyMsg key = { 9, 0, 0 };
    Deliver(FRAME_MSG_KEY_DOWN, &key, nullptr);
    EXPECT_EQ("OnKey k9, W 30", log.Take());

    uint32_t veto = 0;
    Deliver(FRAME_MSG_CLOSE_QUERY, nullptr, &veto);
    EXPECT_EQ("OnCloseQuery, W 7", log.Take());
    EXPECT_EQ(1u, veto) << "the reply pointer reaches the handler";

    FrameNotifyMsg note    = { window, 0, 3, 0, nullptr };
    uint32_t       handled = 0;
    Deliver(FRAME_MSG_NOTIFY, &note, &handled);
    EXPECT_EQ("OnNotify n3, W 47 n3", log.Take());
    EXPECT_EQ(1u, handled);

    for (unsigned id : { 13u, 53u, 62u, 68u, FRAME_MSG_EX + 1, FRAME_MSG_PRIVATE_FIRST }) {
        Deliver(id, nullptr, nullptr);
        EXPECT_EQ("W " + std::to_string(id), log.Take()) << "no slot: FrameDefProc alone";
    }

    EXPECT_EQ(42, Deliver(FRAME_MSG_EX, nullptr, nullptr));
    EXPECT_EQ("", log.Take()) << "the class's own message stops at the class";
}

TEST_F(UiInstance, ClassWideMessagesGoNowhere) {
    FrameMsgHdr hdr = {};
    for (unsigned id : { FRAME_MSG_CLASS_INIT, FRAME_MSG_CLASS_SHUTDOWN }) {
        hdr.msgId = id;
        EXPECT_EQ(0, UiCtlInstanceProc<UiInstWindow>(hdr, nullptr, nullptr));
    }
    FrameClassBaseQuery query = {};
    hdr.msgId                 = FRAME_MSG_CLASS_BASE;
    UiCtlInstanceProc<UiInstWindow>(hdr, &query, nullptr);
    EXPECT_EQ(FrameTestProc, query.baseProc);
    EXPECT_EQ("", log.Take());
}

TEST_F(UiInstance, ASecondCreateAndAMissingObjectAssert) {
    CreateInSlot();
    void * param = nullptr;
    EXPECT_ASSERT(Deliver(FRAME_MSG_CREATE, &param, nullptr), "!*hdr.param");

    void *      empty = nullptr;
    FrameMsgHdr hdr   = { window, FRAME_MSG_KEY_DOWN, &empty, 0, 0, 0 };
    EXPECT_ASSERT(UiCtlInstance::Ptr(hdr), "ptr");
    hdr.param = nullptr;
    EXPECT_ASSERT(UiCtlInstance::Ptr(hdr), "hdr.param");
}

} // namespace
