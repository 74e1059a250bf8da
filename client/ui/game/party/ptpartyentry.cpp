// The party entry: a whole party in one of the roster's invitation lists,
// shown by its first player, with its member count and a tooltip listing
// every member. A click selects and targets that player.

#include "client/ui/game/party/ptentries.h"

#include "client/char/charcli.h"
#include "client/char/charagent.h"
#include "client/party/partycli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uitip.h"
#include "client/ui/game/controls/gmctlselection.h"
#include "client/ui/game/gmagentnameprof.h"
#include "client/ui/game/gmprof.h"
#include "client/ui/game/gmtext.h"
#include "client/ui/game/gmviewmsg.h"
#include "client/ui/game/party/pt_local.h"
#include "client/ui/game/party/ptutil.h"
#include "engine/agent/agdef.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frinput.h"
#include "client/present/av.h"

namespace {

enum : FrameChildCode {
    PT_PARTY_CHILD_NAME_PROF = 0,
    PT_PARTY_CHILD_SELECTION = 1,
    PT_PARTY_CHILD_COUNT     = 2,
};

constexpr int      PT_PARTY_SELECTION_LAYER = -1;
constexpr uint32_t PT_PARTY_NAME_STYLES     = 0x8000;
constexpr uint32_t PT_PARTY_COUNT_STYLES    = 0x88000;
constexpr Argb     PT_PARTY_SELECTED_COLOR  = 0xFFFFEAB8;
constexpr Argb     PT_PARTY_NORMAL_COLOR    = 0xFFF0F0F0;

constexpr unsigned PT_TEXT_TIP_START  = 1;
constexpr unsigned PT_TEXT_TIP_BREAK  = 2;
constexpr unsigned PT_TEXT_MEMBER     = 1222;
constexpr unsigned PT_TEXT_HERO       = 50540;
constexpr unsigned PT_TEXT_NO_NAME    = 704;
constexpr unsigned PT_TEXT_COUNT      = 1221;

constexpr uint32_t PT_TIP_PLACE_LEFT[2]  = { 12, 10 };
constexpr uint32_t PT_TIP_PLACE_RIGHT[2] = { 10, 12 };

constexpr unsigned s_tipMsgs[] = {
    UI_MSG_PARTY_MEMBER_ADDED, UI_MSG_PARTY_MEMBER_REMOVED, UI_MSG_PARTY_MEMBER_CHANGED, UI_MSG_PARTY_HERO_ADDED,
    UI_MSG_PARTY_HERO_REMOVED, UI_MSG_PARTY_PLAYER_ADDED,   UI_MSG_PARTY_PLAYER_REMOVED,
};

// The tooltip's list of members: each player followed by the heroes it
// brought, then the henchmen. Names typed by players and the server's
// henchman names go in as literals.
class PtPartyEntryTipText : public UiTipContent {
public:
    explicit PtPartyEntryTipText (uint32_t partyId) : m_partyId(partyId) {}

    const wchar_t * GetText () override;
    int  OnMsg (const FrameMsgHdr & hdr, void * msg, void *) override;
    void GetMsgIds (TArray<uint32_t> * ids) override {
        for (unsigned msgId : s_tipMsgs)
            ids->Add(msgId);
    }

private:
    void AddCodedLine (unsigned textId, uint32_t agent, CodedText name);
    void AddPlainLine (unsigned textId, uint32_t agent, const wchar_t plainName[]);

