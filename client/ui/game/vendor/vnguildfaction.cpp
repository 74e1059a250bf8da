// The guild faction page and its confirmation box. The page never computes
// the new standing: the server answers, the character and guild clients
// broadcast the changed values, and the page refreshes on them. A faction
// word from the server other than 0 or 1 is logged; the page then shows no
// status and offers no donation.

#include "client/ui/game/vendor/vnguildfaction.h"

#include "base/rtl/array.h"
#include "base/rtl/log.h"
#include "client/char/charcli.h"
#include "client/char/charquest.h"
#include "client/char/chclireq.h"
#include "client/char/chcliui.h"
#include "client/chat/ctchat.h"
#include "client/guild/guildcli.h"
#include "client/mission/mscli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/controls/gmctleditfocus.h"
#include "client/ui/game/gmtext.h"
#include "client/ui/game/vendor/vnframe.h"
#include "client/ui/game/vendor/vnlocal.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

#include <algorithm>
#include <cwchar>

namespace {

constexpr unsigned VN_FACTION_NAME_CHARS     = 20;
constexpr unsigned VN_FACTION_FACTIONS       = 2;
constexpr uint32_t VN_FACTION_NONE           = 4;
constexpr int      VN_FACTION_REQUIRE_STYLE  = 3;
constexpr int      VN_FACTION_TITLE_STYLE    = 8;
constexpr uint32_t VN_FACTION_BOX_PANEL      = 4;
constexpr uint32_t VN_FACTION_DONATE_STYLES  = (uint32_t) CTL_BTN_STYLE_NO_CHECK_ELEMENT | FRAME_STYLE_DISABLED;
constexpr unsigned VN_FACTION_TEXT_DONATE    = 1010;
constexpr unsigned VN_FACTION_TEXT_CANCEL    = 967;
constexpr unsigned VN_FACTION_TEXT_HINT      = 1009;
constexpr float    VN_FACTION_BUTTON_WIDTH   = 120;
constexpr float    VN_FACTION_PAGE_WIDTH     = 272;


// The box's own messages and its notifications to the page.
enum : unsigned {
    VN_FACTION_BOX_MSG_CAN_EXECUTE = FRAME_MSG_EX,      // reply: uint32_t, 1 when the typed name matches
    VN_FACTION_BOX_MSG_SET_NAME    = FRAME_MSG_EX + 1,  // const wchar_t *: the player's name
};
enum : unsigned {
    VN_FACTION_BOX_NOTIFY_MATCH   = FRAME_NOTIFY_EX,      // value: the new match state
    VN_FACTION_BOX_NOTIFY_EXECUTE = FRAME_NOTIFY_EX + 1,
    VN_FACTION_BOX_NOTIFY_NAME    = FRAME_NOTIFY_EX + 2,  // param: const wchar_t **, null while unknown
};

const VnFactionInfo s_factionInfo[VN_FACTION_FACTIONS] = {
    { CHAR_STAT_FACTION_0_POINTS, CHAR_STAT_FACTION_1_POINTS, 1012, 1011, 1013, 1014, 1015, 1016, 1017, 1021, 1020 },
    { CHAR_STAT_FACTION_1_POINTS, CHAR_STAT_FACTION_0_POINTS, 1018, 31190, 31191, 31192, 31193, 31194, 31195, 1022,
      1019 },
};

// The alliance leader's guild name, as typed by another player; empty when
// unknown.
const wchar_t * VnFactionLeaderGuild () {
    const unsigned  leader = GuildCliGetAllianceLeader();
    const wchar_t * name   = leader ? GuildCliGetGuildName(leader) : nullptr;
    return name ? name : L"";
}

// The box's prompt with the two names as literals: the player's and the
// alliance leader's guild's, both chosen by players.
void VnFactionPrompt (FrameId prompt, unsigned textId, const wchar_t playerName[]) {
    TArray<wchar_t> player;
    TArray<wchar_t> guild;
    CtlTextMlSetCodedText(prompt, TextEncodeParams(textId, { { TEXT_PARAM_LITERAL_FIRST,
                                                                GmTextPlayerLiteral(&player, playerName) },
                                                              { TEXT_PARAM_LITERAL_FIRST + 1,
                                                                GmTextPlayerLiteral(&guild, VnFactionLeaderGuild()) } }));
}

// ---- The confirmation box -----------------------------------------------------

class VnGuildFactionConfirm : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnEnable (void * msg) override { FrameEnable(Child(VN_FACTION_BOX_CHILD_EDIT), FrameMsgValue(msg) != 0); }
    void OnResize (void * msg) override { Layout(((const FrameMsgRectChanged *) msg)->clientSize); }
    void OnMeasure (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId  Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    uint32_t Matches (const wchar_t playerName[]) const;
    float    Layout (MathVec2 size);

    uint32_t m_faction = VN_FACTION_NONE;
};

void VnGuildFactionConfirm::OnCreate (void * msg) {
    const auto * faction = *(const uint32_t * const *) msg;
    UI_ASSERT_NAMED(faction && *faction < VN_FACTION_FACTIONS, "msg.createParam");
    m_faction = *faction;
    const FrameId title = FrameCreate(m_frameId, 0, VN_FACTION_BOX_CHILD_TITLE, CtlTextMlProc, nullptr, nullptr);
    FrameSetMouseFlags(title, 0, ~0u);
    FrameSetTextStyle(title, VN_FACTION_TITLE_STYLE);
    CtlTextMlSetCodedText(title, TextEncode(s_factionInfo[m_faction].boxTitleTextId));
    FrameSetMouseFlags(FrameCreate(m_frameId, 0, VN_FACTION_BOX_CHILD_PROMPT, CtlTextMlProc, nullptr, nullptr), 0,
                       ~0u);
    const FrameId edit = FrameCreate(m_frameId, FRAME_STYLE_CLICK_FOCUS, VN_FACTION_BOX_CHILD_EDIT,
                                     GmCtlEditFocusProc, nullptr, nullptr);
    CtlEditSetMaxChars(edit, VN_FACTION_NAME_CHARS);
    CtlEditSetHintText(edit, TextEncode(VN_FACTION_TEXT_HINT));
}

uint32_t VnGuildFactionConfirm::Matches (const wchar_t playerName[]) const {
    wchar_t typed[VN_FACTION_NAME_CHARS + 1] = {};
    CtlEditGetText(Child(VN_FACTION_BOX_CHILD_EDIT), VN_FACTION_NAME_CHARS + 1, typed);
    return wcsncmp(typed, playerName, VN_FACTION_NAME_CHARS) == 0;
}

void VnGuildFactionConfirm::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode != VN_FACTION_BOX_CHILD_EDIT)
        return;
    const FrameId edit = Child(VN_FACTION_BOX_CHILD_EDIT);
    if (note.notifyId == CTL_EDIT_NOTIFY_CHANGED) {
        const wchar_t * playerName = nullptr;
        FrameNotify(m_frameId, VN_FACTION_BOX_NOTIFY_NAME, 0, &playerName);
        if (!playerName)
            return;
        const uint32_t match = Matches(playerName);
        if (match == FrameGetUserData(edit))
            return;
        FrameSetUserData(edit, match);
        FrameNotify(m_frameId, VN_FACTION_BOX_NOTIFY_MATCH, match, nullptr);
    } else if (note.notifyId == CTL_EDIT_NOTIFY_ENTER && FrameGetUserData(edit) == 1) {
        FrameNotify(m_frameId, VN_FACTION_BOX_NOTIFY_EXECUTE, 0, nullptr);
    }
}

