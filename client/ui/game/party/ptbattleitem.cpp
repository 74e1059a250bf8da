// The battle guide's list items and their order. An item describes its
// entry by type and outpost type; the names other players gave show as
// typed.

#include "client/ui/game/party/ptbattle.h"

#include "base/rtl/log.h"
#include "client/const/constaccount.h"
#include "client/mission/mscli.h"
#include "client/ui/game/controls/gmctlselection.h"
#include "client/ui/game/gmtext.h"
#include "client/ui/game/party/pt_local.h"
#include "client/ui/game/party/ptutil.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

#include <algorithm>

namespace {

enum : FrameChildCode {
    PT_ITEM_CHILD_ICON      = 0,
    PT_ITEM_CHILD_HIGHLIGHT = 1,
    PT_ITEM_CHILD_DESC      = 2,
    PT_ITEM_CHILD_TITLE     = 3,
};

constexpr uint32_t PT_ITEM_DESC_STYLES  = 0x300;
constexpr uint32_t PT_ITEM_TITLE_STYLES = 0x80300;
constexpr int      PT_ITEM_TITLE_STYLE  = 8;
constexpr int      PT_ITEM_HIGHLIGHT_LAYER = -1;
constexpr uint32_t PT_ART_BATTLE_ICONS  = 283989;
constexpr unsigned ICON_INDICES         = 4;
constexpr float    PT_ICON_SIDE         = 64;
constexpr unsigned PT_SORT_NONE         = ~0u;

// The list runs 6, 7, 0, 1, 3, 2, 5, 4, then the unavailable battles.
constexpr unsigned BattleTypeToSortCodeLut[PT_BATTLE_TYPES] = { 2, 3, 5, 4, 7, 6, 0, 1, PT_SORT_NONE, PT_SORT_NONE, 8 };

// Title and description by outpost type (type 4, type 15), and the icon.
struct PtBattleTexts {
    unsigned title[2];
    unsigned desc[2];
    unsigned icon;
};
constexpr unsigned PT_TEXT_NOT_LISTED = 0;
constexpr PtBattleTexts s_battleTexts[PT_BATTLE_TYPES] = {
    { { 59785, 59787 }, { 59786, 59788 }, 1 },
    { { PT_TEXT_NOT_LISTED, 59892 }, { PT_TEXT_NOT_LISTED, 59893 }, 0 },
    { { 59807, 59811 }, { 59808, 59812 }, 0 },
    { { 59805, 59809 }, { 59806, 59810 }, 0 },
    { { 59791, 59874 }, { 59792, 59875 }, 0 },
    { { 59789, 59872 }, { 59790, 59873 }, 0 },
    { { 59795, 59801 }, { 59796, 59802 }, 2 },
    { { 59797, 59803 }, { 59798, 59804 }, 3 },
    { { PT_TEXT_NOT_LISTED, PT_TEXT_NOT_LISTED }, { PT_TEXT_NOT_LISTED, PT_TEXT_NOT_LISTED }, 0 },
    { { PT_TEXT_NOT_LISTED, PT_TEXT_NOT_LISTED }, { PT_TEXT_NOT_LISTED, PT_TEXT_NOT_LISTED }, 0 },
    { { 63135, 63137 }, { 63136, 63138 }, 2 },
};

// The tournament's last fields before its period, as the tournament window
// reads them: f16 its count, f17 its number (of tickets), f18 the ticket kind.
constexpr unsigned PT_TOURN_COUNT  = 16 - 8;
constexpr unsigned PT_TOURN_NUMBER = 17 - 8;
constexpr unsigned PT_TOURN_TICKET = 18 - 8;

HFrameImageList sm_iconImageList;

class PtBattleItem : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnMouseDown (void * msg) override;
    void OnMouseHover (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void *, void *, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    Describe (const PartyBattleEntry & entry);
    float   Margin () const { return MathCeilF(FrameGetTextHeight(m_frameId) / 2); }

    uint32_t m_battleId = 0;
};

void PtBattleItem::OnCreate (void * msg) {
    const uint32_t * battleId = *(const uint32_t * const *) msg;
    PT_ASSERT_NAMED(battleId && *battleId, "m_battleId");
    m_battleId = *battleId;
    const CtlImageListImage icon = { sm_iconImageList, 0 };
    FrameSetMouseFlags(FrameCreate(m_frameId, 0, PT_ITEM_CHILD_ICON, CtlImageListProc, (void *) &icon, nullptr), 0, ~0u);
    const FrameId highlight = FrameCreate(m_frameId, 0, PT_ITEM_CHILD_HIGHLIGHT, GmCtlSelectionProc, nullptr, nullptr);
    FrameSetLayer(highlight, PT_ITEM_HIGHLIGHT_LAYER);
    FrameSetMouseFlags(highlight, 0, ~0u);
    FrameSetMouseFlags(FrameCreate(m_frameId, PT_ITEM_DESC_STYLES, PT_ITEM_CHILD_DESC, CtlTextMlProc, nullptr, nullptr),
                       0, ~0u);
    const FrameId title = FrameCreate(m_frameId, PT_ITEM_TITLE_STYLES, PT_ITEM_CHILD_TITLE, CtlTextMlProc, nullptr, nullptr);
    FrameSetTextStyle(title, PT_ITEM_TITLE_STYLE);
    FrameSetMouseFlags(title, 0, ~0u);
    if (const PartyBattleEntry * entry = PtBattleFind(m_battleId))
        Describe(*entry);
}

// The entry was checked by PtBattleListed before its item was made.
void PtBattleItem::Describe (const PartyBattleEntry & entry) {
    const PtBattleTexts &     texts      = s_battleTexts[entry.type];
    const unsigned            outpost    = PtInBattleOutpost4() ? 0 : 1;
    const MissionTournament * tournament = PtBattleTournament(entry);
    const CodedText           tname      = TextEncode(tournament ? tournament->nameText : 0);
    TArray<wchar_t>           literal;
    const wchar_t *           name       = GmTextPlayerLiteral(&literal, entry.name);
    CodedText title = nullptr, desc = nullptr;
    switch (entry.type) {
        case 2:
            title = TextEncodeParams(texts.title[outpost], { { TEXT_PARAM_LITERAL_FIRST, name } });
            desc  = TextEncodeParams(texts.desc[outpost], { { TEXT_PARAM_LITERAL_FIRST, name } });
            break;
        case 4:
            title = TextEncodeParams(texts.title[outpost], { { TEXT_PARAM_LITERAL_FIRST, name } });
            desc  = TextEncodeParams(texts.desc[outpost], { { TEXT_PARAM_LITERAL_FIRST, name },
                                                            { TEXT_PARAM_NUMBER_FIRST, entry.values[0] } });
            break;
        case PT_BATTLE_TOURNAMENT_JOIN: {
            const uint32_t ticket = tournament ? PtTournamentTicketKind(*tournament) : 0;
            title = TextEncodeParams(texts.title[outpost], { { TEXT_PARAM_CODED_FIRST, tname } });
            desc  = TextEncodeParams(texts.desc[outpost],
                                     { { TEXT_PARAM_NUMBER_FIRST, tournament ? tournament->f8to18[PT_TOURN_NUMBER] : 0 },
                                       { TEXT_PARAM_CODED_FIRST, TextEncode(ConstTournamentGetTicketNameTextId(ticket)) },
                                       { TEXT_PARAM_NUMBER_FIRST + 1, tournament ? tournament->f8to18[PT_TOURN_COUNT] : 0 } });
        } break;
        case PT_BATTLE_TOURNAMENT:
            title = TextEncodeParams(texts.title[outpost], { { TEXT_PARAM_CODED_FIRST, tname } });
            desc  = TextEncode(texts.desc[outpost]);
            break;
        default:
            title = TextEncode(texts.title[outpost]);
            desc  = TextEncode(texts.desc[outpost]);
            break;
    }
    PT_ASSERT_NAMED(desc && desc[0], "codedDesc");
    PT_ASSERT_NAMED(texts.icon < ICON_INDICES, "iconIndex < ICON_INDICES");
    CtlTextMlSetCodedText(Child(PT_ITEM_CHILD_TITLE), title);
    CtlTextMlSetCodedText(Child(PT_ITEM_CHILD_DESC), desc);
    FrameSendMsg(Child(PT_ITEM_CHILD_ICON), CTL_IMAGELIST_MSG_SET_INDEX, FrameMsgFromValue(texts.icon), nullptr);
}

void PtBattleItem::OnMouseDown (void * msg) {
    const auto & mouse = *(const FrameMouseMsg *) msg;
    if (mouse.button != 0)
        return;
    FrameNotify(m_frameId, CTL_FRAMELIST_ITEM_NOTIFY_SELECT, 0, nullptr);
    if (mouse.doubleClick & 1)
        FrameNotify(m_frameId, PT_NOTIFY_FIT, 0, nullptr);
}

void PtBattleItem::OnMouseHover (void * msg) {
    FrameSendMsg(Child(PT_ITEM_CHILD_HIGHLIGHT), GM_CTL_SELECTION_MSG_SET_HOVERED, msg, nullptr);
}

bool PtBattleItem::OnControlMsg (const FrameMsgHdr & hdr, void *, void *, int * result) {
    if (hdr.msgId != CTL_FRAMELIST_ITEM_MSG_DESELECTED && hdr.msgId != CTL_FRAMELIST_ITEM_MSG_SELECTED)
        return false;
    FrameSendMsg(Child(PT_ITEM_CHILD_HIGHLIGHT), GM_CTL_SELECTION_MSG_SET_SELECTED,
                 FrameMsgFromValue(hdr.msgId == CTL_FRAMELIST_ITEM_MSG_SELECTED), nullptr);
    *result = 1;
    return true;
}

// The icon at the left, the title at the top beside it, the description
// under the title (rects from the bottom left).
void PtBattleItem::OnResize (void * msg) {
    const MathVec2 size  = ((const FrameMsgRectChanged *) msg)->clientSize;
    const float    g     = Margin();
    const float    top   = size.y - g;
    const float    textX = g + PT_ICON_SIDE + g;
    const float    width = std::max(0.0f, size.x - textX - g);
    FrameSetRect(Child(PT_ITEM_CHILD_HIGHLIGHT), { 0, 0 }, size);
    FrameSetRect(Child(PT_ITEM_CHILD_ICON), { g, top - PT_ICON_SIDE }, { PT_ICON_SIDE, PT_ICON_SIDE });
    const float titleHeight = FrameMeasure(Child(PT_ITEM_CHILD_TITLE), { width, 0 }).y;
    FrameSetRect(Child(PT_ITEM_CHILD_TITLE), { textX, top - titleHeight }, { width, titleHeight });
    FrameSetRect(Child(PT_ITEM_CHILD_DESC), { textX, g }, { width, std::max(0.0f, top - titleHeight - g - g) });
}

void PtBattleItem::OnMeasure (void * msg) {
    const auto & measure = *(const FrameMsgMeasure *) msg;
    const float  g       = Margin();
    const float  width   = std::max(0.0f, measure.availableWidth - g - PT_ICON_SIDE - 2 * g);
    const float  texts   = FrameMeasure(Child(PT_ITEM_CHILD_TITLE), { width, 0 }).y + g
                       + FrameMeasure(Child(PT_ITEM_CHILD_DESC), { width, 0 }).y;
    *measure.answer = { measure.availableWidth, std::max(PT_ICON_SIDE, texts) + 2 * g };
}

unsigned PtBattleSortCode (uint32_t type) {
    const unsigned code = type < PT_BATTLE_TYPES ? BattleTypeToSortCodeLut[type] : PT_SORT_NONE;
    if (code != PT_SORT_NONE)
        return code;
    LogPrintf(LOG_ERROR, "Battle type %u is not being handled by CBattleGuideFrame::BattleTypeToSortCodeLut()!\n", type);
    return 0;
}

const PartyBattleEntry & PtItemBattle (FrameId item, const char name[]) {
    const PartyBattleEntry * entry = PtBattleFind(FrameGetChildCode(item));
    PT_ASSERT_NAMED(entry, name);
    return *entry;
}

} // namespace

