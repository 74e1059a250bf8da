// The account name page, its name items and its confirmation dialog. The
// list is built once, when the page opens, from the account's character
// summaries (those with a nonzero status word left out, as character select
// does) and the character being played.

#include "client/ui/game/vendor/vnacctname.h"

#include "base/rtl/array.h"
#include "base/rtl/log.h"
#include "client/char/charcli.h"
#include "client/char/chcliui.h"
#include "client/char/chclireq.h"
#include "client/chat/ctchat.h"
#include "client/comm/commcli.h"
#include "client/mission/mscli.h"
#include "client/net/cli/gcaccount.h"
#include "client/net/cli/gcapi.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/controls/gmctlselection.h"
#include "client/ui/game/gmtext.h"
#include "client/ui/game/vendor/vnframe.h"
#include "client/ui/game/vendor/vnlocal.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctldef.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

#include <algorithm>
#include <cwchar>

namespace {

constexpr uint32_t VN_ACCT_LIST_PAGE        = 0x18000;
constexpr uint32_t VN_ACCT_CONFIRM_STYLES   = FRAME_STYLE_MODAL | FRAME_STYLE_POPUP;
constexpr uint32_t VN_ACCT_NAME_EFFECT      = 64;
constexpr int      VN_ACCT_CURRENT_STYLE    = 2;
constexpr int      VN_ACCT_SELECTION_LAYER  = -1;
constexpr Argb     VN_ACCT_NAME_COLOR       = 0xFFF0F0F0;
constexpr Argb     VN_ACCT_NAME_SELECTED    = 0xFFFFEAB8;
constexpr unsigned VN_ACCT_TEXT_CURRENT     = 63278;
constexpr unsigned VN_ACCT_TEXT_CHOOSE      = 58766;
constexpr unsigned VN_ACCT_TEXT_HELP        = 58767;
constexpr unsigned VN_ACCT_TEXT_QUESTION    = 58768;
constexpr unsigned VN_ACCT_TEXT_DONE        = 58769;
constexpr unsigned VN_ACCT_TEXT_CANCEL      = 967;
constexpr unsigned VN_ACCT_TEXT_NO          = 24;
constexpr float    VN_ACCT_ITEM_HEIGHT      = 32;
constexpr float    VN_ACCT_ITEM_PAD_X       = 4;
constexpr float    VN_ACCT_ITEM_PAD_Y       = 2;
constexpr float    VN_ACCT_PAGE_BUTTON      = 100;
constexpr float    VN_ACCT_CONFIRM_BUTTON   = 120;
constexpr float    VN_ACCT_CONFIRM_WIDTH    = 300;

enum : unsigned {
    VN_ACCT_ITEM_NOTIFY_CLICK        = FRAME_NOTIFY_EX + 1,
    VN_ACCT_ITEM_NOTIFY_DOUBLE_CLICK = FRAME_NOTIFY_EX + 2,
};
enum : unsigned {
    VN_ACCT_CONFIRM_NOTIFY_YES = FRAME_NOTIFY_EX,
    VN_ACCT_CONFIRM_NOTIFY_NO  = FRAME_NOTIFY_EX + 1,
};

// A name of at most VN_ACCT_NAME_CHARS units, always terminated.
struct VnAcctName {
    wchar_t text[VN_ACCT_NAME_CHARS + 1] = {};

