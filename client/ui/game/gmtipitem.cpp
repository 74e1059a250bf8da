#include "client/ui/game/gmtipitem.h"

#include "base/rtl/mem.h"
#include "client/const/constitem.h"
#include "client/item/itcli.h"
#include "client/item/itemname.h"
#include "client/present/av.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictltip.h"
#include "client/ui/game/gmitem.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"

#include <algorithm>

namespace {

constexpr unsigned ITEM_TIP_TEXT_EMPTY       = 1;
constexpr unsigned ITEM_TIP_TEXT_STACKS      = 1060;  // %str1%: %num1% stacks of %num2%
constexpr unsigned ITEM_TIP_TEXT_STACK_SIZE  = 1061;  // %str1% in stacks of %num1%
constexpr unsigned ITEM_TIP_TEXT_ELEMENT     = 2457;
constexpr unsigned ITEM_TIP_TEXT_ELEMENT_ALT = 2458;
constexpr uint32_t ITEM_TIP_ELEMENT_FLAG_ALT = 0x1;

constexpr uint32_t ITEM_TIP_BLOCK_STYLES = FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE;
constexpr int      ITEM_TIP_NAME_STYLE   = 7;
constexpr float    ITEM_TIP_GAP          = 5;
constexpr uint32_t ITEM_TIP_PLACE        = FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_H;

enum class TipKind : uint8_t { SINGLE, COUNT, PAIR, STACK, ELEMENT };

// One record serves every kind: value is the quantity shown (count), the
// stack size (stack) or the element (element).
struct ItemTip {
    FrameId  m_frameId;
    TipKind  m_kind;
    unsigned m_mode;  // single tips: GM_TIP_ITEM_KIND_*
    uint32_t m_itemId[2];
    uint32_t m_value;
    uint32_t m_nameFlags;
};

FrameId Child (const ItemTip & tip, unsigned code) {
    return FrameGetChild(tip.m_frameId, code);
}

void CreateText (FrameId frameId, unsigned code, uint32_t styles, bool name) {
    const FrameId child = FrameCreate(frameId, styles, code, CtlTextMlProc, nullptr, nullptr);
    FrameSetMouseFlags(child, 0, 0xffffffff);
    if (name)
        FrameSetTextStyle(child, ITEM_TIP_NAME_STYLE);
}

void SetBlock (const ItemTip & tip, unsigned nameCode, unsigned descCode, CodedText name, CodedText desc) {
    CtlTextMlSetCodedText(Child(tip, nameCode), name ? name : TextEncode(ITEM_TIP_TEXT_EMPTY));
    CtlTextMlSetCodedText(Child(tip, descCode), desc ? desc : TextEncode(ITEM_TIP_TEXT_EMPTY));
}

// The level of the character carrying the item, when the views know it.
unsigned OwnerLevel (const ItemTip & tip, uint32_t styles) {
    if (tip.m_mode != GM_TIP_ITEM_KIND_INVENTORY || !(styles & GM_TIP_ITEM_STYLE_OWNER_LEVEL))
        return 0;
    const unsigned owner = ItemCliGetItemOwnerAgent(tip.m_itemId[0]);
    if (!owner)
        return 0;
    const unsigned agent = GmItemGetInventoryAgent(owner);
    return agent && AvIsCharKnown(agent) ? AvGetCharLevel(agent) : 0;
}

// Names exist once the server's details of the item have arrived; until then
// (or for an item the server has dropped) the block stays empty, and the
// details' item-changed message fills it.
bool HasNames (uint32_t itemId) {
    return ItemCliValidate(itemId) && ItemCliIsDetailed(itemId);
}

void BuildSingle (const ItemTip & tip, uint32_t styles) {
    CodedText name = nullptr;
    CodedText desc = nullptr;
    if (tip.m_mode == GM_TIP_ITEM_KIND_PVP_ITEM)
        ItemCliGetPvpItemName(tip.m_itemId[0], tip.m_nameFlags, &name, &desc);
    else if (tip.m_mode == GM_TIP_ITEM_KIND_PVP_UNLOCK)
        ItemCliGetPvpUnlockName(tip.m_itemId[0], tip.m_nameFlags, 0, nullptr, &name, &desc);
    else if (HasNames(tip.m_itemId[0]))
        ItemCliBuildNameText(tip.m_itemId[0], tip.m_nameFlags, 0, OwnerLevel(tip, styles), &name, &desc);
    SetBlock(tip, GM_TIP_ITEM_CHILD_NAME, GM_TIP_ITEM_CHILD_DESC, name, desc);
}

void BuildItem (const ItemTip & tip, unsigned block, unsigned quantity) {
    CodedText name = nullptr;
    CodedText desc = nullptr;
    if (HasNames(tip.m_itemId[block]))
        ItemCliBuildNameText(tip.m_itemId[block], tip.m_nameFlags, quantity, 0, &name, &desc);
    if (block)
        SetBlock(tip, GM_TIP_ITEM_CHILD_SECOND_NAME, GM_TIP_ITEM_CHILD_SECOND_DESC, name, desc);
    else
        SetBlock(tip, GM_TIP_ITEM_CHILD_NAME, GM_TIP_ITEM_CHILD_DESC, name, desc);
}

void BuildStackLine (const ItemTip & tip) {
    const uint32_t  itemId = tip.m_itemId[0];
    if (!HasNames(itemId))
        return;
    const unsigned  stacks = ItemCliGetQuantity(itemId) / tip.m_value;
    const CodedText name   = ItemCliGetName(itemId, tip.m_nameFlags, 0);
    const CodedText line =
        stacks ? TextEncodeParams(ITEM_TIP_TEXT_STACKS,
                                  { { TEXT_PARAM_CODED_FIRST, name }, { 1, stacks }, { 2, tip.m_value } })
               : TextEncodeParams(ITEM_TIP_TEXT_STACK_SIZE, { { TEXT_PARAM_CODED_FIRST, name }, { 1, tip.m_value } });
    CtlTextMlSetCodedText(Child(tip, GM_TIP_ITEM_CHILD_SECOND_DESC), line);
}

void BuildElement (const ItemTip & tip) {
    const ConstItemElement & element = ConstItemGetElement(tip.m_value);
    const bool               alt     = (element.words[0] & 0xff) & ITEM_TIP_ELEMENT_FLAG_ALT;
    SetBlock(tip, GM_TIP_ITEM_CHILD_NAME, GM_TIP_ITEM_CHILD_DESC, TextEncode(element.nameTextId),
             TextEncode(alt ? ITEM_TIP_TEXT_ELEMENT_ALT : ITEM_TIP_TEXT_ELEMENT));
}

// Rebuilds the blocks showing the item; every block when itemId is 0.
void Build (const ItemTip & tip, uint32_t styles, uint32_t itemId) {
    switch (tip.m_kind) {
        case TipKind::SINGLE:
            BuildSingle(tip, styles);
            break;
        case TipKind::COUNT:
            BuildItem(tip, 0, tip.m_value);
            break;
        case TipKind::PAIR:
            for (unsigned block = 0; block < 2; ++block) {
                if (!itemId || itemId == tip.m_itemId[block])
                    BuildItem(tip, block, 0);
            }
            break;
        case TipKind::STACK:
            BuildItem(tip, 0, 0);
            BuildStackLine(tip);
            break;
        case TipKind::ELEMENT:
            BuildElement(tip);
            break;
    }
}

bool ShowsItem (const ItemTip & tip, uint32_t itemId) {
    if (tip.m_kind == TipKind::ELEMENT || (tip.m_kind == TipKind::SINGLE && tip.m_mode != GM_TIP_ITEM_KIND_INVENTORY))
        return false;
    return itemId == tip.m_itemId[0] || (tip.m_kind == TipKind::PAIR && itemId == tip.m_itemId[1]);
}

void Create (const FrameMsgHdr & hdr, const ItemTip & init) {
    UI_ASSERT_NAMED(!*hdr.param, "!obj");
    auto * tip      = new (MEM_ALLOC(sizeof(ItemTip))) ItemTip(init);
    tip->m_frameId  = hdr.frameId;
    *hdr.param      = tip;
    CreateText(hdr.frameId, GM_TIP_ITEM_CHILD_NAME, ITEM_TIP_BLOCK_STYLES, true);
    CreateText(hdr.frameId, GM_TIP_ITEM_CHILD_DESC, ITEM_TIP_BLOCK_STYLES, false);
    if (tip->m_kind == TipKind::PAIR) {
        CreateText(hdr.frameId, GM_TIP_ITEM_CHILD_SECOND_NAME, ITEM_TIP_BLOCK_STYLES, true);
        CreateText(hdr.frameId, GM_TIP_ITEM_CHILD_SECOND_DESC, ITEM_TIP_BLOCK_STYLES, false);
    }
    if (tip->m_kind == TipKind::STACK)
        CreateText(hdr.frameId, GM_TIP_ITEM_CHILD_SECOND_DESC, 0, false);
    Build(*tip, hdr.styles, 0);
    if (tip->m_kind != TipKind::ELEMENT)
        FrameRegisterMsg(hdr.frameId, UI_MSG_ITEM_CHANGED);
}

void PlaceBlock (const ItemTip & tip, unsigned nameCode, unsigned descCode, MathRect * margins) {
    FramePlaceInMargins(Child(tip, nameCode), ITEM_TIP_PLACE, margins, nullptr);
    FrameMarginsShrink(ITEM_TIP_GAP, FRAME_EDGE_TOP, margins);
    FramePlaceInMargins(Child(tip, descCode), ITEM_TIP_PLACE, margins, nullptr);
}

void LayOut (const ItemTip & tip, const MathVec2 & size) {
    MathRect margins = { 0, 0, size.x, size.y };
    PlaceBlock(tip, GM_TIP_ITEM_CHILD_NAME, GM_TIP_ITEM_CHILD_DESC, &margins);
    const float textHeight = FrameGetTextHeight(tip.m_frameId);
    if (tip.m_kind == TipKind::PAIR) {
        FrameMarginsShrink(textHeight * 0.5f, FRAME_EDGE_TOP, &margins);
        PlaceBlock(tip, GM_TIP_ITEM_CHILD_SECOND_NAME, GM_TIP_ITEM_CHILD_SECOND_DESC, &margins);
    } else if (tip.m_kind == TipKind::STACK) {
        FrameMarginsShrink(textHeight, FRAME_EDGE_TOP, &margins);
        FramePlaceInMargins(Child(tip, GM_TIP_ITEM_CHILD_SECOND_DESC), ITEM_TIP_PLACE, &margins, nullptr);
    }
}

// A name and its description in {W, H}; the gap only under a description
// that takes room.
MathVec2 ItemTipMeasureTexts (const ItemTip & tip, unsigned nameCode, unsigned descCode, float W, float H) {
    const MathVec2 name   = FrameMeasure(Child(tip, nameCode), { W, H });
    float          width  = std::min(name.x, W);
    float          height = std::min(name.y, H);
    const MathVec2 desc   = FrameMeasure(Child(tip, descCode), { W, H - height });
    if (desc.y != 0)
        height = std::min(height + ITEM_TIP_GAP, H);
    width  = std::min(std::max(width, desc.x), W);
    height = std::min(height + desc.y, H);
    return { width, height };
}

MathVec2 Measure (const ItemTip & tip, float availableWidth, float H) {
    const float W          = std::min(availableWidth, GM_TIP_ITEM_WIDTH_MAX);
    const float textHeight = FrameGetTextHeight(tip.m_frameId);
    MathVec2    size       = ItemTipMeasureTexts(tip, GM_TIP_ITEM_CHILD_NAME, GM_TIP_ITEM_CHILD_DESC, W, H);
    if (tip.m_kind == TipKind::PAIR) {
        const MathVec2 second = ItemTipMeasureTexts(tip, GM_TIP_ITEM_CHILD_SECOND_NAME, GM_TIP_ITEM_CHILD_SECOND_DESC,
                                                    W, std::max(H - size.y, 0.0f));
        return { std::max(size.x, second.x), size.y + textHeight * 0.5f + second.y };
    }
    if (tip.m_kind == TipKind::STACK) {
        size.y              = std::min(size.y + textHeight, H);
        const MathVec2 line = FrameMeasure(Child(tip, GM_TIP_ITEM_CHILD_SECOND_DESC), { W, H - size.y });
        size.x              = std::min(std::max(size.x, line.x), W);
        size.y              = std::min(size.y + line.y, H);
    }
    return size;
}

// What every item tip does with a message once its record exists.
int ItemTipHandle (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * tip = hdr.param ? (ItemTip *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = UiCtlTipProc;
            break;
        case FRAME_MSG_DESTROY:
            if (tip) {
                MemFree(tip);
                *hdr.param = nullptr;
            }
            break;
        case FRAME_MSG_RECT_CHANGED:
            if (tip)
                LayOut(*tip, ((const FrameMsgRectChanged *) msg)->clientSize);
            break;
        case FRAME_MSG_MEASURE:
            if (tip) {
                const auto & measure = *(const FrameMsgMeasure *) msg;
                *measure.answer      = Measure(*tip, measure.availableWidth, measure.availableHeight);
            }
            break;
        case UI_MSG_ITEM_CHANGED:
            if (tip && ShowsItem(*tip, *(const uint32_t *) msg))
                Build(*tip, hdr.styles, *(const uint32_t *) msg);
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

template <class PARAM>
const PARAM & CreateParam (void * msg) {
    const PARAM * param = *(const PARAM * const *) msg;
    UI_ASSERT_NAMED(param, "msg.createParam");
    return *param;
}

template <unsigned MODE>
int ItemTipSingleProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE) {
        const auto & param = CreateParam<GmTipItemParam>(msg);
        if (MODE == GM_TIP_ITEM_KIND_INVENTORY)
            UI_ASSERT_NAMED(param.value, "itemId");
        Create(hdr, { 0, TipKind::SINGLE, MODE, { param.value, 0 }, 0, param.options });
    }
    return ItemTipHandle(hdr, msg, reply);
}

} // namespace

int ItemTipProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return ItemTipSingleProc<GM_TIP_ITEM_KIND_INVENTORY>(hdr, msg, reply);
}

int ItemTipPvpItemProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return ItemTipSingleProc<GM_TIP_ITEM_KIND_PVP_ITEM>(hdr, msg, reply);
}

int ItemTipPvpUnlockProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return ItemTipSingleProc<GM_TIP_ITEM_KIND_PVP_UNLOCK>(hdr, msg, reply);
}

int ItemTipCountProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE) {
        const auto & param = CreateParam<GmTipItemStackParam>(msg);
        UI_ASSERT_NAMED(param.itemId, "itemId");
        Create(hdr, { 0, TipKind::COUNT, 0, { param.itemId, 0 }, param.stackCount, param.options });
    }
    return ItemTipHandle(hdr, msg, reply);
}

int ItemTipPairProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE) {
        const auto & param = CreateParam<GmTipItemPairParam>(msg);
        UI_ASSERT_NAMED(param.itemId[0] && param.itemId[1], "itemId");
        Create(hdr, { 0, TipKind::PAIR, 0, { param.itemId[0], param.itemId[1] }, 0, param.options });
    }
    return ItemTipHandle(hdr, msg, reply);
}

int ItemTipStackProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE) {
        const auto & param = CreateParam<GmTipItemStackParam>(msg);
        UI_ASSERT_NAMED(param.itemId, "itemId");
        UI_ASSERT_NAMED(param.stackCount, "m_stackSize");
        Create(hdr, { 0, TipKind::STACK, 0, { param.itemId, 0 }, param.stackCount, param.options });
    }
    return ItemTipHandle(hdr, msg, reply);
}

int ItemTipElementProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE) {
        const uint32_t element = (uint32_t) (uintptr_t) *(void * const *) msg;
        ASSERT(element < ITEM_ELEMENTS);
        Create(hdr, { 0, TipKind::ELEMENT, 0, { 0, 0 }, element, 0 });
    }
    return ItemTipHandle(hdr, msg, reply);
}

FrameProc GmTipItemGetProc (unsigned tipKind) {
    constexpr FrameProc procs[GM_TIP_ITEM_KINDS] = { ItemTipProc, ItemTipPvpItemProc, ItemTipPvpUnlockProc };
    ASSERT(tipKind < GM_TIP_ITEM_KINDS);
    return procs[tipKind];
}
