#include "testing/frametest.h"
#include "engine/frame/frdrive.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr unsigned MSG_PING = FRAME_MSG_EX + 30;

using FrameMsg = FrameTestFixture;

void * Param (uintptr_t value) { return (void *) value; }

TEST_F(FrameMsg, RootIsOneAndDeadIdsComeBackOnlyAfterReleaseLastFreedFirst) {
    // The process's first frame; an earlier test's ids come back here.
    EXPECT_CHILD_EXIT({ std::_Exit(root == 1u ? 0 : 1); }, ::testing::ExitedWithCode(0));
    FrameId f = Make("F");
    FrameId g = Make("G");
    FrameDestroy(f);
    FrameDestroy(g);
    EXPECT_FALSE(FrameIsValid(f));
    EXPECT_FALSE(FrameIsValid(g));
    EXPECT_FALSE(FrameIsValid(0));
    FrameDestroy(g);  // a dead id is ignored

    FrameId h = Make("H");
    EXPECT_NE(h, f);
    EXPECT_NE(h, g);
    EXPECT_FALSE(FrameIsValid(f));

    FrameReleasePendingIds();
    EXPECT_EQ(Make("I"), g);
    EXPECT_EQ(Make("J"), f);
}

TEST_F(FrameMsg, ClassChainBuildsBaseFirstAndEachProcedureIsInitialisedAndShutDownOnce) {
    log.bases[FrameTestProcA] = { FrameTestProcB, 0x5, Param(20) };
    log.bases[FrameTestProcB] = { FrameTestProcC, 0, Param(30) };
    uint32_t flagsSeenByB = 0;
    log.handler = [&](const FrameMsgHdr & hdr, void *, void *, int *) {
        if (hdr.msgId == FRAME_MSG_CREATE && hdr.reserved == 0)
            FrameSendMsg(hdr.frameId, MSG_PING, nullptr, nullptr);
        if (hdr.msgId == FRAME_MSG_CREATE && hdr.reserved == 1)
            flagsSeenByB = hdr.classFlags;
        return false;
    };

    FrameId f = Make("F", 0, 0, 0, FrameTestProcA, Param(10));
    EXPECT_EQ(log.Take(),
              "*.A 5, *.A 4, *.B 5, *.B 4, *.C 5, *.C 4, "
              "F.C 9 p30, F.C 100, F.B 9 p20, F.A 9 p10, "
              "F.A 47 n2, F.B 47 n2, F.C 47 n2, F.A 10, F.B 10, F.C 10");
    EXPECT_EQ(flagsSeenByB, 0x5u | CLASS_FLAG_DISPATCHABLE);
    EXPECT_TRUE(FrameHasClass(f, FrameTestProcC));

    // Known procedures are not initialised again.
    Make("G", 0, 0, 0, FrameTestProcA, Param(11));
    EXPECT_EQ(log.entries.front(), "*.A 4");
    log.entries.clear();

    log.only = { FRAME_MSG_CLASS_SHUTDOWN };
    FrameRootDestroy();
    std::sort(log.entries.begin(), log.entries.end());
    EXPECT_EQ(log.Take(), "*.A 6, *.B 6, *.C 6");

    // A new run initialises the classes again.
    log.only.clear();
    log.handler = nullptr;
    root = FrameRootCreate();
    Make("H", 0, 0, 0, FrameTestProcC);
    EXPECT_EQ(log.Take(), "*.C 5, *.C 4, H.C 9 p0, H.C 47 n2, H.C 10");
}

