// Whispers and account notices that the network client posts to the
// application. Their records carry server data: every text is read within
// the posted byte count and only with units that a coded text's literal may
// hold, so the texts built from them are always valid. A sender's whisper sound plays only when nothing
// was heard from them for CT_WHISPER_QUIET_MS.

#include "client/chat/ctchat.h"

#include "client/chat/ctchat_local.h"

#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"
#include "base/rtl/time.h"
#include "client/char/charcli.h"
#include "client/char/chcliui.h"
#include "client/comm/commcli.h"
#include "client/friend/friend.h"
#include "client/net/cli/gcapi.h"
#include "client/party/partycli.h"
#include "client/pref/pref.h"
#include "client/trade/trdcli.h"
#include "engine/frame/frame.h"
#include "engine/sound/snd.h"

#include <cstring>

namespace {

enum : unsigned {
    CT_POSTED_WHISPER      = 45,
    CT_POSTED_NOTICE       = 46,
    CT_POSTED_FLAG         = 47,
    CT_POSTED_PLAYER       = 48,
    CT_POSTED_NOTICE_TEXT  = 49,
    CT_POSTED_COUNT        = 50,
};

enum : unsigned {
    CT_NOTICE_NAME         = 2,
    CT_NOTICE_NAME_POSTED  = 118,
    CT_NOTICE_LOGIN        = 123,
    CT_NOTICE_PROMOTION    = 231,
};

constexpr unsigned CT_WHISPER_NAME_CHARS   = 20;
constexpr unsigned CT_POSTED_TEXT_OFFSET   = 44;
constexpr unsigned CT_NOTICE_LITERAL_CHARS = 512;
constexpr unsigned CT_WHISPER_QUIET_MS     = 180000;
constexpr uint32_t CT_WHISPER_SOUND_FILE   = 152357;
constexpr unsigned CT_PREF_FLAG_WHISPER_FRIENDS_ONLY = 85;
constexpr unsigned CT_COMM_WHISPER         = 14;
constexpr unsigned CT_COMM_NOTICE          = 10;
constexpr unsigned CT_COMM_FLAG            = 13;
constexpr unsigned CT_COUNT_WARN           = 30;

struct CtHeldWhisper {
    uint32_t  word;
    wchar_t   name[CT_WHISPER_NAME_CHARS];
    wchar_t * text;
};

struct CtWhisperer {
    wchar_t * name;
    uint32_t  lastMs;
};

TArray<CtHeldWhisper> s_ctHeld;
TArray<CtWhisperer>   s_ctWhisperers;  // least recently heard first
bool                  s_ctReady;
FrameId               s_ctPostedFrame;

// The terminated text of up to maxChars units at offset, cut at the posted
// byte count. Units a literal of a coded text cannot hold are left out.
void CtReadText (const FrameMsgPostedEvent & posted, unsigned offset, unsigned maxChars, TArray<wchar_t> * text) {
    text->SetCount(0);
    unsigned chars = posted.bytes > offset ? (posted.bytes - offset) / (unsigned) sizeof(wchar_t) : 0;
    if (chars > maxChars)
        chars = maxChars;
    const uint8_t * source = (const uint8_t *) posted.data + offset;
    for (unsigned i = 0; i < chars; ++i) {
        wchar_t unit;
        memcpy(&unit, source + i * sizeof(wchar_t), sizeof(unit));
        if (!unit)
            break;
        if (unit >= STRING_CHAR_FIRST)
            text->Add(unit);
    }
    text->Add(0);
}

uint32_t CtReadWord (const FrameMsgPostedEvent & posted, unsigned offset) {
    uint32_t word;
    memcpy(&word, (const uint8_t *) posted.data + offset, sizeof(word));
    return word;
}

bool CtWhisperAllowed (const wchar_t name[]) {
    if (!PrefGetFlag(CT_PREF_FLAG_WHISPER_FRIENDS_ONLY))
        return true;
    if (uint32_t playerId = CharCliFindPlayerByCharName(name))
        if (PartyCliFindPlayer(0, playerId, nullptr))
            return true;
    const FriendRecord * record = FriendFindByCharacterName(name);
    if (!record)
        return false;
    if (record->category == FRIEND_CATEGORY_FRIENDS || record->category == FRIEND_CATEGORY_LOCAL_A)
        return true;
    return record->category == FRIEND_CATEGORY_LOCAL_B && TradeCliIsPartner(name);
}

void CtPlayWhisperSound (const wchar_t name[]) {
    uint32_t now = TimeGetMs();
    while (s_ctWhisperers.Count() && now - s_ctWhisperers[0].lastMs >= CT_WHISPER_QUIET_MS) {
        MemFree(s_ctWhisperers[0].name);
        s_ctWhisperers.DeleteOrdered(0);
    }

    CtWhisperer whisperer = { nullptr, now };
    for (unsigned i = 0; i < s_ctWhisperers.Count(); ++i) {
        if (!StrCmp(s_ctWhisperers[i].name, name)) {
            whisperer.name = s_ctWhisperers[i].name;
            s_ctWhisperers.DeleteOrdered(i);
            break;
        }
    }
    if (!whisperer.name) {
        whisperer.name = StrDup(name);
        wchar_t path[FILE_ID_MAX_PATH];
        MakeArchiveFilePath(path, CT_WHISPER_SOUND_FILE);
        SndPlay(path, SND_FLAG_NO_HANDLE);
    }
    s_ctWhisperers.Add(whisperer);
}

void ChatDeliverWhisper (const CtHeldWhisper & whisper) {
    if (!CtWhisperAllowed(whisper.name))
        return;
    if (CtLogExists())
        CtPlayWhisperSound(whisper.name);
    ChatEditAddWhisperName(whisper.name);
    CommCliPostCodedText(CT_COMM_WHISPER, TextEncodeParams(1645, { { 7, whisper.name }, { 8, whisper.text } }));
}

void CtOnWhisper (const FrameMsgPostedEvent & posted) {
    if (posted.bytes < CT_POSTED_TEXT_OFFSET)
        return;
    CtHeldWhisper whisper = { CtReadWord(posted, 0), {}, nullptr };
    TArray<wchar_t> name;
    TArray<wchar_t> text;
    CtReadText(posted, sizeof(uint32_t), CT_WHISPER_NAME_CHARS - 1, &name);
    CtReadText(posted, CT_POSTED_TEXT_OFFSET, ~0u, &text);
    StrCopy(whisper.name, name.Ptr(), CT_WHISPER_NAME_CHARS);
    unsigned mode = PrefGetChatFilterMode();
    ChatFilterApply(name.Ptr(), mode);
    ChatFilterApply(text.Ptr(), mode);
    if (!name[0] || !text[0])
        return;
    whisper.text = StrDup(text.Ptr());
    if (s_ctReady) {
        ChatDeliverWhisper(whisper);
        MemFree(whisper.text);
    }
    else {
        s_ctHeld.Add(whisper);
    }
}

void CtPostNotice (unsigned stringId, uint32_t number, const wchar_t first[], const wchar_t second[]) {
    CommCliPostCodedText(CT_COMM_NOTICE, TextEncodeParams(stringId, { { 1, number }, { 7, first }, { 8, second } }));
}

void CtOnNotice (const FrameMsgPostedEvent & posted) {
    constexpr unsigned firstOffset  = 2 * sizeof(uint32_t);
    constexpr unsigned secondOffset = firstOffset + CT_NOTICE_LITERAL_CHARS * sizeof(wchar_t);
    if (posted.bytes < 2 * sizeof(uint32_t))
        return;
    uint32_t code     = CtReadWord(posted, 0);
    uint32_t number   = CtReadWord(posted, sizeof(uint32_t));
    unsigned stringId = CommCliGetErrorTextId(code);
    if (!stringId)
        return;
    TArray<wchar_t> first;
    TArray<wchar_t> second;
    CtReadText(posted, firstOffset, CT_NOTICE_LITERAL_CHARS - 1, &first);
    CtReadText(posted, secondOffset, CT_NOTICE_LITERAL_CHARS - 1, &second);
    switch (code) {
        case CT_NOTICE_LOGIN:
            GcApiLogin(nullptr, nullptr, nullptr);
            return;
        case CT_NOTICE_NAME_POSTED:
            CommCliPostCodedText(CT_COMM_NOTICE, TextEncodeParams(1917, { { 7, first.Ptr() } }));
            [[fallthrough]];
        case CT_NOTICE_NAME:
            ChatEditAddWhisperName(first.Ptr());
            break;
        case CT_NOTICE_PROMOTION: {
            uint32_t payload[3] = { 0, 0, 1 };
            FrameBroadcastMsg(UI_MSG_PROMOTION_POPUP, payload, nullptr);
            break;
        }
        default:
            break;
    }
    CtPostNotice(stringId, number, first.Ptr(), second.Ptr());
}

void CtOnPosted (const FrameMsgPostedEvent & posted) {
    if (!posted.data && posted.bytes)
        return;
    switch (posted.code) {
        case CT_POSTED_WHISPER:
            CtOnWhisper(posted);
            break;
        case CT_POSTED_NOTICE:
            CtOnNotice(posted);
            break;
        case CT_POSTED_FLAG:
            if (posted.bytes >= sizeof(uint32_t) && CtReadWord(posted, 0))
                CommCliPostCodedText(CT_COMM_FLAG, TextEncode(1925));
            break;
        case CT_POSTED_PLAYER: {
            GcPlayerInfo info;
            if (posted.bytes >= sizeof(info.playerId) && GcApiFindPlayer((const uint8_t *) posted.data, &info)) {
                FrameMsgPostedEvent name = { 0, 0, sizeof(info.firstName), info.firstName };
                TArray<wchar_t>     text;
                CtReadText(name, 0, arrsize(info.firstName) - 1, &text);
                CommCliPostCodedText(CT_COMM_NOTICE, TextEncodeParams(1891, { { 7, text.Ptr() } }));
            }
            break;
        }
        case CT_POSTED_NOTICE_TEXT: {
            if (posted.bytes < sizeof(uint32_t))
                break;
            uint32_t code     = CtReadWord(posted, 0);
            unsigned stringId = code ? CommCliGetErrorTextId(code) : 1890;
            if (!stringId)
                break;
            TArray<wchar_t> text;
            CtReadText(posted, CT_POSTED_TEXT_OFFSET, ~0u, &text);
            CommCliPostCodedText(CT_COMM_NOTICE, TextEncodeParams(stringId, { { 7, text.Ptr() } }));
            break;
        }
        case CT_POSTED_COUNT: {
            if (posted.bytes < sizeof(uint32_t))
                break;
            uint32_t count = CtReadWord(posted, 0);
            CommCliPostCodedText(CT_COMM_NOTICE, TextEncodeParams(1892, { { 1, count } }));
            if (count >= CT_COUNT_WARN)
                CommCliPostCodedText(CT_COMM_NOTICE, TextEncode(1926));
            break;
        }
        default:
            break;
    }
}

int CtPostedFrameProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_POSTED_EVENT && msg)
        CtOnPosted(*(const FrameMsgPostedEvent *) msg);
    return FrameDefProc(hdr, msg, reply);
}

