// The crafter page's cost widgets. The material icons share one image list
// of the element icons, made with the class and freed with it.

#include "client/ui/game/vendor/vncraft.h"

#include "base/rtl/handle.h"
#include "client/char/charquest.h"
#include "client/char/chcliui.h"
#include "client/const/constitem.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uitip.h"
#include "client/ui/game/vendor/vnelementcache.h"
#include "client/ui/game/vendor/vnlocal.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctlinstance.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"

#include <algorithm>
#include <cwchar>

namespace {

constexpr uint32_t VN_CRAFT_ART_ELEMENTS    = 152634;
constexpr uint32_t VN_CRAFT_ART_SKILL_POINT = 329774;  // archive path words 0x0E2D, 0x0105
constexpr unsigned VN_CRAFT_ICON_CELL       = 16;
constexpr float    VN_CRAFT_ICON_SIDE       = VN_CRAFT_ICON_CELL;
constexpr uint32_t VN_CRAFT_AMOUNT_STYLES   = 0x20300;
constexpr uint32_t VN_CRAFT_ICON_STYLES     = 0x301;
constexpr uint32_t VN_CRAFT_POINTS_TEXT_STYLES = 0x300;
constexpr uint32_t VN_CRAFT_TIP_MOUSE       = 16;
constexpr uint32_t VN_CRAFT_TIP_OWNER       = 10;
constexpr uint32_t VN_CRAFT_TIP_ANCHOR      = 3;
constexpr unsigned VN_CRAFT_TEXT_NUMBER     = 4;
constexpr unsigned VN_CRAFT_TEXT_ENOUGH     = 973;
constexpr unsigned VN_CRAFT_TEXT_SHORT      = 974;
constexpr unsigned VN_CRAFT_TEXT_LINE       = 2506;
constexpr unsigned VN_CRAFT_TEXT_SKILL_POINTS = 69952;
constexpr unsigned VN_TEXT_NONE             = 100298;

HFrameImageList s_elementImageList;

void SetTip (FrameId frameId, uint32_t styles, const wchar_t text[]) {
    FrameSetTooltip(frameId, styles, UiTipTextProc, text, (unsigned) ((wcslen(text) + 1) * sizeof(wchar_t)));
}

CodedText CostNumber (uint32_t amount) {
    return TextEncodeParams(VN_CRAFT_TEXT_NUMBER, { { TEXT_PARAM_NUMBER_FIRST, amount } });
}

// A cost's tooltip line: the amount and what it is of.
CodedText CostLine (uint32_t amount, const wchar_t what[]) {
    return TextEncodeParams(VN_CRAFT_TEXT_LINE, { { TEXT_PARAM_NUMBER_FIRST, amount }, { TEXT_PARAM_CODED_FIRST, what } });
}

unsigned ElementNameTextId (unsigned element) {
    const unsigned textId = element < ITEM_ELEMENTS ? ConstItemGetElement(element).nameTextId : VN_TEXT_NONE;
    return textId == VN_TEXT_NONE ? VN_TEXT_MISSING : textId;
}

// ---- Material icon ------------------------------------------------------------

class VnCraftMaterialIcon : public CtlInstance::CBase {
public:
    void Create (const FrameMsgHdr & hdr, void * msg);
    void BuildLayout (Ui::CLayout * layout);
    void Set (const VnCraftMaterialCost & cost);
};

void VnCraftMaterialIcon::Create (const FrameMsgHdr & hdr, void * msg) {
    const bool tooltip = FrameTestStyles(hdr.frameId, VN_CRAFT_COST_STYLE_TOOLTIP) != 0;
    FrameSetMouseFlags(hdr.frameId, tooltip ? VN_CRAFT_TIP_MOUSE : 0, tooltip ? 0 : VN_CRAFT_TIP_MOUSE);
    if (tooltip)
        FrameSetTooltipPlacement(hdr.frameId, VN_CRAFT_TIP_OWNER, VN_CRAFT_TIP_ANCHOR, { 0, 0 });
    if (FrameTestStyles(hdr.frameId, VN_CRAFT_COST_STYLE_AMOUNT))
        FrameCreate(hdr.frameId, VN_CRAFT_AMOUNT_STYLES, VN_CRAFT_ICON_CHILD_AMOUNT, UiCtlTextProc, nullptr, nullptr);
    const CtlImageListImage image = { s_elementImageList, 0 };
    FrameCreate(hdr.frameId, 0, VN_CRAFT_ICON_CHILD_IMAGE, CtlImageListProc, (void *) &image, nullptr);
    if (const auto * cost = *(const VnCraftMaterialCost * const *) msg)
        Set(*cost);
}

void VnCraftMaterialIcon::BuildLayout (Ui::CLayout * layout) {
    layout->BeginRow(Ui::CLayout::H_FILL, Ui::CLayout::V_FILL, true);
    layout->AddChild(VN_CRAFT_ICON_CHILD_IMAGE, Ui::CLayout::H_RIGHT, Ui::CLayout::V_CENTER, true)
        ->SetSize({ VN_CRAFT_ICON_SIDE, VN_CRAFT_ICON_SIDE }, Ui::CLayout::DIMS_MAX);
    layout->AddChild(VN_CRAFT_ICON_CHILD_AMOUNT, Ui::CLayout::H_FILL, Ui::CLayout::V_CENTER, true);
    layout->End();
}

void VnCraftMaterialIcon::Set (const VnCraftMaterialCost & cost) {
    const FrameId image = FrameGetChild(m_frameId, VN_CRAFT_ICON_CHILD_IMAGE);
    const bool    known = cost.element < ITEM_ELEMENTS;
    if (known)
        FrameSendMsg(image, CTL_IMAGELIST_MSG_SET_INDEX, FrameMsgFromValue(VnCraftElementIconIndex(cost.element)),
                     nullptr);
    FrameShow(image, known);
    const bool short_ = cost.available < cost.needed;
    if (const FrameId amount = FrameGetChild(m_frameId, VN_CRAFT_ICON_CHILD_AMOUNT)) {
        CtlTextSetCodedText(amount, CostNumber(cost.needed));
        CtlTextSetColor(amount, short_ ? VN_CRAFT_COLOR_SHORT : VN_CRAFT_COLOR_ENOUGH);
    }
    if (FrameTestStyles(m_frameId, VN_CRAFT_COST_STYLE_TOOLTIP)) {
        const CodedText line = CostLine(cost.needed, TextEncode(ElementNameTextId(cost.element)));
        SetTip(m_frameId, 0, VnCraftCostTip(line, cost.needed, cost.available));
    }
}

} // namespace

int VnCraftMaterialIconProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            UI_ASSERT_NAMED(!s_elementImageList, "!s_elementImageList");
            s_elementImageList =
                FrameImageListCreateFromArt(0, UI_ART_TEX_OP, 0, { VN_CRAFT_ICON_CELL, VN_CRAFT_ICON_CELL },
                                            { 128, 128 }, UiArtName(VN_CRAFT_ART_ELEMENTS), ITEM_ELEMENTS);
            UI_ASSERT_NAMED(s_elementImageList, "s_elementImageList");
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            HandleClose(s_elementImageList);
            s_elementImageList = nullptr;
            break;
        case VN_CRAFT_COST_MSG_SET:
            CtlInstance::Ptr<VnCraftMaterialIcon>(hdr)->Set(*(const VnCraftMaterialCost *) msg);
            return 1;
    }
    return CtlInstance::Proc<VnCraftMaterialIcon>(hdr, msg, reply);
}

namespace {

// ---- Formula row ----------------------------------------------------------------

class VnCraftFormulaRow : public CtlInstance::CBase {
public:
    void Create (const FrameMsgHdr & hdr, void * msg);
    void BuildLayout (Ui::CLayout * layout);
    void Set (const VnCraftFormulaCost & cost);
};

void VnCraftFormulaRow::Create (const FrameMsgHdr & hdr, void * msg) {
    const uint32_t styles = VN_CRAFT_ICON_STYLES |
                            FrameTestStyles(hdr.frameId, VN_CRAFT_COST_STYLE_AMOUNT | VN_CRAFT_COST_STYLE_TOOLTIP);
    for (unsigned i = 0; i < ITEM_FORMULA_MATERIALS; ++i)
        FrameCreate(hdr.frameId, styles, (FrameChildCode) i, VnCraftMaterialIconProc, nullptr, nullptr);
    if (const auto * cost = *(const VnCraftFormulaCost * const *) msg)
        Set(*cost);
}

void VnCraftFormulaRow::BuildLayout (Ui::CLayout * layout) {
    layout->BeginRow(Ui::CLayout::H_FILL, Ui::CLayout::V_FILL, true);
    for (unsigned i = ITEM_FORMULA_MATERIALS; i-- > 0;)
        layout->AddChild((FrameChildCode) i, Ui::CLayout::H_RIGHT, Ui::CLayout::V_CENTER, true);
    layout->End();
}

void VnCraftFormulaRow::Set (const VnCraftFormulaCost & cost) {
    const ConstItemFormula & formula = ConstItemGetFormula(cost.formula);
    const unsigned           count   = std::min(formula.materialCount, ITEM_FORMULA_MATERIALS);
    for (unsigned i = 0; i < ITEM_FORMULA_MATERIALS; ++i) {
        const FrameId icon = FrameGetChild(m_frameId, (FrameChildCode) i);
        if (i < count) {
            const ConstItemFormulaMaterial & material = formula.materials[i];
            const VnCraftMaterialCost        record   = { material.element,
                                                          material.amount * cost.multiplier * cost.quantity,
                                                          VnElementCacheGetTotal(material.element) };
            FrameSendMsg(icon, VN_CRAFT_COST_MSG_SET, (void *) &record, nullptr);
        }
        FrameShow(icon, i < count);
    }
}

} // namespace

int VnCraftFormulaRowProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == VN_CRAFT_COST_MSG_SET) {
        CtlInstance::Ptr<VnCraftFormulaRow>(hdr)->Set(*(const VnCraftFormulaCost *) msg);
        return 1;
    }
    return CtlInstance::Proc<VnCraftFormulaRow>(hdr, msg, reply);
}

namespace {

// ---- Skill point cost -------------------------------------------------------------

HFrameImageList s_skillPointImage;

class VnCraftSkillPoint : public CtlInstance::CBase {
public:
    void Create (const FrameMsgHdr & hdr, void * msg);
    void BuildLayout (Ui::CLayout * layout);
    void Set (uint32_t cost);
};

void VnCraftSkillPoint::Create (const FrameMsgHdr & hdr, void *) {
    const FrameId text = FrameCreate(hdr.frameId, VN_CRAFT_POINTS_TEXT_STYLES, VN_CRAFT_POINTS_CHILD_TEXT,
                                     CtlTextMlProc, nullptr, nullptr);
    CtlTextMlSetColor3(text, VN_CRAFT_POINTS_COLOR);
    const CtlImageListImage image = { s_skillPointImage, 0 };
    FrameCreate(hdr.frameId, 0, VN_CRAFT_POINTS_CHILD_ICON, CtlImageListProc, (void *) &image, nullptr);
}

void VnCraftSkillPoint::BuildLayout (Ui::CLayout * layout) {
    layout->BeginRow(Ui::CLayout::H_FILL, Ui::CLayout::V_FILL, true);
    layout->AddChild(VN_CRAFT_POINTS_CHILD_ICON, Ui::CLayout::H_RIGHT, Ui::CLayout::V_CENTER, true)
        ->SetSize({ VN_CRAFT_ICON_SIDE, VN_CRAFT_ICON_SIDE }, Ui::CLayout::DIMS_FIXED);
    layout->AddChild(VN_CRAFT_POINTS_CHILD_TEXT, Ui::CLayout::H_FILL, Ui::CLayout::V_CENTER, true);
    layout->End();
}

void VnCraftSkillPoint::Set (uint32_t cost) {
    const FrameId  text = FrameGetChild(m_frameId, VN_CRAFT_POINTS_CHILD_TEXT);
    const uint32_t have = CharCliGetStat(VN_CRAFT_STAT_SKILL_POINTS);
    CtlTextMlSetCodedText(text, CostNumber(cost));
    CtlTextMlSetColor3(text, cost > have ? VN_CRAFT_POINTS_COLOR_SHORT : VN_CRAFT_POINTS_COLOR);
    const CodedText line = CostLine(cost, TextEncode(VN_CRAFT_TEXT_SKILL_POINTS));
    SetTip(m_frameId, UI_TIP_STYLE_NARROW, VnCraftCostTip(line, cost, have));
}

} // namespace

int VnCraftSkillPointProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            UI_ASSERT_NAMED(!s_skillPointImage, "!s_skillPointImage");
            s_skillPointImage = FrameImageListCreateFromArt(0, UI_ART_TEX_OP, 0, { VN_CRAFT_ICON_CELL, VN_CRAFT_ICON_CELL },
                                                            { VN_CRAFT_ICON_CELL, VN_CRAFT_ICON_CELL },
                                                            UiArtName(VN_CRAFT_ART_SKILL_POINT), 1);
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            HandleClose(s_skillPointImage);
            s_skillPointImage = nullptr;
            break;
        case VN_CRAFT_COST_MSG_SET:
            CtlInstance::Ptr<VnCraftSkillPoint>(hdr)->Set((uint32_t) FrameMsgValue(msg));
            return 1;
    }
    return CtlInstance::Proc<VnCraftSkillPoint>(hdr, msg, reply);
}

unsigned VnCraftElementIconIndex (unsigned element) {
    switch (element) {
        case 38:
            return 40;
        case 40:
            return 38;
        default:
            return element;
    }
}

CodedText VnCraftCostTip (const wchar_t line[], uint32_t needed, uint32_t have) {
    if (have >= needed)
        return TextEncodeParams(VN_CRAFT_TEXT_ENOUGH, { { TEXT_PARAM_CODED_FIRST, line } });
    return TextEncodeParams(VN_CRAFT_TEXT_SHORT,
                            { { TEXT_PARAM_CODED_FIRST, line }, { TEXT_PARAM_NUMBER_FIRST, needed - have } });
}
