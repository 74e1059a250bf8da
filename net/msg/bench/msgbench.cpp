// Packing and unpacking speed of the message layer for a mix of message
// shapes like the game protocol's, enciphering included, next to the session
// cipher alone over the same bytes.

#include "net/msg/msglocal.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr unsigned PROTO_BENCH = 0x7E;
constexpr unsigned MESSAGES    = 400000;
constexpr unsigned ROUNDS      = 3;

const MsgField MSG_MOVE[]  = { 0, MsgFieldInt(4), MsgFieldVec2(), MsgFieldInt(2) };
const MsgField MSG_VALUE[] = { 1, MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(1) };
const MsgField MSG_CHAT[]  = { 2, MsgFieldInt(4), MsgFieldStr(32) };
const MsgField MSG_LIST[]  = { 3, MsgFieldInt(4), MsgFieldCount(16, 4), MsgFieldVar() };
const MsgField MSG_ITEMS[] = { 4, MsgFieldInt(2), MsgFieldStruct(16), MsgFieldInt(4), MsgFieldInt(2) };
const MsgField MSG_PING[]  = { 5 };

unsigned s_dispatched;

int Count (const void *, void *) {
    ++s_dispatched;
    return 1;
}

const MsgSendDef SEND_DEFS[] = {
    MSG_SEND_DEF(MSG_MOVE), MSG_SEND_DEF(MSG_VALUE), MSG_SEND_DEF(MSG_CHAT),
    MSG_SEND_DEF(MSG_LIST), MSG_SEND_DEF(MSG_ITEMS), MSG_SEND_DEF(MSG_PING),
};
const MsgRecvDef RECV_DEFS[] = {
    MSG_RECV_DEF(MSG_MOVE, Count), MSG_RECV_DEF(MSG_VALUE, Count), MSG_RECV_DEF(MSG_CHAT, Count),
    MSG_RECV_DEF(MSG_LIST, Count), MSG_RECV_DEF(MSG_ITEMS, Count), MSG_RECV_DEF(MSG_PING, Count),
};

class CRecord {
public:
    CRecord & U32 (uint32_t v) { return Put(&v, 4); }
    CRecord & U16 (uint16_t v) { return Put(&v, 2); }
    CRecord & Zero (unsigned bytes) {
        m_data.insert(m_data.end(), bytes, 0);
        return *this;
    }
    const std::vector<uint8_t> & Data () const { return m_data; }

private:
    CRecord & Put (const void * p, unsigned bytes) {
        m_data.insert(m_data.end(), (const uint8_t *) p, (const uint8_t *) p + bytes);
        return *this;
    }
    std::vector<uint8_t> m_data;
};

std::vector<std::vector<uint8_t>> Records () {
    CRecord chat = CRecord().U32(2).U32(77);
    const char text[] = "a line of chat text";
    for (unsigned u = 0; u < 32; ++u)
        chat.U16(u < sizeof(text) - 1 ? (uint16_t) text[u] : 0);
    CRecord list = CRecord().U32(3).U32(1).U32(10);
    for (unsigned i = 0; i < 16; ++i)
        list.U32(i < 10 ? 1000 + i : 0);
    CRecord items = CRecord().U32(4).U32(2).U32(5);
    for (unsigned i = 0; i < 16; ++i)
        items.U32(i < 5 ? 4000 + i : 0).U32(i < 5 ? 3 : 0);
    return {
        CRecord().U32(0).U32(12).U32(0x3F800000).U32(0x40000000).U32(7).Data(),
        CRecord().U32(1).U32(12).U32(100).U32(1).Data(),
        CRecord().U32(0).U32(13).U32(0x3F000000).U32(0x41000000).U32(9).Data(),
        chat.Data(),
        list.Data(),
        items.Data(),
        CRecord().U32(5).Data(),
    };
}

bool Discard (void *, const void *, unsigned) {
    return true;
}

bool Keep (void * param, const void * data, unsigned bytes) {
    std::vector<uint8_t> * stream = (std::vector<uint8_t> *) param;
    stream->insert(stream->end(), (const uint8_t *) data, (const uint8_t *) data + bytes);
    return true;
}