    VnAcctName () = default;
    explicit VnAcctName (const wchar_t source[]) {
        if (source)
            wcsncpy(text, source, VN_ACCT_NAME_CHARS);
    }
    bool operator== (const VnAcctName & other) const { return wcsncmp(text, other.text, VN_ACCT_NAME_CHARS) == 0; }
};

struct VnAcctNameItemCreate {
    uint32_t          current;
    const VnAcctName * name;
};

// ---- A name item ----------------------------------------------------------------

class VnAcctNameItem : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnMouseDown (void * msg) override;
    void OnMouseHover (void * msg) override {
        FrameSendMsg(Child(VN_ACCT_NAME_ITEM_CHILD_SELECTION), GM_CTL_SELECTION_MSG_SET_HOVERED, msg, nullptr);
    }
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override {
        const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
        *measure.answer = { measure.availableWidth, VN_ACCT_ITEM_HEIGHT };
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    Select (bool selected);

    VnAcctName m_name;
};

void VnAcctNameItem::OnCreate (void * msg) {
    const auto * create = *(const VnAcctNameItemCreate * const *) msg;
    UI_ASSERT_NAMED(create && create->name, "msg.createParam");
    m_name = *create->name;
    const FrameId name = FrameCreate(m_frameId, 0, VN_ACCT_NAME_ITEM_CHILD_NAME, UiCtlTextProc, nullptr, nullptr);
    FrameSendMsg(name, CTLTEXT_MSG_SET_EFFECT, FrameMsgFromValue(VN_ACCT_NAME_EFFECT), nullptr);
    CtlTextSetText(name, m_name.text);
    CtlTextSetColor(name, VN_ACCT_NAME_COLOR);
    FrameSetLayer(FrameCreate(m_frameId, 0, VN_ACCT_NAME_ITEM_CHILD_SELECTION, GmCtlSelectionProc, nullptr, nullptr),
                  VN_ACCT_SELECTION_LAYER);
    if (!create->current)
        return;
    const FrameId tag = FrameCreate(m_frameId, 0, VN_ACCT_NAME_ITEM_CHILD_CURRENT, UiCtlTextProc, nullptr, nullptr);
    FrameSendMsg(tag, CTLTEXT_MSG_SET_EFFECT, FrameMsgFromValue(VN_ACCT_NAME_EFFECT), nullptr);
    FrameSetTextStyle(tag, VN_ACCT_CURRENT_STYLE);
    CtlTextSetCodedText(tag, TextEncode(VN_ACCT_TEXT_CURRENT));
}

void VnAcctNameItem::OnMouseDown (void * msg) {
    const FrameMouseMsg & mouse = *(const FrameMouseMsg *) msg;
    if (mouse.button == 0 && mouse.value)
        FrameNotify(m_frameId, (mouse.doubleClick & 1) ? VN_ACCT_ITEM_NOTIFY_DOUBLE_CLICK : VN_ACCT_ITEM_NOTIFY_CLICK,
                    0, nullptr);
}

void VnAcctNameItem::Select (bool selected) {
    FrameSendMsg(Child(VN_ACCT_NAME_ITEM_CHILD_SELECTION), GM_CTL_SELECTION_MSG_SET_SELECTED,
                 FrameMsgFromValue(selected), nullptr);
    CtlTextSetColor(Child(VN_ACCT_NAME_ITEM_CHILD_NAME), selected ? VN_ACCT_NAME_SELECTED : VN_ACCT_NAME_COLOR);
}

void VnAcctNameItem::OnResize (void * msg) {
    const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
    const float    pad  = VN_ACCT_ITEM_PAD_Y;
    FrameSetRect(Child(VN_ACCT_NAME_ITEM_CHILD_SELECTION), { 0, pad }, { size.x, std::max(0.0f, size.y - 2 * pad) });
    const float inner = std::max(0.0f, size.y - 4 * pad);
    float       right = size.x - VN_ACCT_ITEM_PAD_X;
    if (const FrameId tag = Child(VN_ACCT_NAME_ITEM_CHILD_CURRENT)) {
        const float width = FrameMeasure(tag, { 0, 0 }).x;
        right -= width;
        FrameSetRect(tag, { right, 2 * pad }, { width, inner });
        right -= pad;
    }
    FrameSetRect(Child(VN_ACCT_NAME_ITEM_CHILD_NAME), { VN_ACCT_ITEM_PAD_X, 2 * pad },
                 { std::max(0.0f, right - VN_ACCT_ITEM_PAD_X), inner });
}

bool VnAcctNameItem::OnControlMsg (const FrameMsgHdr & hdr, void *, void * reply, int * result) {
    switch (hdr.msgId) {
        case CTL_FRAMELIST_ITEM_MSG_DESELECTED:
        case CTL_FRAMELIST_ITEM_MSG_SELECTED:
            Select(hdr.msgId == CTL_FRAMELIST_ITEM_MSG_SELECTED);
            break;
        case VN_ACCT_NAME_ITEM_MSG_GET_NAME:
            UI_ASSERT_NAMED(reply, "name");
            wmemcpy((wchar_t *) reply, m_name.text, VN_ACCT_NAME_CHARS);
            break;
        default:
            return false;
    }
    *result = 1;
    return true;
}

int VnAcctNameItemProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<VnAcctNameItem>(hdr, msg, reply);
}

VnAcctName VnAcctNameOf (FrameId item) {
    VnAcctName name;
    FrameSendMsg(item, VN_ACCT_NAME_ITEM_MSG_GET_NAME, nullptr, name.text);
    return name;
}

