#include "net/msg/tests/msgfixture.h"

#include <cstring>

namespace {

// Client to server.
const MsgField SEND_EMPTY[]   = { MSG_EMPTY };
const MsgField SEND_INT1[]    = { MSG_INT1, MsgFieldInt(1) };
const MsgField SEND_TEXT[]    = { MSG_TEXT, MsgFieldInt(4), MsgFieldStr(32) };
const MsgField SEND_COUNTED[] = { MSG_COUNTED, MsgFieldCount(8, 4), MsgFieldVar() };
const MsgField SEND_ITEMS[]   = { MSG_ITEMS, MsgFieldInt(2), MsgFieldStruct(64), MsgFieldInt(4), MsgFieldStr(8) };
const MsgField SEND_MIXED[]   = { MSG_MIXED, MsgFieldWord(1), MsgFieldVec2(), MsgFieldVec3(5), MsgFieldBytes(5),
                                  MsgFieldInt(3) };
const MsgField SEND_SEGMENT[] = { MSG_SEGMENT, MsgFieldBytes(512), MsgFieldBytes(512), MsgFieldBytes(434) };
const MsgField SEND_SHORT[]   = { MSG_SHORT, MsgFieldBytes(512), MsgFieldBytes(512), MsgFieldBytes(433) };
const MsgField SEND_LAST[]    = { MSG_LAST, MsgFieldInt(4) };

const MsgSendDef SEND_DEFS[] = {
    MSG_SEND_DEF(SEND_EMPTY),   MSG_SEND_DEF(SEND_INT1),  MSG_SEND_DEF(SEND_TEXT),
    MSG_SEND_DEF(SEND_COUNTED), MSG_SEND_DEF(SEND_ITEMS), MSG_SEND_DEF(SEND_MIXED),
    MSG_SEND_DEF(SEND_SEGMENT), MSG_SEND_DEF(SEND_SHORT), MSG_SEND_DEF(SEND_LAST),
};

// Server to client.
const MsgField RECV_EMPTY[]    = { MSG_EMPTY };
const MsgField RECV_INT1[]     = { MSG_INT1, MsgFieldInt(1) };
const MsgField RECV_TEXT[]     = { MSG_TEXT, MsgFieldInt(4), MsgFieldStr(32) };
const MsgField RECV_COUNTED[]  = { MSG_COUNTED, MsgFieldCount(8, 4), MsgFieldVar() };
const MsgField RECV_ITEMS[]    = { MSG_ITEMS, MsgFieldInt(2), MsgFieldStruct(64), MsgFieldInt(4), MsgFieldStr(8) };
const MsgField RECV_MIXED[]    = { MSG_MIXED, MsgFieldWord(1), MsgFieldVec2(), MsgFieldVec3(5), MsgFieldBytes(5),
                                   MsgFieldInt(3) };
const MsgField RECV_LONGTEXT[] = { MSG_LONGTEXT, MsgFieldStr(2048) };
const MsgField RECV_NESTED[]   = { MSG_NESTED, MsgFieldXInt(2), MsgFieldCount(4, 2), MsgFieldXVar(), MsgFieldStruct(2),
                                   MsgFieldVec1(), MsgFieldCount(3, 1), MsgFieldVar() };
const MsgField RECV_REFUSED[]  = { MSG_REFUSED, MsgFieldInt(4) };

int Record (const void * record, void *);

const MsgRecvDef RECV_DEFS[] = {
    MSG_RECV_DEF(RECV_EMPTY, Record),    MSG_RECV_DEF(RECV_INT1, Record),   MSG_RECV_DEF(RECV_TEXT, Record),
    MSG_RECV_DEF(RECV_COUNTED, Record),  MSG_RECV_DEF(RECV_ITEMS, Record),  MSG_RECV_DEF(RECV_MIXED, Record),
    MSG_RECV_DEF(RECV_LONGTEXT, Record), MSG_RECV_DEF(RECV_NESTED, Record), MSG_RECV_DEF(RECV_REFUSED, Record),
};

// Keeps the record with room for one struct item more than it holds; the
// connection's record area is at least that large.
int Record (const void * record, void *) {
    const uint8_t * rec = (const uint8_t *) record;
    uint32_t        id;
    memcpy(&id, rec, sizeof(id));
    unsigned bytes = 0;
    for (const MsgRecvDef & def : RECV_DEFS)
        if (def.cmds[0] == id)
            bytes = MsgDefCalcMaxBytes(def.cmds, def.count, 4096);
    TestReceived().push_back({ id, std::vector<uint8_t>(rec, rec + bytes) });
    return id != MSG_REFUSED;
}

// As the game modules do: registered before main.
struct CRegister {
    CRegister () { MsgChannelRegister(PROTO_TEST, 0, SEND_DEFS, arrsize(SEND_DEFS), RECV_DEFS, arrsize(RECV_DEFS)); }
} s_register;

} // namespace

const uint8_t TEST_SESSION_KEY[MSG_SESSION_KEY_BYTES] = {
    0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x55, 0xAA, 0x0F, 0xF0,
};

std::vector<Received> & TestReceived () {
    static std::vector<Received> s_received;
    return s_received;
}

bool CWire::Output (void * param, const void * data, unsigned n) {
    CWire * wire = (CWire *) param;
    wire->bytes.insert(wire->bytes.end(), (const uint8_t *) data, (const uint8_t *) data + n);
    wire->writes.push_back(n);
    return true;
}

std::vector<uint8_t> SessionRecord (const uint8_t key[MSG_SESSION_KEY_BYTES]) {
    std::vector<uint8_t> record = { 1, 2 + MSG_SESSION_KEY_BYTES };
    record.insert(record.end(), key, key + MSG_SESSION_KEY_BYTES);
    return record;
}

MsgConn * TestConnCreate (CWire * wire, unsigned protocol) {
    MsgConn * mc = MsgConnCreate(nullptr, protocol, nullptr, 0, nullptr, 0, nullptr);
    if (!mc)
        return nullptr;
    std::vector<uint8_t> record = SessionRecord();
    if (!MsgConnReceive(mc, record.data(), (unsigned) record.size(), nullptr)) {
        MsgConnDestroy(mc, false, 0);
        return nullptr;
    }
    if (wire)
        MsgConnSetOutput(mc, CWire::Output, wire);
    return mc;
}

std::vector<uint8_t> Encipher (const std::vector<uint8_t> & plain) {
    MsgCrypt cipher;
    MsgCryptInit(&cipher, MSG_SESSION_KEY_BYTES, TEST_SESSION_KEY);
    std::vector<uint8_t> out(plain.size());
    MsgCryptProcess(&cipher, (unsigned) plain.size(), plain.data(), out.data());
    return out;
}

std::vector<uint8_t> Decipher (const std::vector<uint8_t> & wire) {
    return Encipher(wire);
}