MsgConn * SessionConn () {
    MsgConn * mc     = MsgConnCreate(nullptr, PROTO_BENCH, nullptr, 0, nullptr, 0, nullptr);
    uint8_t   record[2 + MSG_SESSION_KEY_BYTES] = { 1, 2 + MSG_SESSION_KEY_BYTES, 0x5A, 0x17 };
    MsgConnReceive(mc, record, sizeof(record), nullptr);
    return mc;
}

double Seconds (std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main () {
    MsgChannelRegister(PROTO_BENCH, 0, SEND_DEFS, arrsize(SEND_DEFS), RECV_DEFS, arrsize(RECV_DEFS));
    std::vector<std::vector<uint8_t>> records = Records();

    std::vector<uint8_t> stream;
    MsgConn *            capture = SessionConn();
    MsgConnSetOutput(capture, Keep, &stream);
    for (unsigned i = 0; i < MESSAGES; ++i) {
        const std::vector<uint8_t> & record = records[i % records.size()];
        MsgConnSendPacked(capture, (unsigned) record.size(), record.data());
    }
    MsgConnFlush(capture);
    MsgConnDestroy(capture, false, 0);

    double packBest = 1e30, unpackBest = 1e30, cipherBest = 1e30;
    for (unsigned round = 0; round < ROUNDS; ++round) {
        MsgConn * sender = SessionConn();
        MsgConnSetOutput(sender, Discard, nullptr);
        auto start = std::chrono::steady_clock::now();
        for (unsigned i = 0; i < MESSAGES; ++i) {
            const std::vector<uint8_t> & record = records[i % records.size()];
            MsgConnSendPacked(sender, (unsigned) record.size(), record.data());
        }
        MsgConnFlush(sender);
        double packSeconds = Seconds(start);
        MsgConnDestroy(sender, false, 0);

        MsgConn * receiver = SessionConn();
        s_dispatched       = 0;
        start              = std::chrono::steady_clock::now();
        for (size_t pos = 0; pos < stream.size(); pos += MSG_SEND_BUFFER_BYTES) {
            size_t bytes = stream.size() - pos < MSG_SEND_BUFFER_BYTES ? stream.size() - pos : MSG_SEND_BUFFER_BYTES;
            if (!MsgConnReceive(receiver, stream.data() + pos, (unsigned) bytes, nullptr)) {
                printf("unpacking failed\n");
                return 1;
            }
        }
        double unpackSeconds = Seconds(start);
        MsgConnDestroy(receiver, false, 0);
        if (s_dispatched != MESSAGES) {
            printf("dispatched %u of %u messages\n", s_dispatched, MESSAGES);
            return 1;
        }

        MsgCrypt             cipher;
        std::vector<uint8_t> out(stream.size());
        uint8_t              key[MSG_SESSION_KEY_BYTES] = { 1 };
        MsgCryptInit(&cipher, sizeof(key), key);
        start = std::chrono::steady_clock::now();
        MsgCryptProcess(&cipher, (unsigned) stream.size(), stream.data(), out.data());
        double cipherSeconds = Seconds(start);

        packBest   = packSeconds < packBest ? packSeconds : packBest;
        unpackBest = unpackSeconds < unpackBest ? unpackSeconds : unpackBest;
        cipherBest = cipherSeconds < cipherBest ? cipherSeconds : cipherBest;
    }

    double mb = stream.size() / 1e6;
    printf("message mix: %zu shapes, %u messages, %.2f MB on the wire (best of %u rounds)\n", records.size(),
           MESSAGES, mb, ROUNDS);
    printf("%-28s %14s %12s\n", "", "messages/s", "MB/s");
    printf("%-28s %14.0f %12.1f\n", "pack + encipher", MESSAGES / packBest, mb / packBest);
    printf("%-28s %14.0f %12.1f\n", "decipher + unpack + dispatch", MESSAGES / unpackBest, mb / unpackBest);
    printf("%-28s %14s %12.1f\n", "session cipher alone", "-", mb / cipherBest);
    return 0;
}