float VnGuildFactionConfirm::Layout (MathVec2 size) {
    const float gap = FrameGetTextStyleHeight(0);
    float       y   = 0;
    for (FrameChildCode code : { VN_FACTION_BOX_CHILD_TITLE, VN_FACTION_BOX_CHILD_PROMPT, VN_FACTION_BOX_CHILD_EDIT }) {
        if (code != VN_FACTION_BOX_CHILD_TITLE)
            y += gap;
        const float height = VnMeasureHeight(m_frameId, code, size.x);
        VnPlaceFromTop(Child(code), size.y, { 0, y }, { size.x, height });
        y += height;
    }
    return y + gap / 2;
}

void VnGuildFactionConfirm::OnMeasure (void * msg) {
    const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
    const float gap    = FrameGetTextStyleHeight(0);
    float       height = 2.5f * gap;
    for (FrameChildCode code : { VN_FACTION_BOX_CHILD_TITLE, VN_FACTION_BOX_CHILD_PROMPT, VN_FACTION_BOX_CHILD_EDIT })
        height += VnMeasureHeight(m_frameId, code, measure.availableWidth);
    *measure.answer = { measure.availableWidth, height };
}

bool VnGuildFactionConfirm::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    switch (hdr.msgId) {
        case VN_FACTION_BOX_MSG_CAN_EXECUTE:
            UI_ASSERT_NAMED(reply, "canExecute");
            *(uint32_t *) reply = (uint32_t) FrameGetUserData(Child(VN_FACTION_BOX_CHILD_EDIT));
            break;
        case VN_FACTION_BOX_MSG_SET_NAME: {
            const auto * playerName = (const wchar_t *) msg;
            UI_ASSERT_NAMED(playerName, "playerName");
            VnFactionPrompt(Child(VN_FACTION_BOX_CHILD_PROMPT), s_factionInfo[m_faction].promptTextId, playerName);
            FrameSetUserData(Child(VN_FACTION_BOX_CHILD_EDIT), Matches(playerName));
        } break;
        default:
            return false;
    }
    *result = 1;
    return true;
}

