// The game-account choice: the portal's game accounts as a sorted list, one
// of which the player logs in with. The log-in button is the only way to
// choose (a double click clicks it), and it stays disabled once clicked, so
// the login frame hears of at most one choice per dialog.

#include "client/ui/account/actsteps.h"
#include "client/char/charcli.h"
#include "client/net/cli/gcapi.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/controls/gmctlselection.h"
#include "client/ui/uiurl.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"
#include "base/rtl/array.h"
#include "base/rtl/str.h"

namespace {

constexpr unsigned ACTCHOOSE_TEXT_TITLE     = 88097;
constexpr unsigned ACTCHOOSE_TEXT_CANCEL    = 24;
constexpr unsigned ACTCHOOSE_TEXT_LOGIN     = 173;
constexpr unsigned ACTCHOOSE_URL            = 10;
constexpr int      ACTCHOOSE_ANCHOR_URL     = 1;
constexpr uint32_t ACTCHOOSE_TITLE_STYLES   = 0x100;
constexpr uint32_t ACTCHOOSE_LIST_STYLES    = 0x20000 | 0x18000;
constexpr uint32_t ACTCHOOSE_BUTTON_STYLES  = 0x20100;
constexpr uint32_t ACTCHOOSE_NAME_STYLES    = 0x20300;
constexpr uintptr_t ACTCHOOSE_NAME_EFFECT   = 64;
constexpr float    ACTCHOOSE_BUTTON_WIDTH   = 100;
constexpr float    ACTCHOOSE_ITEM_HEIGHT    = 32;
constexpr unsigned ACTCHOOSE_NAME_GROWTH    = 128;
constexpr uint32_t ACTCHOOSE_FLAG_TRANSACTION_ISSUED = 0x2;
constexpr unsigned ACTCHOOSE_ITEM_NOTIFY_DOUBLE_CLICK = CTL_FRAMELIST_ITEM_NOTIFY_SELECT + 1;

constexpr uint32_t ACTCHOOSE_PLACE_TITLE   = 0x130;
constexpr uint32_t ACTCHOOSE_PLACE_BUTTON  = 0x89;
constexpr uint32_t ACTCHOOSE_PLACE_FILL    = 0x60;

enum : FrameChildCode {
    ACTCHOOSE_CHILD_TITLE  = 0,
    ACTCHOOSE_CHILD_LIST   = 1,
    ACTCHOOSE_CHILD_CANCEL = 2,
    ACTCHOOSE_CHILD_LOGIN  = 3,
};

enum : FrameChildCode {
    ACTITEM_CHILD_HIGHLIGHT = 0,
    ACTITEM_CHILD_NAME      = 1,
};

// Asks an item for its name, appended to the caller's array.
constexpr unsigned ACTITEM_MSG_GET_NAME = FRAME_MSG_EX + 2;

class CActAccountItem final : public UiCtlInstance {
public:
    bool OnControlMsg (const FrameMsgHdr & hdr, void *, void * reply, int * result) {
        switch (hdr.msgId) {
            case CTL_FRAMELIST_ITEM_MSG_DESELECTED:
            case CTL_FRAMELIST_ITEM_MSG_SELECTED: {
                const bool selected = hdr.msgId == CTL_FRAMELIST_ITEM_MSG_SELECTED;
                CtlTextSetColor(Child(ACTITEM_CHILD_NAME), selected ? 0xffffeab8 : 0xfff0f0f0);
                FrameSendMsg(Child(ACTITEM_CHILD_HIGHLIGHT), GM_CTL_SELECTION_MSG_SET_SELECTED,
                             FrameMsgFromValue(selected), nullptr);
                break;
            }
            case ACTITEM_MSG_GET_NAME: {
                UI_ASSERT_NAMED(reply, "name");
                auto * name = (TArray<wchar_t> *) reply;
                CtlTextGetDecodedText(Child(ACTITEM_CHILD_NAME), name);
                break;
            }
            default:
                return false;
        }
        *result = 1;
        return true;
    }

    void OnCreate (void * msg) override {
        const wchar_t * name = *(const wchar_t **) msg;
        UI_ASSERT_NAMED(name, "msg.createParam");
        FrameSetLayer(FrameCreate(m_frameId, 0, ACTITEM_CHILD_HIGHLIGHT, GmCtlSelectionProc, nullptr, nullptr), -1);
        const FrameId text = FrameCreate(m_frameId, ACTCHOOSE_NAME_STYLES, ACTITEM_CHILD_NAME, UiCtlTextProc,
                                         nullptr, nullptr);
        CtlTextSetText(text, name);
        FrameSendMsg(text, CTLTEXT_MSG_SET_EFFECT, FrameMsgFromValue(ACTCHOOSE_NAME_EFFECT), nullptr);
        CtlTextSetColor(text, 0xfff0f0f0);
        FrameSetMouseFlags(text, 0, ~0u);
    }

