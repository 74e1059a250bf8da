#include "client/ui/game/controls/gmctlsklistentry.h"

#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "client/const/constskill.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/game/controls/gmctlselection.h"
#include "client/ui/game/controls/gmctlskcard.h"
#include "client/ui/game/controls/gmctlskimage.h"
#include "client/ui/game/controls/gmctlskstat.h"
#include "client/ui/game/gmsk.h"
#include "client/ui/game/gmtipskill.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

#include <cwchar>
#include <new>

namespace {

constexpr uint32_t SKENTRY_TEXT_STYLES     = (uint32_t) CTLTEXT_STYLE_SINGLE_LINE | FRAME_STYLE_PARENT_LAYOUT;
constexpr uint32_t SKENTRY_TAG_STYLES      = SKENTRY_TEXT_STYLES | CTLTEXT_STYLE_RIGHT;
constexpr int      SKENTRY_TAG_TEXT_STYLE  = 2;
constexpr unsigned SKENTRY_TEXT_TAG_A      = 903;
constexpr unsigned SKENTRY_TEXT_TAG_B      = 904;
constexpr unsigned SKENTRY_TEXT_NAME_TAG   = 31485;
constexpr uint32_t SKENTRY_FLAG_VIOLET     = 0x2000000;
constexpr Argb     SKENTRY_COLOR_VIOLET    = 0xFFB932E6;
constexpr Argb     SKENTRY_COLOR_ELITE     = 0xFFE6B932;
constexpr float    SKENTRY_STAT_WIDTH      = 35;
constexpr float    SKENTRY_ROW_HEIGHT      = 26;
constexpr float    SKENTRY_DRAG_SIDE       = 56;
constexpr unsigned SKENTRY_NAME_CHUNK      = 128;

struct SkEntry {
    FrameId         frameId;
    uint32_t        skill;
    uint32_t        flags;
    uint32_t        agent;
    TArray<wchar_t> name{ SKENTRY_NAME_CHUNK };
    unsigned        viewMode;
};
#if defined(_M_IX86) || defined(__i386__)
STATIC_ASSERT(sizeof(SkEntry) == 36);
#endif

FrameId SkEntryChild (const SkEntry & entry, FrameChildCode code) {
    return FrameGetChild(entry.frameId, code);
}

bool SkEntryIsIcon (const SkEntry & entry) {
    return entry.viewMode == GM_CTL_SKILL_LIST_VIEW_LARGE || entry.viewMode == GM_CTL_SKILL_LIST_VIEW_SMALL;
}

const wchar_t * SkEntryName (const SkEntry & entry) {
    return entry.name.Count() ? entry.name.Ptr() : L"";
}

void SkEntrySetTooltip (const SkEntry & entry) {
    GmTipSkillParam tip = { entry.skill, 0, entry.agent ? 0u : 1u, 0, 0 };
    if (entry.agent)
        tip.agent = entry.agent;
    FrameSetTooltip(entry.frameId, 0, GmTipSkillProc, &tip, sizeof(tip));
}

// Rows open their tooltip towards the middle of the screen.
void SkEntryPlaceTooltip (const SkEntry & entry) {
    if (entry.viewMode != GM_CTL_SKILL_LIST_VIEW_ROWS) {
        FrameSetTooltipPlacement(entry.frameId, 0x0C, 3, { 0, 0 });
        return;
    }
    const MathRect own  = FrameGetWindowRect(entry.frameId);
    const MathRect root = FrameGetWindowRect(0);
    if ((own.x0 + own.x1) / 2 > (root.x0 + root.x1) / 2)
        FrameSetTooltipPlacement(entry.frameId, 3, 0x0C, { 0, 0 });
    else
        FrameSetTooltipPlacement(entry.frameId, 5, 0x0A, { 0, 0 });
}

// The picture's state, in the order a fresh skill image expects it.
void SkEntryFeedImage (const SkEntry & entry, FrameId image) {
    FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_UNUSABLE, FrameMsgFromValue(!GmSkIsUsableInMap(entry.skill)),
                 nullptr);
    FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_DESATURATED,
                 FrameMsgFromValue(entry.flags & GM_CTL_SKILL_FLAG_DESATURATED), nullptr);
    FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_SKILL, FrameMsgFromValue(entry.skill), nullptr);
}