// Ascending code units.
int VnAcctNameCompare (FrameId a, FrameId b) {
    return wcsncmp(VnAcctNameOf(a).text, VnAcctNameOf(b).text, VN_ACCT_NAME_CHARS) > 0;
}

// ---- The confirmation dialog -----------------------------------------------------

class VnAcctNameConfirm : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) { query->baseProc = CtlDefDlgProc; }
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    // The stack from the top without the buttons; its height.
    float   Stack (MathVec2 size, bool place);

    VnAcctName m_name;
};

void VnAcctNameConfirm::OnCreate (void * msg) {
    const auto * name = *(const VnAcctName * const *) msg;
    UI_ASSERT_NAMED(name, "msg.createParam");
    m_name = *name;
    TArray<wchar_t> literal;
    CtlTextMlSetCodedText(FrameCreate(m_frameId, 0, VN_ACCT_NAME_CONFIRM_CHILD_TEXT, CtlTextMlProc, nullptr, nullptr),
                          TextEncodeParams(VN_ACCT_TEXT_QUESTION,
                                           { { TEXT_PARAM_LITERAL_FIRST, GmTextPlayerLiteral(&literal, m_name.text) } }));
    const FrameId edit = FrameCreate(m_frameId, FRAME_STYLE_CLICK_FOCUS, VN_ACCT_NAME_CONFIRM_CHILD_EDIT, UiCtlEditProc,
                                     nullptr, nullptr);
    CtlEditSetMaxChars(edit, VN_ACCT_NAME_CHARS);
    CtlBtnSetText(FrameCreate(m_frameId, FRAME_STYLE_DISABLED, VN_ACCT_NAME_CONFIRM_CHILD_YES, UiCtlBtnProc, nullptr,
                              nullptr),
                  TextEncode(VN_ACCT_TEXT_CHOOSE));
    CtlBtnSetText(FrameCreate(m_frameId, 0, VN_ACCT_NAME_CONFIRM_CHILD_NO, UiCtlBtnProc, nullptr, nullptr),
                  TextEncode(VN_ACCT_TEXT_NO));
    FrameSetFocus(edit);
}

void VnAcctNameConfirm::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    switch (note.childCode) {
        case VN_ACCT_NAME_CONFIRM_CHILD_EDIT:
            if (note.notifyId == CTL_EDIT_NOTIFY_CHANGED) {
                VnAcctName typed;
                CtlEditGetText(Child(VN_ACCT_NAME_CONFIRM_CHILD_EDIT), VN_ACCT_NAME_CHARS + 1, typed.text);
                FrameEnable(Child(VN_ACCT_NAME_CONFIRM_CHILD_YES), typed == m_name);
            }
            break;
        case VN_ACCT_NAME_CONFIRM_CHILD_YES:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                FrameNotify(m_frameId, VN_ACCT_CONFIRM_NOTIFY_YES, 0, nullptr);
            break;
        case VN_ACCT_NAME_CONFIRM_CHILD_NO:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                FrameNotify(m_frameId, VN_ACCT_CONFIRM_NOTIFY_NO, 0, nullptr);
            break;
    }
}

float VnAcctNameConfirm::Stack (MathVec2 size, bool place) {
    const float gap = FrameGetTextHeight(m_frameId);
    float       y   = 0;
    for (FrameChildCode code : { VN_ACCT_NAME_CONFIRM_CHILD_TEXT, VN_ACCT_NAME_CONFIRM_CHILD_EDIT }) {
        const float height = VnMeasureHeight(m_frameId, code, size.x);
        if (place)
            VnPlaceFromTop(Child(code), size.y, { 0, y }, { size.x, height });
        y += height + gap;
    }
    return y;
}

void VnAcctNameConfirm::OnResize (void * msg) {
    const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
    Stack(size, true);
    VnPlaceButtonRow(m_frameId, size, { VN_ACCT_NAME_CONFIRM_CHILD_NO, VN_ACCT_NAME_CONFIRM_CHILD_YES },
                     VN_ACCT_CONFIRM_BUTTON);
}

void VnAcctNameConfirm::OnMeasure (void * msg) {
    const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
    const float buttons = VnMeasureHeight(m_frameId, VN_ACCT_NAME_CONFIRM_CHILD_NO, VN_ACCT_CONFIRM_BUTTON);
    *measure.answer = { VN_ACCT_CONFIRM_WIDTH, Stack({ VN_ACCT_CONFIRM_WIDTH, 0 }, false) + buttons };
}

int VnAcctNameConfirmProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<VnAcctNameConfirm>(hdr, msg, reply);
}

// ---- The page -------------------------------------------------------------------

class VnAcctNameSet : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId    Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    FrameId    List () const { return CtlViewGetPage(Child(VN_ACCT_NAME_CHILD_LIST)); }
    void       FillList ();
    bool       IsCurrent (const VnAcctName & name) const { return m_hasCurrent && name == m_current; }
    void       AddName (FrameChildCode code, const VnAcctName & name);
    bool       SelectedName (VnAcctName * name) const;
    void       UpdateChoose ();
    void       Choose ();
    void       CloseConfirm ();
    void       Confirmed ();

    VnPagePending m_pending{ CHAR_TRANSACTION_ACCT_NAME_SET, VN_ACCT_NAME_CHILD_MSG_BOX, nullptr };
    bool          m_confirming = false;
    bool          m_hasCurrent = false;
    VnAcctName    m_current;
    VnAcctName    m_requested;
};

void VnAcctNameSet::OnCreate (void *) {
    CtlTextSetCodedText(FrameCreate(m_frameId, 0, VN_ACCT_NAME_CHILD_TEXT, UiCtlTextProc, nullptr, nullptr),
                        TextEncode(VN_ACCT_TEXT_HELP));
    CtlBtnSetText(FrameCreate(m_frameId, CTL_BTN_STYLE_NO_CHECK_ELEMENT, VN_ACCT_NAME_CHILD_CHOOSE, UiCtlBtnProc,
                              nullptr, nullptr),
                  TextEncode(VN_ACCT_TEXT_CHOOSE));
    CtlBtnSetText(FrameCreate(m_frameId, CTL_BTN_STYLE_NO_CHECK_ELEMENT, VN_ACCT_NAME_CHILD_CANCEL, UiCtlBtnProc,
                              nullptr, nullptr),
                  TextEncode(VN_ACCT_TEXT_CANCEL));
    const FrameId view = FrameCreate(m_frameId, 0, VN_ACCT_NAME_CHILD_LIST, UiCtlViewProc, nullptr, nullptr);
    CtlViewSetPage(view, VN_ACCT_LIST_PAGE, CtlFrameListSelectProc, nullptr);
    FrameSubclass(view, UiCtlPanelProc, 0);
    FillList();
    UpdateChoose();
    m_pending.Register(m_frameId);
}

void VnAcctNameSet::AddName (FrameChildCode code, const VnAcctName & name) {
    VnAcctNameItemCreate create = { IsCurrent(name), &name };
    CtlFrameListAddItem(List(), 0, code, VnAcctNameItemProc, &create);
}

void VnAcctNameSet::FillList () {
    if (const CharCliAcctNameData * data = CharCliGetAcctNameData()) {
        const wchar_t * current = CharCliAcctNameDataGetName(*data);
        m_hasCurrent            = current && *current;
        m_current               = VnAcctName(current);
    }
    // The server names the played character; a page without its name lists
    // the account's alone.
    const wchar_t * charName = CharCliPlayerGetCharName2(MissionCliGetPlayerId());
    if (!charName)
        LogPrintf(LOG_ERROR, "Account name page: the played character has no name\n");
    VnAcctName own;
    ChatCopyPlayerName(own.text, charName ? charName : L"", VN_ACCT_NAME_CHARS);
    bool     ownListed = !charName;
    unsigned index     = 0;
    for (GcCharacterEntry entry; GcApiGetCharacter(index, &entry); ++index) {
        if (entry.status)
            continue;
        const VnAcctName name(entry.name);
        AddName((FrameChildCode) index, name);
        ownListed = ownListed || name == own;
    }
    if (!ownListed)
        AddName((FrameChildCode) index, own);
    const FrameId list = List();
    CtlFrameListSetSortFunc(list, VnAcctNameCompare);
    CtlFrameListSort(list);
    FrameChildCode first = 0;
    if (CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_FIRST, 0, nullptr, &first))
        CtlFrameListSelectItem(list, first);
}

bool VnAcctNameSet::SelectedName (VnAcctName * name) const {
    const CtlFrameListSelection selection = CtlFrameListGetSelection(List());
    const FrameId item = selection.selected ? CtlFrameListGetItemFrameId(List(), selection.code) : 0;
    if (!item)
        return false;
    *name = VnAcctNameOf(item);
    return true;
}