    void OnMouseHover (void * msg) override {
        FrameSendMsg(Child(ACTITEM_CHILD_HIGHLIGHT), GM_CTL_SELECTION_MSG_SET_HOVERED, msg, nullptr);
    }

    void OnMouseDown (void * msg) override {
        const FrameMouseMsg & mouse = *(const FrameMouseMsg *) msg;
        if (mouse.button != 0 || !mouse.value)
            return;
        FrameNotify(m_frameId, (mouse.doubleClick & 1) ? ACTCHOOSE_ITEM_NOTIFY_DOUBLE_CLICK
                                                       : CTL_FRAMELIST_ITEM_NOTIFY_SELECT, 0, nullptr);
    }

    void OnResize (void * msg) override {
        const MathVec2 size    = ((const FrameMsgRectChanged *) msg)->clientSize;
        MathRect       margins = { 0, 0, size.x, size.y };
        FrameMarginsShrink(2, FRAME_EDGE_BOTTOM | FRAME_EDGE_TOP, &margins);
        FramePlaceInMargins(Child(ACTITEM_CHILD_HIGHLIGHT), ACTCHOOSE_PLACE_FILL, &margins, nullptr);
        FrameMarginsShrink(2, FRAME_EDGE_BOTTOM | FRAME_EDGE_TOP, &margins);
        FrameMarginsShrink(4, FRAME_EDGE_LEFT | FRAME_EDGE_RIGHT, &margins);
        FramePlaceInMargins(Child(ACTITEM_CHILD_NAME), ACTCHOOSE_PLACE_FILL, &margins, nullptr);
    }

    void OnMeasure (void * msg) override {
        const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
        *measure.answer                 = { measure.availableWidth, ACTCHOOSE_ITEM_HEIGHT };
    }

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
};

int ActAccountItemProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CActAccountItem>(hdr, msg, reply);
}

void ActChooseItemName (FrameId item, TArray<wchar_t> * name) {
    FrameSendMsg(item, ACTITEM_MSG_GET_NAME, nullptr, name);
    if (!name->Count() || (*name)[name->Count() - 1])
        name->Add(0);
}

// Whole names: a name that merely begins another one sorts before it.
int ActChooseSortFunc (FrameId a, FrameId b) {
    TArray<wchar_t> nameA, nameB;
    ActChooseItemName(a, &nameA);
    ActChooseItemName(b, &nameB);
    return StrCmp(nameA.Ptr(), nameB.Ptr()) > 0;
}

