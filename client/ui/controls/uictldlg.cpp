// The dialog frame keeps no object: the style is read from the class flags
// on every message, the background colour sits in the class param slot and
// the close button's images are one list for every dialog.

#include "client/ui/controls/uictldlg.h"
#include "client/ui/controls/uictllocal.h"
#include "client/pref/pref.h"
#include "engine/frame/frtext.h"
#include "engine/gr/grbuild.h"
#include "base/rtl/str.h"

namespace {

constexpr uint32_t UIDLG_ART_BORDER        = 134710;
constexpr uint32_t UIDLG_ART_TITLE         = 134731;
constexpr uint32_t UIDLG_ART_BODY          = 134712;
constexpr uint32_t UIDLG_ART_BODY_SIZE     = 134711;
constexpr uint32_t UIDLG_ART_BODY_HEIGHT   = 293020;
constexpr uint32_t UIDLG_ART_BODY_WIDTH    = 293021;
constexpr uint32_t UIDLG_ART_BODY_COLORED  = 158484;
constexpr uint32_t UIDLG_ART_CLOSE         = 134733;
constexpr float    UIDLG_TITLE_HEIGHT      = 20;
constexpr unsigned UIDLG_TITLE_CHARS       = 64;
constexpr Argb     UIDLG_TITLE_COLOR       = 0xffdcdcdc;
constexpr Argb     UIDLG_TRANSLUCENT_COLOR = 0x50ffffff;

HFrameImageList s_imgList;

uint32_t UiDlgStyle (const FrameMsgHdr & hdr) {
    uint32_t style = hdr.classFlags & 0xff;
    if (style & (UI_DLG_SIZE_HEIGHT | UI_DLG_SIZE_WIDTH))
        style |= UI_DLG_TITLE;
    return style;
}

// The close button's corner lies 8 in from the right and 2 below the top
// under a title bar, 10 in and 2 above the top without one.
MathRect UiDlgCloseRect (uint32_t style, float right, float top) {
    const bool  title = (style & UI_DLG_TITLE) != 0;
    const float b     = title ? -8.0f : -10.0f;
    const float d     = title ? -2.0f : 2.0f;
    return { right + b - 16, top + d - 16, right + b, top + d };
}

uint32_t UiDlgBodyArt (const FrameMsgHdr & hdr, uint32_t style) {
    const uint32_t size = style & (UI_DLG_SIZE_HEIGHT | UI_DLG_SIZE_WIDTH);
    if (!size)
        return UIDLG_ART_BODY;
    if (UiCtlHasBackground(hdr))
        return UIDLG_ART_BODY_COLORED;
    if (size == UI_DLG_SIZE_HEIGHT)
        return UIDLG_ART_BODY_HEIGHT;
    return size == UI_DLG_SIZE_WIDTH ? UIDLG_ART_BODY_WIDTH : UIDLG_ART_BODY_SIZE;
}

void UiDlgInsets (uint32_t style, MathRect * insets) {
    *insets = { 9, 10, 9, 3 };
    if (!(style & UI_DLG_THIN))
        *insets = { insets->x0 + 5, insets->y0 + 6, insets->x1 + 5, insets->y1 + 7 };
    if (style & UI_DLG_TITLE)
        insets->y1 += UIDLG_TITLE_HEIGHT;
    else if (style & UI_DLG_CLOSE)
        insets->y1 = 16;
}

void UiDlgHitTest (uint32_t style, const FrameMsgHitTest & hit) {
    const float    w    = hit.size.x, h = hit.size.y;
    const uint32_t size = style & (UI_DLG_SIZE_HEIGHT | UI_DLG_SIZE_WIDTH);
    // The grip moves only the edges the style lets the user size.
    const unsigned grip = size == UI_DLG_SIZE_HEIGHT ? FRAME_ELEMENT_SIZE_BOTTOM
                        : size == UI_DLG_SIZE_WIDTH  ? FRAME_ELEMENT_SIZE_RIGHT
                                                     : FRAME_ELEMENT_SIZE_BOTTOM_RIGHT;
    if (size && UiCtlHitRect(hit, { w - 28, 0, w, 24 }, grip))
        return;
    if ((style & UI_DLG_CLOSE) && UiCtlHitRect(hit, UiDlgCloseRect(style, w, h), FRAME_ELEMENT_CLOSE))
        return;
    if (style & UI_DLG_TITLE)
        UiCtlHitRect(hit, { 0, h - UIDLG_TITLE_HEIGHT, w, h }, FRAME_ELEMENT_CAPTION);
}

void UiDlgDrawTitle (FrameId frameId, uint32_t style, const MathRect & frame) {
    const wchar_t * title  = FrameGetTitle(frameId);
    const wchar_t * hotkey = FrameGetHotkeyText(frameId);
    wchar_t         text[UIDLG_TITLE_CHARS];
    if (hotkey && *hotkey)
        StrPrintf(text, UIDLG_TITLE_CHARS, L"%s  [%s]", title, hotkey);
    else
        StrCopy(text, title, UIDLG_TITLE_CHARS);
    const float    right = (style & UI_DLG_CLOSE) ? frame.x1 - 28 : frame.x1 - 16;
    const MathRect rect  = { frame.x0 + 16, frame.y1 - UIDLG_TITLE_HEIGHT, right, frame.y1 };
    FrameDrawText(frameId, text, -1, rect, FRAME_TEXT_VCENTER | FRAME_TEXT_SINGLE_LINE, FRAME_TEXT_STYLE_DEFAULT,
                  0x41, UIDLG_TITLE_COLOR, nullptr, nullptr, 3);
}

void UiDlgPaint (const FrameMsgHdr & hdr, const FrameMsgPaint & paint) {
    const uint32_t style = UiDlgStyle(hdr);
    const MathRect frame = paint.frameRect;
    // The art reaches beyond the frame: 3 at the sides, 5 below, 12 above.
    const MathRect art = { frame.x0 - 3, frame.y0 - 5, frame.x1 + 3, frame.y1 + 12 };
    if (style & UI_DLG_TITLE) {
        const MathRect body = { art.x0, art.y0, art.x1, art.y1 - 32 };
        if (paint.layerMask & UICTL_LAYER_1) {
            UiArtDrawFrame(hdr.frameId, { art.x0, art.y1 - 32, art.x1, art.y1 }, UIDLG_ART_TITLE, { 128, 32 }, 1,
                              nullptr);
            UiArtDrawFrame(hdr.frameId, body, UiDlgBodyArt(hdr, style), { 128, 128 }, 1, nullptr);
        }
        if ((paint.layerMask & UICTL_LAYER_0) && UiCtlHasBackground(hdr)) {
            HGrMaterial material = GrMaterialCreateSolid(UiCtlBackground(hdr), 0x3e0, 0);
            FrameDrawMaterial(hdr.frameId, { body.x0 + 10, body.y0 + 14, body.x1 - 10, body.y1 }, material, { 1, 1 },
                              { 0, 0 }, 0, nullptr);
            HandleClose(material);
        }
        if (paint.layerMask & UICTL_LAYER_3)
            UiDlgDrawTitle(hdr.frameId, style, frame);
    } else if (paint.layerMask & UICTL_LAYER_1) {
        HGrModel model = nullptr;
        UiArtDrawFrame(hdr.frameId, art, UIDLG_ART_BORDER, { 128, 128 }, 1, &model);
        if (model && (style & UI_DLG_TRANSLUCENT)) {
            const Argb color = UIDLG_TRANSLUCENT_COLOR;
            GrModelSetColor(model, &color);
        }
        HandleCloseSafe(model);
    }
    if ((paint.layerMask & UICTL_LAYER_2) && (style & UI_DLG_CLOSE))
        FrameDrawImage(hdr.frameId, UiDlgCloseRect(style, frame.x1, frame.y1), s_imgList,
                       UiCtlCloseImageIndex(hdr.frameId), 2, nullptr);
}

} // namespace