// ---- The page -------------------------------------------------------------------

class VnGuildAdjustFaction : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;
    void OnTextDecoded (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId  Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    bool     Valid () const { return m_faction < VN_FACTION_FACTIONS; }
    uint32_t Points () const { return CharCliGetStat(s_factionInfo[m_faction].ownStat); }
    bool     Eligible () const;
    bool     CanExecute () const { return Eligible() && Points() >= VN_FACTION_DONATION; }
    bool     ShowOnly (FrameChildCode code, bool shown);
    void     UpdateRequirement ();
    void     UpdateStatus ();
    void     UpdateBox ();
    void     UpdateDonate ();
    void     Refresh ();
    void     Donate ();
    // The stack from the top; its height.
    float    Stack (MathVec2 size, bool place);

    TArray<wchar_t> m_playerName;  // empty until the name is decoded
    uint32_t        m_faction = VN_FACTION_NONE;
    bool            m_nameConfirmed = false;  // the typed name matches
    VnPagePending   m_pending{ CHAR_TRANSACTION_GUILD_ADJUST_FACTION, VN_FACTION_CHILD_MSG_BOX, nullptr };
};

void VnGuildAdjustFaction::OnCreate (void * msg) {
    const auto * record = *(const CharCliOfferWords * const *) msg;
    UI_ASSERT_NAMED(record, "msg.createParam");
    UI_ASSERT_NAMED(record->head.type == CHAR_TRANSACTION_GUILD_ADJUST_FACTION,
                    "service.service == CHAR_TRANSACTION_GUILD_ADJUST_FACTION");
    m_faction = record->word[0];
    if (!Valid())
        LogPrintf(LOG_ERROR, "Guild faction page: faction %u\n", m_faction);
    const VnFactionInfo & row = s_factionInfo[Valid() ? m_faction : 0];
    const FrameId require = FrameCreate(m_frameId, FRAME_STYLE_HIDDEN, VN_FACTION_CHILD_REQUIREMENT, UiCtlTextProc,
                                        nullptr, nullptr);
    FrameSetTextStyle(require, VN_FACTION_REQUIRE_STYLE);
    CtlTextSetCodedText(require, TextEncodeParams(row.requirementTextId, { { TEXT_PARAM_NUMBER_FIRST, VN_FACTION_DONATION },
                                                                           { TEXT_PARAM_NUMBER_FIRST + 1,
                                                                             VN_FACTION_DONATION } }));
    FrameSetMouseFlags(FrameCreate(m_frameId, 0, VN_FACTION_CHILD_STATUS, CtlTextMlProc, nullptr, nullptr), 0, ~0u);
    if (Valid()) {
        const FrameId box = FrameCreate(m_frameId, FRAME_STYLE_HIDDEN, VN_FACTION_CHILD_BOX, VnGuildFactionConfirmProc,
                                        &m_faction, nullptr);
        FrameSubclass(box, UiCtlPanelProc, VN_FACTION_BOX_PANEL);
    }
    CtlBtnSetText(FrameCreate(m_frameId, VN_FACTION_DONATE_STYLES | FRAME_STYLE_HIDDEN, VN_FACTION_CHILD_DONATE,
                              UiCtlBtnProc, nullptr, nullptr),
                  TextEncode(VN_FACTION_TEXT_DONATE));
    CtlBtnSetText(FrameCreate(m_frameId, CTL_BTN_STYLE_NO_CHECK_ELEMENT, VN_FACTION_CHILD_CANCEL, UiCtlBtnProc, nullptr,
                              nullptr),
                  TextEncode(VN_FACTION_TEXT_CANCEL));
    // The server names the own player; without its name nothing can be confirmed.
    if (const CodedText playerName = CharCliPlayerGetName(MissionCliGetPlayerId()))
        FrameRequestText(m_frameId, playerName, 0);
    else
        LogPrintf(LOG_ERROR, "Guild faction page: the own player has no name\n");
    UpdateBox();
    UpdateDonate();
    UpdateRequirement();
    m_pending.Register(m_frameId);
    for (unsigned msgId : { (unsigned) UI_MSG_CHAR_POINTS_CHANGED, (unsigned) UI_MSG_GUILD_INFO_CHANGED, (unsigned) UI_MSG_GUILD_LEFT,
                            (unsigned) UI_MSG_GUILD_FACTION_CHANGED })
        FrameRegisterMsg(m_frameId, msgId);
}