void CtFreeHeld () {
    for (CtHeldWhisper & whisper : s_ctHeld)
        MemFree(whisper.text);
    s_ctHeld.Destroy();
}

} // namespace

void CtWhispersStart () {
    s_ctReady = false;
    if (!s_ctPostedFrame) {
        s_ctPostedFrame = FrameCreate(0, 0, 0, CtPostedFrameProc, nullptr, nullptr);
        FrameRegisterMsg(s_ctPostedFrame, FRAME_MSG_POSTED_EVENT);
    }
}

void CtWhispersStop () {
    if (s_ctPostedFrame) {
        FrameDestroy(s_ctPostedFrame);
        s_ctPostedFrame = 0;
    }
    CtFreeHeld();
    for (CtWhisperer & whisperer : s_ctWhisperers)
        MemFree(whisperer.name);
    s_ctWhisperers.Destroy();
    s_ctReady = false;
}

void ChatLogHoldWhispers () {
    if (CtLogExists())
        s_ctReady = false;
}

void CtWhispersRelease () {
    s_ctReady = true;
    // Delivery may post and broadcast; the held list is taken first.
    TArray<CtHeldWhisper> held;
    unsigned              count = s_ctHeld.Count();
    held.Attach(s_ctHeld.Detach(), count);
    for (CtHeldWhisper & whisper : held) {
        ChatDeliverWhisper(whisper);
        MemFree(whisper.text);
    }
}