    uint32_t        m_partyId;
    TArray<wchar_t> m_text;
    unsigned        m_lines = 0;
};

void PtPartyEntryTipText::AddCodedLine (unsigned textId, uint32_t agent, CodedText name) {
    if (m_lines++)
        TextAppendToBuffer(&m_text, PT_TEXT_TIP_BREAK);
    TextAppendParamsToBuffer(&m_text, textId, { { TEXT_PARAM_CODED_FIRST, PtMemberProfession(agent) },
                                                { TEXT_PARAM_CODED_FIRST + 1, name ? name : TextEncode(PT_TEXT_NO_NAME) } });
}

void PtPartyEntryTipText::AddPlainLine (unsigned textId, uint32_t agent, const wchar_t plainName[]) {
    if (!plainName || !plainName[0]) {
        AddCodedLine(textId, agent, nullptr);
        return;
    }
    if (m_lines++)
        TextAppendToBuffer(&m_text, PT_TEXT_TIP_BREAK);
    TArray<wchar_t> literal;
    TextAppendParamsToBuffer(&m_text, textId, { { TEXT_PARAM_CODED_FIRST, PtMemberProfession(agent) },
                                                { TEXT_PARAM_LITERAL_FIRST + 1, GmTextPlayerLiteral(&literal, plainName) } });
}

const wchar_t * PtPartyEntryTipText::GetText () {
    m_lines = 0;
    TextEncodeToBuffer(&m_text, PT_TEXT_TIP_START);
    for (unsigned i = 0; i < PartyCliGetPlayerCount(m_partyId); ++i) {
        const PartyPlayer * player = PartyCliGetPlayer(m_partyId, i);
        PT_ASSERT_NAMED(player, "player");
        AddPlainLine(PT_TEXT_MEMBER, CharCliPlayerGetAgent(player->playerId), CharCliPlayerGetCharName(player->playerId));
        for (unsigned h = 0; h < PartyCliGetHeroCount(m_partyId); ++h) {
            const PartyHero * hero = PartyCliGetHero(m_partyId, h);
            if (hero && hero->ownerPlayerId == player->playerId)
                AddCodedLine(PT_TEXT_HERO, hero->agentId, CharCliAgentGetName(hero->agentId));
        }
    }
    for (unsigned i = 0; i < PartyCliGetHenchmanCount(m_partyId); ++i) {
        const PartyHenchman * henchman = PartyCliGetHenchman(m_partyId, i);
        PT_ASSERT_NAMED(henchman, "henchman");
        AddPlainLine(PT_TEXT_MEMBER, henchman->agentId, henchman->name);
    }
    return m_text.Ptr();
}

int PtPartyEntryTipText::OnMsg (const FrameMsgHdr & hdr, void * msg, void *) {
    for (unsigned msgId : s_tipMsgs)
        if (hdr.msgId == msgId)
            return msg && *(const uint32_t *) msg == m_partyId;
    return 0;
}

UiTipContent * PtPartyEntryTipFactory (const UiTipCreateParam * param) {
    return new PtPartyEntryTipText(param->arg);
}

class PtPartyEntry : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnMouseDown (void * msg) override;
    void OnMouseHover (void * msg) override;
    void OnPlaced (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    uint32_t MemberType () const {
        return FrameTestStyles(m_frameId, PT_PARTY_ENTRY_STYLE_INCOMING) ? PT_MEMBER_INVITE_IN : PT_MEMBER_INVITE_OUT;
    }
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    RefreshCount ();
    void    ShowFirstPlayer ();
    void    CheckTarget (uint32_t agent);
    void    Select (const PtRosterSelection & record);

    uint32_t m_partyId = 0;
};

void PtPartyEntry::OnCreate (void * msg) {
    m_partyId = (uint32_t) FrameMsgValue(*(void **) msg);
    PT_ASSERT_NAMED(m_partyId, "msg.createParam");
    FrameSetLayer(FrameCreate(m_frameId, 0, PT_PARTY_CHILD_SELECTION, GmCtlSelectionProc, nullptr, L"Selection"),
                  PT_PARTY_SELECTION_LAYER);
    FrameCreate(m_frameId, PT_PARTY_NAME_STYLES, PT_PARTY_CHILD_NAME_PROF, GmAgentNameProfProc, nullptr, L"NameProf");
    FrameCreate(m_frameId, PT_PARTY_COUNT_STYLES, PT_PARTY_CHILD_COUNT, CtlTextProc, nullptr, L"TxtCount");
    RefreshCount();
    ShowFirstPlayer();
    if (const uint32_t target = AvSelectGetCurrent())
        CheckTarget(target);
    FrameRegisterMsg(m_frameId, UI_MSG_TARGET_CHANGED);
    PtRegisterPartyMemberMsgs(m_frameId);
}

void PtPartyEntry::RefreshCount () {
    const unsigned total = PtGetPartySize(m_partyId);
    const FrameId  count = Child(PT_PARTY_CHILD_COUNT);
    if (total < 2) {
        FrameClearTooltip(m_frameId);
        FrameShow(count, false);
        FrameSetForm(m_frameId, L"PartyEntry-NoCount");
        return;
    }
    if (!FrameHasTooltip(m_frameId)) {
        const UiTipCreateParam tip = { PtPartyEntryTipFactory, m_partyId };
        FrameSetTooltip(m_frameId, 0, UiTipProc, &tip, sizeof(tip));
    }
    FrameShow(count, true);
    CtlTextSetCodedText(count, TextEncodeParams(PT_TEXT_COUNT, { { TEXT_PARAM_NUMBER_FIRST, total } }));
    FrameSetForm(m_frameId, L"PartyEntry");
}

// An empty party leaves the name as it was.
void PtPartyEntry::ShowFirstPlayer () {
    if (const PartyPlayer * first = PartyCliGetPlayer(m_partyId, 0))
        FrameSendMsg(Child(PT_PARTY_CHILD_NAME_PROF), GM_AGENT_NAME_PROF_MSG_SET_PLAYER, (void *) &first->playerId,
                     nullptr);
}

void PtPartyEntry::CheckTarget (uint32_t agent) {
    const uint32_t player = AvGetCharPlayerId(agent);
    unsigned       index  = 0;
    if (player && PartyCliFindPlayer(m_partyId, player, &index))
        PtNotifySelect(m_frameId, { MemberType(), 1, m_partyId });
}

void PtPartyEntry::Select (const PtRosterSelection & record) {
    if (record.id != m_partyId || record.memberType != MemberType())
        return;
    FrameSendMsg(Child(PT_PARTY_CHILD_SELECTION), GM_CTL_SELECTION_MSG_SET_SELECTED,
                 FrameMsgFromValue(record.selected != 0), nullptr);
    const Argb color = record.selected ? PT_PARTY_SELECTED_COLOR : PT_PARTY_NORMAL_COLOR;
    FrameSendMsg(Child(PT_PARTY_CHILD_NAME_PROF), GM_AGENT_NAME_PROF_MSG_SET_COLOR, (void *) &color, nullptr);
    CtlTextSetColor(Child(PT_PARTY_CHILD_COUNT), color);
}

void PtPartyEntry::OnMouseDown (void * msg) {
    const auto & mouse = *(const FrameMouseMsg *) msg;
    if (mouse.button != 0 || !mouse.value)
        return;
    if (const PartyPlayer * first = PartyCliGetPlayer(m_partyId, 0)) {
        UiMsgGameSelectPlayer select = {
            mouse.doubleClick ? GM_SELECT_FLAG_DUE_TO_CLICK | GM_SELECT_FLAG_DBL_CLICK
                              : GM_SELECT_FLAG_DBL_CLICK | GM_SELECT_FLAG_NO_INTERACT,
            first->playerId
        };
        FrameBroadcastMsg(UI_MSG_GAME_SELECT_PLAYER, &select, nullptr);
    }
    PtNotifySelect(m_frameId, { MemberType(), 1, m_partyId });
}

void PtPartyEntry::OnMouseHover (void * msg) {
    FrameSendMsg(Child(PT_PARTY_CHILD_SELECTION), GM_CTL_SELECTION_MSG_SET_HOVERED, msg, nullptr);
}

void PtPartyEntry::OnPlaced (void * msg) {
    const uint32_t * place = PtIsLeftOfMiddle(m_frameId, ((const FrameMsgMoved *) msg)->size) ? PT_TIP_PLACE_LEFT
                                                                                               : PT_TIP_PLACE_RIGHT;
    FrameSetTooltipPlacement(m_frameId, place[0], place[1], { 0, 0 });
}

bool PtPartyEntry::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    *result = 1;
    if (hdr.msgId == PT_MSG_SELECTION) {
        Select(*(const PtRosterSelection *) msg);
        return true;
    }
    if (hdr.msgId == UI_MSG_TARGET_CHANGED) {
        CheckTarget(*(const uint32_t *) msg);
        return true;
    }
    if (!PtIsPartyMemberMsg(hdr.msgId))
        return false;
    if (*(const uint32_t *) msg != m_partyId)
        return true;
    RefreshCount();
    if (hdr.msgId == UI_MSG_PARTY_PLAYER_REMOVED)
        ShowFirstPlayer();
    return true;
}

} // namespace

int PtPartyEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<PtPartyEntry>(hdr, msg, reply);
}

// The members come from the server's party lists: a player whose character
// is not here (yet) shows its professions without the level, which only a
// present character has.
CodedText PtMemberProfession (uint32_t agent) {
    unsigned agentDef = 0;
    return GmFormatAgentProfession(agent, AgentGetDef(agent, &agentDef, nullptr) && agentDef == QV_AGENTDEF_CHAR);
}