bool VnGuildAdjustFaction::Eligible () const {
    if (!Valid() || !GuildCliGetOwnGuildId())
        return false;
    const uint32_t leaning = CharCliGetFactionLeaning();
    uint32_t       faction = 0;
    uint32_t       points  = 0;
    GuildCliGetAllianceFaction(&faction, &points);
    return (leaning == CHAR_FACTION_LEANING_NONE || leaning == m_faction) && faction == m_faction;
}

// Shows or hides the child; true when that changed, the layout then redone.
bool VnGuildAdjustFaction::ShowOnly (FrameChildCode code, bool shown) {
    const FrameId child = Child(code);
    if (!child || FrameIsShown(child) == shown)
        return false;
    FrameShow(child, shown);
    FrameInvalidateLayout(m_frameId);
    FrameSizeChanged(m_frameId);
    return true;
}

void VnGuildAdjustFaction::UpdateRequirement () {
    ShowOnly(VN_FACTION_CHILD_REQUIREMENT, Eligible());
}

void VnGuildAdjustFaction::UpdateStatus () {
    if (!Valid())
        return;
    const VnFactionInfo & row     = s_factionInfo[m_faction];
    const uint32_t        leaning = CharCliGetFactionLeaning();
    uint32_t              faction = 0;
    uint32_t              alliancePoints = 0;
    GuildCliGetAllianceFaction(&faction, &alliancePoints);
    const uint32_t points = Points();
    unsigned       textId = row.readyTextId;
    if (leaning != CHAR_FACTION_LEANING_NONE && leaning != m_faction)
        textId = row.leaningTextId;
    else if (!GuildCliGetOwnGuildId())
        textId = row.noGuildTextId;
    else if (faction != m_faction)
        textId = row.allianceTextId;
    else if (points < VN_FACTION_HALF)
        textId = row.lowTextId;
    else if (points < VN_FACTION_DONATION)
        textId = row.halfTextId;
    TArray<wchar_t> player;
    TArray<wchar_t> guild;
    CtlTextMlSetCodedText(
        Child(VN_FACTION_CHILD_STATUS),
        TextEncodeParams(textId, { { TEXT_PARAM_NUMBER_FIRST, alliancePoints },
                                   { TEXT_PARAM_NUMBER_FIRST + 1, points },
                                   { TEXT_PARAM_NUMBER_FIRST + 2, VN_FACTION_DONATION },
                                   { TEXT_PARAM_LITERAL_FIRST,
                                     GmTextPlayerLiteral(&player, m_playerName.Count() ? m_playerName.Ptr() : L"") },
                                   { TEXT_PARAM_LITERAL_FIRST + 1, GmTextPlayerLiteral(&guild, VnFactionLeaderGuild()) } }));
    FrameInvalidateLayout(m_frameId);
}

void VnGuildAdjustFaction::UpdateBox () {
    const bool can = CanExecute();
    ShowOnly(VN_FACTION_CHILD_BOX, can);
    if (const FrameId box = Child(VN_FACTION_CHILD_BOX))
        FrameEnable(box, can && !m_pending.IsPending());
}

void VnGuildAdjustFaction::UpdateDonate () {
    const bool can = CanExecute();
    ShowOnly(VN_FACTION_CHILD_DONATE, can);
    FrameEnable(Child(VN_FACTION_CHILD_DONATE), can && m_nameConfirmed && !m_pending.IsPending());
}

void VnGuildAdjustFaction::Refresh () {
    UpdateRequirement();
    UpdateStatus();
    UpdateBox();
    UpdateDonate();
}

void VnGuildAdjustFaction::Donate () {
    UI_ASSERT_NAMED(!m_pending.IsPending(), "!(m_flags & FLAG_TRANSACTION_ISSUED)");
    m_pending.Sent(CharCliGuildAdjustFaction(0, m_faction, VN_FACTION_DONATION));
    UpdateBox();
    UpdateDonate();
}

