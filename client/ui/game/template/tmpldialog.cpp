// What the template dialogs share.

#include "client/ui/game/template/tmpldialog_local.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"
#include "client/account/acctcli.h"
#include "client/comm/commcli.h"
#include "client/item/itcli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/game/gmitem.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uictltip.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frinput.h"

#include <algorithm>

namespace {

constexpr uint32_t TEMPLATES_WARN_STYLES = 0x24080;
constexpr int      TEMPLATES_WARN_LAYER  = 1;
constexpr Argb     TEMPLATES_WARN_COLOR  = 0xFFFC423B;
// Slots a template never keeps.
constexpr uint32_t TEMPLATES_SKIPPED_SLOT_A = 7;
constexpr uint32_t TEMPLATES_SKIPPED_SLOT_B = 8;

} // namespace

FrameId TemplatesDialogButton (FrameId parent, FrameChildCode code, unsigned textId, const wchar_t name[]) {
    const FrameId button = FrameCreate(parent, TEMPLATES_DLG_BUTTON_STYLES, code, UiCtlBtnProc, nullptr, name);
    CtlBtnSetText(button, TextEncode(textId));
    return button;
}

TemplateListSelectMsg TemplatesDialogSelection (FrameId list) {
    TemplateListSelectMsg select = { 0, 1 };
    FrameSendMsg(list, TEMPLATES_LIST_MSG_GET_SELECTION, &select, nullptr);
    return select;
}

bool TemplatesDialogShowFolderButton (FrameId actionButton, FrameId folderButton, const TemplateListSelectMsg & select) {
    const bool folder = !select.isTemplate;
    FrameShow(actionButton, !folder);
    FrameShow(folderButton, folder);
    if (folder)
        CtlBtnSetText(folderButton, TextEncode(select.id ? TEMPLATES_TEXT_OPEN_DIR : TEMPLATES_TEXT_BACK));
    return folder;
}

void TemplatesDialogWarn (FrameId dialog, FrameChildCode code, unsigned textId, CodedText name) {
    if (FrameGetChild(dialog, code))
        return;
    const FrameId warn = FrameCreate(dialog, TEMPLATES_WARN_STYLES, code, CtlTextProc, nullptr, L"Warning");
    FrameSubclass(warn, UiCtlTipProc, 0);
    CtlTextSetCodedText(warn, TextEncodeParams(textId, { { TEXT_PARAM_CODED_FIRST, name } }));
    CtlTextSetColor(warn, TEMPLATES_WARN_COLOR);
    FrameSetMouseFlags(warn, FRAME_MOUSE_DEFAULT, ~0u);
    FrameSetLayer(warn, TEMPLATES_WARN_LAYER);
}

void TemplatesDialogPlaceWarning (FrameId warning, MathVec2 clientSize) {
    if (!warning)
        return;
    MathRect whole = { 0, 0, clientSize.x, clientSize.y };
    FramePlaceInMargins(warning, FRAME_PLACE_CENTER, &whole, nullptr);
}

CodedText TemplatesDialogAgentTitle (unsigned templateType, CodedText agentName) {
    switch (templateType) {
        case ACCOUNT_TEMPLATE_TYPE_EQUIP:
            return TextEncodeParams(TEMPLATES_TEXT_OF_EQUIP, { { TEXT_PARAM_CODED_FIRST, agentName } });
        case ACCOUNT_TEMPLATE_TYPE_SKILL:
            return TextEncodeParams(TEMPLATES_TEXT_OF_SKILLS, { { TEXT_PARAM_CODED_FIRST, agentName } });
        default: ErrorAssert("No valid case for switch variable 'm_templateType'", __FILE__, __LINE__);
    }
    return nullptr;
}

float TemplatesDialogButtonHeight (FrameId button) {
    return FrameMeasure(button, { 0, 0 }).y;
}

void TemplatesDialogPlaceButtons (FrameId close, FrameId action, FrameId folder, FrameId reload, float gap,
                                  MathRect * margins) {
    if (!FrameIsShown(action))
        action = folder;
    MathRect           row  = *margins;
    FrameMarginsParams wide = { FrameMarginsParams::WIDTH_MAX, TEMPLATES_DLG_BUTTON_WIDTH, 0, 0, 0, 0, 0 };
    FramePlaceInMargins(close, TEMPLATES_DLG_PLACE_BUTTON, &row, &wide);
    FramePlaceInMargins(action, TEMPLATES_DLG_PLACE_BUTTON, &row, &wide);
    FramePlaceInMargins(reload, TEMPLATES_DLG_PLACE_RELOAD, &row, nullptr);
    float tallest = 0;
    for (FrameId button : { close, action, reload })
        tallest = std::max(tallest, TemplatesDialogButtonHeight(button));
    FrameMarginsShrink(tallest + gap, FRAME_EDGE_BOTTOM, margins);
}

void TemplatesRequestEquipSpec (uint32_t agentId) {
    const unsigned inventoryId = GmItemGetAgentInventory(agentId);
    if (!inventoryId) {
        LogPrintf(LOG_ERROR, "Agent %u: no inventory for its equipment list\n", agentId);
        return;
    }
    ItemCliRequestEquipSpec(inventoryId);
}

bool TemplatesEquipFromSpec (uint32_t inventoryId, AccountTemplateDataEquip * equip) {
    ItemCliEquipSpec worn;
    if (!ItemCliGetEquipSpec(inventoryId, &worn) || !worn.valid) {
        LogPrintf(LOG_ERROR, "Inventory %u: no equipment list\n", inventoryId);
        return false;
    }
    MemZero(equip, sizeof(*equip));
    for (unsigned i = 0; i < worn.count && i < ITEM_EQUIP_SPEC_ENTRIES; ++i) {
        const ItemCliEquipSpecEntry & entry = worn.entries[i];
        if (entry.equipSlot == TEMPLATES_SKIPPED_SLOT_A || entry.equipSlot == TEMPLATES_SKIPPED_SLOT_B)
            continue;
        if (equip->itemCount == TEMPLATE_ITEMS)
            break;
        AccountTemplateItem & item = equip->item[equip->itemCount++];
        item.slot                  = entry.equipSlot;
        item.pvpItem               = entry.pvpItem;
        item.upgradeCount          = std::min(entry.unlockCount, (uint32_t) TEMPLATE_UPGRADES);
        for (unsigned u = 0; u < TEMPLATE_UPGRADES && u < ITEM_UPGRADE_SLOTS; ++u)
            item.upgrade[u] = entry.unlockIds[u];
        item.color = entry.color;
    }
    return true;
}

void TemplatesPostResult (CodedText text) {
    CommCliPostCodedText(TEMPLATES_CHAT_CHANNEL, text);
}

void TemplatesDialogCopy (TArray<wchar_t> * copy, const wchar_t text[]) {
    StrPrintfArray(copy, L"%s", text ? text : L"");
}
