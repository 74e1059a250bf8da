// The rename dialog of a friend entry. The new name is checked as it is
// typed: the characters the chat rules refuse or the word filter changes are
// marked and OK stays disabled until none is left. The server's answer
// closes the dialog or shows why it refused.

#include "client/ui/game/gmfriends_local.h"

#include "base/rtl/log.h"
#include "base/rtl/str.h"
#include "client/chat/ctchat.h"
#include "client/comm/commcli.h"
#include "client/net/cli/gcapi.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/gmtext.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctldef.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctllayout.h"
#include "engine/controls/ctltext.h"
#include "net/gamelib/gmchattext.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace {

constexpr float    RENAME_MIN_WIDTH    = 250;
constexpr float    RENAME_MIN_HEIGHT   = 125;
constexpr float    RENAME_BUTTON_WIDTH = 110;
constexpr Argb     RENAME_ERROR_COLOR  = 0xFFFC423B;
constexpr unsigned RENAME_FILTER_LEVEL = 1;
constexpr unsigned RENAME_TEXT_OK      = 445;
constexpr unsigned RENAME_TEXT_CANCEL  = 444;
constexpr unsigned RENAME_TEXT_OLD     = 87531;
constexpr unsigned RENAME_TEXT_NEW     = 87532;
constexpr unsigned RENAME_TEXT_INVALID = 715;
constexpr unsigned RENAME_TEXT_FILTERED = 1275;

class FriendsRename final : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) { query->baseProc = CtlDefDlgProc; }
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    // Inside the insets, where the measure put the controls.
    void OnResize (void * msg) override {
        const MathVec2 & size = ((const FrameMsgRectChanged *) msg)->clientSize;
        m_layout.Apply({ 0, 0, size.x, size.y });
    }
    void OnMeasure (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    BuildLayout ();
    void    ShowError (CodedText text);
    void    Check ();
    void    Submit ();

    wchar_t  m_oldName[FRIEND_NAME_CHARS + 1] = {};
    uint8_t  m_guid[16] = {};
    bool     m_invalidShown = false;  // the error text shows a refusal of the chat rules
    Ui::CLayout m_layout;
};

void FriendsRename::OnCreate (void * msg) {
    const FriendRecord * record = *(const FriendRecord * const *) msg;
    UI_ASSERT_NAMED(record, "msg.createParam");
    wmemcpy(m_oldName, record->friendName, FRIEND_NAME_CHARS);
    memcpy(m_guid, record->userGuid, sizeof(m_guid));
    const FrameId ok = FrameCreate(m_frameId, FRAME_STYLE_DISABLED, FRIENDS_RENAME_CHILD_OK, UiCtlBtnProc,
                                   nullptr, nullptr);
    CtlBtnSetText(ok, TextEncode(RENAME_TEXT_OK));
    const FrameId cancel = FrameCreate(m_frameId, 0, FRIENDS_RENAME_CHILD_CANCEL, UiCtlBtnProc,
                                       nullptr, nullptr);
    CtlBtnSetText(cancel, TextEncode(RENAME_TEXT_CANCEL));
    CtlTextSetCodedText(FrameCreate(m_frameId, 0, FRIENDS_RENAME_CHILD_OLD_LABEL, UiCtlTextProc, nullptr, nullptr),
                        TextEncode(RENAME_TEXT_OLD));
    const FrameId old = FrameCreate(m_frameId, 0, FRIENDS_RENAME_CHILD_OLD_NAME, UiCtlEditProc, nullptr, nullptr);
    CtlEditSetText(old, m_oldName);
    CtlEditSetReadOnly(old, true);
    CtlTextSetCodedText(FrameCreate(m_frameId, 0, FRIENDS_RENAME_CHILD_NEW_LABEL, UiCtlTextProc, nullptr, nullptr),
                        TextEncode(RENAME_TEXT_NEW));
    const FrameId edit = FrameCreate(m_frameId, 0, FRIENDS_RENAME_CHILD_NEW_NAME, UiCtlEditProc, nullptr, nullptr);
    CtlEditSetMaxChars(edit, FRIEND_NAME_CHARS);
    const FrameId error =
        FrameCreate(m_frameId, FRAME_STYLE_HIDDEN, FRIENDS_RENAME_CHILD_ERROR, UiCtlTextProc, nullptr, nullptr);
    CtlTextSetColor(error, RENAME_ERROR_COLOR);
    FrameSetFocus(edit);
    FrameRegisterMsg(m_frameId, UI_MSG_FRIEND_UPDATED);
    BuildLayout();
}

void FriendsRename::BuildLayout () {
    using L = Ui::CLayout;
    m_layout.Clear();
    m_layout.SetFrame(m_frameId);
    m_layout.BeginColumn(L::H_FILL, L::V_FILL, true);
    auto line = [&] (FrameChildCode code, float width) {
        L::SizeNode * node = m_layout.AddChild(code, L::H_LEFT, L::V_TOP, true);
        if (width)
            node->SetSize({ width, 0 }, L::DIMS_FIXED);
    };
    line(FRIENDS_RENAME_CHILD_OLD_LABEL, 0);
    m_layout.AddMargin(1, L::H_CENTER, L::V_TOP);
    line(FRIENDS_RENAME_CHILD_OLD_NAME, RENAME_MIN_WIDTH);
    m_layout.AddMargin(10, L::H_CENTER, L::V_TOP);
    line(FRIENDS_RENAME_CHILD_NEW_LABEL, 0);
    m_layout.AddMargin(1, L::H_CENTER, L::V_TOP);
    line(FRIENDS_RENAME_CHILD_NEW_NAME, RENAME_MIN_WIDTH);
    if (FrameIsShown(Child(FRIENDS_RENAME_CHILD_ERROR))) {
        m_layout.AddMargin(4, L::H_CENTER, L::V_TOP);
        line(FRIENDS_RENAME_CHILD_ERROR, RENAME_MIN_WIDTH);
        m_layout.AddMargin(4, L::H_CENTER, L::V_TOP);
    } else {
        m_layout.AddMargin(15, L::H_CENTER, L::V_TOP);
    }
    m_layout.BeginRow(L::H_CENTER, L::V_TOP, true);
    m_layout.AddChild(FRIENDS_RENAME_CHILD_OK, L::H_LEFT, L::V_TOP, true)
        ->SetSize({ RENAME_BUTTON_WIDTH, 0 }, L::DIMS_FIXED);
    m_layout.AddMargin(5, L::H_LEFT, L::V_TOP);
    m_layout.AddChild(FRIENDS_RENAME_CHILD_CANCEL, L::H_LEFT, L::V_TOP, true)
        ->SetSize({ RENAME_BUTTON_WIDTH, 0 }, L::DIMS_FIXED);
    m_layout.End();
    m_layout.End();
    FrameInvalidateLayout(m_frameId);
    FrameSizeChanged(m_frameId);
}

