// One announcement: a header that expands to its body. The body's anchors
// are web addresses from a file the server writes, so they go through
// UiOpenUrlW, whose opener asks the player first and opens only web pages.

#include "client/ui/account/actmotd_local.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/uiapi.h"
#include "client/ui/uiart.h"
#include "client/ui/uiurl.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"

namespace {

constexpr unsigned MOTDITEM_TEXT_STRING   = 8;
constexpr unsigned MOTDITEM_LANGUAGE_CHT  = 6;
constexpr int      MOTDITEM_STYLE_CHT     = 1;
constexpr int      MOTDITEM_STYLE         = 7;
constexpr Argb     MOTDITEM_COLOR_CHT     = 0xffffffff;
constexpr Argb     MOTDITEM_COLOR         = 0xfff0f0f0;
constexpr uint32_t MOTDITEM_HEADER_STYLES = 0x300;
constexpr uint32_t MOTDITEM_BODY_STYLES   = 0x301;
constexpr uint32_t MOTDITEM_HEADER_FLAGS  = 0x110;
constexpr unsigned MOTDITEM_CURSOR_HAND   = 1;
constexpr uint32_t MOTDITEM_SOUND         = 175330;
constexpr unsigned MOTDITEM_URL_CHARS     = 256;
constexpr float    MOTDITEM_TEXT_WIDTH    = 310;
constexpr float    MOTDITEM_TEXT_X        = 20;
constexpr float    MOTDITEM_MARGIN        = 10;
constexpr float    MOTDITEM_BUTTON_SIZE   = 16;
constexpr float    MOTDITEM_BUTTON_RAISE  = 3;

class CMotdItem final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override {
        const MotdAnnouncement * item = *(const MotdAnnouncement **) msg;
        UI_ASSERT_NAMED(item, "msg.createParam");
        m_expanded = item->first;
        const FrameId button = FrameCreate(m_frameId, 0, MOTD_ITEM_CHILD_EXPAND, UiCtlBtnExpandProc, nullptr,
                                           nullptr);
        CtlBtnSetChecked(button, m_expanded);
        FrameSetSystemCursor(button, MOTDITEM_CURSOR_HAND);
        const FrameId header = CreateText(MOTD_ITEM_CHILD_HEADER, MOTDITEM_HEADER_STYLES, item->headerId,
                                          item->header);
        CtlTextMlSetFlags(header, MOTDITEM_HEADER_FLAGS);
        FrameSetSystemCursor(header, MOTDITEM_CURSOR_HAND);
        const FrameId body = CreateText(MOTD_ITEM_CHILD_BODY, MOTDITEM_BODY_STYLES, item->bodyId, item->body);
        FrameShow(body, m_expanded);
    }

    void OnChildNotify (void * msg) override {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        switch (note.childCode) {
            case MOTD_ITEM_CHILD_EXPAND:
                if (note.notifyId == FRAME_NOTIFY_CLICK)
                    Toggle();
                break;
            case MOTD_ITEM_CHILD_HEADER:
                if (note.notifyId == FRAME_NOTIFY_CLICK || note.notifyId == CTL_TEXTML_NOTIFY_ANCHOR)
                    Toggle();
                break;
            case MOTD_ITEM_CHILD_BODY:
                if (note.notifyId == CTL_TEXTML_NOTIFY_ANCHOR)
                    OpenAnchor(note.childId, (int) note.value);
                break;
            default:
                break;
        }
    }

    void OnResize (void * msg) override {
        const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
        if (!size.x && !size.y)
            return;
        const FrameId  header     = Child(MOTD_ITEM_CHILD_HEADER);
        const FrameId  body       = Child(MOTD_ITEM_CHILD_BODY);
        const MathVec2 headerSize = FrameMeasure(header, { MOTDITEM_TEXT_WIDTH, 0 });
        float          y          = MOTDITEM_MARGIN;
        if (m_expanded) {
            const MathVec2 bodySize = FrameMeasure(body, { MOTDITEM_TEXT_WIDTH, 0 });
            FrameSetRect(body, { MOTDITEM_TEXT_X, y }, bodySize);
            y += bodySize.y + MOTDITEM_MARGIN;
        }
        FrameSetRect(header, { MOTDITEM_TEXT_X, y }, headerSize);
        FrameSetRect(Child(MOTD_ITEM_CHILD_EXPAND),
                     { 0, y + headerSize.y - MOTDITEM_BUTTON_SIZE + MOTDITEM_BUTTON_RAISE },
                     { MOTDITEM_BUTTON_SIZE, MOTDITEM_BUTTON_SIZE });
    }

    void OnMeasure (void * msg) override {
        const MathVec2 header = FrameMeasure(Child(MOTD_ITEM_CHILD_HEADER), { MOTDITEM_TEXT_WIDTH, 0 });
        MathVec2       answer = { header.x, header.y + 2 * MOTDITEM_MARGIN };
        if (m_expanded)
            answer.y += FrameMeasure(Child(MOTD_ITEM_CHILD_BODY), { MOTDITEM_TEXT_WIDTH, 0 }).y + MOTDITEM_MARGIN;
        *((const FrameMsgMeasure *) msg)->answer = answer;
    }

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }

    FrameId CreateText (FrameChildCode code, uint32_t styles, unsigned textId, const wchar_t string[]) {
        const CodedText text = textId == MOTD_TEXT_STRING
                                   ? TextEncodeParams(MOTDITEM_TEXT_STRING,
                                                      { { TEXT_PARAM_LITERAL_FIRST, string ? string : L"" } })
                                   : TextEncode(textId);
        const FrameId frame = FrameCreate(m_frameId, styles, code, CtlTextMlProc, (void *) text, nullptr);
        const bool    cht   = TextGetLanguage() == MOTDITEM_LANGUAGE_CHT;
        FrameSetTextStyle(frame, cht ? MOTDITEM_STYLE_CHT : MOTDITEM_STYLE);
        CtlTextMlSetColor3(frame, cht ? MOTDITEM_COLOR_CHT : MOTDITEM_COLOR);
        return frame;
    }

    void Toggle () {
        UiPlaySound(UiArtName(MOTDITEM_SOUND), nullptr);
        m_expanded = !m_expanded;
        FrameShow(Child(MOTD_ITEM_CHILD_BODY), m_expanded);
        FrameSizeChanged(m_frameId);
        CtlBtnSetChecked(Child(MOTD_ITEM_CHILD_EXPAND), m_expanded);
    }

    static void OpenAnchor (FrameId body, int anchorValue) {
        wchar_t url[MOTDITEM_URL_CHARS] = {};
        CtlTextMlGetAnchorParam(body, anchorValue, url, MOTDITEM_URL_CHARS);
        if (!url[0])
            CtlTextMlGetAnchorText(body, anchorValue, url, MOTDITEM_URL_CHARS);
        if (url[0])
            UiOpenUrlW(url);
    }

    bool m_expanded = false;
};

} // namespace

int MotdItemProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CMotdItem>(hdr, msg, reply);
}