class CActDlgChooseAcct final : public UiCtlInstance {
public:
    void OnCreate (void *) override {
        FrameCreate(m_frameId, ACTCHOOSE_TITLE_STYLES, ACTCHOOSE_CHILD_TITLE, CtlTextMlProc,
                    (void *) TextEncode(ACTCHOOSE_TEXT_TITLE), nullptr);
        const FrameId list = FrameCreate(m_frameId, ACTCHOOSE_LIST_STYLES, ACTCHOOSE_CHILD_LIST,
                                         CtlFrameListSelectProc, nullptr, nullptr);
        FrameSubclass(list, UiCtlPanelProc, 0);
        CreateButton(ACTCHOOSE_CHILD_CANCEL, ACTCHOOSE_TEXT_CANCEL);
        CreateButton(ACTCHOOSE_CHILD_LOGIN, ACTCHOOSE_TEXT_LOGIN);
        unsigned                count = 0;
        const wchar_t * const * names = GcApiGetGameAccounts(&count);
        for (unsigned i = 0; names && i < count; ++i) {
            if (names[i])
                CtlFrameListAddItem(list, 0, (FrameChildCode) i, ActAccountItemProc, (void *) names[i]);
        }
        CtlFrameListSetSortFunc(list, ActChooseSortFunc);
        CtlFrameListSort(list);
        FrameChildCode first = 0;
        if (CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_FIRST, 0, nullptr, &first))
            CtlFrameListSelectItem(list, first);
        UpdateLogin();
    }

    void OnChildNotify (void * msg) override {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        switch (note.childCode) {
            case ACTCHOOSE_CHILD_TITLE:
                if (note.notifyId == CTL_TEXTML_NOTIFY_ANCHOR && (int) note.value == ACTCHOOSE_ANCHOR_URL)
                    UiOpenUrlId(ACTCHOOSE_URL);
                break;
            case ACTCHOOSE_CHILD_LIST:
                if (note.notifyId == CTL_FRAMELIST_NOTIFY_SELECT)
                    UpdateLogin();
                else if (note.notifyId == CTL_FRAMELIST_NOTIFY_ITEM && note.value &&
                         ((const FrameNotifyMsg *) note.value)->notifyId == ACTCHOOSE_ITEM_NOTIFY_DOUBLE_CLICK)
                    DoubleClicked();
                break;
            case ACTCHOOSE_CHILD_CANCEL:
                if (note.notifyId == CTL_NOTIFY_CLICKED)
                    FrameNotify(m_frameId, ACT_CHOOSE_NOTIFY_CANCELLED, 0, nullptr);
                break;
            case ACTCHOOSE_CHILD_LOGIN:
                if (note.notifyId == CTL_NOTIFY_CLICKED)
                    LogIn();
                break;
            default:
                break;
        }
    }

    void OnResize (void * msg) override {
        const MathVec2 size    = ((const FrameMsgRectChanged *) msg)->clientSize;
        MathRect       margins = { 0, 0, size.x, size.y };
        FramePlaceInMargins(Child(ACTCHOOSE_CHILD_TITLE), ACTCHOOSE_PLACE_TITLE, &margins, nullptr);
        FrameMarginsShrink(FrameGetTextHeight(m_frameId), FRAME_EDGE_TOP, &margins);
        FrameMarginsParams params = {};
        params.inputMask          = FrameMarginsParams::WIDTH_GIVEN;
        params.width              = ACTCHOOSE_BUTTON_WIDTH;
        FramePlaceInMargins(Child(ACTCHOOSE_CHILD_CANCEL), ACTCHOOSE_PLACE_BUTTON, &margins, &params);
        FramePlaceInMargins(Child(ACTCHOOSE_CHILD_LOGIN), ACTCHOOSE_PLACE_BUTTON, &margins, &params);
        FramePlaceInMargins(Child(ACTCHOOSE_CHILD_LIST), ACTCHOOSE_PLACE_FILL, &margins, nullptr);
    }

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }

    void CreateButton (FrameChildCode code, unsigned textId) {
        CtlBtnSetText(FrameCreate(m_frameId, ACTCHOOSE_BUTTON_STYLES, code, UiCtlBtnProc, nullptr, nullptr),
                      TextEncode(textId));
    }

    FrameId SelectedItem () const {
        const FrameId               list      = Child(ACTCHOOSE_CHILD_LIST);
        const CtlFrameListSelection selection = CtlFrameListGetSelection(list);
        return selection.selected ? CtlFrameListGetItemFrameId(list, selection.code) : 0;
    }

    // The account the character client already runs cannot be chosen again;
    // names are compared whole, so a name that only begins it can.
    void UpdateLogin () {
        bool          enabled = false;
        const FrameId item    = SelectedItem();
        if (item && !(m_flags & ACTCHOOSE_FLAG_TRANSACTION_ISSUED)) {
            ActChooseItemName(item, &m_name);
            const wchar_t * current = CharCliGetAcctName();
            enabled                 = !current || !current[0] || StrCmp(m_name.Ptr(), current) != 0;
        }
        FrameEnable(Child(ACTCHOOSE_CHILD_LOGIN), enabled);
    }

    // The button's click message works on a disabled button too: a double
    // click may not choose what the button refuses.
    void DoubleClicked () {
        const FrameId login = Child(ACTCHOOSE_CHILD_LOGIN);
        if (FrameIsEnabled(login))
            FrameSendMsg(login, CTL_BTN_MSG_CLICK, nullptr, nullptr);
    }

    void LogIn () {
        UI_ASSERT_NAMED(!(m_flags & ACTCHOOSE_FLAG_TRANSACTION_ISSUED), "!(m_flags & FLAG_TRANSACTION_ISSUED)");
        const FrameId item = SelectedItem();
        UI_ASSERT_NAMED(item, "selected");
        ActChooseItemName(item, &m_name);
        m_flags |= ACTCHOOSE_FLAG_TRANSACTION_ISSUED;
        UpdateLogin();
        FrameNotify(m_frameId, ACT_CHOOSE_NOTIFY_CHOSEN, (uintptr_t) m_name.Ptr(), nullptr);
    }

    uint32_t        m_flags = 0;
    TArray<wchar_t> m_name{ ACTCHOOSE_NAME_GROWTH };
};

} // namespace

int ActDlgChooseAcctProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CActDlgChooseAcct>(hdr, msg, reply);
}
