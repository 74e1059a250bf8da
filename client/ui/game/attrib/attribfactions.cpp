// The factions page: one row per faction with its icon, its name and a bar
// of the points available against the most that can be held. Outside world
// 2 the three other factions show only once the character earned any.

#include "client/ui/game/attrib/attrib_local.h"

#include "base/rtl/handle.h"
#include "client/char/charquest.h"
#include "client/char/chcliui.h"
#include "client/const/constchar.h"
#include "client/const/constmission.h"
#include "client/mission/mscli.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uictlprogress.h"
#include "client/ui/controls/uitip.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctlprogress.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frinput.h"
#include "engine/gr/grmat.h"
#include "engine/gr/grtex.h"
#include "engine/text/text.h"


namespace {

enum : FrameChildCode {
    FACTION_CHILD_DIVIDER = 0,
    FACTION_CHILD_ICON    = 1,
    FACTION_CHILD_BAR     = 2,
    FACTION_CHILD_NAME    = 3,
};

constexpr unsigned FACTION_ALWAYS_SHOWN   = 2;
constexpr unsigned FACTION_OPEN_WORLD     = 2;
constexpr uint32_t FACTION_VIEW_STYLES    = 0x20080;
constexpr uint32_t FACTION_NAME_STYLES    = 0x80300;
constexpr uint32_t FACTION_PART_STYLES    = 0x300;
constexpr unsigned FACTION_BAR_SKIN       = 6;
constexpr float    FACTION_ICON_SIDE      = 32;
constexpr uint32_t FACTION_ICON_REGION    = 32;
constexpr unsigned FACTION_TEXT_BAR       = 31262;
constexpr uint32_t FACTION_TIP_PLACEMENT  = 3;
constexpr unsigned FACTION_EARNED_STATS[] = { 2, 4, 6 };

struct FactionInfo {
    unsigned availableStat;
    unsigned earnedStat;
    uint32_t (*maximum) ();
    unsigned maximumMsg;
    unsigned tipText;
    uint32_t icon;
};

const FactionInfo s_factions[CHAR_FACTIONS] = {
    { 1, 2, CharCliGetFactionValue1, UI_MSG_FACTION_VALUE1_CHANGED, 695, 191406 },
    { 3, 4, CharCliGetFactionValue2, UI_MSG_FACTION_VALUE2_CHANGED, 696, 191408 },
    { 11, 12, CharCliGetFactionValue3, UI_MSG_FACTION_VALUE3_CHANGED, 27708, 191412 },
    { 5, 6, CharCliGetFactionValue4, UI_MSG_FACTION_VALUE4_CHANGED, 95124, 369945 },
};

struct FactionRow {
    FrameId  frameId;
    unsigned m_charFaction;
    uint32_t flags;
};

FrameId FactionsList (FrameId page) {
    return CtlViewGetPage(FrameGetChild(page, 0));
}

void FactionsArrange (FrameId page) {
    const FrameId list = FactionsList(page);
    // No map (between maps) is no world.
    bool          all  = MissionCliGetMissionId() < MISSIONS && MissionCliGetWorld() == FACTION_OPEN_WORLD;
    for (const unsigned stat : FACTION_EARNED_STATS)
        all = all || CharCliGetStat(stat) != 0;
    for (unsigned faction = 0; faction < CHAR_FACTIONS; ++faction)
        if (faction != FACTION_ALWAYS_SHOWN)
            CtlFrameListShowItem(list, (FrameChildCode) faction, all);
    CtlFrameListMoveItem(list, FACTION_ALWAYS_SHOWN, CTL_FRAMELIST_REL_FIRST, 0);
    AttribRowsArrange(list);
}

void FactionUpdate (const FactionRow & row) {
    const FactionInfo & info      = s_factions[row.m_charFaction];
    const uint32_t      available = CharCliGetStat(info.availableStat);
    const uint32_t      maximum   = info.maximum();
    const FrameId       bar       = FrameGetChild(row.frameId, FACTION_CHILD_BAR);
    FrameSendMsg(bar, CTL_PROGRESS_MSG_SET_MAX, FrameMsgFromValue(maximum), nullptr);
    FrameSendMsg(bar, CTL_PROGRESS_MSG_SET_CURRENT, FrameMsgFromValue(available), nullptr);
    FrameSendMsg(bar, CTL_PROGRESS_MSG_SET_CAPTION,
                 (void *) TextEncodeParams(FACTION_TEXT_BAR, { { TEXT_PARAM_NUMBER_FIRST, available },
                                                               { TEXT_PARAM_NUMBER_FIRST + 1, maximum } }),
                 nullptr);
}

class FactionTip : public UiTipContent {
public:
    explicit FactionTip (unsigned faction) : m_faction(faction) {}
    const wchar_t * GetText () override {
        const FactionInfo & info = s_factions[m_faction];
        TextEncodeParamsToBuffer(&m_text, info.tipText,
                                 { { TEXT_PARAM_NUMBER_FIRST, CharCliGetStat(info.earnedStat) } });
        return m_text.Ptr();
    }
    int OnMsg (const FrameMsgHdr & hdr, void * msg, void *) override {
        return hdr.msgId == UI_MSG_CHAR_POINTS_CHANGED && FrameMsgValue(msg) == s_factions[m_faction].earnedStat;
    }
    void GetMsgIds (TArray<uint32_t> * ids) override { ids->Add(UI_MSG_CHAR_POINTS_CHANGED); }

private:
    unsigned        m_faction;
    TArray<wchar_t> m_text;
};

UiTipContent * FactionTipCreate (const UiTipCreateParam * param) {
    return new FactionTip(param->arg);
}

void FactionIcon (FrameId row, uint32_t art) {
    const FrameId  icon       = FrameCreate(row, 0, FACTION_CHILD_ICON, CtlImgProc, nullptr, nullptr);
    HGrTexture     texture    = GrTextureLoad(UiArtName(art), FACTION_ICON_REGION);
    const unsigned texOp      = UI_ART_TEX_OP;
    const uint32_t layerFlags = 0;
    CtlImgImage    image = { GrMaterialCreate(1, &texture, &texOp, &layerFlags, nullptr, nullptr, 0x3e0, 0),
                             { 1, 1 }, { 0, 0 }, { FACTION_ICON_SIDE, FACTION_ICON_SIDE } };
    HandleClose(texture);
    FrameSendMsg(icon, CTL_IMG_MSG_SET_IMAGE, &image, nullptr);
    HandleClose(image.material);
}

void FactionCreate (const FrameMsgHdr & hdr, void * msg) {
    UI_ASSERT_NAMED(!*hdr.param, "!*hdr.param");
    const unsigned faction = (unsigned) (uintptr_t) *(void **) msg;
    UI_ASSERT_NAMED(faction < CHAR_FACTIONS, "m_charFaction < CHAR_FACTIONS");
    auto * row = new FactionRow{ hdr.frameId, faction, 0 };
    *hdr.param = row;
    const FactionInfo & info = s_factions[faction];
    const FrameId name = FrameCreate(hdr.frameId, FACTION_NAME_STYLES, FACTION_CHILD_NAME, CtlTextProc, nullptr,
                                     nullptr);
    CtlTextSetCodedText(name, TextEncode(ConstCharGetFactionTextId(faction)));
    CtlTextSetColor(name, ATTRIB_COLOR_HEADING);
    const FrameId bar = FrameCreate(hdr.frameId, FACTION_PART_STYLES, FACTION_CHILD_BAR, UiCtlProgressStatProc, nullptr,
                                    nullptr);
    FrameSetMouseFlags(bar, 0, ~0u);
    FrameSendMsg(bar, UI_CTL_PROGRESS_STAT_MSG_SET_SKIN, FrameMsgFromValue(FACTION_BAR_SKIN), nullptr);
    FactionIcon(hdr.frameId, info.icon);
    AttribRowDivider(hdr.frameId, FACTION_CHILD_DIVIDER);
    const UiTipCreateParam tip = { FactionTipCreate, faction };
    FrameSetTooltip(hdr.frameId, 0, UiTipProc, &tip, sizeof(tip));
    FrameSetTooltipPlacement(hdr.frameId, ATTRIB_TIP_PLACEMENT, FACTION_TIP_PLACEMENT, { 0, 0 });
    FactionUpdate(*row);
    FrameRegisterMsg(hdr.frameId, UI_MSG_CHAR_POINTS_CHANGED);
    for (const FactionInfo & each : s_factions)
        FrameRegisterMsg(hdr.frameId, each.maximumMsg);
}

// One pass of the row's layout; with occupied it only measures.
void FactionLayout (const FactionRow & row, const MathVec2 & size, MathVec2 * occupied) {
    MathRect margins = { 0, 0, size.x, size.y };
    AttribRowGapAbove(row.flags, &margins, occupied);
    const float        iconTop = margins.y1;  // the frame's y axis points up
    FrameMarginsParams icon    = { FrameMarginsParams::WIDTH_GIVEN | FrameMarginsParams::HEIGHT_GIVEN,
                                   FACTION_ICON_SIDE, FACTION_ICON_SIDE };
    AttribPlace(FrameGetChild(row.frameId, FACTION_CHILD_ICON), 0x94, &margins, occupied, &icon);
    AttribShrink(4, FRAME_EDGE_LEFT, &margins, occupied);
    AttribPlace(FrameGetChild(row.frameId, FACTION_CHILD_NAME), 0x130, &margins, occupied, nullptr);
    AttribPlace(FrameGetChild(row.frameId, FACTION_CHILD_BAR), 0x130, &margins, occupied, nullptr);
    const float rest = FACTION_ICON_SIDE - (iconTop - margins.y1);
    AttribShrink(rest > 0 ? rest : 0, FRAME_EDGE_TOP, &margins, occupied);
    AttribRowDividerBelow(row.frameId, FACTION_CHILD_DIVIDER, row.flags, &margins, occupied);
}

int AttribFactionProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * row = hdr.param ? (FactionRow *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            FactionCreate(hdr, msg);
            break;
        case FRAME_MSG_DESTROY:
            delete row;
            *hdr.param = nullptr;
            break;
        case ATTRIB_ROW_MSG_SET_FLAGS:
            AttribRowSetFlags(hdr.frameId, FACTION_CHILD_DIVIDER, &row->flags, (uint32_t) FrameMsgValue(msg));
            return 1;
        case UI_MSG_CHAR_POINTS_CHANGED:
            if (FrameMsgValue(msg) == s_factions[row->m_charFaction].availableStat)
                FactionUpdate(*row);
            return 1;
        case UI_MSG_FACTION_VALUE1_CHANGED:
        case UI_MSG_FACTION_VALUE2_CHANGED:
        case UI_MSG_FACTION_VALUE3_CHANGED:
        case UI_MSG_FACTION_VALUE4_CHANGED:
            if (hdr.msgId == s_factions[row->m_charFaction].maximumMsg)
                FactionUpdate(*row);
            return 1;
        case FRAME_MSG_RECT_CHANGED:
            FactionLayout(*row, ((const FrameMsgRectChanged *) msg)->clientSize, nullptr);
            return 1;
        case FRAME_MSG_MEASURE: {
            const auto & measure = *(const FrameMsgMeasure *) msg;
            MathVec2     used    = {};
            FactionLayout(*row, { measure.availableWidth, measure.availableHeight }, &used);
            if (used.y < FACTION_ICON_SIDE)
                used.y = FACTION_ICON_SIDE;
            *measure.answer = used;
            return 1;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}

} // namespace

int AttribFactionsProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: {
            UI_ASSERT_NAMED(!*hdr.param, "!*hdr.param");
            *hdr.param = new FrameId(hdr.frameId);
            const FrameId view = FrameCreate(hdr.frameId, FACTION_VIEW_STYLES, 0, UiCtlViewProc, nullptr, nullptr);
            CtlViewSetPage(view, 0, CtlFrameListProc, nullptr);
            FrameSubclass(view, UiCtlViewFrameProc, 0);
            for (unsigned faction = 0; faction < CHAR_FACTIONS; ++faction)
                CtlFrameListAddItem(CtlViewGetPage(view), 0, (FrameChildCode) faction, AttribFactionProc,
                                    FrameMsgFromValue(faction));
            FactionsArrange(hdr.frameId);
            FrameRegisterMsg(hdr.frameId, UI_MSG_CHAR_POINTS_CHANGED);
            break;
        }
        case FRAME_MSG_DESTROY:
            delete (FrameId *) *hdr.param;
            *hdr.param = nullptr;
            break;
        case UI_MSG_CHAR_POINTS_CHANGED:
            if (FrameMsgValue(msg) == 2 || FrameMsgValue(msg) == 4)
                FactionsArrange(hdr.frameId);
            return 1;
        case FRAME_MSG_RECT_CHANGED:
            AttribFillWithChild(hdr.frameId, *(const FrameMsgRectChanged *) msg);
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
