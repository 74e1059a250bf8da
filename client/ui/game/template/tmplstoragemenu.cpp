// The open list is built again whenever a template dialog opens or closes,
// so an entry whose dialog is shown turns disabled at once, even while the
// list is dropped down.

#include "client/ui/game/template/tmplstoragemenu.h"

#include "base/rtl/error.h"
#include "client/account/acctcli.h"
#include "client/mission/mscli.h"
#include "client/ui/controls/uictldropmenu.h"
#include "client/ui/controls/uictlicontoggle.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/game/gmviewmsg.h"
#include "client/ui/uiart.h"
#include "engine/frame/frdraw.h"

namespace {

constexpr uint32_t STORAGE_MENU_STYLES = 0x280;
constexpr unsigned STORAGE_ICONS       = 5;
constexpr float    STORAGE_BUTTON_SIDE = 23;

struct StorageEntryKind {
    uintptr_t value;
    unsigned  text;
    unsigned  icon;
};

// By TemplatesDialog.
constexpr StorageEntryKind s_dialogEntries[GM_INT_TEMPLATES_DIALOGS] = {
    { TEMPLATES_STORAGE_ENTRY_CODE, 59953, 4 },   { TEMPLATES_STORAGE_ENTRY_CODE, 59953, 4 },
    { TEMPLATES_STORAGE_ENTRY_LOAD, 54455, 1 },   { TEMPLATES_STORAGE_ENTRY_LOAD, 54455, 1 },
    { TEMPLATES_STORAGE_ENTRY_MANAGE, 54456, 3 }, { TEMPLATES_STORAGE_ENTRY_SAVE, 54457, 2 },
    { TEMPLATES_STORAGE_ENTRY_SAVE, 54457, 2 },
};

HFrameImageList s_storageBackgroundImages;
HFrameImageList s_storageIconImages;
HFrameImageList s_storageHighlightImages;

void StorageEntryClassInit () {
    UI_ASSERT_NAMED(!s_storageBackgroundImages, "!sm_backgroundImageList");
    UI_ASSERT_NAMED(!s_storageIconImages, "!sm_iconImageList");
    UI_ASSERT_NAMED(!s_storageHighlightImages, "!sm_highlightImageList");
    s_storageBackgroundImages = FrameImageListCreateFromArt(17, 7, 18, { 24, 24 }, { 64, 32 }, UiArtName(265577), 2);
    s_storageIconImages       = FrameImageListCreateFromArt(19, 7, 18, { 24, 24 }, { 128, 64 }, UiArtName(265579), 10);
    s_storageHighlightImages  = FrameImageListCreateFromArt(21, 14, 0x100000, { 32, 32 }, { 32, 32 }, UiArtName(152636), 1);
}

void StorageEntryClassShutdown () {
    UI_ASSERT_NAMED(s_storageBackgroundImages, "sm_backgroundImageList");
    UI_ASSERT_NAMED(s_storageIconImages, "sm_iconImageList");
    UI_ASSERT_NAMED(s_storageHighlightImages, "sm_highlightImageList");
    for (HFrameImageList * list : { &s_storageBackgroundImages, &s_storageIconImages, &s_storageHighlightImages }) {
        HandleClose(*list);
        *list = nullptr;
    }
}

int StorageEntryDraw (FrameId frameId, const FrameMsgDraw & draw) {
    const unsigned icon = draw.flags;
    switch (draw.element) {
        case UI_ICONTOGGLE_ELEMENT_CHECKED:
            FrameDrawImage(frameId, draw.rect, s_storageBackgroundImages, 1, draw.layer, draw.out);
            return 1;
        case UI_ICONTOGGLE_ELEMENT_UNCHECKED:
            FrameDrawImage(frameId, draw.rect, s_storageBackgroundImages, 0, draw.layer, draw.out);
            return 1;
        case UI_ICONTOGGLE_ELEMENT_HOVER:
            FrameDrawImage(frameId, draw.rect, s_storageHighlightImages, 0, draw.layer, draw.out);
            return 1;
        case UI_ICONTOGGLE_ELEMENT_ICON_ON:
        case UI_ICONTOGGLE_ELEMENT_ICON_OFF:
            if (icon >= STORAGE_ICONS)
                return 0;
            FrameDrawImage(frameId, draw.rect, s_storageIconImages,
                           2 * icon + (draw.element == UI_ICONTOGGLE_ELEMENT_ICON_ON), draw.layer, draw.out);
            return 1;
    }
    return 0;
}

struct StorageMenu {
    FrameId  m_frameId;
    uint32_t m_agentId      = 0;
    unsigned m_templateType = ACCOUNT_TEMPLATE_TYPES;
};

FrameId StorageMenuDrop (const StorageMenu & menu) {
    return FrameGetChild(menu.m_frameId, 0);
}

void StorageMenuRebuild (const StorageMenu & menu) {
    FrameSendMsg(StorageMenuDrop(menu), UI_DROPMENU_MSG_CLEAR, nullptr, nullptr);
}

void StorageMenuAddEntry (const StorageMenu & menu, TemplatesDialog dialog) {
    UI_ASSERT_NAMED(dialog < GM_INT_TEMPLATES_DIALOGS, "dialog < GM_INT_TEMPLATES_DIALOGS");
    const FrameId menuFrameId = StorageMenuDrop(menu);
    UI_ASSERT_NAMED(menuFrameId, "menuFrameId");
    const StorageEntryKind & kind  = s_dialogEntries[dialog];
    UiMsgTemplateDialogShown shown = { dialog, 0 };
    FrameBroadcastMsg(UI_MSG_TEMPLATE_DIALOG_SHOWN, &shown, nullptr);
    const bool disabled = shown.isShown ||
                          (kind.value == TEMPLATES_STORAGE_ENTRY_LOAD && MissionCliGetMap() == MISSION_MAP_GAME);
    const UiDropMenuEntry entry = { kind.value,
                                    { nullptr, TemplatesStorageMenuEntryProc, (void *) (uintptr_t) kind.icon,
                                      TextEncode(kind.text) } };
    FrameSendMsg(menuFrameId, disabled ? UI_DROPMENU_MSG_ADD_DISABLED_ENTRY : UI_DROPMENU_MSG_ADD_ENTRY,
                 (void *) &entry, nullptr);
}

void StorageMenuFill (const StorageMenu & menu) {
    if (menu.m_templateType == ACCOUNT_TEMPLATE_TYPES) {
        StorageMenuAddEntry(menu, TEMPLATES_DIALOG_MANAGE);
        return;
    }
    AccountCliTemplateLoad(menu.m_templateType);
    const bool skills = menu.m_templateType == ACCOUNT_TEMPLATE_TYPE_SKILL;
    if (menu.m_agentId) {
        StorageMenuAddEntry(menu, skills ? TEMPLATES_DIALOG_LOAD_SKILL : TEMPLATES_DIALOG_LOAD_EQUIP);
        StorageMenuAddEntry(menu, skills ? TEMPLATES_DIALOG_SAVE_SKILL : TEMPLATES_DIALOG_SAVE_EQUIP);
    }
    StorageMenuAddEntry(menu, TEMPLATES_DIALOG_MANAGE);
    StorageMenuAddEntry(menu, skills ? TEMPLATES_DIALOG_CODE_SKILL : TEMPLATES_DIALOG_CODE_EQUIP);
}

void StorageMenuChoose (const StorageMenu & menu, uintptr_t value) {
    switch (value) {
        case TEMPLATES_STORAGE_ENTRY_CODE: {
            TArray<wchar_t> code;
            code.Add(0);
            TemplateCodeOpenMsg open = { menu.m_agentId, menu.m_templateType, &code, nullptr };
            FrameBroadcastMsg(UI_MSG_OPEN_TEMPLATE_CODE, &open, nullptr);
        } break;
        case TEMPLATES_STORAGE_ENTRY_LOAD: {
            TemplateDialogOpenMsg open = { menu.m_templateType, menu.m_agentId };
            FrameBroadcastMsg(UI_MSG_OPEN_TEMPLATE_LOAD, &open, nullptr);
        } break;
        case TEMPLATES_STORAGE_ENTRY_MANAGE: {
            TemplateManageOpenMsg open = { menu.m_templateType };
            FrameBroadcastMsg(UI_MSG_OPEN_TEMPLATE_MANAGE, &open, nullptr);
        } break;
        case TEMPLATES_STORAGE_ENTRY_SAVE: {
            TemplateSaveOpenMsg open = { menu.m_templateType, menu.m_agentId };
            FrameBroadcastMsg(UI_MSG_OPEN_TEMPLATE_SAVE, &open, nullptr);
        } break;
        default: ASSERT_SWITCH(value);
    }
}

// Whether a dialog that opened or closed is one of this menu's entries.
bool StorageMenuConcerns (const StorageMenu & menu, unsigned msgId, const void * msg) {
    switch (msgId) {
        case UI_MSG_CLOSE_TEMPLATE_DIALOG:
            switch (*(const uint32_t *) msg) {
                case TEMPLATES_DIALOG_MANAGE: return true;
                case TEMPLATES_DIALOG_CODE_SKILL:
                case TEMPLATES_DIALOG_LOAD_SKILL:
                case TEMPLATES_DIALOG_SAVE_SKILL: return menu.m_templateType == ACCOUNT_TEMPLATE_TYPE_SKILL;
                case TEMPLATES_DIALOG_CODE_EQUIP:
                case TEMPLATES_DIALOG_LOAD_EQUIP:
                case TEMPLATES_DIALOG_SAVE_EQUIP: return menu.m_templateType == ACCOUNT_TEMPLATE_TYPE_EQUIP;
                default: ASSERT_SWITCH(dialog); return false;
            }
        case UI_MSG_OPEN_TEMPLATE_MANAGE: return true;
        case UI_MSG_OPEN_TEMPLATE_LOAD: return ((const TemplateDialogOpenMsg *) msg)->type == menu.m_templateType;
        case UI_MSG_OPEN_TEMPLATE_SAVE: return ((const TemplateSaveOpenMsg *) msg)->type == menu.m_templateType;
        case UI_MSG_OPEN_TEMPLATE_CODE: return ((const TemplateCodeOpenMsg *) msg)->type == menu.m_templateType;
    }
    return false;
}

constexpr unsigned s_watched[] = { UI_MSG_CLOSE_TEMPLATE_DIALOG, UI_MSG_OPEN_TEMPLATE_LOAD, UI_MSG_OPEN_TEMPLATE_MANAGE,
                                   UI_MSG_OPEN_TEMPLATE_SAVE, UI_MSG_OPEN_TEMPLATE_CODE };

void StorageMenuCreate (const FrameMsgHdr & hdr) {
    UI_ASSERT_NAMED(!*hdr.param, "!*hdr.param");
    *hdr.param              = new StorageMenu{ hdr.frameId };
    UiDropMenuCreate create = { TemplatesStorageMenuEntryProc, nullptr };
    FrameCreate(hdr.frameId, STORAGE_MENU_STYLES, 0, UiCtlDropMenuProc, &create, nullptr);
    for (unsigned msgId : s_watched)
        FrameRegisterMsg(hdr.frameId, msgId);
}

} // namespace

int TemplatesStorageMenuProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * menu = hdr.param ? (StorageMenu *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            StorageMenuCreate(hdr);
            break;
        case FRAME_MSG_DESTROY:
            delete menu;
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_RECT_CHANGED: {
            const MathVec2 size    = ((const FrameMsgRectChanged *) msg)->clientSize;
            MathRect       margins = { 0, 0, size.x, size.y };
            FramePlaceInMargins(StorageMenuDrop(*menu), FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V, &margins, nullptr);
        } break;
        case FRAME_MSG_MEASURE:
            *((const FrameMsgMeasure *) msg)->answer = FrameMeasure(StorageMenuDrop(*menu), { 0, 0 });
            return 1;
        case TEMPLATES_STORAGE_MENU_MSG_SET_AGENT: {
            const uint32_t agent = *(const uint32_t *) msg;
            if (agent != menu->m_agentId) {
                menu->m_agentId = agent;
                StorageMenuRebuild(*menu);
            }
        } return 1;
        case TEMPLATES_STORAGE_MENU_MSG_SET_TYPE: {
            const auto type = (unsigned) FrameMsgValue(msg);
            UI_ASSERT_NAMED(type <= ACCOUNT_TEMPLATE_TYPES, "templateType <= ACCOUNT_TEMPLATE_TYPES");
            if (type != menu->m_templateType) {
                menu->m_templateType = type;
                StorageMenuRebuild(*menu);
            }
        } return 1;
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
            if (note.notifyId == UI_DROPMENU_NOTIFY_OPENED)
                StorageMenuFill(*menu);
            else if (note.notifyId == UI_DROPMENU_NOTIFY_CHOSEN)
                StorageMenuChoose(*menu, note.value);
        } return 1;
        case UI_MSG_CLOSE_TEMPLATE_DIALOG:
        case UI_MSG_OPEN_TEMPLATE_LOAD:
        case UI_MSG_OPEN_TEMPLATE_MANAGE:
        case UI_MSG_OPEN_TEMPLATE_SAVE:
        case UI_MSG_OPEN_TEMPLATE_CODE:
            if (StorageMenuConcerns(*menu, hdr.msgId, msg))
                StorageMenuRebuild(*menu);
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

int TemplatesStorageMenuEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            StorageEntryClassInit();
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            StorageEntryClassShutdown();
            break;
        case FRAME_MSG_CREATE: {
            const auto icon = (unsigned) FrameMsgValue(*(void **) msg);
            UI_ASSERT_NAMED(icon < STORAGE_ICONS, "iconIndex < STORAGE_ICONS");
            FrameSubclass(hdr.frameId, UiCtlIconToggleProc, 0);
            FrameSendMsg(hdr.frameId, UI_ICONTOGGLE_MSG_SET_IMAGE, FrameMsgFromValue(icon), nullptr);
        } break;
        case FRAME_MSG_MEASURE:
            *((const FrameMsgMeasure *) msg)->answer = { STORAGE_BUTTON_SIDE, STORAGE_BUTTON_SIDE };
            return 1;
        case FRAME_MSG_DRAW:
            if (StorageEntryDraw(hdr.frameId, *(const FrameMsgDraw *) msg))
                return 1;
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}
