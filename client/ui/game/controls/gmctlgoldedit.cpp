// The gold amount entry and the gold amount dialog. Both read their edit box
// as it changes and cut an amount above their limit back to the limit at
// once, so what the player sees is what would be sent. The limits are asked
// again at each reading: the gold may change while the entry is open.

#include "client/ui/game/controls/gmctlgold.h"

#include "client/item/itcli.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/gmgold.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctlinstance.h"
#include "engine/controls/ctltext.h"

#include <cwchar>

namespace {

constexpr uint32_t GOLD_EDIT_STYLES      = (uint32_t) FRAME_STYLE_PARENT_LAYOUT | CTL_EDIT_STYLE_NUMERIC | CTL_EDIT_STYLE_NO_PASTE;
constexpr unsigned GOLD_EDIT_CHARS       = 8;  // seven digits and the terminator
constexpr uint32_t GOLD_AMOUNT_BTN_STYLES = FRAME_STYLE_PARENT_LAYOUT;
constexpr uint32_t GOLD_AMOUNT_TEXT_STYLES = FRAME_STYLE_PARENT_LAYOUT;
constexpr unsigned GOLD_AMOUNT_TEXT_OK   = 23;
constexpr unsigned GOLD_AMOUNT_TEXT_CANCEL = 24;
constexpr float    GOLD_AMOUNT_GAP       = 6;

FrameId GoldCreateEdit (FrameId parent, FrameChildCode code) {
    const FrameId edit = FrameCreate(parent, GOLD_EDIT_STYLES, code, UiCtlEditProc, nullptr, nullptr);
    CtlEditSetMaxChars(edit, GOLD_EDIT_CHARS);
    return edit;
}

void GoldSetEditAmount (FrameId edit, unsigned amount) {
    wchar_t text[GOLD_EDIT_CHARS + 4];
    swprintf(text, sizeof(text) / sizeof(text[0]), L"%u", amount);
    CtlEditSetText(edit, text);
}

// The edit's digits as a number, saturating, at most limit; an amount cut
// back is written into the edit.
unsigned GoldReadEdit (FrameId edit, unsigned limit) {
    wchar_t text[GOLD_EDIT_CHARS];
    CtlEditGetText(edit, GOLD_EDIT_CHARS, text);
    unsigned amount = 0;
    bool     cut    = false;
    for (const wchar_t * ch = text; *ch >= L'0' && *ch <= L'9'; ++ch) {
        amount = amount * 10 + (unsigned) (*ch - L'0');
        if (amount > limit) {
            amount = limit;
            cut    = true;
            break;
        }
    }
    if (cut)
        GoldSetEditAmount(edit, amount);
    return amount;
}

const FrameNotifyMsg & GoldNote (void * msg) {
    return *(const FrameNotifyMsg *) msg;
}

// ---- The amount entry -----------------------------------------------------

class CGmGoldEdit : public CtlInstance::CBase {
public:
    void Create (const FrameMsgHdr & hdr, void * msg);
    void BuildLayout (Ui::CLayout * layout);
    void Handle (const FrameMsgHdr & hdr, void * msg, void * reply);

private:
    unsigned m_amount = 0;
};

void CGmGoldEdit::Create (const FrameMsgHdr & hdr, void *) {
    GoldSetEditAmount(GoldCreateEdit(hdr.frameId, GM_GOLD_EDIT_CHILD_EDIT), 0);
}

void CGmGoldEdit::BuildLayout (Ui::CLayout * layout) {
    layout->BeginColumn(Ui::CLayout::H_FILL, Ui::CLayout::V_FILL, true);
    layout->AddChild(GM_GOLD_EDIT_CHILD_EDIT, Ui::CLayout::H_FILL, Ui::CLayout::V_CENTER, true);
    layout->End();
}

void CGmGoldEdit::Handle (const FrameMsgHdr & hdr, void * msg, void * reply) {
    const FrameId edit = FrameGetChild(m_frameId, GM_GOLD_EDIT_CHILD_EDIT);
    switch (hdr.msgId) {
        case GM_GOLD_EDIT_MSG_LOCK:
            CtlEditSetReadOnly(edit, true);
            break;
        case GM_GOLD_EDIT_MSG_GET_AMOUNT:
            *(uint32_t *) reply = m_amount;
            break;
        case FRAME_MSG_CHILD_NOTIFY: {
            if (GoldNote(msg).notifyId != CTL_EDIT_NOTIFY_CHANGED)
                break;
            const unsigned amount = GoldReadEdit(edit, ItemCliGetGold());
            if (amount != m_amount) {
                m_amount = amount;
                FrameNotify(m_frameId, GM_GOLD_EDIT_NOTIFY_CHANGED, amount, nullptr);
            }
            break;
        }
    }
}

// ---- The amount dialog ----------------------------------------------------

class CGmGoldAmountDlg : public CtlInstance::CBase {
public:
    void Create (const FrameMsgHdr & hdr, void * msg);
    void BuildLayout (Ui::CLayout * layout);
    void Handle (const FrameMsgHdr & hdr, void * msg, void * reply);

private:
    unsigned Limit () const;
    unsigned Read () const;
    void     Confirm ();