TEST_F(FrameMsg, SubclassSeesMessagesFirstAndPopRemovesItSilently) {
    FrameId f = Make("F");
    log.entries.clear();
    unsigned index = FrameSubclass(f, FrameTestProcB, 0);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(log.Take(), "*.B 5, F.B 9 p0");

    log.handler = [](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
        if (hdr.msgId != MSG_PING)
            return false;
        *result = (int) hdr.reserved * 10 + 1 + FrameDefProc(hdr, msg, reply);
        return true;
    };
    EXPECT_EQ(FrameSendMsg(f, MSG_PING, nullptr, nullptr), 11 + 1);  // the base-most gets 0 from FrameDefProc
    EXPECT_EQ(log.Take(), "F.B 100, F 100");

    FramePopClass(f, index);
    EXPECT_EQ(log.Take(), "");
    EXPECT_EQ(FrameSendMsg(f, MSG_PING, nullptr, nullptr), 1);
    EXPECT_EQ(log.Take(), "F 100");
    EXPECT_FALSE(FrameHasClass(f, FrameTestProcB));
    // The root has no class to answer.
    EXPECT_EQ(FrameSendMsg(root, MSG_PING, nullptr, nullptr), 0);
}

TEST_F(FrameMsg, SetClassDestroysTheOldAndANullProcedureLeavesAnInertEntry) {
    FrameId  f     = Make("F");
    unsigned index = FrameSubclass(f, FrameTestProcB, 0);
    log.entries.clear();

    FrameSetClass(f, index, FrameTestProcC, 0);
    EXPECT_EQ(log.Take(), "F.B 11, *.C 5, F.C 9 p0");
    FrameSetClass(f, index, nullptr, 0);
    EXPECT_EQ(log.Take(), "F.C 11");
    FrameSendMsg(f, MSG_PING, nullptr, nullptr);
    EXPECT_EQ(log.Take(), "F 100");
    EXPECT_FALSE(FrameHasClass(f, FrameTestProcC));
    EXPECT_TRUE(FrameHasClass(f, FrameTestProc));
}

TEST_F(FrameMsg, SubclassFlagsChangeOnlyTheNamedProcedure) {
    FrameId f = Make("F");
    FrameSubclass(f, FrameTestProcB, 0x30);
    uint32_t flags[2] = {};
    log.handler = [&](const FrameMsgHdr & hdr, void *, void *, int *) {
        if (hdr.msgId == MSG_PING)
            flags[hdr.reserved] = hdr.classFlags;
        return false;
    };
    FrameSetSubclassFlags(f, FrameTestProcB, 0x3, 0x10);
    FrameSendMsg(f, MSG_PING, nullptr, nullptr);
    EXPECT_EQ(flags[1], 0x23u | CLASS_FLAG_DISPATCHABLE);
    EXPECT_EQ(flags[0], CLASS_FLAG_DISPATCHABLE);
}

TEST_F(FrameMsg, NotifyReachesTheParentUnlessTheChildAnswersOrDies) {
    FrameId p = Make("P");
    FrameId c = Make("C", p, 0, 7);
    log.entries.clear();
    log.handler = [&](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
        const FrameNotifyMsg * notify = (const FrameNotifyMsg *) msg;
        if (hdr.msgId == FRAME_MSG_CHILD_NOTIFY && notify->notifyId == 6) {
            EXPECT_EQ(notify->childId, c);
            EXPECT_EQ(notify->childCode, 7);
            EXPECT_EQ(notify->value, (uintptr_t) &log);
            *result = 42;
            return true;
        }
        if (hdr.msgId == FRAME_MSG_NOTIFY && notify->notifyId == 8)
            *(uint32_t *) reply = 1;
        if (hdr.msgId == FRAME_MSG_NOTIFY && notify->notifyId == 9)
            FrameDestroy(hdr.frameId);
        return false;
    };
    EXPECT_EQ(FrameNotify(c, 6, (uintptr_t) &log, nullptr), 42);
    EXPECT_EQ(log.Take(), "C 47 n6, P 46 C:n6");
    EXPECT_EQ(FrameNotify(c, 8, 0, nullptr), 0);
    EXPECT_EQ(log.Take(), "C 47 n8");
    EXPECT_EQ(FrameNotify(c, 9, 0, nullptr), 0);
    EXPECT_FALSE(FrameIsValid(c));
    EXPECT_EQ(log.Take(), "C 47 n9, C 47 n3, P 46 C:n3, C 11");

    // The root has no classes: a child of the root gets 0.
    log.handler = nullptr;
    EXPECT_EQ(FrameNotify(p, 6, 0, nullptr), 0);
    EXPECT_EQ(log.Take(), "P 47 n6");
}

