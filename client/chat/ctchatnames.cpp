// The names the edit line offers for completion: the recent whisper
// partners, the own party's players, the friends and the guild
// members, each as a coded text, without the own name. Friends count when
// their status is not 0.

#include "client/chat/ctchat.h"

#include "client/chat/ctchat_local.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"
#include "client/char/charcli.h"
#include "client/friend/friend.h"
#include "client/guild/guildcli.h"
#include "client/mission/mscli.h"
#include "client/party/partycli.h"
#include "engine/frame/frame.h"
#include "engine/text/text.h"

#include <cstring>

namespace {

constexpr unsigned CT_NAME_STRING       = 8;
constexpr unsigned CT_NAME_PARAM_KIND   = 7;
constexpr unsigned CT_EVENT_PARTY_NAMES = 38;
constexpr unsigned CT_EVENT_GUILD_NAMES = 44;

TArray<wchar_t> s_ctNameSet{ 256 };
FrameId         s_ctNamesFrame = 0;

void CtAppendName (TArray<wchar_t> * set, const wchar_t ownName[], const wchar_t name[]) {
    if (!name || !StrCmp(name, ownName))
        return;
    CodedText coded = TextEncodeParams(CT_NAME_STRING, { { CT_NAME_PARAM_KIND, name } });
    unsigned  units = StrLen(coded) + 1;
    unsigned  at    = set->Count();
    set->SetCount(at + units);
    MemCopy(set->Ptr() + at, coded, units * sizeof(wchar_t));
}

void CtAppendPartyPlayers (TArray<wchar_t> * set, const wchar_t ownName[]) {
    unsigned party = PartyCliGetPartyId();
    if (!party)
        return;
    unsigned ownPlayer = MissionCliGetPlayerId();
    wchar_t  name[32];
    for (unsigned n = 0; n < PartyCliGetPlayerCount(party); ++n) {
        const PartyPlayer * player = PartyCliGetPlayer(party, n);
        if (!player || !(player->flags & 1) || player->playerId == ownPlayer)
            continue;
        const wchar_t * charName = CharCliPlayerGetCharName(player->playerId);
        if (!charName)
            continue;
        ChatCopyPlayerName(name, charName, 32);
        CtAppendName(set, ownName, name);
    }
}

void ChatEditOnPostedEvent (const FrameMsgPostedEvent & posted) {
    if (posted.code == CT_EVENT_PARTY_NAMES || posted.code == CT_EVENT_GUILD_NAMES)
        ChatEditRebuildNameSet();
}

int CtNamesFrameProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_POSTED_EVENT && msg)
        ChatEditOnPostedEvent(*(const FrameMsgPostedEvent *) msg);
    return FrameDefProc(hdr, msg, reply);
}

} // namespace

void CtNamesStart () {
    s_ctNameSet.SetCount(0);
    ChatEditRebuildNameSet();
    if (!s_ctNamesFrame) {
        s_ctNamesFrame = FrameCreate(0, 0, 0, CtNamesFrameProc, nullptr, nullptr);
        FrameRegisterMsg(s_ctNamesFrame, FRAME_MSG_POSTED_EVENT);
    }
}

void CtNamesStop () {
    if (s_ctNamesFrame) {
        FrameDestroy(s_ctNamesFrame);
        s_ctNamesFrame = 0;
    }
    s_ctNameSet.SetCount(0);
}

void ChatEditRebuildNameSet () {
    if (!CtIsActive())
        return;
    const wchar_t * ownName = GuildCliGetOwnMemberName();
    if (!ownName)
        ownName = L"";

    TArray<wchar_t> set(256);
    for (const wchar_t * name : CtWhisperNames())
        CtAppendName(&set, ownName, name);
    CtAppendPartyPlayers(&set, ownName);
    uint32_t index = 0;
    while (const FriendRecord * record = FriendNext(&index)) {
        if (record->status)
            CtAppendName(&set, ownName, record->characterName);
    }
    unsigned slot = 0;
    while (const GuildMember * member = GuildCliEnumMembers(&slot)) {
        if (member->detail)
            CtAppendName(&set, ownName, member->characterName);
    }

    bool changed = (set.Count() || s_ctNameSet.Count())
                   && (set.Count() != s_ctNameSet.Count()
                       || memcmp(set.Ptr(), s_ctNameSet.Ptr(), set.Bytes()));
    s_ctNameSet.SetCount(set.Count());
    if (set.Count())
        MemCopy(s_ctNameSet.Ptr(), set.Ptr(), set.Bytes());
    if (changed) {
        UiMsgChatEditChanged msg = { &s_ctNameSet };
        FrameBroadcastMsg(UI_MSG_CHAT_EDIT_CHANGED, &msg, nullptr);
    }
}

void ChatEditNameSetRefresh () {
    ChatEditRebuildNameSet();
}

void ChatEditGetPackedEncodedTextSet (TArray<wchar_t> * set) {
    set->SetCount(s_ctNameSet.Count());
    if (s_ctNameSet.Count())
        MemCopy(set->Ptr(), s_ctNameSet.Ptr(), s_ctNameSet.Bytes());
}

void ChatCopyPlayerName (wchar_t dest[], const wchar_t source[], unsigned destCharCount) {
    ASSERT(dest);
    ASSERT(source);
    ASSERT(destCharCount);
    auto isSpace = [] (wchar_t ch) { return ch == L' ' || (ch >= 9 && ch <= 13); };
    unsigned copied = 0;
    while (copied < destCharCount - 1) {
        const wchar_t * word = source;
        while (isSpace(*word))
            ++word;
        if (!*word || *word == L'(' || *word == L'[')
            break;
        const wchar_t * end = word;
        while (*end && !isSpace(*end))
            ++end;
        // The white space before the word goes with it.
        while (source < end && copied < destCharCount - 1)
            dest[copied++] = *source++;
    }
    dest[copied] = 0;
}
