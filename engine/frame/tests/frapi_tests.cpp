#include "testing/frametest.h"
#include "engine/frame/frdrive.h"
#include "engine/frame/frlocal.h"

namespace {

using FrameLife = FrameTestFixture;

TEST_F(FrameLife, CreationRunsCreateThenNotifiesThenSendsCreated) {
    FrameId p = Make("P");
    log.entries.clear();
    FrameId f = Make("F", p);
    EXPECT_EQ(log.Take(), "* 4, F 9 p0, F 47 n2, P 46 F:n2, F 10");
    EXPECT_EQ(FrameLookup(f)->state.m_bits, FRAME_STATE_HIDEABLE | FRAME_STATE_TEXT | FRAME_STATE_CREATED);
    EXPECT_EQ(FrameLookup(root)->state.m_bits, FRAME_STATE_HIDEABLE | FRAME_STATE_TEXT | FRAME_STATE_CREATED);
    EXPECT_EQ(FrameGetUserData(f), 0u);
    FrameSetUserData(f, (uintptr_t) &log);
    EXPECT_EQ(FrameGetUserData(f), (uintptr_t) &log);
}

TEST_F(FrameLife, DestroyNotifiesDownTheTreeThenDestroysChildrenFirstAndClassesTopFirst) {
    FrameId p = Make("P");
    FrameId f = Make("F", p);
    FrameSubclass(f, FrameTestProcB, 0);
    Make("C", f);
    log.entries.clear();
    FrameDestroy(f);
    EXPECT_EQ(log.Take(),
              "F.B 47 n3, F 47 n3, P 46 F:n3, "
              "C 47 n3, F.B 46 C:n3, F 46 C:n3, C 11, "
              "F.B 11, F 11");
    EXPECT_FALSE(FrameIsValid(f));
}

TEST_F(FrameLife, ANotifyHandlerThatDestroysTheFrameEndsTheOuterDestroy) {
    FrameId p = Make("P");
    FrameId f = Make("F", p);
    Make("C", f);
    log.entries.clear();
    log.handler = [&](const FrameMsgHdr & hdr, void * msg, void *, int *) {
        if (hdr.msgId == FRAME_MSG_NOTIFY && hdr.frameId == f && ((FrameNotifyMsg *) msg)->notifyId == FRAME_NOTIFY_DESTROYED)
            FrameDestroy(f);
        return false;
    };
    FrameDestroy(f);
    EXPECT_FALSE(FrameIsValid(f));
    EXPECT_EQ(log.Take(), "F 47 n3, C 47 n3, F 46 C:n3, C 11, F 11");
}

TEST_F(FrameLife, ParentsAndChildrenMayBeDestroyedFromTheirOwnNotifications) {
    FrameId p = Make("P");
    FrameId c = Make("C", p);
    log.handler = [&](const FrameMsgHdr & hdr, void * msg, void *, int *) {
        if (hdr.msgId == FRAME_MSG_NOTIFY && hdr.frameId == c && ((FrameNotifyMsg *) msg)->notifyId == FRAME_NOTIFY_DESTROYED)
            FrameDestroy(p);
        return false;
    };
    log.entries.clear();
    FrameDestroy(c);
    EXPECT_FALSE(FrameIsValid(c));
    EXPECT_FALSE(FrameIsValid(p));
    EXPECT_EQ(log.Take(), "C 47 n3, P 47 n3, C 11, P 11");
}

TEST_F(FrameLife, DestroyChildrenGoesLastFirstAndKeepsTheFrame) {
    FrameId p = Make("P");
    Make("A", p);
    Make("B", p);
    log.entries.clear();
    log.only = { FRAME_MSG_DESTROY };
    FrameDestroyChildren(p);
    EXPECT_EQ(log.Take(), "B 11, A 11");
    EXPECT_TRUE(FrameIsValid(p));
    EXPECT_EQ(FrameGetRelative(p, FRAME_REL_CHILD_FIRST, 0), 0u);
}

TEST_F(FrameLife, CloseHonoursAVetoFromTheFrameOrItsParent) {
    FrameId p = Make("P");
    FrameId f = Make("F", p);
    log.entries.clear();
    int vetoBy = 0;  // 1 the frame, 2 the parent
    log.handler = [&](const FrameMsgHdr & hdr, void * msg, void * reply, int *) {
        if (vetoBy == 1 && hdr.msgId == FRAME_MSG_CLOSE_QUERY)
            *(uint32_t *) reply = 1;
        if (vetoBy == 2 && hdr.msgId == FRAME_MSG_CHILD_NOTIFY && ((FrameNotifyMsg *) msg)->notifyId == FRAME_NOTIFY_CLOSE)
            *(uint32_t *) ((FrameNotifyMsg *) msg)->param = 1;
        return false;
    };
    vetoBy = 1;
    FrameClose(f);
    EXPECT_EQ(log.Take(), "F 7");
    vetoBy = 2;
    FrameClose(f);
    EXPECT_EQ(log.Take(), "F 7, F 47 n1, P 46 F:n1");
    EXPECT_TRUE(FrameIsValid(f));
    vetoBy = 0;
    FrameClose(f);
    EXPECT_FALSE(FrameIsValid(f));
    EXPECT_EQ(log.Take(), "F 7, F 47 n1, P 46 F:n1, F 47 n3, P 46 F:n3, F 11");
}

TEST_F(FrameLife, HiddenAtCreationAndShowSendsOnlyChanges) {
    bool shownAtCreate = true;
    log.handler = [&](const FrameMsgHdr & hdr, void *, void *, int * result) {
        if (hdr.msgId == FRAME_MSG_CREATE)
            shownAtCreate = FrameIsShown(hdr.frameId);
        if (hdr.msgId == FRAME_MSG_SHOW) {
            *result = 7;
            return true;
        }
        return false;
    };
    FrameId f = Make("F", 0, FRAME_STYLE_HIDDEN);
    EXPECT_FALSE(shownAtCreate);
    EXPECT_FALSE(FrameIsVisible(f));
    log.entries.clear();
    EXPECT_EQ(FrameShow(f, true), 7);
    EXPECT_EQ(log.Take(), "F 50=1");
    EXPECT_EQ(FrameShow(f, true), 1);
    EXPECT_EQ(log.Take(), "");
    EXPECT_TRUE(FrameIsShown(f));

    FrameId c = Make("C", f);
    EXPECT_TRUE(FrameIsVisible(c));
    FrameShow(f, false);
    EXPECT_FALSE(FrameIsVisible(c));
    EXPECT_TRUE(FrameIsShown(c));
}

TEST_F(FrameLife, DisablingReachesTheTreeDownToPopupsAndOverlays) {
    FrameId f       = Make("F");
    FrameId child   = Make("C", f);
    FrameId popup   = Make("P", f, FRAME_STYLE_POPUP);
    FrameId overlay = Make("O", f, FRAME_STYLE_OVERLAY);
    FrameId below   = Make("B", popup);
    log.entries.clear();
    log.only = { FRAME_MSG_ENABLE };
    FrameEnable(f, false);
    EXPECT_EQ(log.Take(), "F 12=0");
    EXPECT_EQ(FrameEnable(f, false), 0);
    EXPECT_EQ(log.Take(), "");
    EXPECT_FALSE(FrameIsEnabled(f));
    EXPECT_TRUE(FrameIsEnabled(child));
    EXPECT_FALSE(FrameIsTreeEnabled(child));
    EXPECT_TRUE(FrameIsTreeEnabled(popup));
    EXPECT_TRUE(FrameIsTreeEnabled(overlay));
    EXPECT_TRUE(FrameIsTreeEnabled(below));
    FrameEnable(popup, false);
    EXPECT_FALSE(FrameIsTreeEnabled(below));

    FrameId disabled = Make("D", 0, FRAME_STYLE_DISABLED);
    EXPECT_FALSE(FrameIsEnabled(disabled));
}

TEST_F(FrameLife, InterfaceHidingCountsAndStateBitsFollowTheirSetters) {
    FrameId f = Make("F");
    EXPECT_TRUE(FrameIsInterfaceShown());
    FrameShowInterface(false);
    FrameShowInterface(false);
    FrameShowInterface(true);
    EXPECT_FALSE(FrameIsInterfaceShown());
    FrameShowInterface(true);
    EXPECT_TRUE(FrameIsInterfaceShown());

    EXPECT_FALSE(FrameIsDestroying(f));
    EXPECT_FALSE(FrameHasFocus(f));
    EXPECT_FALSE(FrameIsMouseOver(f));
    FrameSetStateBit400(f, true);
    FrameSetStateBit1000(f, true);
    FrameSetInterfaceHideable(f, nullptr);
    FrameSetStateBit400(f, false);
    EXPECT_EQ(FrameTestStyles(f, ~0u), 0u);
    EXPECT_EQ(FrameTestStyles(Make("P", 0, FRAME_STYLE_POPUP | 0x8000), FRAME_STYLE_POPUP), FRAME_STYLE_POPUP);
}

TEST_F(FrameLife, ContractViolationsStopTheProgram) {
    EXPECT_ASSERT(FrameCreate(42, 0, 0, FrameTestProc, nullptr, nullptr), "Validate(id)");
    EXPECT_ASSERT(FrameCreate(0, 0, 0, nullptr, nullptr, nullptr), "frameProc");
    EXPECT_ASSERT(FrameIsShown(0), "frameId");
    log.handler = [](const FrameMsgHdr & hdr, void *, void *, int *) {
        if (hdr.msgId == FRAME_MSG_CREATE)
            FrameDestroy(hdr.frameId);
        return false;
    };
    EXPECT_ASSERT(Make("F"), "frame->state.Test(FRAME_STATE_CREATED)");
}

} // namespace