void VnGuildAdjustFaction::OnTextDecoded (void * msg) {
    const FrameMsgTextDecoded & decoded = *(const FrameMsgTextDecoded *) msg;
    m_playerName.SetCount(VN_FACTION_NAME_CHARS);
    ChatCopyPlayerName(m_playerName.Ptr(), decoded.text ? decoded.text : L"", VN_FACTION_NAME_CHARS);
    UpdateStatus();
    const FrameId box = Child(VN_FACTION_CHILD_BOX);
    if (!box)
        return;
    FrameSendMsg(box, VN_FACTION_BOX_MSG_SET_NAME, m_playerName.Ptr(), nullptr);
    uint32_t canExecute = 0;
    FrameSendMsg(box, VN_FACTION_BOX_MSG_CAN_EXECUTE, nullptr, &canExecute);
    m_nameConfirmed = canExecute != 0;
    UpdateDonate();
}

void VnGuildAdjustFaction::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    switch (note.childCode) {
        case VN_FACTION_CHILD_DONATE:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                Donate();
            break;
        case VN_FACTION_CHILD_CANCEL:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                FrameNotify(m_frameId, VN_PAGE_NOTIFY_CLOSE, 0, nullptr);
            break;
        case VN_FACTION_CHILD_BOX:
            if (note.notifyId == VN_FACTION_BOX_NOTIFY_MATCH) {
                m_nameConfirmed = note.value != 0;
                UpdateDonate();
            } else if (note.notifyId == VN_FACTION_BOX_NOTIFY_EXECUTE) {
                FrameSendMsg(Child(VN_FACTION_CHILD_DONATE), CTL_BTN_MSG_CLICK, nullptr, nullptr);
            } else if (note.notifyId == VN_FACTION_BOX_NOTIFY_NAME) {
                UI_ASSERT_NAMED(note.param, "msg.notifyParam");
                *(const wchar_t **) note.param = m_playerName.Count() ? m_playerName.Ptr() : nullptr;
            }
            break;
    }
}

float VnGuildAdjustFaction::Stack (MathVec2 size, bool place) {
    const float gap = FrameGetTextStyleHeight(0);
    float       y   = 0;
    for (FrameChildCode code : { VN_FACTION_CHILD_STATUS, VN_FACTION_CHILD_REQUIREMENT }) {
        const FrameId child = Child(code);
        if (!FrameIsShown(child))
            continue;
        const float height = VnMeasureHeight(m_frameId, code, size.x);
        if (place)
            VnPlaceFromTop(child, size.y, { 0, y }, { size.x, height });
        y += height + gap;
    }
    const float boxH = VnMeasureHeight(m_frameId, VN_FACTION_CHILD_BOX, size.x);
    if (place && boxH)
        VnPlaceFromTop(Child(VN_FACTION_CHILD_BOX), size.y, { 0, y }, { size.x, boxH });
    return y + boxH;
}

void VnGuildAdjustFaction::OnResize (void * msg) {
    const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
    Stack(size, true);
    VnPlaceButtonRow(m_frameId, size, { VN_FACTION_CHILD_CANCEL, VN_FACTION_CHILD_DONATE }, VN_FACTION_BUTTON_WIDTH);
}

void VnGuildAdjustFaction::OnMeasure (void * msg) {
    const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
    float buttons = 0;
    for (FrameChildCode code : { VN_FACTION_CHILD_CANCEL, VN_FACTION_CHILD_DONATE })
        buttons = std::max(buttons, VnMeasureHeight(m_frameId, code, VN_FACTION_BUTTON_WIDTH));
    *measure.answer = { VN_FACTION_PAGE_WIDTH, Stack({ VN_FACTION_PAGE_WIDTH, 0 }, false) + buttons };
}

bool VnGuildAdjustFaction::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int *) {
    switch (hdr.msgId) {
        case UI_MSG_CHAR_POINTS_CHANGED: {
            const uintptr_t stat = FrameMsgValue(msg);
            if (Valid() && (stat == s_factionInfo[m_faction].ownStat || stat == s_factionInfo[m_faction].otherStat))
                Refresh();
        } break;
        case UI_MSG_GUILD_INFO_CHANGED:
        case UI_MSG_GUILD_LEFT:
        case UI_MSG_GUILD_FACTION_CHANGED:
            Refresh();
            break;
        default:
            if (m_pending.OnMsg(m_frameId, hdr.msgId, msg)) {
                UpdateBox();
                UpdateDonate();
            }
            break;
    }
    return false;
}

} // namespace

const VnFactionInfo & VnFactionGetInfo (uint32_t faction) {
    UI_ASSERT_NAMED(faction < VN_FACTION_FACTIONS, "faction < 2");
    return s_factionInfo[faction];
}

int VnGuildFactionConfirmProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<VnGuildFactionConfirm>(hdr, msg, reply);
}

int VnGuildAdjustFactionProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<VnGuildAdjustFaction>(hdr, msg, reply);
}
