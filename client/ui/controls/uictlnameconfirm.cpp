#include "client/ui/controls/uictlnameconfirm.h"

#include "base/rtl/array.h"
#include "base/rtl/str.h"
#include "engine/controls/ctledit.h"
#include "engine/frame/frtext.h"
#include "net/gamelib/gmname.h"

#include <algorithm>

namespace {

constexpr float NAME_CONFIRM_TEXT_WIDTH   = 300;
constexpr float NAME_CONFIRM_BUTTON_WIDTH = 120;
constexpr float NAME_CONFIRM_MIN_WIDTH    = 2 * NAME_CONFIRM_BUTTON_WIDTH;

bool TypedNameMatches (FrameId edit, const wchar_t name[]) {
    const unsigned  length = CtlEditGetTextLength(edit);
    TArray<wchar_t> typed(length + 1);
    typed.SetCount(length + 1);
    CtlEditGetText(edit, length + 1, typed.Ptr());
    typed[length] = 0;
    NameCollapseSpaces(typed.Ptr());
    return StrCmp(typed.Ptr(), name) == 0;
}

// The parent may destroy the dialog while it is told.
void Close (FrameId dialog, unsigned notifyId, const wchar_t name[]) {
    FrameNotify(dialog, notifyId, 0, (void *) name);
    if (FrameIsValid(dialog) && !FrameIsDestroying(dialog))
        FrameDestroy(dialog);
}

} // namespace

void NameConfirmOnChildNotify (FrameId dialog, const wchar_t name[], const FrameNotifyMsg & note) {
    if (note.childCode == NAME_CONFIRM_CHILD_EDIT && note.notifyId == CTL_EDIT_NOTIFY_CHANGED) {
        if (const FrameId ok = FrameGetChild(dialog, NAME_CONFIRM_CHILD_OK))
            FrameEnable(ok, TypedNameMatches(note.childId, name));
        return;
    }
    if (note.notifyId != FRAME_NOTIFY_EX)
        return;
    if (note.childCode == NAME_CONFIRM_CHILD_OK)
        Close(dialog, NAME_CONFIRM_NOTIFY_CONFIRMED, name);
    else if (note.childCode == NAME_CONFIRM_CHILD_CANCEL)
        Close(dialog, NAME_CONFIRM_NOTIFY_CANCEL, nullptr);
}

void NameConfirmMeasure (FrameId dialog, const FrameMsgMeasure & measure) {
    const MathVec2 text  = FrameMeasure(FrameGetChild(dialog, NAME_CONFIRM_CHILD_TEXT), { NAME_CONFIRM_TEXT_WIDTH, 0 });
    const MathVec2 edit  = FrameMeasure(FrameGetChild(dialog, NAME_CONFIRM_CHILD_EDIT), { NAME_CONFIRM_TEXT_WIDTH, 0 });
    const MathVec2 ok    = FrameMeasure(FrameGetChild(dialog, NAME_CONFIRM_CHILD_OK), { NAME_CONFIRM_BUTTON_WIDTH, 0 });
    const MathVec2 other = FrameMeasure(FrameGetChild(dialog, NAME_CONFIRM_CHILD_CANCEL), { NAME_CONFIRM_BUTTON_WIDTH, 0 });
    const float    line  = FrameGetTextHeight(dialog);
    *measure.answer      = { std::max({ text.x, edit.x, NAME_CONFIRM_MIN_WIDTH }),
                             text.y + line + edit.y + line + std::max(ok.y, other.y) };
}
