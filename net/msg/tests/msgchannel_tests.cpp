#include "testing/qvtest.h"
#include "net/msg/tests/msgfixture.h"

namespace {

int Accept (const void *, void *) {
    return 1;
}

TEST(MsgDef, MaxBytesCountsEverySlotAndOneStructItemMore) {
    struct SizeCase {
        std::vector<MsgField> cmds;
        unsigned              bytes;
    };
    std::vector<SizeCase> cases = {
        { { 1 }, 4 },
        { { 1, MsgFieldInt(1) }, 8 },
        { { 1, MsgFieldInt(4), MsgFieldStr(32) }, 4 + 4 + 64 },
        { { 1, MsgFieldCount(8, 4), MsgFieldVar() }, 4 + 4 + 32 },
        { { 1, MsgFieldCount(8, 4), MsgFieldXVar() }, 4 + 4 + 32 },
        { { 1, MsgFieldWord(1), MsgFieldVec2(), MsgFieldVec3(5), MsgFieldBytes(5), MsgFieldXBytes(3) }, 4 + 4 + 8 + 12 + 5 + 3 },
        { { 1, MsgFieldStruct(4), MsgFieldInt(4) }, 4 + 4 + 5 * 4 },
        { { 1, MsgFieldInt(2), MsgFieldStruct(64), MsgFieldInt(4), MsgFieldStr(8) }, 4 + 4 + 4 + 65 * 20 },
    };
    for (const SizeCase & test : cases)
        EXPECT_EQ(test.bytes, MsgDefCalcMaxBytes(test.cmds.data(), (unsigned) test.cmds.size(), 512));
    // The notation of the catalogue.
    EXPECT_EQ(0x404u, MsgFieldInt(4));
    EXPECT_EQ(0x2017u, MsgFieldStr(32));
    EXPECT_EQ(0x102Bu, MsgFieldCount(16, 4));
    EXPECT_EQ(0x10u, MsgFieldWord(1));
    EXPECT_EQ(0x12u, MsgFieldVec2(1));
    EXPECT_EQ(0x2u, MsgFieldVec2());
}

TEST(MsgDef, FieldLimitsDependOnOwnerAndDirection) {
    // owner 0: 512 bytes sent, 4096 received; other owners the reverse;
    // protocols with bit 7 set 4096 both ways.
    EXPECT_EQ(512u, MsgChannelMaxFieldBytes(MSG_PROTOCOL_GAME, 0, true));
    EXPECT_EQ(4096u, MsgChannelMaxFieldBytes(MSG_PROTOCOL_AUTH, 0, false));
    EXPECT_EQ(4096u, MsgChannelMaxFieldBytes(0x83, 0, true));
    EXPECT_EQ(4096u, MsgChannelMaxFieldBytes(0, 1, true));
    EXPECT_EQ(512u, MsgChannelMaxFieldBytes(0, 1, false));
    EXPECT_EQ(4096u, MsgChannelMaxFieldBytes(0x80, 1, false));

    static const MsgField send256[]  = { 0, MsgFieldStr(256) };
    static const MsgField send512b[] = { 1, MsgFieldBytes(512) };
    static const MsgField recv2048[] = { 0, MsgFieldStr(2048) };
    static const MsgSendDef sends[]  = { MSG_SEND_DEF(send256), MSG_SEND_DEF(send512b) };
    static const MsgRecvDef recvs[]  = { MSG_RECV_DEF(recv2048, Accept) };
    MsgChannelRegister(0x50, 0, sends, arrsize(sends), recvs, arrsize(recvs));
    unsigned     maxRecvBytes;
    MsgChannel * channel = MsgChannelAcquire(0x50, 0, &maxRecvBytes);
    ASSERT_TRUE(channel);
    EXPECT_EQ(4u + 4096u, maxRecvBytes);
    MsgChannelRelease(channel);
    MsgChannelUnregister(0x50, 0);
}

TEST(MsgChannel, IdsIndexTheTablesAndGapsStayEmpty) {
    static const MsgField five[] = { 5, MsgFieldInt(4) };
    static const MsgField two[]  = { 2 };
    static const MsgField seven[] = { 7, MsgFieldInt(1) };
    static const MsgSendDef sends[] = { MSG_SEND_DEF(five), MSG_SEND_DEF(two), MSG_SEND_DEF(seven) };
    static const MsgRecvDef recvs[] = { MSG_RECV_DEF(five, Accept), MSG_RECV_DEF(two, Accept), MSG_RECV_DEF(seven, Accept) };
    MsgChannelRegister(0x51, 0, sends, arrsize(sends), recvs, arrsize(recvs));

    unsigned     maxRecvBytes;
    MsgChannel * channel = MsgChannelAcquire(0x51, 0, &maxRecvBytes);
    ASSERT_TRUE(channel);
    EXPECT_EQ(8u, maxRecvBytes);
    for (unsigned id : { 0u, 1u, 3u, 4u, 6u, 8u, 0xFFFFu })
        EXPECT_FALSE(MsgChannelGetRecvDef(channel, id)) << id;
    for (unsigned id : { 2u, 5u, 7u }) {
        EXPECT_EQ(id, MsgChannelGetRecvDef(channel, id)->cmds[0]);
        EXPECT_EQ(id, MsgChannelGetSendDef(channel, id)->cmds[0]);
    }
    MsgChannelRelease(channel);

    EXPECT_ASSERT(MsgChannelGetSendDef(MsgChannelAcquire(0x51, 0, &maxRecvBytes), 3), "sendMsg->count");
    EXPECT_ASSERT(MsgChannelGetSendDef(MsgChannelAcquire(0x51, 0, &maxRecvBytes), 8),
                  "messageId < channel->m_sendMsgs.Count()");
    EXPECT_ASSERT(MsgChannelRegister(0x51, 0, sends + 2, 1, nullptr, 0), "!dst->count");
    MsgChannelUnregister(0x51, 0);
}

TEST(MsgChannel, UnregisteredProtocolsHaveNoChannel) {
    unsigned maxRecvBytes = 1;
    EXPECT_FALSE(MsgChannelAcquire(0x52, 0, &maxRecvBytes));
    EXPECT_EQ(0u, maxRecvBytes);
    EXPECT_FALSE(MsgConnCreate(nullptr, 0x52, nullptr, 0, nullptr, 0, nullptr));
    // Another owner's channel of the same protocol is not the client's.
    MsgChannelRegister(0x52, 1, nullptr, 0, nullptr, 0);
    EXPECT_FALSE(MsgChannelAcquire(0x52, 0, &maxRecvBytes));
    MsgChannelUnregister(0x52, 1);
}

TEST(MsgChannel, AConnectionKeepsItsChannelAfterUnregistering) {
    static const MsgField one[] = { 1, MsgFieldInt(2) };
    static const MsgRecvDef recvs[] = { MSG_RECV_DEF(one, Accept) };
    MsgChannelRegister(0x53, 0, nullptr, 0, recvs, arrsize(recvs));
    MsgConn * mc = TestConnCreate(nullptr, 0x53);
    ASSERT_TRUE(mc);

    EXPECT_ASSERT(MsgChannelRegister(0x53, 0, nullptr, 0, recvs, 0), "channel->GetRefCount() == 1");

    MsgChannelUnregister(0x53, 0);
    unsigned maxRecvBytes;
    EXPECT_FALSE(MsgChannelAcquire(0x53, 0, &maxRecvBytes));
    std::vector<uint8_t> cipher = Encipher(CBytes().U16(1).U16(7).data);
    EXPECT_TRUE(MsgConnReceive(mc, cipher.data(), (unsigned) cipher.size(), nullptr));
    MsgConnDestroy(mc, false, 0);
}

TEST(MsgDefDeath, BrokenDescriptionsAssert) {
    static const MsgField countLast[] = { 1, MsgFieldInt(4), MsgFieldCount(4, 1) };
    static const MsgField str512[]    = { 1, MsgFieldStr(512) };
    EXPECT_ASSERT(MsgDefCalcMaxBytes(countLast, arrsize(countLast), 512), "!lastFieldMaxVarBytes");
    static const MsgSendDef sends[] = { MSG_SEND_DEF(str512) };
    EXPECT_ASSERT(MsgChannelRegister(0x54, 0, sends, 1, nullptr, 0),
                  "strChars && (strChars <= maxFieldBytes / sizeof(wchar))");
}

} // namespace
