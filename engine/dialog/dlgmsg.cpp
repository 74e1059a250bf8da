// The message box. It keeps no instance: everything it needs is in its
// styles and its children.

#include "engine/dialog/dlgmsg.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctldef.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctllocal.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"
#include "engine/event/event.h"

#include <algorithm>

namespace {

constexpr uint32_t DLGMSG_BTN_MAIN     = 0x224300;
constexpr uint32_t DLGMSG_BTN_CANCEL   = 0x222300;
constexpr uint32_t DLGMSG_BTN_MIDDLE   = 0x220300;
constexpr uint32_t DLGMSG_BTN_SINGLE   = 0x226300;
constexpr uint32_t DLGMSG_CHECK_STYLES = 0x8300;
constexpr uint32_t DLGMSG_VIEW_STYLES  = 0x20300;
constexpr float    DLGMSG_BTN_WIDTH    = 120;
constexpr float    DLGMSG_ICON_SIZE    = 56;
constexpr float    DLGMSG_TEXT_WIDTH   = 360;
constexpr float    DLGMSG_WIDE_WIDTH   = 560;
constexpr float    DLGMSG_MIN_WIDTH    = 330;
constexpr float    DLGMSG_MIN_HEIGHT   = 130;

// In the order they are placed from the right edge.
constexpr FrameChildCode s_dlgMsgButtons[] = { DLG_MSG_CHILD_BTN2, DLG_MSG_CHILD_BTN5, DLG_MSG_CHILD_BTN4,
                                               DLG_MSG_CHILD_BTN6 };

HFrameImageList s_dlgMsgImages;

void DlgMsgShutdown (const EventRecord *, const void *) {
    if (s_dlgMsgImages)
        HandleClose(s_dlgMsgImages);
    s_dlgMsgImages = nullptr;
}

struct DlgMsgButton {
    FrameChildCode code;
    uint32_t       styles;
};

// Main, middle, then cancel or single; code 0 ends the list.
void DlgMsgButtonTable (uint32_t styles, DlgMsgButton buttons[3]) {
    buttons[0] = buttons[1] = buttons[2] = {};
    const bool extra = styles & DLG_MSG_STYLE_EXTRA_CANCEL;
    const bool pair  = (styles & DLG_MSG_STYLE_BTN6) && (styles & DLG_MSG_STYLE_BTN4);
    if ((styles & DLG_MSG_STYLE_BTN5) && extra) {
        buttons[0] = { DLG_MSG_CHILD_BTN5, DLGMSG_BTN_MAIN };
        buttons[1] = { DLG_MSG_CHILD_BTN2, DLGMSG_BTN_CANCEL };
    }
    else if (pair && extra) {
        buttons[0] = { DLG_MSG_CHILD_BTN6, DLGMSG_BTN_MAIN };
        buttons[1] = { DLG_MSG_CHILD_BTN4, DLGMSG_BTN_MIDDLE };
        buttons[2] = { DLG_MSG_CHILD_BTN2, DLGMSG_BTN_CANCEL };
    }
    else if (pair) {
        buttons[0] = { DLG_MSG_CHILD_BTN6, DLGMSG_BTN_MAIN };
        buttons[1] = { DLG_MSG_CHILD_BTN4, DLGMSG_BTN_CANCEL };
    }
    else {
        buttons[0] = { (styles & DLG_MSG_STYLE_BTN5) ? DLG_MSG_CHILD_BTN5 : DLG_MSG_CHILD_BTN2, DLGMSG_BTN_SINGLE };
    }
}

unsigned DlgMsgIconIndex (uint32_t styles) {
    if (styles & DLG_MSG_STYLE_ICON_2)
        return 2;
    return (styles & DLG_MSG_STYLE_ICON_0) ? 0 : 1;
}

void DlgMsgCreate (const FrameMsgHdr & hdr, const wchar_t coded[]) {
    FrameId icon = 0;
    if (hdr.styles & DLG_MSG_STYLE_ICON_MASK)
        icon = FrameCreate(hdr.frameId, 0, DLG_MSG_CHILD_ICON, CtlImgProc, nullptr, nullptr);
    const CtlViewFrame page = { 0, CtlTextMlProc, nullptr };
    FrameCreate(hdr.frameId, DLGMSG_VIEW_STYLES, DLG_MSG_CHILD_TEXT, CtlViewProc, (void *) &page, nullptr);
    DlgMsgButton buttons[3];
    DlgMsgButtonTable(hdr.styles, buttons);
    for (const DlgMsgButton & button : buttons) {
        if (button.styles)
            FrameCreate(hdr.frameId, button.styles, button.code, CtlBtnProc, nullptr, nullptr);
    }
    if (hdr.styles & DLG_MSG_STYLE_BTN_CHECK)
        FrameCreate(hdr.frameId, DLGMSG_CHECK_STYLES, DLG_MSG_CHILD_CHECK, CtlBtnProc, nullptr, nullptr);
    if (coded)
        CtlTextMlSetCodedText(CtlViewGetPage(FrameGetChild(hdr.frameId, DLG_MSG_CHILD_TEXT)), coded);
    if (icon && s_dlgMsgImages) {
        CtlImgImage image = {};
        image.material    = FrameImageListGetImage(s_dlgMsgImages, DlgMsgIconIndex(hdr.styles), &image.texSize,
                                                   &image.texPos);
        image.naturalSize = FrameImageListGetDims(s_dlgMsgImages);
        FrameSendMsg(icon, CTL_IMG_MSG_SET_IMAGE, &image, nullptr);
        if (image.material)
            HandleClose(image.material);
    }
}

void DlgMsgCreated (const FrameMsgHdr & hdr) {
    DlgMsgClasses classes = {};
    FrameSendMsg(hdr.frameId, DLG_MSG_QUERY_CLASSES, nullptr, &classes);
    if (classes.buttonProc) {
        for (FrameChildCode code : s_dlgMsgButtons) {
            if (FrameId button = FrameGetChild(hdr.frameId, code))
                FrameSubclass(button, classes.buttonProc, 0);
        }
    }
    if (classes.textProc)
        FrameSubclass(FrameGetChild(hdr.frameId, DLG_MSG_CHILD_TEXT), classes.textProc, 0);
}

unsigned DlgMsgAnswer (FrameChildCode code) {
    switch (code) {
        case DLG_MSG_CHILD_BTN2:
            return DLG_MSG_NOTIFY_BTN2;
        case DLG_MSG_CHILD_BTN4:
            return DLG_MSG_NOTIFY_BTN4;
        case DLG_MSG_CHILD_BTN5:
            return DLG_MSG_NOTIFY_BTN5;
        case DLG_MSG_CHILD_BTN6:
            return DLG_MSG_NOTIFY_BTN6;
    }
    return 0;
}

void DlgMsgChildNotify (const FrameMsgHdr & hdr, const FrameNotifyMsg & note) {
    const FrameId boxId = hdr.frameId;
    if (note.childCode == DLG_MSG_CHILD_CHECK) {
        if (note.notifyId == CTL_NOTIFY_CHECKED || note.notifyId == CTL_NOTIFY_UNCHECKED)
            FrameNotify(boxId, DLG_MSG_NOTIFY_CHECKED, note.notifyId == CTL_NOTIFY_CHECKED, nullptr);
        return;
    }
    if (note.childCode == DLG_MSG_CHILD_TEXT && note.notifyId == CTL_TEXTML_NOTIFY_ANCHOR)
        FrameNotify(boxId, DLG_MSG_NOTIFY_ANCHOR, note.value, nullptr);
    else if (DlgMsgAnswer(note.childCode) && note.notifyId == CTL_NOTIFY_CLICKED)
        FrameNotify(boxId, DlgMsgAnswer(note.childCode), 0, nullptr);
    else
        return;
    // The owner may have closed the box while it answered.
    if (!(hdr.styles & DLG_MSG_STYLE_KEEP_OPEN) && FrameIsValid(boxId) && !FrameIsDestroying(boxId))
        FrameDestroy(boxId);
}

void DlgMsgSetLabel (FrameId boxId, FrameChildCode code, const wchar_t coded[]) {
    if (FrameId button = FrameGetChild(boxId, code))
        CtlBtnSetText(button, coded);
}

// Measures with measure set, else places; returns the used size.
class CDlgMsgLayout {
public:
    CDlgMsgLayout (FrameId boxId, bool measure) : m_boxId(boxId), m_measure(measure) {}

