#include "client/ui/game/gmfloat.h"

#include "base/rtl/error.h"
#include "client/pref/pref.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/uiart.h"
#include "engine/frame/frinput.h"
#include "engine/text/text.h"

namespace {

constexpr uint32_t GM_FLOAT_STYLE_RESTORE = GM_FLOAT_STYLE_RESTORE_SIZE | GM_FLOAT_STYLE_RESTORE_POS;

bool GmFloatPersists (const GmFloatingDialog & dialog) {
    return (dialog.flags & GM_FLOAT_FLAG_PERSIST) && dialog.prefWindow != GM_FLOAT_NONE;
}

// The row of a child code in the table's range; GM_FLOAT_NONE otherwise.
unsigned GmFloatRowOf (FrameChildCode childCode) {
    if (childCode < GM_FLOAT_CHILD_BASE)
        return GM_FLOAT_NONE;
    const unsigned row = (unsigned) (childCode - GM_FLOAT_CHILD_BASE);
    return GmFloatingDialogGet(row) ? row : GM_FLOAT_NONE;
}

// Both placement bits: the stored rectangle is whole, anchors and all.
void GmFloatRestorePlacement (FrameId dialogId, const GmFloatingDialog & dialog) {
    if ((dialog.dialogStyle & GM_FLOAT_STYLE_RESTORE) == GM_FLOAT_STYLE_RESTORE && dialog.prefWindow != GM_FLOAT_NONE)
        UiPlacementRestore(dialogId, dialog.prefWindow);
}

} // namespace

FrameId GmFloatingDialogFind (FrameId view, unsigned row) {
    ASSERT(GmFloatingDialogGet(row));
    return FrameGetChild(view, GmFloatingDialogChild(row));
}

FrameId GmFloatingDialogOpen (FrameId view, unsigned row, void * createParam) {
    const GmFloatingDialog * dialog = GmFloatingDialogGet(row);
    ASSERT(dialog);
    if (const FrameId open = GmFloatingDialogFind(view, row))
        FrameDestroy(open);
    // The row's name places the dialog by the view's form until the player
    // moves it.
    const FrameId id = FrameCreate(view, dialog->createStyle, GmFloatingDialogChild(row),
                                   dialog->proc ? dialog->proc : FrameDefProc, createParam, dialog->name);
    if (!FrameIsValid(id))
        return 0;
    FrameSubclass(id, UiCtlDlgProc, dialog->dialogStyle);
    if (dialog->titleTextId != GM_FLOAT_NONE)
        FrameSetTitle(id, TextEncode(dialog->titleTextId));
    GmFloatRestorePlacement(id, *dialog);
    if (GmFloatPersists(*dialog))
        PrefSetWindowVisible(dialog->prefWindow, true);
    return id;
}

void GmFloatingDialogClose (FrameId view, unsigned row) {
    const GmFloatingDialog * dialog = GmFloatingDialogGet(row);
    ASSERT(dialog);
    if (GmFloatPersists(*dialog))
        PrefSetWindowVisible(dialog->prefWindow, false);
    if (const FrameId open = GmFloatingDialogFind(view, row))
        FrameDestroy(open);
}

void GmFloatingDialogToggle (FrameId view, unsigned row) {
    if (GmFloatingDialogFind(view, row))
        GmFloatingDialogClose(view, row);
    else
        GmFloatingDialogOpen(view, row);
}

void GmFloatingDialogsOnViewCreate (FrameId view) {
    for (unsigned row = 0; row < GM_FLOAT_ROWS; ++row) {
        const GmFloatingDialog * dialog = GmFloatingDialogGet(row);
        if (!dialog)
            continue;
        if (dialog->keyCommand != GM_FLOAT_NONE)
            FrameRegisterKey(view, dialog->keyCommand, 0);
        if (GmFloatPersists(*dialog) && PrefIsWindowVisible(dialog->prefWindow))
            GmFloatingDialogOpen(view, row);
    }
}

bool GmFloatingDialogsOnKey (FrameId view, uint32_t key) {
    const unsigned row = GmFloatingDialogFindKey(key);
    if (row == GM_FLOAT_NONE)
        return false;
    GmFloatingDialogToggle(view, row);
    return true;
}

void GmFloatingDialogsOnChildClose (FrameChildCode childCode) {
    const unsigned row = GmFloatRowOf(childCode);
    if (row == GM_FLOAT_NONE)
        return;
    const GmFloatingDialog & dialog = *GmFloatingDialogGet(row);
    if (GmFloatPersists(dialog))
        PrefSetWindowVisible(dialog.prefWindow, false);
}

void GmFloatingDialogsOnMoved (FrameId view, FrameId dialogId) {
    if (FrameGetParent(dialogId) != view)
        return;
    const unsigned row = GmFloatRowOf(FrameGetChildCode(dialogId));
    if (row == GM_FLOAT_NONE || GmFloatingDialogGet(row)->prefWindow == GM_FLOAT_NONE)
        return;
    UiPlacementStore(dialogId, GmFloatingDialogGet(row)->prefWindow);
}