unsigned SkEntryTagText (const SkEntry & entry) {
    return (entry.flags & GM_CTL_SKILL_FLAG_TAG_A)   ? SKENTRY_TEXT_TAG_A
         : (entry.flags & GM_CTL_SKILL_FLAG_TAG_B) ? SKENTRY_TEXT_TAG_B
                                                    : 0;
}

// Only a greyed entry shows its tag apart; a usable one says it in its name.
bool SkEntryHasTagChild (const SkEntry & entry) {
    return SkEntryTagText(entry) && (entry.flags & GM_CTL_SKILL_FLAG_DESATURATED);
}

void SkEntryRefreshName (const SkEntry & entry) {
    const FrameId name = SkEntryChild(entry, GM_CTL_SKILL_LIST_ENTRY_CHILD_NAME);
    if (!name)
        return;
    const unsigned tagText = SkEntryTagText(entry);
    if (!tagText || SkEntryHasTagChild(entry))
        CtlTextSetText(name, SkEntryName(entry));
    else
        CtlTextSetCodedText(name, TextEncodeParams(SKENTRY_TEXT_NAME_TAG,
                                                   { { TEXT_PARAM_LITERAL_FIRST, SkEntryName(entry) },
                                                     { TEXT_PARAM_CODED_FIRST, TextEncode(tagText) } }));
}

void SkEntryCreateRow (const SkEntry & entry) {
    const FrameId frameId   = entry.frameId;
    const FrameId highlight = FrameCreate(frameId, 0, GM_CTL_SKILL_LIST_ENTRY_CHILD_HIGHLIGHT, GmCtlSelectionProc,
                                          nullptr, nullptr);
    FrameSetLayer(highlight, -1);
    const FrameId image = FrameCreate(frameId, 0, GM_CTL_SKILL_LIST_ENTRY_CHILD_IMAGE, GmCtlSkillImageProc, nullptr,
                                      nullptr);
    FrameSetMouseFlags(image, 0, (uint32_t) -1);

    const ConstSkillData & skillData = *ConstSkillGetData(entry.skill);
    const FrameId name = FrameCreate(frameId, SKENTRY_TEXT_STYLES, GM_CTL_SKILL_LIST_ENTRY_CHILD_NAME, CtlTextProc,
                                     nullptr, nullptr);
    FrameSetTextStyle(name, 0);
    if (skillData.flags & SKENTRY_FLAG_VIOLET)
        CtlTextSetColor(name, SKENTRY_COLOR_VIOLET);
    else if (skillData.flags & SKILLFLAG_ELITE)
        CtlTextSetColor(name, SKENTRY_COLOR_ELITE);

    if (SkEntryHasTagChild(entry)) {
        const FrameId tag = FrameCreate(frameId, SKENTRY_TAG_STYLES, GM_CTL_SKILL_LIST_ENTRY_CHILD_TAG, CtlTextProc,
                                        nullptr, nullptr);
        FrameSetTextStyle(tag, SKENTRY_TAG_TEXT_STYLE);
        CtlTextSetCodedText(tag, TextEncode(SkEntryTagText(entry)));
    } else {
        uint32_t kinds[GM_CTL_SKSTAT_CELLS];
        GmCtlSkStatKinds(entry.skill, kinds);
        for (unsigned cell = 0; cell < GM_CTL_SKSTAT_CELLS; ++cell) {
            if (kinds[cell] == GM_CTL_SKSTAT_BLANK)
                continue;
            const GmCtlSkStatCreate create = { entry.skill, kinds[cell] };
            const FrameId stat = FrameCreate(frameId, FRAME_STYLE_PARENT_LAYOUT, GM_CTL_SKILL_LIST_ENTRY_CHILD_COST + cell,
                                             GmCtlSkStatProc, (void *) &create, nullptr);
            FrameSetMouseFlags(stat, 0, (uint32_t) -1);
        }
    }
    SkEntryRefreshName(entry);
    SkEntryFeedImage(entry, image);
}