    MathVec2 Step (FrameId child, uint32_t flags, MathRect * margins, FrameMarginsParams * params) {
        MathVec2 used = {};
        if (m_measure) {
            FrameMeasureInMargins(child, flags, margins, &used, params);
        }
        else {
            FrameMarginsParams local = params ? *params : FrameMarginsParams{};
            FramePlaceInMargins(child, flags, margins, &local);
            used = { local.outWidth, local.outHeight };
        }
        return used;
    }

    // The button row against the bottom right: its width and height.
    MathVec2 Buttons (const MathRect & box) {
        MathRect margins = box;
        MathVec2 row     = {};
        for (FrameChildCode code : s_dlgMsgButtons) {
            FrameId button = FrameGetChild(m_boxId, code);
            if (!button)
                continue;
            FrameMarginsParams params = { FrameMarginsParams::WIDTH_MAX, DLGMSG_BTN_WIDTH, 0, 0, 0, 0, 0 };
            MathVec2 used = Step(button, FRAME_PLACE_BOTTOM | FRAME_PLACE_RIGHT | FRAME_PLACE_CONSUME_W, &margins,
                                 &params);
            row.x += used.x;
            row.y = std::max(row.y, used.y);
        }
        return row;
    }

    // Everything; the size the box needs.
    MathVec2 Run (const MathRect & box) {
        const MathVec2 row     = Buttons(box);
        MathRect       margins = box;
        FrameMarginsShrink(row.y, FRAME_EDGE_BOTTOM, &margins);
        MathVec2 iconUsed = {};
        FrameId  icon     = FrameGetChild(m_boxId, DLG_MSG_CHILD_ICON);
        if (icon) {
            FrameMarginsParams params = { FrameMarginsParams::WIDTH_GIVEN | FrameMarginsParams::HEIGHT_GIVEN,
                                          DLGMSG_ICON_SIZE, DLGMSG_ICON_SIZE, 0, 0, 0, 0 };
            iconUsed = Step(icon, FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_W, &margins, &params);
            FrameMarginsShrink(10, FRAME_EDGE_LEFT, &margins);
        }
        float    gap       = 14;
        float    checkArea = gap;
        MathVec2 checkUsed = {};
        if (FrameId check = FrameGetChild(m_boxId, DLG_MSG_CHILD_CHECK)) {
            FrameMarginsShrink(10, FRAME_EDGE_BOTTOM, &margins);
            checkUsed = Step(check, FRAME_PLACE_BOTTOM | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_H, &margins, nullptr);
            gap       = 16;
            checkArea = 10 + checkUsed.y + gap;
        }
        FrameMarginsShrink(gap, FRAME_EDGE_BOTTOM, &margins);
        FrameMarginsShrink(10, FRAME_EDGE_TOP, &margins);
        if (icon)
            FrameMarginsShrink(20, FRAME_EDGE_RIGHT, &margins);
        const MathVec2 text = Step(FrameGetChild(m_boxId, DLG_MSG_CHILD_TEXT),
                                   FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_H, &margins, nullptr);
        const float iconColumn = icon ? 20 + DLGMSG_ICON_SIZE + 10 : 0;
        return { std::max(text.x + iconColumn, std::max(row.x, checkUsed.x)),
                 std::max(iconUsed.y, text.y + 10) + checkArea + row.y };
    }

private:
    FrameId m_boxId;
    bool    m_measure;
};

void DlgMsgHandle (const FrameMsgHdr & hdr, void * msg, void * reply) {
    const FrameId boxId = hdr.frameId;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            DlgMsgCreate(hdr, *(const wchar_t * const *) msg);
            break;
        case FRAME_MSG_CREATED:
            DlgMsgCreated(hdr);
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            DlgMsgChildNotify(hdr, *(const FrameNotifyMsg *) msg);
            break;
        case FRAME_MSG_RECT_CHANGED: {
            const FrameMsgRectChanged & changed = *(const FrameMsgRectChanged *) msg;
            CDlgMsgLayout(boxId, false).Run({ 0, 0, changed.clientSize.x, changed.clientSize.y });
            break;
        }
        case FRAME_MSG_MEASURE: {
            const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
            float width = (hdr.styles & DLG_MSG_STYLE_WIDE) ? DLGMSG_WIDE_WIDTH : DLGMSG_TEXT_WIDTH;
            if (FrameGetChild(boxId, DLG_MSG_CHILD_ICON))
                width += 40;
            const MathVec2 size = CDlgMsgLayout(boxId, true).Run({ 0, 0, width, measure.availableHeight });
            *measure.answer     = { std::max(size.x, DLGMSG_MIN_WIDTH), std::max(size.y, DLGMSG_MIN_HEIGHT) };
            break;
        }
        case DLG_MSG_IS_CHECKED:
            CTL_ASSERT_NAMED(FrameTestStyles(boxId, DLG_MSG_STYLE_BTN_CHECK),
                             "FrameTestStyles(frameId, DLG_MSG_STYLE_BTN_CHECK)");
            *(uint32_t *) reply = CtlBtnIsChecked(FrameGetChild(boxId, DLG_MSG_CHILD_CHECK));
            break;
        case DLG_MSG_SET_TEXT:
            CtlTextMlSetCodedText(CtlViewGetPage(FrameGetChild(boxId, DLG_MSG_CHILD_TEXT)), (const wchar_t *) msg);
            FrameInvalidateLayout(boxId);
            FrameSizeChanged(boxId);
            break;
        case DLG_MSG_SET_BTN2:
            DlgMsgSetLabel(boxId, DLG_MSG_CHILD_BTN2, (const wchar_t *) msg);
            break;
        case DLG_MSG_SET_CHECKED:
            CTL_ASSERT_NAMED(FrameTestStyles(boxId, DLG_MSG_STYLE_BTN_CHECK),
                             "FrameTestStyles(frameId, DLG_MSG_STYLE_BTN_CHECK)");
            CtlBtnSetChecked(FrameGetChild(boxId, DLG_MSG_CHILD_CHECK), FrameMsgValue(msg) != 0);
            break;
        case DLG_MSG_SET_CHECK:
            DlgMsgSetLabel(boxId, DLG_MSG_CHILD_CHECK, (const wchar_t *) msg);
            break;
        case DLG_MSG_SET_BTN4:
            DlgMsgSetLabel(boxId, DLG_MSG_CHILD_BTN4, (const wchar_t *) msg);
            break;
        case DLG_MSG_SET_BTN5:
            DlgMsgSetLabel(boxId, DLG_MSG_CHILD_BTN5, (const wchar_t *) msg);
            break;
        case DLG_MSG_SET_BTN6:
            DlgMsgSetLabel(boxId, DLG_MSG_CHILD_BTN6, (const wchar_t *) msg);
            break;
        case DLG_MSG_SET_ICON:
            if (FrameId icon = FrameGetChild(boxId, DLG_MSG_CHILD_ICON))
                FrameSendMsg(icon, CTL_IMG_MSG_SET_IMAGE, msg, nullptr);
            break;
    }
}

} // namespace

int DlgMsgProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CLASS_BASE) {
        auto * query = (FrameClassBaseQuery *) msg;
        query->baseProc = CtlDefDlgProc;
        *query->styles |= FRAME_STYLE_MODAL | FRAME_STYLE_POPUP;
    }
    else {
        DlgMsgHandle(hdr, msg, reply);
    }
    return FrameDefProc(hdr, msg, reply);
}

void DlgMsgSetImageList (HFrameImageList imageList) {
    CTL_ASSERT_NAMED(imageList, "imageList");
    HFrameImageList taken = (HFrameImageList) HandleDuplicate(imageList);
    if (s_dlgMsgImages)
        HandleClose(s_dlgMsgImages);
    s_dlgMsgImages = taken;
    EventHandlerUnregister(EVENT_SHUTDOWN, DlgMsgShutdown);
    EventHandlerRegister(EVENT_SHUTDOWN, DlgMsgShutdown, 0);
}
