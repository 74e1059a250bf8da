#include "testing/gamestatetest.h"

#include "base/rtl/prop.h"
#include "base/rtl/time.h"
#include "engine/frame/frdrive.h"
#include "engine/text/text.h"
#include "net/msg/msglocal.h"

#include <cstring>

namespace {

GameStateTest * s_gsActive;
MsgConn *       s_gsClientConn;

constexpr uint8_t GS_SESSION_KEY[MSG_SESSION_KEY_BYTES] = { 0x47, 0x53, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                                            0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10,
                                                            0x11, 0x12 };

} // namespace

GameStateAccountState & GameStateAccount () {
    static GameStateAccountState s_account;
    return s_account;
}

MsgConn * GameStateConnection () {
    return s_gsClientConn;
}

uint32_t GameStateSent::Word (unsigned index) const {
    uint32_t value = 0;
    if (4 * (size_t) index + 4 <= record.size())
        memcpy(&value, record.data() + 4 * index, 4);
    return value;
}

std::wstring GameStateSent::Text (unsigned offset) const {
    std::wstring text;
    for (size_t at = offset; at + 2 <= record.size(); at += 2) {
        wchar_t unit = (wchar_t) (record[at] | record[at + 1] << 8);
        if (!unit)
            break;
        text += unit;
    }
    return text;
}

void GameStateTest::SetUp () {
    GameStateAccount() = GameStateAccountState();
    m_context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
    PropContextSet(m_context);
    TimeUseContextClock();
    TimeRealSet(TIME_EPOCH_2001 + 1000 * TIME_TICKS_PER_SECOND, 0x10000);
    m_root     = FrameRootCreate();
    m_recorder = FrameCreate(0, 0, 0, Record, nullptr, nullptr);
    s_gsActive = this;

    // The server side: the client's tables with the directions swapped.
    unsigned     maxRecvBytes;
    MsgChannel * client = MsgChannelAcquire(MSG_PROTOCOL_GAME, 0, &maxRecvBytes);
    ASSERT_TRUE(client);
    for (const MsgRecvDef & def : client->m_recvMsgs)
        if (def.count)
            m_serverSendDefs.push_back({ def.cmds, def.count });
    for (const MsgSendDef & def : client->m_sendMsgs)
        if (def.count)
            m_serverRecvDefs.push_back({ def.cmds, def.count, ServerDispatch });
    MsgChannelRelease(client);
    uintptr_t owner = (uintptr_t) this;
    MsgChannelRegister(MSG_PROTOCOL_GAME, owner, m_serverSendDefs.data(), (unsigned) m_serverSendDefs.size(),
                       m_serverRecvDefs.data(), (unsigned) m_serverRecvDefs.size());
    unsigned maxFieldBytes = MsgChannelMaxFieldBytes(MSG_PROTOCOL_GAME, owner, false);
    for (const MsgRecvDef & def : m_serverRecvDefs)
        m_recordBytes.push_back({ def.cmds[0], MsgDefCalcMaxBytes(def.cmds, def.count, maxFieldBytes) });

    m_client = MsgConnCreate(nullptr, MSG_PROTOCOL_GAME, nullptr, 0, nullptr, 0, nullptr);
    m_server = MsgConnCreateOwned(nullptr, MSG_PROTOCOL_GAME, owner, nullptr, 0, nullptr, 0, nullptr);
    ASSERT_TRUE(m_client && m_server);
    MsgConnStartSession(m_client, GS_SESSION_KEY);
    MsgConnStartSession(m_server, GS_SESSION_KEY);
    MsgConnSetOutput(m_client, ToServer, this);
    MsgConnSetOutput(m_server, ToClient, this);
    s_gsClientConn = m_client;
}

void GameStateTest::TearDown () {
    s_gsClientConn = nullptr;
    if (m_client)
        MsgConnDestroy(m_client, false, 0);
    if (m_server)
        MsgConnDestroy(m_server, false, 0);
    MsgChannelUnregister(MSG_PROTOCOL_GAME, (uintptr_t) this);
    s_gsActive = nullptr;
    FrameRootDestroy();
    FrameReleasePendingIds();
    TimeUseOsClock();
    PropContextSet(nullptr);
    PropContextDestroy(m_context);
}

void GameStateTest::Watch (unsigned msgId, std::initializer_list<GsField> layout) {
    Watch(msgId, std::vector<GsField>(layout));
}

void GameStateTest::Watch (unsigned msgId, const std::vector<GsField> & layout) {
    m_layouts.push_back({ msgId, layout });
    FrameRegisterMsg(m_recorder, msgId);
}

std::vector<GameStateBroadcast> GameStateTest::TakeBroadcasts () {
    std::vector<GameStateBroadcast> taken;
    taken.swap(m_broadcasts);
    return taken;
}

