// The guild register page and its name-and-tag panel. The page validates
// nothing itself: the name entries apply the name rules, and the page only
// combines their verdicts with the gold check.

#include "client/ui/game/vendor/vnguildregister.h"

#include "base/rtl/array.h"
#include "client/char/chclireq.h"
#include "client/guild/guildcli.h"
#include "client/item/itcli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/controls/gmctlgold.h"
#include "client/ui/game/gmtext.h"
#include "client/ui/game/vendor/vnframe.h"
#include "client/ui/game/vendor/vnlocal.h"
#include "client/ui/uinamecreator.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctllocal.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

#include <algorithm>
#include <utility>

namespace {

enum VnRegisterMode : uint32_t {
    VN_REGISTER_MODE_UNINITIALIZED = 0,
    VN_REGISTER_MODE_IN_GUILD      = 1,
    VN_REGISTER_MODE_REGISTER      = 2,
};

constexpr unsigned VN_REGISTER_TEXT_NOTE      = 1032;
constexpr unsigned VN_REGISTER_TEXT_NAME      = 1025;
constexpr unsigned VN_REGISTER_TEXT_TAG       = 1026;
constexpr unsigned VN_REGISTER_TEXT_ACCEPT    = 35;
constexpr unsigned VN_REGISTER_TEXT_CANCEL    = 967;
constexpr uint32_t VN_REGISTER_RESULT_NAMED   = 14;  // the name is taken: its text names it
constexpr int      VN_REGISTER_LABEL_STYLE    = 7;
constexpr Argb     VN_REGISTER_LABEL_COLOR    = 0xFFFFEAB8;
constexpr float    VN_REGISTER_BUTTON_WIDTH   = 100;

// With the result and done messages.
constexpr unsigned VN_REGISTER_FORM_MSGS[] = { UI_MSG_GUILD_INFO_CHANGED, UI_MSG_GUILD_LEFT,
                                               UI_MSG_INVENTORY_GOLD_CHANGED };

// ---- The name-and-tag panel -----------------------------------------------------

class VnGuildRegisterPanel : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    // The stack from the top; its size.
    MathVec2 Stack (MathVec2 size, bool place) const;
    bool     IsValid (FrameChildCode entry) const;
};

void VnGuildRegisterPanel::OnCreate (void *) {
    for (const auto & [code, text] : { std::pair{ VN_REGISTER_PANEL_CHILD_NAME_LABEL, VN_REGISTER_TEXT_NAME },
                                       std::pair{ VN_REGISTER_PANEL_CHILD_TAG_LABEL, VN_REGISTER_TEXT_TAG } }) {
        const FrameId label = FrameCreate(m_frameId, 0, code, UiCtlTextProc, nullptr, nullptr);
        FrameSetTextStyle(label, VN_REGISTER_LABEL_STYLE);
        CtlTextSetColor(label, VN_REGISTER_LABEL_COLOR);
        CtlTextSetCodedText(label, TextEncode(text));
    }
    const NameCreatorCreate name = { NAME_CREATOR_GUILD };
    FrameSetFocus(FrameCreate(m_frameId, 0, VN_REGISTER_PANEL_CHILD_NAME, UiNameCreatorProc, (void *) &name, nullptr));
    const NameCreatorCreate tag = { NAME_CREATOR_TAG };
    FrameCreate(m_frameId, 0, VN_REGISTER_PANEL_CHILD_TAG, UiNameCreatorProc, (void *) &tag, nullptr);
}

bool VnGuildRegisterPanel::IsValid (FrameChildCode entry) const {
    uint32_t valid = 0;
    FrameSendMsg(Child(entry), NAME_CREATOR_MSG_IS_NAME_VALID, nullptr, &valid);
    return valid != 0;
}

void VnGuildRegisterPanel::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if ((note.childCode == VN_REGISTER_PANEL_CHILD_NAME || note.childCode == VN_REGISTER_PANEL_CHILD_TAG) &&
        note.notifyId == NAME_CREATOR_NOTIFY_CHECKED)
        FrameNotify(m_frameId, NAME_CREATOR_NOTIFY_CHECKED, 0, nullptr);
}