void FriendsRename::OnMeasure (void * msg) {
    const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
    const MathVec2          parts   = m_layout.Measure({ RENAME_MIN_WIDTH, measure.availableHeight });
    *measure.answer = { std::max(parts.x, RENAME_MIN_WIDTH), std::max(parts.y, RENAME_MIN_HEIGHT) };
}

void FriendsRename::ShowError (CodedText text) {
    const FrameId error = Child(FRIENDS_RENAME_CHILD_ERROR);
    if (text)
        CtlTextSetCodedText(error, text);
    if (FrameIsShown(error) == (text != nullptr))
        return;
    FrameShow(error, text != nullptr);
    BuildLayout();
}

void FriendsRename::Check () {
    const FrameId edit = Child(FRIENDS_RENAME_CHILD_NEW_NAME);
    wchar_t       typed[FRIEND_NAME_CHARS] = {};
    CtlEditGetText(edit, FRIEND_NAME_CHARS, typed);
    wchar_t  checked[FRIEND_NAME_CHARS] = {};
    unsigned failures = 0;
    const bool invalid = ChatTextValidate(checked, typed, FRIEND_NAME_CHARS, (unsigned) GcApiGetTerritory(), false,
                                          &failures) != 0;
    ChatFilterApply(checked, RENAME_FILTER_LEVEL);

    uint32_t marks[FRIEND_NAME_CHARS] = {};
    const unsigned count   = (unsigned) wcslen(typed);
    bool           changed = false;
    for (unsigned i = 0; i < count; ++i) {
        marks[i] = typed[i] != checked[i];
        changed |= marks[i] != 0;
    }
    const FrameId ok = Child(FRIENDS_RENAME_CHILD_OK);
    if (!changed) {
        CtlEditSetCharMarks(edit, 0, nullptr);
        m_invalidShown = false;
        ShowError(nullptr);
        FrameEnable(ok, count != 0);
        return;
    }
    CtlEditSetCharMarks(edit, count, marks);
    FrameEnable(ok, false);
    if (invalid && m_invalidShown)
        return;
    m_invalidShown = invalid;
    TArray<wchar_t> literal;
    ShowError(TextEncodeParams(invalid ? RENAME_TEXT_INVALID : RENAME_TEXT_FILTERED,
                               { { TEXT_PARAM_LITERAL_FIRST, GmTextPlayerLiteral(&literal, typed) } }));
}

void FriendsRename::Submit () {
    const FriendRecord * record = FriendFindByGuid(m_guid);
    if (!record)
        return;
    wchar_t name[FRIEND_NAME_CHARS] = {};
    CtlEditGetText(Child(FRIENDS_RENAME_CHILD_NEW_NAME), FRIEND_NAME_CHARS, name);
    for (FrameChildCode code : { FRIENDS_RENAME_CHILD_NEW_NAME, FRIENDS_RENAME_CHILD_OK, FRIENDS_RENAME_CHILD_CANCEL })
        FrameEnable(Child(code), false);
    FriendSetName(record->friendId, name);
}

void FriendsRename::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode == FRIENDS_RENAME_CHILD_NEW_NAME && note.notifyId == CTL_EDIT_NOTIFY_CHANGED)
        Check();
    else if (note.childCode == FRIENDS_RENAME_CHILD_OK && note.notifyId == CTL_NOTIFY_CLICKED)
        Submit();
    else if (note.childCode == FRIENDS_RENAME_CHILD_CANCEL && note.notifyId == CTL_NOTIFY_CLICKED)
        FrameDestroy(m_frameId);
}

bool FriendsRename::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int *) {
    if (hdr.msgId != UI_MSG_FRIEND_UPDATED)
        return false;
    const UiMsgFriendUpdated & updated = *(const UiMsgFriendUpdated *) msg;
    if (!updated.error) {
        FrameDestroy(m_frameId);
        return true;
    }
    FrameEnable(Child(FRIENDS_RENAME_CHILD_NEW_NAME), true);
    FrameEnable(Child(FRIENDS_RENAME_CHILD_CANCEL), true);
    m_invalidShown = false;
    TArray<wchar_t> literal;
    const unsigned  reason = CommCliGetErrorTextId((unsigned) updated.error);
    ShowError(TextEncodeParams(reason ? reason : GM_TEXT_MISSING,
                               { { TEXT_PARAM_LITERAL_FIRST,
                                   GmTextPlayerLiteral(&literal, updated.friendName ? updated.friendName : L"") } }));
    return true;
}

} // namespace

int FriendsRenameDlgProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<FriendsRename>(hdr, msg, reply);
}
