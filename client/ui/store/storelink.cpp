// The account link page: a player whose account has no store link chooses
// between logging in with a store account (login name and password) and
// making a new one. The store frame turns the choice into its next state.

#include "client/ui/store/storeaccount.h"
#include "client/ui/store/storecheckout.h"
#include "client/ui/store/storerecords.h"
#include "client/ui/store/storeui.h"

#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctldef.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"

#include <algorithm>
#include <iterator>

namespace {

enum : FrameChildCode {
    LINK_PANEL = 0,
    LINK_IMAGE = 5,
    LINK_INTRO  = 6,
};

constexpr uint32_t LINK_STYLES       = 0x300;
constexpr uint32_t LINK_RADIO_STYLES = 0x40300;
constexpr uint32_t LINK_EDIT_STYLES  = 0x302;  // created disabled
constexpr unsigned LINK_TEXT_EXISTING = 34852;
constexpr unsigned LINK_TEXT_NEW      = 34851;
constexpr unsigned LINK_TEXT_NAME     = 34877;
constexpr unsigned LINK_TEXT_PASSWORD = 172;
constexpr unsigned LINK_TEXT_INTRO    = 34850;
constexpr uint32_t LINK_ART           = 200561;
constexpr MathVec2 LINK_ART_SIZE      = { 256, 128 };
constexpr float    LINK_EDIT_INDENT   = 120;

class StoreLink final : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) { query->baseProc = CtlDefDlgProc; }
    void OnCreate (void *) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);
    void OnChildNotify (void * msg) override;
    void OnResize (void *) override;

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    EnableEdits (bool enable);
    void    NotifyComplete ();
    void    Fill (StoreLoginRecord * record) const;
};

void StoreLink::OnCreate (void *) {
    StoreFormCreatePanel(m_frameId, LINK_PANEL);
    for (const auto & [code, text] : { std::pair{ STORE_LINK_RADIO_EXISTING, LINK_TEXT_EXISTING },
                                       std::pair{ STORE_LINK_RADIO_NEW, LINK_TEXT_NEW } }) {
        const FrameId radio = FrameCreate(m_frameId, LINK_RADIO_STYLES, code, UiCtlBtnProc, nullptr, nullptr);
        CtlBtnSetText(radio, TextEncode(text));
    }
    const UiCtlLabelEditParam name     = { 0, TextEncode(LINK_TEXT_NAME) };
    const UiCtlLabelEditParam password = { CTL_EDIT_STYLE_PASSWORD, TextEncode(LINK_TEXT_PASSWORD) };
    FrameCreate(m_frameId, LINK_EDIT_STYLES, STORE_LINK_NAME, UiCtlLabelEditProc, (void *) &name, nullptr);
    FrameCreate(m_frameId, LINK_EDIT_STYLES, STORE_LINK_PASSWORD, UiCtlLabelEditProc, (void *) &password, nullptr);
    EnableEdits(false);
    StoreFormCreateImage(m_frameId, LINK_IMAGE, LINK_STYLES, LINK_ART, LINK_ART_SIZE, { 1, 1 });
    FrameCreate(m_frameId, LINK_STYLES, LINK_INTRO, CtlTextProc, (void *) TextEncode(LINK_TEXT_INTRO), nullptr);
    FrameRegisterMsg(m_frameId, StoreMsgLinkPageShown);
}

bool StoreLink::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    switch (hdr.msgId) {
        case STORE_ACCOUNT_MSG_FILL:
            CtlEditSetText(Child(STORE_LINK_PASSWORD), L"");
            break;
        case STORE_LINK_MSG_FILL_LOGIN:
            if (msg)
                Fill((StoreLoginRecord *) msg);
            break;
        case StoreMsgLinkPageShown:
            if (CtlBtnIsChecked(Child(STORE_LINK_RADIO_NEW))) {
                EnableEdits(false);
                FrameSetFocus(0);
            }
            else if (CtlBtnIsChecked(Child(STORE_LINK_RADIO_EXISTING))) {
                EnableEdits(true);
                NotifyComplete();
            }
            break;
        default: return false;
    }
    *result = 1;
    return true;
}