MathVec2 VnGuildRegisterPanel::Stack (MathVec2 size, bool place) const {
    const float line = FrameGetTextHeight(m_frameId);
    const struct {
        FrameChildCode code;
        float          gapAfter;
    } rows[] = {
        { VN_REGISTER_PANEL_CHILD_NAME_LABEL, line / 2 },
        { VN_REGISTER_PANEL_CHILD_NAME, 2 * line },
        { VN_REGISTER_PANEL_CHILD_TAG_LABEL, line / 2 },
        { VN_REGISTER_PANEL_CHILD_TAG, 0 },
    };
    MathVec2 stack = { 0, 0 };
    for (const auto & row : rows) {
        const MathVec2 wish = FrameMeasure(Child(row.code), { size.x, 0 });
        if (place)
            VnPlaceFromTop(Child(row.code), size.y, { 0, stack.y }, wish);
        stack.x = std::max(stack.x, wish.x);
        stack.y += wish.y + row.gapAfter;
    }
    return stack;
}

void VnGuildRegisterPanel::OnResize (void * msg) {
    Stack(((const FrameMsgRectChanged *) msg)->clientSize, true);
}

void VnGuildRegisterPanel::OnMeasure (void * msg) {
    const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
    *measure.answer                 = Stack({ measure.availableWidth, 0 }, false);
}

bool VnGuildRegisterPanel::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    switch (hdr.msgId) {
        case VN_REGISTER_PANEL_MSG_GET_NAME:
        case VN_REGISTER_PANEL_MSG_GET_TAG:
            UI_ASSERT_NAMED(reply, "dest");
            FrameSendMsg(Child(hdr.msgId == VN_REGISTER_PANEL_MSG_GET_NAME ? VN_REGISTER_PANEL_CHILD_NAME
                                                                            : VN_REGISTER_PANEL_CHILD_TAG),
                         NAME_CREATOR_MSG_GET_NAME, msg, reply);
            break;
        case VN_REGISTER_PANEL_MSG_ARE_VALID:
            UI_ASSERT_NAMED(reply, "nameAndTagAreValid");
            *(uint32_t *) reply = IsValid(VN_REGISTER_PANEL_CHILD_TAG) && IsValid(VN_REGISTER_PANEL_CHILD_NAME);
            break;
        default:
            return false;
    }
    *result = 1;
    return true;
}

// ---- The page -------------------------------------------------------------------

class VnGuildRegister : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    FrameId Panel () const { return CtlViewGetPage(Child(VN_REGISTER_CHILD_VIEW)); }
    FrameId Button (FrameChildCode code, unsigned text);
    void    BuildNote ();
    void    BuildForm ();
    void    UpdateAccept ();
    void    Accept ();
    bool    OnAnswer (unsigned msgId, const void * msg);

    VnPagePending  m_pending{ CHAR_TRANSACTION_GUILD_REGISTER, VN_REGISTER_CHILD_MSG_BOX, nullptr };
    uint32_t       m_price = 0;
    VnRegisterMode m_mode  = VN_REGISTER_MODE_UNINITIALIZED;
};

void VnGuildRegister::OnCreate (void * msg) {
    const auto * record = *(const VendorServiceRecord * const *) msg;
    UI_ASSERT_NAMED(record, "msg.createParam");
    UI_ASSERT_NAMED(record->type == CHAR_TRANSACTION_GUILD_REGISTER,
                    "tabDesc->service == CHAR_TRANSACTION_GUILD_REGISTER");
    m_price = record->word2;  // this service's price
    if (GuildCliGetOwnGuildId())
        BuildNote();
    else
        BuildForm();
}

