// Chat text: posting, the ring of sent lines and the error-code texts.

#include "client/comm/commcli.h"

#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"
#include "client/char/charcli.h"
#include "client/net/cli/gcapi.h"
#include "engine/frame/frame.h"
#include "net/msg/msg.h"

namespace {

constexpr unsigned COMM_MSG_SEND_TEXT = 98;

wchar_t * s_commSent[COMM_SENT_SLOTS];
unsigned  s_commNextSlot;

struct CommErrorText {
    unsigned code;
    unsigned stringId;
};

constexpr CommErrorText COMM_ERROR_TEXTS[] = {
    { 2, 1646 },  { 23, 501 },   { 28, 715 },   { 31, 1275 },  { 36, 499 },   { 37, 500 },
    { 44, 1268 }, { 52, 1922 },  { 53, 1920 },  { 54, 1921 },  { 55, 1918 },  { 65, 1924 },
    { 91, 502 },  { 117, 1919 }, { 118, 1646 }, { 123, 1294 }, { 231, 83574 },
};

struct CommSendTextRecord {
    uint32_t msgId;
    uint32_t targetAgentId;
    wchar_t  line[COMM_SEND_TEXT_CHARS];
};
// The record of the send description: id, word, str138.
STATIC_ASSERT(sizeof(CommSendTextRecord) == 8 + 2 * COMM_SEND_TEXT_CHARS);

struct CommPending {
    FCommPendingTest test;
    void *           param;
};
TArray<CommPending> s_commPending;

} // namespace

void CommCliPostCodedText (uint32_t channel, CodedText text) {
    ASSERT(text && TextValidateCoded(text));
    UiMsgChatMessage msg = { channel, TextResolveParams(text, TEXT_PARAM_HIDDEN_FIRST, TEXT_PARAM_KIND_LAST,
                                                        CharCliPlayerGetName) };
    FrameBroadcastMsg(UI_MSG_CHAT_MESSAGE, &msg, nullptr);
}

void CommCliSendText (const wchar_t line[], uint32_t targetAgentId) {
    ASSERT(line);
    MemFree(s_commSent[s_commNextSlot]);
    s_commSent[s_commNextSlot] = StrDup(line);
    s_commNextSlot = (s_commNextSlot + 1) % COMM_SENT_SLOTS;

    // Without a game connection the line is only kept.
    MsgConn * conn = GcApiGetGameConnection();
    if (!conn)
        return;
    CommSendTextRecord record = { COMM_MSG_SEND_TEXT, targetAgentId, {} };
    StrCopy(record.line, line, COMM_SEND_TEXT_CHARS);
    MsgConnSendPacked(conn, sizeof(record), &record);
}

void CommCliReleaseSentLog () {
    for (wchar_t *& line : s_commSent) {
        MemFree(line);
        line = nullptr;
    }
}

void CommCliClearSentLog () {
    CommCliReleaseSentLog();
    s_commNextSlot = 0;
}

void CommCliForwardSent (unsigned slot) {
    if (slot < COMM_SENT_SLOTS && s_commSent[slot])
        GcApiForwardText(s_commSent[slot]);
}

unsigned CommCliGetErrorTextId (unsigned code) {
    for (const CommErrorText & entry : COMM_ERROR_TEXTS)
        if (entry.code == code)
            return entry.stringId;
    return 0;
}

void CommCliAddPending (FCommPendingTest test, void * param) {
    ASSERT(test);
    s_commPending.Add({ test, param });
}

void CommCliProcessPending () {
    // A test may add entries: they wait for the next step.
    for (unsigned i = 0, count = s_commPending.Count(); i < count;) {
        const CommPending entry = s_commPending[i];
        if (entry.test(entry.param)) {
            s_commPending.DeleteOrdered(i);
            --count;
        } else {
            ++i;
        }
    }
}