TEST_F(FrameMsg, SendTextMsgPacksTheDrawingArguments) {
    FrameId  f = Make("F");
    MathRect rect = { 1, 2, 3, 4 };
    log.handler = [&](const FrameMsgHdr & hdr, void * msg, void *, int * result) {
        if (hdr.msgId != MSG_PING)
            return false;
        const FrameMsgText * text = (const FrameMsgText *) msg;
        EXPECT_STREQ(text->text, L"label");
        EXPECT_EQ(text->maxChars, -1);
        EXPECT_EQ(text->rect.x1, 3.0f);
        EXPECT_EQ(text->flags, 5u);
        EXPECT_EQ(text->wordA, 2u);
        EXPECT_EQ(text->wordB, 9u);
        EXPECT_EQ(text->models, (void *) &rect);
        *result = 3;
        return true;
    };
    EXPECT_EQ(FrameSendTextMsg(f, MSG_PING, L"label", -1, rect, 5, 2, 9, nullptr, &rect), 3);
}

int NamesItselfAsBase (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CLASS_BASE)
        ((FrameClassBaseQuery *) msg)->baseProc = NamesItselfAsBase;
    return FrameDefProc(hdr, msg, reply);
}

int NamesADispatchableBase (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CLASS_BASE) {
        ((FrameClassBaseQuery *) msg)->baseProc  = FrameTestProc;
        ((FrameClassBaseQuery *) msg)->baseFlags = CLASS_FLAG_DISPATCHABLE;
    }
    return FrameDefProc(hdr, msg, reply);
}

TEST_F(FrameMsg, ContractViolationsStopTheProgram) {
    FrameId f = Make("F");
    EXPECT_ASSERT(FrameSendMsg(f, FRAME_MSG_SCREEN_SIZE, nullptr, nullptr), "msgId >= FRAME_MSG_EX");
    EXPECT_ASSERT(FrameSendMsg(0, MSG_PING, nullptr, nullptr), "frameId");
    EXPECT_ASSERT(FrameSendMsg(77, MSG_PING, nullptr, nullptr), "Validate(id)");
    EXPECT_ASSERT(FrameNotify(f, FRAME_NOTIFY_CLICK, 0, nullptr), "notifyId >= FRAME_NOTIFY_EX");
    EXPECT_ASSERT(FrameCreate(0, 0, 0, NamesItselfAsBase, nullptr, nullptr), "baseProc != proc");
    EXPECT_ASSERT(FrameCreate(0, 0, 0, NamesADispatchableBase, nullptr, nullptr), "!(baseFlags & CLASS_FLAG_DISPATCHABLE)");
    EXPECT_ASSERT(FrameSetSubclassFlags(f, FrameTestProc, CLASS_FLAG_DISPATCHABLE, 0), "!(set & CLASS_FLAG_DISPATCHABLE)");

    FrameSubclass(f, FrameTestProcB, 0);
    EXPECT_ASSERT(FramePopClass(f, 0), "index == m_classes.Count() - 1");
    EXPECT_ASSERT(FrameSetClass(f, 2, FrameTestProcC, 0), "index < m_classes.Count()");
    log.handler = [](const FrameMsgHdr & hdr, void *, void *, int *) {
        if (hdr.msgId == MSG_PING)
            *hdr.param = hdr.param;
        return false;
    };
    FrameSendMsg(f, MSG_PING, nullptr, nullptr);
    EXPECT_ASSERT(FrameSetClass(f, 1, FrameTestProcC, 0), "!m_classes[index].param");

    FrameMsgHdr forged = { f, MSG_PING, nullptr, 0, 0, 5 };
    EXPECT_ASSERT(FrameDefProc(forged, nullptr, nullptr), "hdr.reserved < frame->msg.m_classes.Count()");
}

} // namespace