void StoreLink::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    switch (note.childCode) {
        case STORE_LINK_RADIO_EXISTING:
            if (note.notifyId != CTL_NOTIFY_CHECKED)
                break;
            FrameNotify(m_frameId, STORE_LINK_NOTIFY_CHOICE, 1, nullptr);
            EnableEdits(true);
            FrameSetFocus(Child(STORE_LINK_NAME));
            NotifyComplete();
            break;
        case STORE_LINK_RADIO_NEW:
            if (note.notifyId != CTL_NOTIFY_CHECKED)
                break;
            FrameNotify(m_frameId, STORE_LINK_NOTIFY_CHOICE, 0, nullptr);
            EnableEdits(false);
            FrameSetFocus(0);
            break;
        case STORE_LINK_NAME:
        case STORE_LINK_PASSWORD:
            if (note.notifyId == CTL_EDIT_NOTIFY_CHANGED)
                NotifyComplete();
            break;
        default: break;
    }
}

void StoreLink::EnableEdits (bool enable) {
    const Argb colour = enable ? UI_TEXT_COLOR_NORMAL : UI_TEXT_COLOR_DISABLED;
    for (FrameChildCode code : { STORE_LINK_NAME, STORE_LINK_PASSWORD }) {
        FrameEnable(Child(code), enable);
        FrameSendMsg(Child(code), UI_CTL_LABEL_EDIT_MSG_SET_LABEL_COLOR, (void *) &colour, nullptr);
    }
}

void StoreLink::NotifyComplete () {
    const bool complete = !StoreFormEditEmpty(m_frameId, STORE_LINK_NAME)
                       && !StoreFormEditEmpty(m_frameId, STORE_LINK_PASSWORD);
    FrameNotify(m_frameId, STORE_ACCOUNT_NOTIFY_READY, complete, nullptr);
}

void StoreLink::Fill (StoreLoginRecord * record) const {
    CtlEditGetText(Child(STORE_LINK_NAME), std::size(record->loginName), record->loginName);
    CtlEditGetText(Child(STORE_LINK_PASSWORD), std::size(record->password), record->password);
}

// From the top: the picture and the text, then the radio buttons in a column
// with the edits beside them.
void StoreLink::OnResize (void *) {
    const float    half    = FrameGetTextHeight(m_frameId) / 2;
    MathRect       margins = StoreLocalRect(m_frameId);
    FrameSetRect(Child(LINK_PANEL), { 0, 0 }, { margins.x1, margins.y1 });
    FrameMarginsShrink(half, FRAME_EDGE_LEFT | FRAME_EDGE_TOP | FRAME_EDGE_RIGHT, &margins);
    FramePlaceInMargins(Child(LINK_IMAGE), FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_H, &margins,
                        nullptr);
    FrameMarginsShrink(half, FRAME_EDGE_TOP, &margins);
    FramePlaceInMargins(Child(LINK_INTRO), FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_FILL_H
                        | FRAME_PLACE_CONSUME_H, &margins, nullptr);
    FrameMarginsShrink(half, FRAME_EDGE_TOP, &margins);
    const float column = std::max(FrameGetPreferredSize(Child(STORE_LINK_RADIO_EXISTING)).x,
                                  FrameGetPreferredSize(Child(STORE_LINK_RADIO_NEW)).x);
    MathRect radios = margins;
    MathRect edits  = margins;
    FrameMarginsShrink(column + LINK_EDIT_INDENT + half, FRAME_EDGE_LEFT, &edits);
    for (FrameChildCode code : { STORE_LINK_RADIO_EXISTING, STORE_LINK_RADIO_NEW }) {
        FramePlaceInMargins(Child(code), FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_H, &radios, nullptr);
        FrameMarginsShrink(half, FRAME_EDGE_TOP, &radios);
    }
    for (FrameChildCode code : { STORE_LINK_NAME, STORE_LINK_PASSWORD }) {
        FramePlaceInMargins(Child(code), FRAME_PLACE_TOP | FRAME_PLACE_FILL_H | FRAME_PLACE_CONSUME_H, &edits, nullptr);
        FrameMarginsShrink(half, FRAME_EDGE_TOP, &edits);
    }
}

} // namespace

int StoreLinkProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<StoreLink>(hdr, msg, reply);
}
