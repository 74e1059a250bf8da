// The skill list's option buttons: a drop menu filled with the values of its
// menu mode; the button's icon and tooltip show the current value.

#include "client/ui/game/controls/gmctlsklistlocal.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"
#include "client/ui/controls/uictldropmenu.h"
#include "client/ui/controls/uictlicontoggle.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uitip.h"
#include "engine/frame/frinput.h"

#include <new>

namespace {

constexpr uint32_t SKOPT_MENU_STYLES   = 0x280;
constexpr unsigned SKOPT_TEXT_INITIAL  = 100298;
constexpr unsigned SKOPT_ICON_INITIAL  = 17;
constexpr unsigned SKOPT_TEXT_DISABLED_FILTER = 58762;  // modes 1 and 2
constexpr unsigned SKOPT_TEXT_DISABLED = 3;

struct SkOptValue {
    uint32_t value;
    unsigned icon;
    unsigned menuText;
    unsigned tipText;
};

struct SkOptMode {
    const SkOptValue * values;
    unsigned           count;
    unsigned           notifyId;
};

// In menu order.
const SkOptValue s_skOptRarity[] = { { 2, 2, 57742, 57743 }, { 1, 1, 57740, 57741 }, { 0, 0, 57738, 57739 } };
const SkOptValue s_skOptMode2[]  = { { 0, 4, 57749, 57750 }, { 1, 3, 57747, 57748 } };
const SkOptValue s_skOptSort[]   = {
    { 0, 5, 901, 57811 },     { 4, 8, 57816, 57817 }, { 6, 10, 57825, 57826 }, { 2, 7, 57814, 57815 },
    { 7, 11, 57827, 57828 },  { 5, 9, 57823, 57824 }, { 3, 2, 59867, 59868 },  { 1, 6, 57812, 57813 },
};
const SkOptValue s_skOptView[]   = { { 2, 14, 57751, 57752 }, { 1, 13, 57755, 57756 }, { 0, 12, 57753, 57754 } };
const SkOptValue s_skOptDeck[]   = { { 1, 15, 89070, 89071 }, { 0, 16, 89072, 89073 } };

// By menu mode, 1 to 5.
const SkOptMode s_skOptModes[] = {
    { s_skOptRarity, arrsize(s_skOptRarity), GM_CTL_SKLIST_OPTION_NOTIFY_RARITY },
    { s_skOptMode2, arrsize(s_skOptMode2), GM_CTL_SKLIST_OPTION_NOTIFY_MODE2 },
    { s_skOptSort, arrsize(s_skOptSort), GM_CTL_SKLIST_OPTION_NOTIFY_SORT },
    { s_skOptView, arrsize(s_skOptView), GM_CTL_SKLIST_OPTION_NOTIFY_VIEW },
    { s_skOptDeck, arrsize(s_skOptDeck), GM_CTL_SKLIST_OPTION_NOTIFY_VIEW },
};
constexpr unsigned SKOPT_MODE_NONE = 0;

struct SkOption {
    FrameId  frameId;
    unsigned m_menuMode;
    unsigned icon;
    unsigned menuText;
    unsigned tipText;
};
#if defined(_M_IX86) || defined(__i386__)
STATIC_ASSERT(sizeof(SkOption) == 20);
#endif

FrameId SkOptMenu (const SkOption & option) {
    return FrameGetChild(option.frameId, 0);
}

const SkOptMode & SkOptModeOf (unsigned mode) {
    ASSERT(mode != SKOPT_MODE_NONE && mode <= arrsize(s_skOptModes));
    return s_skOptModes[mode - 1];
}

void SkOptRefreshTooltip (const SkOption & option) {
    const FrameId menu = SkOptMenu(option);
    FrameSendMsg(menu, UI_DROPMENU_MSG_SET_IMAGE, FrameMsgFromValue(option.icon), nullptr);
    FrameId button = 0;
    FrameSendMsg(menu, UI_DROPMENU_MSG_GET_BUTTON, nullptr, &button);
    UI_ASSERT_NAMED(button, "buttonFrameId");
    unsigned textId = option.tipText;
    if (!FrameIsEnabled(menu))
        textId = option.m_menuMode == 1 || option.m_menuMode == 2 ? SKOPT_TEXT_DISABLED_FILTER : SKOPT_TEXT_DISABLED;
    const CodedText tip = TextEncode(textId);
    FrameSetTooltip(button, 0, UiTipTextProc, tip, (unsigned) ((StrLen(tip) + 1) * sizeof(wchar_t)));
}

// A value that the mode does not offer (a stored preference out of range)
// leaves the button as it was.
void SkOptSetState (SkOption & option, uint32_t value) {
    const SkOptMode & mode = SkOptModeOf(option.m_menuMode);
    for (unsigned index = 0; index < mode.count; ++index) {
        const SkOptValue & entry = mode.values[index];
        if (entry.value == value) {
            option.icon     = entry.icon;
            option.menuText = entry.menuText;
            option.tipText  = entry.tipText;
        }
    }
}

void SkOptSetMode (SkOption & option, unsigned mode, uint32_t value) {
    if (option.m_menuMode != mode) {
        FrameSendMsg(SkOptMenu(option), UI_DROPMENU_MSG_CLEAR, nullptr, nullptr);
        option.m_menuMode = mode;
    }
    SkOptSetState(option, value);
    SkOptRefreshTooltip(option);
}

void SkOptFillMenu (const SkOption & option) {
    if (option.m_menuMode == SKOPT_MODE_NONE)
        return;
    const SkOptMode & mode = SkOptModeOf(option.m_menuMode);
    for (unsigned index = 0; index < mode.count; ++index) {
        const SkOptValue &    value = mode.values[index];
        const UiDropMenuEntry entry = { value.value,
                                        { nullptr, UiCtlIconToggleProc, (void *) (uintptr_t) value.icon,
                                          TextEncode(value.menuText) } };
        FrameSendMsg(SkOptMenu(option), UI_DROPMENU_MSG_ADD_ENTRY, (void *) &entry, nullptr);
    }
}

void SkOptChildNotify (SkOption & option, const FrameNotifyMsg & note) {
    if (note.notifyId == UI_DROPMENU_NOTIFY_OPENED) {
        SkOptFillMenu(option);
    } else if (note.notifyId == UI_DROPMENU_NOTIFY_CHOSEN && option.m_menuMode != SKOPT_MODE_NONE) {
        SkOptSetState(option, (uint32_t) note.value);
        SkOptRefreshTooltip(option);
        FrameNotify(option.frameId, SkOptModeOf(option.m_menuMode).notifyId, note.value, nullptr);
    }
}

} // namespace

int GmCtlSkListOptionProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE) {
        UI_ASSERT_NAMED(!*hdr.param, "!obj");
        *hdr.param = new (MEM_ALLOC(sizeof(SkOption)))
            SkOption{ hdr.frameId, SKOPT_MODE_NONE, SKOPT_ICON_INITIAL, SKOPT_TEXT_INITIAL, SKOPT_TEXT_INITIAL };
        UiDropMenuCreate create = { UiCtlIconToggleProc, nullptr };
        FrameCreate(hdr.frameId, SKOPT_MENU_STYLES, 0, UiCtlDropMenuProc, &create, nullptr);
    }
    SkOption * option = hdr.param ? (SkOption *) *hdr.param : nullptr;
    if (!option)
        return FrameDefProc(hdr, msg, reply);
    switch (hdr.msgId) {
        case FRAME_MSG_DESTROY:
            MemFree(option);
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_ENABLE:
            FrameEnable(SkOptMenu(*option), FrameMsgValue(msg) != 0);
            if (option->m_menuMode != SKOPT_MODE_NONE)
                SkOptRefreshTooltip(*option);
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            SkOptChildNotify(*option, *(const FrameNotifyMsg *) msg);
            break;
        case FRAME_MSG_RECT_CHANGED: {
            MathRect margins = { 0, 0, ((const FrameMsgRectChanged *) msg)->clientSize.x,
                                 ((const FrameMsgRectChanged *) msg)->clientSize.y };
            FramePlaceInMargins(SkOptMenu(*option), FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V, &margins, nullptr);
            break;
        }
        case FRAME_MSG_MEASURE: {
            const auto & measure = *(const FrameMsgMeasure *) msg;
            *measure.answer = FrameMeasure(SkOptMenu(*option), { measure.availableWidth, measure.availableHeight });
            return 0;
        }
        case GM_CTL_SKLIST_OPTION_MSG_RARITY:
        case GM_CTL_SKLIST_OPTION_MSG_MODE2:
        case GM_CTL_SKLIST_OPTION_MSG_SORT:
        case GM_CTL_SKLIST_OPTION_MSG_VIEW:
        case GM_CTL_SKLIST_OPTION_MSG_DECK:
            SkOptSetMode(*option, hdr.msgId - GM_CTL_SKLIST_OPTION_MSG_RARITY + 1, (uint32_t) FrameMsgValue(msg));
            return 0;
    }
    return FrameDefProc(hdr, msg, reply);
}
