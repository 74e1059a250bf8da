// The key-binding page. Its state is module-wide: the working binding table
// (one entry per input key: the key itself when unbound, else a command
// code), the copy it had when the page opened, and the key captured last.
// A table entry is trusted only inside the command range: the stored table
// comes from the account's settings on the server.

#include "client/ui/dialog/dlgkey.h"
#include "client/ui/dialog/dlgkey_local.h"
#include "client/ui/dialog/dlgoptions.h"

#include "client/const/constkey.h"
#include "client/pref/pref.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctllist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextselectable.h"
#include "engine/controls/ctlview.h"
#include "base/os/osinput.h"
#include "base/rtl/mem.h"

#include <algorithm>

namespace {

constexpr Argb     DLGKEY_LABEL_COLOR    = 0xffffeab8;
constexpr int      DLGKEY_HEADER_STYLE   = 8;
constexpr uint32_t DLGKEY_TEXT_STYLES    = 0x100;
constexpr uint32_t DLGKEY_WRAP_STYLES    = 0x40100;
constexpr uint32_t DLGKEY_VIEW_STYLES    = 0x20000;
constexpr uint32_t DLGKEY_ITEM_STYLES    = 0x4000;
constexpr uint32_t DLGKEY_ROW_FIELDS     = CtlListItem::FIELD_PARAM | CtlListItem::FIELD_TEXT;
constexpr uint32_t DLGKEY_ROW_APPEND     = (uint32_t) -1;
constexpr unsigned DLGKEY_COMMAND_FIRST  = 128;
constexpr int32_t  DLGKEY_NONE           = -1;
constexpr float    DLGKEY_BUTTON_WIDTH   = 130;
constexpr float    DLGKEY_COLUMN_MIN     = 162;

constexpr unsigned DLGKEY_TEXT_HEADER    = 38703;
constexpr unsigned DLGKEY_TEXT_COMMANDS  = 167;
constexpr unsigned DLGKEY_TEXT_CAPTURE   = 168;
constexpr unsigned DLGKEY_TEXT_KEYS      = 169;
constexpr unsigned DLGKEY_TEXT_NO_KEY    = 1;
constexpr unsigned DLGKEY_TEXT_BINDING   = 164;
constexpr unsigned DLGKEY_TEXT_UNBOUND   = 165;

constexpr struct {
    FrameChildCode code;
    uint32_t       styles;
    unsigned       text;
} DLGKEY_BUTTONS[] = {
    { DLG_KEY_CHILD_ASSIGN, 0x224102, 20 },
    { DLG_KEY_CHILD_REMOVE, 0x220102, 21 },
    { DLG_KEY_CHILD_DEFAULTS, 0x220100, 41930 },
    { DLG_KEY_CHILD_REVERT, 0x220100, 41982 },
};

unsigned s_instance;
uint32_t s_keys[KEYS];
uint32_t s_opening[KEYS];
int32_t  s_currKey = DLGKEY_NONE;

bool DlgKeyIsCommand (uint32_t entry) {
    return entry >= CONST_KEY_FIRST && entry < CONST_KEY_TERM;
}

FrameId DlgKeyChild (FrameId page, FrameChildCode code) {
    return FrameGetChild(page, code);
}

// The command selected in the list; asserts that there is one.
unsigned DlgKeySelected (FrameId page) {
    const CtlFrameListSelection selection = CtlFrameListGetSelection(DlgKeyChild(page, DLG_KEY_CHILD_COMMANDS));
    UI_ASSERT_NAMED(selection.selected, "actionSelected");
    return (unsigned) selection.code;
}

FrameId DlgKeyText (FrameId page, FrameChildCode code, uint32_t styles, CodedText text, bool label) {
    const FrameId id = FrameCreate(page, styles, code, CtlTextProc, (void *) text, nullptr);
    if (label)
        CtlTextSetColor(id, DLGKEY_LABEL_COLOR);
    return id;
}

void DlgKeyAddRow (FrameId page, unsigned key) {
    CtlListItem item = {};
    item.fieldMask   = DLGKEY_ROW_FIELDS;
    item.index       = DLGKEY_ROW_APPEND;
    item.param       = key;
    item.text        = (wchar_t *) ConstKeyGetName(key);
    CtlListInsertRow(DlgKeyChild(page, DLG_KEY_CHILD_KEYS), &item);
}

void DlgKeyRefill (FrameId page) {
    const unsigned command = DlgKeySelected(page);
    const FrameId  list    = DlgKeyChild(page, DLG_KEY_CHILD_KEYS);
    FrameEnable(DlgKeyChild(page, DLG_KEY_CHILD_REMOVE), false);
    CtlListClear(list);
    for (unsigned key = 0; key < KEYS; ++key) {
        if (s_keys[key] == command)
            DlgKeyAddRow(page, key);
    }
}

void DlgKeyDescribe (FrameId page) {
    CtlTextSetCodedText(DlgKeyChild(page, DLG_KEY_CHILD_DESCRIPTION), ConstKeyGetNameTextId(DlgKeySelected(page)));
}

void DlgKeyUpdate (FrameId page, int32_t key, bool store) {
    s_currKey = key;
    if (store) {
        FrameEnable(DlgKeyChild(page, DLG_KEY_CHILD_DEFAULTS),
                    MemCompare(s_keys, ConstKeyGetDefaultBindings(), sizeof(s_keys)) != 0);
        FrameEnable(DlgKeyChild(page, DLG_KEY_CHILD_REVERT), MemCompare(s_keys, s_opening, sizeof(s_keys)) != 0);
    }
    const bool captured = key != DLGKEY_NONE && key < (int32_t) KEYS && key != (int32_t) KEY_UNMAPPED;
    FrameEnable(DlgKeyChild(page, DLG_KEY_CHILD_ASSIGN), captured && s_keys[key] != DlgKeySelected(page));

    CodedText binding;
    if (key == DLGKEY_NONE || key >= (int32_t) KEYS)
        binding = TextEncode(DLGKEY_TEXT_NO_KEY);
    else if (!DlgKeyIsCommand(s_keys[key]))
        binding = TextEncodeParams(DLGKEY_TEXT_BINDING, { { TEXT_PARAM_CODED_FIRST, TextEncode(DLGKEY_TEXT_UNBOUND) } });
    else
        binding = TextEncodeParams(DLGKEY_TEXT_BINDING, { { TEXT_PARAM_CODED_FIRST, ConstKeyGetName(s_keys[key]) } });
    CtlTextSetCodedText(DlgKeyChild(page, DLG_KEY_CHILD_BINDING), binding);
}

void DlgKeyStore () {
    PrefSetKeys(KEYS, s_keys);
}

void DlgKeyShowCommand (FrameId page) {
    DlgKeyDescribe(page);
    DlgKeyRefill(page);
    DlgKeyUpdate(page, s_currKey, false);
}

void DlgKeyCreateCommands (FrameId page) {
    const FrameId view = FrameCreate(page, DLGKEY_VIEW_STYLES, DLG_KEY_CHILD_COMMANDS, UiCtlViewProc, nullptr, nullptr);
    FrameSubclass(view, UiCtlPanelProc, UI_CTL_PANEL_CLASS_INSET);
    CtlViewSetPage(view, 0, CtlFrameListSelectProc, nullptr);
    CtlFrameListSetSortFunc(view, CtlTextSelectableCompare);
    for (unsigned command = CONST_KEY_FIRST; command < CONST_KEY_TERM; ++command)
        CtlFrameListAddItem(view, DLGKEY_ITEM_STYLES, (FrameChildCode) command, UiCtlTextSelectableProc,
                            (void *) ConstKeyGetName(command));
    CtlFrameListSort(view);
}

void DlgKeyCreate (FrameId page) {
    UI_ASSERT_NAMED(!s_instance++, "!s_instance++");
    s_currKey = DLGKEY_NONE;
    MemCopy(s_keys, PrefGetKeys(), sizeof(s_keys));
    MemCopy(s_opening, s_keys, sizeof(s_keys));

    FrameSetTextStyle(DlgKeyText(page, DLG_KEY_CHILD_HEADER, DLGKEY_TEXT_STYLES, TextEncode(DLGKEY_TEXT_HEADER), false),
                      DLGKEY_HEADER_STYLE);
    DlgKeyText(page, DLG_KEY_CHILD_COMMAND_LABEL, DLGKEY_TEXT_STYLES, TextEncode(DLGKEY_TEXT_COMMANDS), true);
    DlgKeyCreateCommands(page);
    DlgKeyText(page, DLG_KEY_CHILD_DESCRIPTION, DLGKEY_WRAP_STYLES, nullptr, false);
    const FrameId capture = FrameCreate(page, DLGKEY_TEXT_STYLES, DLG_KEY_CHILD_CAPTURE, UiCtlEditProc, nullptr,
                                        nullptr);
    FrameSubclass(capture, DlgKeyCaptureProc, 0);
    DlgKeyText(page, DLG_KEY_CHILD_CAPTURE_LABEL, DLGKEY_TEXT_STYLES, TextEncode(DLGKEY_TEXT_CAPTURE), true);
    DlgKeyText(page, DLG_KEY_CHILD_BINDING, DLGKEY_WRAP_STYLES, nullptr, true);
    DlgKeyText(page, DLG_KEY_CHILD_KEYS_LABEL, DLGKEY_TEXT_STYLES, TextEncode(DLGKEY_TEXT_KEYS), true);
    const FrameId keys = FrameCreate(page, 0, DLG_KEY_CHILD_KEYS, UiCtlListProc, nullptr, nullptr);
    FrameSubclass(keys, UiCtlPanelProc, UI_CTL_PANEL_CLASS_INSET);
    for (const auto & button : DLGKEY_BUTTONS)
        CtlBtnSetText(FrameCreate(page, button.styles, button.code, UiCtlBtnProc, nullptr, nullptr),
                      TextEncode(button.text));
    FrameEnable(DlgKeyChild(page, DLG_KEY_CHILD_REVERT), false);

    CtlFrameListSelectItem(DlgKeyChild(page, DLG_KEY_CHILD_COMMANDS), (FrameChildCode) DLGKEY_COMMAND_FIRST);
    DlgKeyShowCommand(page);
    FrameEnable(DlgKeyChild(page, DLG_KEY_CHILD_DEFAULTS),
                MemCompare(s_keys, ConstKeyGetDefaultBindings(), sizeof(s_keys)) != 0);
}

void DlgKeyAssign (FrameId page) {
    const unsigned command = DlgKeySelected(page);
    UI_ASSERT_NAMED((unsigned) s_currKey < arrsize(s_keys), "s_currKey < arrsize(s_keys)");
    const unsigned key = (unsigned) s_currKey;
    s_keys[key]        = command;
    DlgKeyAddRow(page, key);
    CtlEditSetText(DlgKeyChild(page, DLG_KEY_CHILD_CAPTURE), L"");
    DlgKeyUpdate(page, DLGKEY_NONE, true);
    DlgKeyStore();
}

void DlgKeyRemove (FrameId page) {
    const FrameId list = DlgKeyChild(page, DLG_KEY_CHILD_KEYS);
    CtlListItem   item = {};
    item.fieldMask     = CtlListItem::FIELD_PARAM;
    item.index         = (uint32_t) CtlListGetSelection(list);
    UI_ASSERT_NAMED((int32_t) item.index != -1, "item.index != CTL_LIST_INDEX_NULL");
    CtlListGetItem(list, &item);
    UI_ASSERT_NAMED(item.param < arrsize(s_keys), "(unsigned)item.param < arrsize(s_keys)");
    s_keys[item.param] = item.param;
    CtlListDeleteRow(list, (int32_t) item.index);
    DlgKeyUpdate(page, s_currKey, true);
    DlgKeyStore();
}

void DlgKeyReplace (FrameId page, const uint32_t table[]) {
    MemCopy(s_keys, table, sizeof(s_keys));
    DlgKeyRefill(page);
    DlgKeyUpdate(page, s_currKey, true);
    DlgKeyStore();
}

void DlgKeyOnCommandList (FrameId page, const FrameNotifyMsg & note) {
    if (note.notifyId == CTL_FRAMELIST_NOTIFY_SELECT) {
        DlgKeyShowCommand(page);
        return;
    }
    if (note.notifyId != CTL_FRAMELIST_NOTIFY_ITEM || !note.value)
        return;
    const FrameNotifyMsg & item = *(const FrameNotifyMsg *) note.value;
    if (item.notifyId == CTL_TEXTSEL_NOTIFY_DECODED && !item.value)
        CtlFrameListResortItem(note.childId, item.childCode);
}

void DlgKeyOnNotify (FrameId page, const FrameNotifyMsg & note) {
    switch (note.childCode) {
        case DLG_KEY_CHILD_COMMANDS:
            DlgKeyOnCommandList(page, note);
            break;
        case DLG_KEY_CHILD_KEYS:
            if (note.notifyId == CTL_LIST_NOTIFY_SELECT)
                FrameEnable(DlgKeyChild(page, DLG_KEY_CHILD_REMOVE), (int32_t) note.value != -1);
            break;
        case DLG_KEY_CHILD_CAPTURE:
            if (note.notifyId == DLG_KEY_NOTIFY_CAPTURED)
                DlgKeyUpdate(page, (int32_t) (intptr_t) note.value, false);
            break;
        case DLG_KEY_CHILD_ASSIGN:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                DlgKeyAssign(page);
            break;
        case DLG_KEY_CHILD_REMOVE:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                DlgKeyRemove(page);
            break;
        case DLG_KEY_CHILD_DEFAULTS:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                DlgKeyReplace(page, ConstKeyGetDefaultBindings());
            break;
        case DLG_KEY_CHILD_REVERT:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                DlgKeyReplace(page, s_opening);
            break;
    }
}

void DlgKeyPlace (FrameId page, FrameChildCode code, uint32_t flags, MathRect * margins, float width = 0,
                  float height = 0) {
    FrameMarginsParams params = {};
    if (width) {
        params.inputMask |= FrameMarginsParams::WIDTH_GIVEN;
        params.width = width;
    }
    if (height) {
        params.inputMask |= FrameMarginsParams::HEIGHT_GIVEN;
        params.height = height;
    }
    FramePlaceInMargins(DlgKeyChild(page, code), flags, margins, &params);
}

float DlgKeyPreferredWidth (FrameId page, FrameChildCode code) {
    return FrameGetPreferredSize(DlgKeyChild(page, code)).x;
}

// The right column holds the key list and the buttons, the left one the
// commands; both stack their lower parts from the bottom edge up.
void DlgKeyLayOut (FrameId page, const MathVec2 & size) {
    const float H    = FrameGetTextHeight(page);
    MathRect    rect = { 0, 0, size.x, size.y };
    DlgKeyPlace(page, DLG_KEY_CHILD_HEADER, 0x130, &rect);
    FrameMarginsShrink(H, FRAME_EDGE_BOTTOM, &rect);

    const float widest = std::max({ DLGKEY_COLUMN_MIN, DlgKeyPreferredWidth(page, DLG_KEY_CHILD_KEYS_LABEL),
                                    DlgKeyPreferredWidth(page, DLG_KEY_CHILD_BINDING),
                                    DlgKeyPreferredWidth(page, DLG_KEY_CHILD_CAPTURE_LABEL) });
    MathRect right = rect;
    right.x0       = std::max(rect.x0, size.x - widest);
    DlgKeyPlace(page, DLG_KEY_CHILD_KEYS_LABEL, 0x130, &right);
    DlgKeyPlace(page, DLG_KEY_CHILD_REVERT, 0x103, &right, DLGKEY_BUTTON_WIDTH);
    DlgKeyPlace(page, DLG_KEY_CHILD_DEFAULTS, 0x103, &right, DLGKEY_BUTTON_WIDTH);
    FrameMarginsShrink(H / 2, FRAME_EDGE_BOTTOM, &right);
    DlgKeyPlace(page, DLG_KEY_CHILD_REMOVE, 0x103, &right, DLGKEY_BUTTON_WIDTH);
    DlgKeyPlace(page, DLG_KEY_CHILD_ASSIGN, 0x103, &right, DLGKEY_BUTTON_WIDTH);
    FrameMarginsShrink(H / 2, FRAME_EDGE_BOTTOM, &right);
    DlgKeyPlace(page, DLG_KEY_CHILD_BINDING, 0x121, &right, 0, 2.5f * H);
    FrameMarginsShrink(H / 2, FRAME_EDGE_BOTTOM, &right);
    DlgKeyPlace(page, DLG_KEY_CHILD_CAPTURE, 0x121, &right);
    DlgKeyPlace(page, DLG_KEY_CHILD_CAPTURE_LABEL, 0x121, &right);
    FrameMarginsShrink(H / 2, FRAME_EDGE_BOTTOM, &right);
    DlgKeyPlace(page, DLG_KEY_CHILD_KEYS, 0x60, &right);

    MathRect left = rect;
    left.x1       = std::max(rect.x0, right.x0 - H);
    DlgKeyPlace(page, DLG_KEY_CHILD_COMMAND_LABEL, 0x130, &left);
    DlgKeyPlace(page, DLG_KEY_CHILD_DESCRIPTION, 0x121, &left, 0, 4.5f * H);
    FrameMarginsShrink(H, FRAME_EDGE_BOTTOM, &left);
    DlgKeyPlace(page, DLG_KEY_CHILD_COMMANDS, 0x60, &left);
}

} // namespace

int DlgOptKeysProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            DlgKeyCreate(hdr.frameId);
            break;
        case FRAME_MSG_DESTROY:
            UI_ASSERT_NAMED(!--s_instance, "!--s_instance");
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            DlgKeyOnNotify(hdr.frameId, *(const FrameNotifyMsg *) msg);
            break;
        case FRAME_MSG_RECT_CHANGED: {
            const MathVec2 & size = ((const FrameMsgRectChanged *) msg)->clientSize;
            if (size.x > 0 && size.y > 0)
                DlgKeyLayOut(hdr.frameId, size);
            break;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}