void SkEntrySetViewMode (SkEntry & entry, unsigned viewMode) {
    if (viewMode == entry.viewMode)
        return;
    UI_ASSERT_NAMED(viewMode < GM_CTL_SKILL_LIST_VIEW_NONE, "viewMode < SKILL_LIST_VIEW_MODES");
    entry.viewMode = viewMode;
    FrameDestroyChildren(entry.frameId);
    if (viewMode == GM_CTL_SKILL_LIST_VIEW_ROWS) {
        SkEntryCreateRow(entry);
    } else {
        const FrameId image = FrameCreate(entry.frameId, 0, GM_CTL_SKILL_LIST_ENTRY_CHILD_IMAGE, GmCtlSkillImageProc,
                                          nullptr, nullptr);
        FrameSetMouseFlags(image, 0, (uint32_t) -1);
        SkEntryFeedImage(entry, image);
    }
    SkEntryPlaceTooltip(entry);
    FrameInvalidateLayout(entry.frameId);
    FrameSizeChanged(entry.frameId);
}

void SkEntryCreate (SkEntry & entry, const GmCtlSkillEntry * create) {
    UI_ASSERT_NAMED(create, "msg.createParam");
    UI_ASSERT_NAMED(create->skillId, "m_skillId");
    entry.skill = create->skillId;
    entry.flags = create->flags;
    FrameRequestText(entry.frameId, TextEncode(ConstSkillGetData(entry.skill)->nameTextId), 0);
    SkEntrySetTooltip(entry);
    FrameRegisterMsg(entry.frameId, FRAME_MSG_TEXT_SCALE);
}

void SkEntryDecoded (SkEntry & entry, const FrameMsgTextDecoded & decoded) {
    const size_t length = wcslen(decoded.text) + 1;
    entry.name.SetCount((unsigned) length);
    wmemcpy(entry.name.Ptr(), decoded.text, length);
    SkEntryRefreshName(entry);
    if (decoded.param == 0)
        FrameNotify(entry.frameId, GM_CTL_SKILL_LIST_ENTRY_NOTIFY_NAME_READY, 0, nullptr);
}

// The owner decides whether this skill may be dragged from here.
void SkEntryMouseDown (const SkEntry & entry, const FrameMouseMsg & mouse) {
    if (mouse.button != 0)
        return;
    const FrameId frameId = entry.frameId;
    FrameNotify(frameId, GM_CTL_SKILL_LIST_ENTRY_NOTIFY_CLICK, 0, nullptr);
    if (!FrameIsValid(frameId))
        return;
    uint32_t allowed = 0;
    FrameNotify(frameId, GM_CTL_SKILL_LIST_ENTRY_NOTIFY_DRAG_QUERY, 0, &allowed);
    if (!FrameIsValid(frameId) || !allowed)
        return;
    MathVec2 size = { SKENTRY_DRAG_SIDE, SKENTRY_DRAG_SIDE };
    FrameNotify(frameId, GM_CTL_SKILL_LIST_ENTRY_NOTIFY_DRAG_SIZE, 0, &size);
    if (!FrameIsValid(frameId))
        return;
    const FrameId picture = FrameDragFrameCreate(0, GmCtlSkillImageProc, nullptr, size, { size.x / 2, size.y / 2 });
    SkEntryFeedImage(entry, picture);
    const GmCtlSkillDragData data = { entry.skill, entry.agent, GM_CTL_SKILL_DRAG_KIND };
    FrameDragStart(frameId, 0, 8, 0, &data, sizeof(data));
}

void SkEntryHover (const SkEntry & entry, unsigned imageMsg, unsigned highlightMsg, uintptr_t value) {
    if (SkEntryIsIcon(entry))
        FrameSendMsg(SkEntryChild(entry, GM_CTL_SKILL_LIST_ENTRY_CHILD_IMAGE), imageMsg, FrameMsgFromValue(value),
                     nullptr);
    else if (entry.viewMode == GM_CTL_SKILL_LIST_VIEW_ROWS)
        FrameSendMsg(SkEntryChild(entry, GM_CTL_SKILL_LIST_ENTRY_CHILD_HIGHLIGHT), highlightMsg,
                     FrameMsgFromValue(value), nullptr);
}