FrameId VnGuildRegister::Button (FrameChildCode code, unsigned text) {
    const FrameId button = FrameCreate(m_frameId, CTL_BTN_STYLE_NO_CHECK_ELEMENT, code, UiCtlBtnProc, nullptr, nullptr);
    CtlBtnSetText(button, TextEncode(text));
    return button;
}

void VnGuildRegister::BuildNote () {
    UI_ASSERT_NAMED(m_mode == VN_REGISTER_MODE_UNINITIALIZED, "m_mode == MODE_UNINITIALIZED");
    m_mode = VN_REGISTER_MODE_IN_GUILD;
    const wchar_t * name = GuildCliGetGuildName(GuildCliGetOwnGuildId());
    TArray<wchar_t> literal;
    CtlTextSetCodedText(FrameCreate(m_frameId, 0, VN_REGISTER_CHILD_NOTE, UiCtlTextProc, nullptr, nullptr),
                        TextEncodeParams(VN_REGISTER_TEXT_NOTE,
                                         { { TEXT_PARAM_LITERAL_FIRST,
                                             GmTextPlayerLiteral(&literal, name ? name : L"") } }));
    Button(VN_REGISTER_CHILD_CANCEL, VN_REGISTER_TEXT_CANCEL);
    FrameRegisterMsg(m_frameId, UI_MSG_GUILD_LEFT);
}

void VnGuildRegister::BuildForm () {
    UI_ASSERT_NAMED(m_mode == VN_REGISTER_MODE_UNINITIALIZED, "m_mode == MODE_UNINITIALIZED");
    m_mode = VN_REGISTER_MODE_REGISTER;
    for (unsigned msgId : VN_REGISTER_FORM_MSGS)
        FrameRegisterMsg(m_frameId, msgId);
    m_pending.Register(m_frameId);
    const FrameId view = FrameCreate(m_frameId, 0, VN_REGISTER_CHILD_VIEW, UiCtlViewProc, nullptr, nullptr);
    CtlViewSetPage(view, 0, VnGuildRegisterPanelProc, nullptr);
    FrameSendMsg(FrameCreate(m_frameId, 0, VN_REGISTER_CHILD_GOLD, GmGoldProc, nullptr, nullptr),
                 GM_GOLD_MSG_SET_AMOUNT, FrameMsgFromValue(m_price), nullptr);
    Button(VN_REGISTER_CHILD_ACCEPT, VN_REGISTER_TEXT_ACCEPT);
    Button(VN_REGISTER_CHILD_CANCEL, VN_REGISTER_TEXT_CANCEL);
    UpdateAccept();
}

// The pending request is no part of the condition: sending disables Accept.
void VnGuildRegister::UpdateAccept () {
    uint32_t valid = 0;
    FrameSendMsg(Panel(), VN_REGISTER_PANEL_MSG_ARE_VALID, nullptr, &valid);
    FrameEnable(Child(VN_REGISTER_CHILD_ACCEPT), !GuildCliGetOwnGuildId() && ItemCliGetGold() >= m_price && valid);
}

void VnGuildRegister::Accept () {
    wchar_t name[VN_REGISTER_NAME_CHARS] = {};
    wchar_t tag[VN_REGISTER_TAG_CHARS]   = {};
    FrameSendMsg(Panel(), VN_REGISTER_PANEL_MSG_GET_NAME, FrameMsgFromValue(VN_REGISTER_NAME_CHARS), name);
    FrameSendMsg(Panel(), VN_REGISTER_PANEL_MSG_GET_TAG, FrameMsgFromValue(VN_REGISTER_TAG_CHARS), tag);
    // A character that cannot act sends nothing: nothing to wait for.
    const bool sent = CharCliGuildRegister(m_price, name, tag);
    m_pending.Sent(sent);
    if (sent)
        FrameEnable(Child(VN_REGISTER_CHILD_ACCEPT), false);
}