    unsigned m_limit = 0;
};

unsigned CGmGoldAmountDlg::Limit () const {
    if (m_limit)
        return m_limit;
    if (FrameTestStyles(m_frameId, GM_GOLD_AMOUNT_STYLE_DEPOSIT))
        return GmGoldMaxDeposit();
    if (FrameTestStyles(m_frameId, GM_GOLD_AMOUNT_STYLE_WITHDRAW))
        return GmGoldMaxWithdraw();
    return ItemCliGetGold();
}

unsigned CGmGoldAmountDlg::Read () const {
    const unsigned amount = GoldReadEdit(FrameGetChild(m_frameId, GM_GOLD_AMOUNT_CHILD_EDIT), Limit());
    FrameEnable(FrameGetChild(m_frameId, GM_GOLD_AMOUNT_CHILD_OK), amount != 0);
    return amount;
}

void CGmGoldAmountDlg::Create (const FrameMsgHdr & hdr, void * msg) {
    const auto * create = *(const GmGoldAmountCreate * const *) msg;
    CTL_ASSERT_NAMED(create, "msg.createParam");
    const FrameId id = hdr.frameId;
    m_limit = create->limit;
    if (create->title)
        FrameSetTitle(id, create->title);
    FrameCreate(id, GOLD_AMOUNT_TEXT_STYLES, GM_GOLD_AMOUNT_CHILD_PROMPT, CtlTextProc, (void *) create->prompt, nullptr);
    const FrameId edit = GoldCreateEdit(id, GM_GOLD_AMOUNT_CHILD_EDIT);
    CtlBtnSetText(FrameCreate(id, GOLD_AMOUNT_BTN_STYLES, GM_GOLD_AMOUNT_CHILD_OK, UiCtlBtnProc, nullptr, nullptr),
                  TextEncode(GOLD_AMOUNT_TEXT_OK));
    CtlBtnSetText(FrameCreate(id, GOLD_AMOUNT_BTN_STYLES, GM_GOLD_AMOUNT_CHILD_CANCEL, UiCtlBtnProc, nullptr, nullptr),
                  TextEncode(GOLD_AMOUNT_TEXT_CANCEL));
    GoldSetEditAmount(edit, Limit());
    Read();
    FrameSetFocus(edit);
}

void CGmGoldAmountDlg::BuildLayout (Ui::CLayout * layout) {
    layout->BeginColumn(Ui::CLayout::H_FILL, Ui::CLayout::V_TOP, true);
    layout->AddChild(GM_GOLD_AMOUNT_CHILD_PROMPT, Ui::CLayout::H_FILL, Ui::CLayout::V_TOP, true);
    layout->AddMargin(GOLD_AMOUNT_GAP, Ui::CLayout::H_LEFT, Ui::CLayout::V_TOP);
    layout->AddChild(GM_GOLD_AMOUNT_CHILD_EDIT, Ui::CLayout::H_FILL, Ui::CLayout::V_TOP, true);
    layout->AddMargin(GOLD_AMOUNT_GAP, Ui::CLayout::H_LEFT, Ui::CLayout::V_TOP);
    layout->BeginRow(Ui::CLayout::H_CENTER, Ui::CLayout::V_TOP, true);
    layout->AddChild(GM_GOLD_AMOUNT_CHILD_OK, Ui::CLayout::H_LEFT, Ui::CLayout::V_TOP, true);
    layout->AddMargin(GOLD_AMOUNT_GAP, Ui::CLayout::H_LEFT, Ui::CLayout::V_TOP);
    layout->AddChild(GM_GOLD_AMOUNT_CHILD_CANCEL, Ui::CLayout::H_LEFT, Ui::CLayout::V_TOP, true);
    layout->End();
    layout->End();
}

// The parent may destroy the dialog as it hears the amount.
void CGmGoldAmountDlg::Confirm () {
    const unsigned amount = Read();
    if (!amount)
        return;
    const FrameId id = m_frameId;
    FrameNotify(id, GM_GOLD_AMOUNT_NOTIFY_CHOSEN, amount, nullptr);
    if (FrameIsValid(id) && !FrameIsDestroying(id))
        FrameClose(id);
}

void CGmGoldAmountDlg::Handle (const FrameMsgHdr & hdr, void * msg, void *) {
    if (hdr.msgId != FRAME_MSG_CHILD_NOTIFY)
        return;
    const FrameNotifyMsg & note = GoldNote(msg);
    if (note.childCode == GM_GOLD_AMOUNT_CHILD_EDIT) {
        if (note.notifyId == CTL_EDIT_NOTIFY_CHANGED)
            Read();
        else if (note.notifyId == CTL_EDIT_NOTIFY_ENTER)
            Confirm();
        else if (note.notifyId == CTL_EDIT_NOTIFY_ESCAPE)
            FrameClose(m_frameId);
    } else if (note.notifyId == FRAME_NOTIFY_EX) {
        if (note.childCode == GM_GOLD_AMOUNT_CHILD_OK)
            Confirm();
        else if (note.childCode == GM_GOLD_AMOUNT_CHILD_CANCEL)
            FrameClose(m_frameId);
    }
}

} // namespace

int GmGoldEditProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return CtlInstance::Proc<CGmGoldEdit>(hdr, msg, reply);
}

int GmGoldAmountDlgProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return CtlInstance::Proc<CGmGoldAmountDlg>(hdr, msg, reply);
}