// The stat cells keep a column each from the right, present or not, so the
// rows' numbers line up.
void SkEntryLayoutRow (const SkEntry & entry, MathRect margins) {
    FrameMarginsShrink(1, FRAME_EDGE_TOP, &margins);
    FramePlaceInMargins(SkEntryChild(entry, GM_CTL_SKILL_LIST_ENTRY_CHILD_HIGHLIGHT),
                        FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V, &margins, nullptr);
    FrameMarginsShrink(1, FRAME_EDGE_LEFT, &margins);
    const float side = margins.y1 - margins.y0 - 2 > 0 ? margins.y1 - margins.y0 - 2 : 0;
    FrameMarginsParams square = { FrameMarginsParams::WIDTH_GIVEN | FrameMarginsParams::HEIGHT_GIVEN, side, side };
    FramePlaceInMargins(SkEntryChild(entry, GM_CTL_SKILL_LIST_ENTRY_CHILD_IMAGE),
                        FRAME_PLACE_LEFT | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_W, &margins, &square);
    FrameMarginsShrink(2, FRAME_EDGE_RIGHT, &margins);
    if (const FrameId tag = SkEntryChild(entry, GM_CTL_SKILL_LIST_ENTRY_CHILD_TAG)) {
        MathRect tagMargins = margins;
        FrameMarginsShrink(8, FRAME_EDGE_BOTTOM, &tagMargins);
        FramePlaceInMargins(tag, FRAME_PLACE_RIGHT | FRAME_PLACE_TOP | FRAME_PLACE_CONSUME_W,
                            &tagMargins, nullptr);
        margins.x1 = tagMargins.x1;
    } else {
        for (FrameChildCode code : { GM_CTL_SKILL_LIST_ENTRY_CHILD_RECH, GM_CTL_SKILL_LIST_ENTRY_CHILD_CAST,
                                     GM_CTL_SKILL_LIST_ENTRY_CHILD_COST, GM_CTL_SKILL_LIST_ENTRY_CHILD_UPKP }) {
            const FrameId stat = SkEntryChild(entry, code);
            if (stat) {
                FrameMarginsParams width = { FrameMarginsParams::WIDTH_MAX, SKENTRY_STAT_WIDTH };
                FramePlaceInMargins(stat, FRAME_PLACE_RIGHT | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_W, &margins,
                                    &width);
            } else if (code != GM_CTL_SKILL_LIST_ENTRY_CHILD_UPKP) {
                FrameMarginsShrink(SKENTRY_STAT_WIDTH, FRAME_EDGE_RIGHT, &margins);
            }
        }
    }
    FrameMarginsShrink(3, FRAME_EDGE_LEFT, &margins);
    FrameMarginsShrink(5, FRAME_EDGE_RIGHT, &margins);
    FrameMarginsShrink(8, FRAME_EDGE_BOTTOM, &margins);
    FramePlaceInMargins(SkEntryChild(entry, GM_CTL_SKILL_LIST_ENTRY_CHILD_NAME),
                        FRAME_PLACE_LEFT | FRAME_PLACE_TOP | FRAME_PLACE_CONSUME_W, &margins,
                        nullptr);
}

void SkEntryLayout (const SkEntry & entry, const FrameMsgRectChanged & rect) {
    MathRect margins = { 0, 0, rect.clientSize.x, rect.clientSize.y };
    if (SkEntryIsIcon(entry)) {
        FrameMarginsShrink(2, EDGE_FLAGS, &margins);
        FramePlaceInMargins(SkEntryChild(entry, GM_CTL_SKILL_LIST_ENTRY_CHILD_IMAGE),
                            FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V, &margins, nullptr);
    } else if (entry.viewMode == GM_CTL_SKILL_LIST_VIEW_ROWS) {
        SkEntryLayoutRow(entry, margins);
    }
}

MathVec2 SkEntryPreferredSize (const SkEntry & entry, float availableWidth) {
    switch (entry.viewMode) {
        case GM_CTL_SKILL_LIST_VIEW_LARGE: return { 84, 84 };
        case GM_CTL_SKILL_LIST_VIEW_SMALL: return { 44, 44 };
        case GM_CTL_SKILL_LIST_VIEW_ROWS:  return { availableWidth, SKENTRY_ROW_HEIGHT };
    }
    return { 0, 0 };
}