void VnAcctNameSet::UpdateChoose () {
    VnAcctName selected;
    const bool idle = !m_confirming && !m_pending.IsPending();
    FrameEnable(Child(VN_ACCT_NAME_CHILD_CHOOSE), idle && SelectedName(&selected) && !IsCurrent(selected));
}

void VnAcctNameSet::Choose () {
    UI_ASSERT_NAMED(!m_confirming, "!(m_flags & FLAG_TRANSACTION_CONFIRMING)");
    VnAcctName selected;
    if (!SelectedName(&selected))
        return;
    m_confirming = true;
    FrameSubclass(FrameCreate(m_frameId, VN_ACCT_CONFIRM_STYLES, VN_ACCT_NAME_CHILD_CONFIRM, VnAcctNameConfirmProc,
                              &selected, nullptr),
                  UiCtlDlgProc, 0);
    UpdateChoose();
}

void VnAcctNameSet::CloseConfirm () {
    if (const FrameId dialog = Child(VN_ACCT_NAME_CHILD_CONFIRM))
        FrameDestroy(dialog);
    m_confirming = false;
}

void VnAcctNameSet::Confirmed () {
    CloseConfirm();
    UI_ASSERT_NAMED(!m_pending.IsPending(), "!(m_flags & FLAG_TRANSACTION_ISSUED)");
    if (SelectedName(&m_requested))
        m_pending.Sent(CharCliSetAccountName(0, m_requested.text));
    UpdateChoose();
}

void VnAcctNameSet::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    switch (note.childCode) {
        case VN_ACCT_NAME_CHILD_LIST:
            if (note.notifyId == CTL_FRAMELIST_NOTIFY_ITEM &&
                ((const FrameNotifyMsg *) note.value)->notifyId == VN_ACCT_ITEM_NOTIFY_DOUBLE_CLICK)
                FrameSendMsg(Child(VN_ACCT_NAME_CHILD_CHOOSE), CTL_BTN_MSG_CLICK, nullptr, nullptr);
            else if (note.notifyId == CTL_FRAMELIST_NOTIFY_SELECT)
                UpdateChoose();
            break;
        case VN_ACCT_NAME_CHILD_CANCEL:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                FrameNotify(m_frameId, VN_PAGE_NOTIFY_CLOSE, 0, nullptr);
            break;
        case VN_ACCT_NAME_CHILD_CHOOSE:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                Choose();
            break;
        case VN_ACCT_NAME_CHILD_CONFIRM:
            if (note.notifyId == VN_ACCT_CONFIRM_NOTIFY_YES) {
                Confirmed();
            } else if (note.notifyId == VN_ACCT_CONFIRM_NOTIFY_NO) {
                CloseConfirm();
                UpdateChoose();
            }
            break;
    }
}

void VnAcctNameSet::OnResize (void * msg) {
    const MathVec2 size  = ((const FrameMsgRectChanged *) msg)->clientSize;
    const float    textH = VnMeasureHeight(m_frameId, VN_ACCT_NAME_CHILD_TEXT, size.x);
    VnPlaceFromTop(Child(VN_ACCT_NAME_CHILD_TEXT), size.y, { 0, 0 }, { size.x, textH });
    const float top  = textH + FrameGetTextHeight(m_frameId);
    const float rowH = VnPlaceButtonRow(m_frameId, size, { VN_ACCT_NAME_CHILD_CANCEL, VN_ACCT_NAME_CHILD_CHOOSE },
                                        VN_ACCT_PAGE_BUTTON);
    FrameSetRect(Child(VN_ACCT_NAME_CHILD_LIST), { 0, rowH }, { size.x, std::max(0.0f, size.y - top - rowH) });
}

bool VnAcctNameSet::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int *) {
    const bool done = hdr.msgId == UI_MSG_MERCHANT_DONE;
    if (!m_pending.OnMsg(m_frameId, hdr.msgId, msg))
        return false;
    if (done) {
        TArray<wchar_t> literal;
        CommCliPostCodedText(COMM_CHANNEL_NOTICE,
                             TextEncodeParams(VN_ACCT_TEXT_DONE,
                                              { { TEXT_PARAM_LITERAL_FIRST,
                                                  GmTextPlayerLiteral(&literal, m_requested.text) } }));
        FrameNotify(m_frameId, VN_PAGE_NOTIFY_CLOSE, 0, nullptr);
        return true;
    }
    m_requested = VnAcctName();
    UpdateChoose();
    return true;
}

} // namespace

int VnAcctNameSetProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<VnAcctNameSet>(hdr, msg, reply);
}