std::vector<std::vector<uint32_t>> GameStateTest::TakeBroadcastWords () {
    std::vector<std::vector<uint32_t>> all;
    for (const GameStateBroadcast & broadcast : TakeBroadcasts()) {
        std::vector<uint32_t> line = { broadcast.msgId };
        line.insert(line.end(), broadcast.words.begin(), broadcast.words.end());
        all.push_back(line);
    }
    return all;
}

int GameStateTest::Record (const FrameMsgHdr & hdr, void * msg, void * reply) {
    GameStateTest * test = s_gsActive;
    if (test) {
        for (const auto & [msgId, layout] : test->m_layouts) {
            if (msgId != hdr.msgId)
                continue;
            // The payload lives on the sender's stack: copy it now.
            GameStateBroadcast broadcast = { msgId, (uintptr_t) msg, {}, {} };
            const uint8_t * payload = (const uint8_t *) msg;
            size_t offset = 0;
            for (GsField field : layout) {
                if (field == GsField::VALUE) {
                    broadcast.words.push_back((uint32_t) (uintptr_t) msg);
                    broadcast.texts.emplace_back();
                    continue;
                }
                size_t bytes = field == GsField::WORD ? sizeof(uint32_t) : sizeof(void *);
                offset = (offset + bytes - 1) / bytes * bytes;
                if (field == GsField::WORD) {
                    uint32_t word;
                    memcpy(&word, payload + offset, sizeof(word));
                    broadcast.words.push_back(word);
                    broadcast.texts.emplace_back();
                }
                else {
                    const wchar_t * text;
                    memcpy(&text, payload + offset, sizeof(text));
                    broadcast.words.push_back(0);
                    broadcast.texts.emplace_back(text ? text : L"");
                }
                offset += bytes;
            }
            test->m_broadcasts.push_back(std::move(broadcast));
            break;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}

std::vector<GameStateSent> GameStateTest::TakeSent () {
    MsgConnFlush(m_client);
    std::vector<GameStateSent> taken;
    taken.swap(m_sent);
    return taken;
}

int GameStateTest::ServerDispatch (const void * record, void * param) {
    GameStateTest * test = (GameStateTest *) param;
    unsigned id;
    memcpy(&id, record, sizeof(id));
    unsigned bytes = sizeof(id);
    for (const auto & [msgId, recordBytes] : test->m_recordBytes)
        if (msgId == id)
            bytes = recordBytes;
    const uint8_t * begin = (const uint8_t *) record;
    test->m_sent.push_back({ id, std::vector<uint8_t>(begin, begin + bytes) });
    return 1;
}

bool GameStateTest::ToServer (void * param, const void * data, unsigned bytes) {
    GameStateTest * test = (GameStateTest *) param;
    EXPECT_TRUE(MsgConnReceive(test->m_server, data, bytes, test)) << "the server side refused a sent message";
    return true;
}

bool GameStateTest::ToClient (void * param, const void * data, unsigned bytes) {
    GameStateTest * test = (GameStateTest *) param;
    if (!MsgConnReceive(test->m_client, data, bytes, nullptr))
        test->m_clientRefused = true;
    return true;
}

int GameStateTest::Feed (const void * record) {
    unsigned id;
    memcpy(&id, record, sizeof(id));
    unsigned     maxRecvBytes;
    MsgChannel * channel = MsgChannelAcquire(MSG_PROTOCOL_GAME, 0, &maxRecvBytes);
    const MsgRecvDef * def = channel ? MsgChannelGetRecvDef(channel, id) : nullptr;
    int result = -1;
    EXPECT_TRUE(def) << "no receive description of message " << id;
    if (def)
        result = def->dispatch(record, nullptr);
    if (channel)
        MsgChannelRelease(channel);
    return result;
}

bool GameStateTest::Receive (std::initializer_list<uintptr_t> words) {
    return Receive(std::vector<uintptr_t>(words));
}

bool GameStateTest::Receive (const std::vector<uintptr_t> & words) {
    m_clientRefused = false;
    MsgConnSend(m_server, words.data(), (unsigned) words.size());
    MsgConnFlush(m_server);
    return !m_clientRefused;
}

unsigned GameStateTest::Advance (unsigned ms) {
    return TimeRealAdvance(ms);
}

void GameStateTest::PostEvent (unsigned code, unsigned origin, const void * data, unsigned bytes) {
    FrameMsgPostedEvent msg = { code, origin, bytes, data };
    FrameBroadcastSystemMsg(FRAME_MSG_POSTED_EVENT, &msg, nullptr);
}

std::wstring GameStateCodedName (const wchar_t name[]) {
    return TextEncodeParams(8, { { TEXT_PARAM_LITERAL_FIRST, name } });
}