int SkEntryMessage (SkEntry & entry, const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_MOUSE_DOWN:
            SkEntryMouseDown(entry, *(const FrameMouseMsg *) msg);
            break;
        case FRAME_MSG_MOUSE_HOVER:
            SkEntryHover(entry, GM_CTL_SKILL_IMAGE_MSG_SET_HOVER, GM_CTL_SELECTION_MSG_SET_HOVERED,
                         FrameMsgValue(msg));
            break;
        case FRAME_MSG_DRAG_END:
            FrameDragFrameDestroy();
            break;
        case FRAME_MSG_MOVED:
            SkEntryPlaceTooltip(entry);
            break;
        case FRAME_MSG_RECT_CHANGED:
            SkEntryLayout(entry, *(const FrameMsgRectChanged *) msg);
            break;
        case FRAME_MSG_MEASURE: {
            const auto & measure = *(const FrameMsgMeasure *) msg;
            *measure.answer      = SkEntryPreferredSize(entry, measure.availableWidth);
            return 1;
        }
        case FRAME_MSG_TEXT_DECODED:
            SkEntryDecoded(entry, *(const FrameMsgTextDecoded *) msg);
            break;
        case FRAME_MSG_TEXT_SCALE:
            FrameRequestText(entry.frameId, TextEncode(ConstSkillGetData(entry.skill)->nameTextId),
                             ((const FrameMsgTextScale *) msg)->forced);
            break;
        case GM_CTL_SKILL_LIST_ENTRY_MSG_DESELECTED:
            SkEntryHover(entry, GM_CTL_SKILL_IMAGE_MSG_SET_SELECTED, GM_CTL_SELECTION_MSG_SET_SELECTED, 0);
            return 0;
        case GM_CTL_SKILL_LIST_ENTRY_MSG_SELECTED:
            if (!(FrameTestStyles(entry.frameId, GM_CTL_SKILL_LIST_ENTRY_STYLE_NO_SELECT)))
                SkEntryHover(entry, GM_CTL_SKILL_IMAGE_MSG_SET_SELECTED, GM_CTL_SELECTION_MSG_SET_SELECTED, 1);
            return 0;
        case GM_CTL_SKILL_LIST_ENTRY_MSG_GET_NAME: {
            UI_ASSERT_NAMED(reply, "reply");
            auto &         name   = *(TArray<wchar_t> *) reply;
            const wchar_t * text  = SkEntryName(entry);
            const size_t   length = wcslen(text) + 1;
            name.SetCount((unsigned) length);
            wmemcpy(name.Ptr(), text, length);
            return 0;
        }
        case GM_CTL_SKILL_LIST_ENTRY_MSG_GET_ENTRY:
            UI_ASSERT_NAMED(reply, "reply");
            *(GmCtlSkillEntry *) reply = { entry.skill, entry.flags };
            return 0;
        case GM_CTL_SKILL_LIST_ENTRY_MSG_SET_AGENT:
            if (entry.agent != (uint32_t) FrameMsgValue(msg)) {
                entry.agent = (uint32_t) FrameMsgValue(msg);
                SkEntrySetTooltip(entry);
            }
            return 0;
        case GM_CTL_SKILL_LIST_ENTRY_MSG_SET_VIEW_MODE:
            SkEntrySetViewMode(entry, (unsigned) FrameMsgValue(msg));
            return 0;
    }
    return FrameDefProc(hdr, msg, reply);
}

} // namespace

int GmCtlSkillListEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE) {
        UI_ASSERT_NAMED(!*hdr.param, "!obj");
        auto * entry = new (MEM_ALLOC(sizeof(SkEntry)))
            SkEntry{ hdr.frameId, 0, 0xFFFFFFFF, 0, TArray<wchar_t>(SKENTRY_NAME_CHUNK), GM_CTL_SKILL_LIST_VIEW_NONE };
        *hdr.param = entry;
        SkEntryCreate(*entry, *(const GmCtlSkillEntry * const *) msg);
        return FrameDefProc(hdr, msg, reply);
    }
    SkEntry * entry = hdr.param ? (SkEntry *) *hdr.param : nullptr;
    if (!entry)
        return FrameDefProc(hdr, msg, reply);
    if (hdr.msgId == FRAME_MSG_DESTROY) {
        entry->~SkEntry();
        MemFree(entry);
        *hdr.param = nullptr;
        return FrameDefProc(hdr, msg, reply);
    }
    return SkEntryMessage(*entry, hdr, msg, reply);
}