void UiCtlDlgSetEscapeKey (FrameId frameId, bool hasClose, bool escapeAllowed) {
    if (hasClose && escapeAllowed && !PrefGetFlag(UI_PREF_FLAG_WINDOW_DISABLE_CLOSE))
        FrameRegisterKey(frameId, UICTL_KEY_ESCAPE, 0);
    else
        FrameUnregisterKey(frameId, UICTL_KEY_ESCAPE, 0);
}

int UiCtlDlgProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    const uint32_t style = UiDlgStyle(hdr);
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            UI_ASSERT_NAMED(!s_imgList, "!s_imgList");
            s_imgList = UiCtlCloseImageList(UIDLG_ART_CLOSE, { 64, 16 }, 3);
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            HandleCloseSafe(s_imgList);
            s_imgList = nullptr;
            break;
        case FRAME_MSG_CREATE:
            UiCtlDlgSetEscapeKey(hdr.frameId, style & UI_DLG_CLOSE, !(style & UI_DLG_NO_ESCAPE));
            FrameRegisterMsg(hdr.frameId, UI_MSG_PREF_FLAG_CHANGED);
            break;
        case FRAME_MSG_PAINT:
            UiDlgPaint(hdr, *(const FrameMsgPaint *) msg);
            break;
        case FRAME_MSG_QUERY_INSETS:
            UiDlgInsets(style, (MathRect *) reply);
            return 0;
        case FRAME_MSG_NC_HIT_TEST:
            UiDlgHitTest(style, *(const FrameMsgHitTest *) msg);
            return 0;
        case FRAME_MSG_KEY_DOWN:
            if (((const FrameKeyMsg *) msg)->key == UICTL_KEY_ESCAPE)
                FrameClose(hdr.frameId);
            break;
        case FRAME_MSG_NONCLIENT_STATE:
            UiCtlCloseStateChanged(hdr, msg);
            break;
        case FRAME_MSG_MOVE_END:
        case FRAME_MSG_RESIZE_END:
            if (!(style & UI_DLG_NO_MOVE_REPORT)) {
                FrameId frameId = hdr.frameId;
                FrameBroadcastMsg(UI_MSG_DIALOG_MOVED, &frameId, nullptr);
            }
            break;
        case UI_MSG_PREF_FLAG_CHANGED:
            if (((const PrefChangeMsg *) msg)->id == UI_PREF_FLAG_WINDOW_DISABLE_CLOSE)
                UiCtlDlgSetEscapeKey(hdr.frameId, style & UI_DLG_CLOSE, !(style & UI_DLG_NO_ESCAPE));
            break;
        case UI_MSG_SET_BACKGROUND_COLOR:
            UiCtlSetBackground(hdr, msg);
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}