// The result and done messages; a refusal of a taken name names it.
bool VnGuildRegister::OnAnswer (unsigned msgId, const void * msg) {
    wchar_t         name[VN_REGISTER_NAME_CHARS] = {};
    TArray<wchar_t> literal;
    CodedText       text = nullptr;
    if (msgId == UI_MSG_MERCHANT_RESULT && ((const UiMsgMerchantResult *) msg)->b == VN_REGISTER_RESULT_NAMED) {
        const UiMsgMerchantResult & result = *(const UiMsgMerchantResult *) msg;
        FrameSendMsg(Panel(), VN_REGISTER_PANEL_MSG_GET_NAME, FrameMsgFromValue(VN_REGISTER_NAME_CHARS), name);
        text = TextEncodeParams(VnMerchantResultTextId(result.a, result.b),
                                { { TEXT_PARAM_LITERAL_FIRST, GmTextPlayerLiteral(&literal, name) } });
    }
    if (!m_pending.OnMsg(m_frameId, msgId, msg, text))
        return false;
    if (msgId == UI_MSG_MERCHANT_DONE)
        FrameNotify(m_frameId, VN_PAGE_NOTIFY_CLOSE, 0, nullptr);
    else
        UpdateAccept();
    return true;
}

void VnGuildRegister::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.notifyId != CTL_NOTIFY_CLICKED)
        return;
    switch (note.childCode) {
        case VN_REGISTER_CHILD_ACCEPT:
            Accept();
            break;
        case VN_REGISTER_CHILD_CANCEL:
            FrameNotify(m_frameId, VN_PAGE_NOTIFY_CLOSE, 0, nullptr);
            break;
        case VN_REGISTER_CHILD_VIEW:
            UpdateAccept();
            break;
    }
}

void VnGuildRegister::OnResize (void * msg) {
    const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
    if (size.x <= 0 || size.y <= 0)
        return;
    float top = 0;
    if (const FrameId note = Child(VN_REGISTER_CHILD_NOTE)) {
        const MathVec2 wish = FrameMeasure(note, { size.x, 0 });
        VnPlaceFromTop(note, size.y, { 0, 0 }, wish);
        top = wish.y;
    }
    const float rowH = VnPlaceButtonRow(m_frameId, size, { VN_REGISTER_CHILD_CANCEL, VN_REGISTER_CHILD_ACCEPT },
                                        VN_REGISTER_BUTTON_WIDTH);
    float bottom = rowH;
    if (const FrameId gold = Child(VN_REGISTER_CHILD_GOLD)) {
        const MathVec2 wish = FrameMeasure(gold, { size.x, 0 });
        FrameSetRect(gold, { size.x - wish.x, bottom }, wish);
        bottom += wish.y;
    }
    if (const FrameId view = Child(VN_REGISTER_CHILD_VIEW))
        FrameSetRect(view, { 0, bottom }, { size.x, std::max(0.0f, size.y - top - bottom) });
}

bool VnGuildRegister::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    // The page's answer, whose done closes the window: nothing more here.
    if (OnAnswer(hdr.msgId, msg)) {
        *result = 1;
        return true;
    }
    switch (hdr.msgId) {
        case UI_MSG_GUILD_INFO_CHANGED:
            // The player has a guild now.
            FrameNotify(m_frameId, VN_PAGE_NOTIFY_CLOSE, 0, nullptr);
            *result = 1;
            return true;
        case UI_MSG_GUILD_LEFT:
            if (m_mode != VN_REGISTER_MODE_IN_GUILD)
                break;
            FrameDestroyChildren(m_frameId);
            FrameUnregisterMsg(m_frameId, UI_MSG_GUILD_LEFT);
            m_mode = VN_REGISTER_MODE_UNINITIALIZED;
            BuildForm();
            FrameSizeChanged(m_frameId);
            break;
        case UI_MSG_INVENTORY_GOLD_CHANGED:
            UpdateAccept();
            break;
    }
    return false;
}

} // namespace

int VnGuildRegisterPanelProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<VnGuildRegisterPanel>(hdr, msg, reply);
}

int VnGuildRegisterProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<VnGuildRegister>(hdr, msg, reply);
}