const PartyBattleEntry * PtBattleFind (uint32_t partyId) {
    unsigned cursor = 0;
    while (const PartyBattleEntry * entry = PartyCliEnumBattles(&cursor))
        if (entry->index == partyId)
            return entry;
    return nullptr;
}

bool PtBattleListed (const PartyBattleEntry & entry) {
    if (entry.type >= PT_BATTLE_TYPES) {
        LogPrintf(LOG_ERROR, "Battle guide: battle %u of type %u dropped\n", entry.index, entry.type);
        return false;
    }
    if (!entry.index || BattleTypeToSortCodeLut[entry.type] == PT_SORT_NONE)
        return false;
    if (entry.type == 1 && PtInBattleOutpost4()) {
        LogPrintf(LOG_ERROR, "Battle guide: battle %u of type 1 in a type-4 outpost dropped\n", entry.index);
        return false;
    }
    return true;
}

const MissionTournament * PtBattleTournament (const PartyBattleEntry & entry) {
    return entry.values[2] ? MissionCliGetTournament(entry.values[2]) : nullptr;
}

// The kind comes from the server: one past the ticket table counts as none.
uint32_t PtTournamentTicketKind (const MissionTournament & tournament) {
    const uint32_t kind = tournament.f8to18[PT_TOURN_TICKET];
    return kind < TOURNAMENT_TICKETS ? kind : 0;
}

bool PtInBattleOutpost4 () {
    return MissionCliGetMissionType() == PT_MISSION_TYPE_BATTLE;
}

int PtBattleSort (FrameId a, FrameId b) {
    const PartyBattleEntry & left  = PtItemBattle(a, "leftPartyBattle");
    const PartyBattleEntry & right = PtItemBattle(b, "rightPartyBattle");
    return PtBattleSortCode(left.type) >= PtBattleSortCode(right.type);
}

int PtBattleItemProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            PT_ASSERT_NAMED(!sm_iconImageList, "!sm_iconImageList");
            sm_iconImageList = FrameImageListCreateFromArt(2, UI_ART_TEX_OP, 0x12, { 64, 64 }, { 128, 128 },
                                                           UiArtName(PT_ART_BATTLE_ICONS), ICON_INDICES);
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            HandleCloseSafe(sm_iconImageList);
            sm_iconImageList = nullptr;
            break;
    }
    return UiCtlInstanceProc<PtBattleItem>(hdr, msg, reply);
}
