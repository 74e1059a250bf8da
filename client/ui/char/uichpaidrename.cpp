// The paid rename: spends one of the account's paid renames. The player
// types the current name as confirmation (white space tidied, letters exact)
// and confirms once more in a message box before the request goes out.

#include "client/ui/char/uichar_local.h"
#include "client/net/cli/gcapi.h"
#include "client/ui/controls/uictlchardlg.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/uiart.h"
#include "client/ui/uinamecreator.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "net/gamelib/gmname.h"
#include "base/rtl/handle.h"
#include "base/rtl/str.h"

namespace {

constexpr uint32_t UICHPAID_STYLE_CANCEL   = 0x222300;
constexpr uint32_t UICHPAID_STYLE_RENAME   = 0x224300;
constexpr uint32_t UICHPAID_STYLE_CHILD    = 0x300;
// Without the edit box's word capitals (0xC000): the confirmation compares
// letter for letter, so a name such as "McLeod" must stay as typed.
constexpr uint32_t UICHPAID_STYLE_EDIT     = 0x20300;
constexpr uint32_t UICHPAID_STYLE_STATE    = 0x20300;
constexpr uint32_t UICHPAID_STYLE_QUESTION = 0x254000;
constexpr unsigned UICHPAID_TEXT_CANCEL    = 444;
constexpr unsigned UICHPAID_TEXT_RENAME    = 445;
constexpr unsigned UICHPAID_TEXT_INFO      = 87530;
constexpr unsigned UICHPAID_TEXT_CONFIRM   = 87531;
constexpr unsigned UICHPAID_TEXT_NEW_NAME  = 87532;
constexpr unsigned UICHPAID_TEXT_NONE_LEFT = 87733;
constexpr unsigned UICHPAID_TEXT_LEFT      = 87734;
constexpr unsigned UICHPAID_TEXT_NO_MATCH  = 87735;
constexpr unsigned UICHPAID_TEXT_MATCH     = 87736;
constexpr unsigned UICHPAID_TEXT_QUESTION  = 87755;
constexpr unsigned UICHPAID_TEXT_YES       = 25;
constexpr unsigned UICHPAID_TEXT_NO        = 26;
constexpr unsigned UICHPAID_IMAGE_PASS     = 1;
constexpr unsigned UICHPAID_IMAGE_FAIL     = 3;
constexpr uint32_t UICHPAID_ART_MARKS      = 157942;
constexpr unsigned UICHPAID_MARK_COUNT     = 4;
constexpr unsigned UICHPAID_MARK_TEX_OP    = 7;
constexpr uint32_t UICHPAID_MARK_FLAGS     = 26;
constexpr float    UICHPAID_IMAGE_LEFT     = 32;
constexpr float    UICHPAID_IMAGE_DROP     = 8;
// Room for a name typed with extra white space.
constexpr unsigned UICHPAID_TYPED_CHARS    = 64;

HFrameImageList sm_imageList;

class CUiCharPaidRename final : public CUiCharRenameBase {
private:
    void CreateChildren () override {
        CreateButton(UI_CHAR_RENAME_CHILD_CANCEL, UICHPAID_STYLE_CANCEL, UICHPAID_TEXT_CANCEL);
        CreateButton(UI_CHAR_RENAME_CHILD_RENAME, UICHPAID_STYLE_RENAME, UICHPAID_TEXT_RENAME);
        CreateText(UI_CHAR_PAID_CHILD_CONFIRM_LABEL, UICHPAID_STYLE_CHILD, TextEncode(UICHPAID_TEXT_CONFIRM));
        FrameSetFocus(FrameCreate(m_frameId, UICHPAID_STYLE_EDIT, UI_CHAR_PAID_CHILD_CONFIRM_EDIT, UiCtlEditProc,
                                  nullptr, nullptr));
        CreateText(UI_CHAR_PAID_CHILD_NEW_LABEL, UICHPAID_STYLE_CHILD, TextEncode(UICHPAID_TEXT_NEW_NAME));
        const NameCreatorCreate creator = { NAME_CREATOR_CHARACTER };
        FrameCreate(m_frameId, UICHPAID_STYLE_CHILD, UI_CHAR_PAID_CHILD_CREATOR, UiNameCreatorProc, (void *) &creator,
                    nullptr);

        const unsigned left = UiCharGetRenamesLeft();
        FrameCreate(m_frameId, UICHPAID_STYLE_CHILD, UI_CHAR_PAID_CHILD_INFO, CtlTextMlProc,
                    (void *) TextEncodeParams(UICHPAID_TEXT_INFO, { { TEXT_PARAM_LITERAL_FIRST, m_oldCharacterName },
                                                                    { TEXT_PARAM_NUMBER_FIRST, left } }),
                    nullptr);
        CreateImage(UI_CHAR_PAID_CHILD_LEFT_IMAGE, left != 0);
        CreateText(UI_CHAR_PAID_CHILD_LEFT_TEXT, UICHPAID_STYLE_STATE,
                   TextEncode(left ? UICHPAID_TEXT_LEFT : UICHPAID_TEXT_NONE_LEFT));
        CreateImage(UI_CHAR_PAID_CHILD_MATCH_IMAGE, false);
        CreateText(UI_CHAR_PAID_CHILD_MATCH_TEXT, UICHPAID_STYLE_STATE, TextEncode(UICHPAID_TEXT_NEW_NAME));
    }

    void CreateImage (FrameChildCode code, bool pass) {
        const CtlImageListImage image = { sm_imageList, pass ? UICHPAID_IMAGE_PASS : UICHPAID_IMAGE_FAIL };
        FrameCreate(m_frameId, UICHPAID_STYLE_CHILD, code, CtlImageListProc, (void *) &image, nullptr);
    }

    // A state line: its image 32 units left of the text and 8 lower.
    void AddStateLine (FrameChildCode image, FrameChildCode text, float gap) {
        m_layout.AddMargin(gap, Ui::CLayout::H_CENTER, Ui::CLayout::V_TOP);
        m_layout.BeginRow(Ui::CLayout::H_FILL, Ui::CLayout::V_TOP, true);
        m_layout.AddChild(image, Ui::CLayout::H_LEFT, Ui::CLayout::V_TOP, true)
            ->SetMargins({ 0, 0, UICHPAID_IMAGE_LEFT - FrameImageListGetDims(sm_imageList).x, -UICHPAID_IMAGE_DROP });
        m_layout.AddChild(text, Ui::CLayout::H_FILL, Ui::CLayout::V_TOP, true);
        m_layout.End();
    }

    void BuildLayout (float gap) override {
        m_layout.BeginColumn(Ui::CLayout::H_FILL, Ui::CLayout::V_FILL, true);
        m_layout.AddChild(UI_CHAR_PAID_CHILD_INFO, Ui::CLayout::H_FILL, Ui::CLayout::V_TOP, true);
        AddStateLine(UI_CHAR_PAID_CHILD_LEFT_IMAGE, UI_CHAR_PAID_CHILD_LEFT_TEXT, gap);
        m_layout.AddMargin(gap, Ui::CLayout::H_CENTER, Ui::CLayout::V_TOP);
        m_layout.AddChild(UI_CHAR_PAID_CHILD_CONFIRM_LABEL, Ui::CLayout::H_FILL, Ui::CLayout::V_TOP, true);
        m_layout.AddChild(UI_CHAR_PAID_CHILD_CONFIRM_EDIT, Ui::CLayout::H_FILL, Ui::CLayout::V_TOP, true);
        AddStateLine(UI_CHAR_PAID_CHILD_MATCH_IMAGE, UI_CHAR_PAID_CHILD_MATCH_TEXT, gap);
        m_layout.AddMargin(gap, Ui::CLayout::H_CENTER, Ui::CLayout::V_TOP);
        m_layout.AddChild(UI_CHAR_PAID_CHILD_NEW_LABEL, Ui::CLayout::H_FILL, Ui::CLayout::V_TOP, true);
        m_layout.AddChild(UI_CHAR_PAID_CHILD_CREATOR, Ui::CLayout::H_FILL, Ui::CLayout::V_TOP, true);
        m_layout.AddMargin(gap, Ui::CLayout::H_CENTER, Ui::CLayout::V_TOP);
        UiCharLayoutButtons(&m_layout);
        m_layout.End();
    }

    bool ConfirmationMatches () const {
        wchar_t typed[UICHPAID_TYPED_CHARS];
        CtlEditGetText(FrameGetChild(m_frameId, UI_CHAR_PAID_CHILD_CONFIRM_EDIT), UICHPAID_TYPED_CHARS, typed);
        NameCollapseSpaces(typed);
        return StrCmp(typed, m_oldCharacterName) == 0;
    }

    void OnNameFieldChanged () override {
        m_matches = ConfirmationMatches();
        CtlImageListSetImage(FrameGetChild(m_frameId, UI_CHAR_PAID_CHILD_MATCH_IMAGE), sm_imageList,
                             m_matches ? UICHPAID_IMAGE_PASS : UICHPAID_IMAGE_FAIL);
        FrameSendMsg(FrameGetChild(m_frameId, UI_CHAR_PAID_CHILD_MATCH_TEXT), CTLTEXT_MSG_SET_CODED,
                     (void *) TextEncode(m_matches ? UICHPAID_TEXT_MATCH : UICHPAID_TEXT_NO_MATCH), nullptr);
    }

    bool MayRename () const override { return m_matches && UiCharGetRenamesLeft() != 0; }

    void OnRenamePressed () override {
        const FrameId box = FrameCreate(m_frameId, UICHPAID_STYLE_QUESTION, UI_CHAR_PAID_CHILD_QUESTION, UiCharDlgProc,
                                        (void *) TextEncode(UICHPAID_TEXT_QUESTION), nullptr);
        FrameSendMsg(box, DLG_MSG_SET_BTN6, (void *) TextEncode(UICHPAID_TEXT_YES), nullptr);
        FrameSendMsg(box, DLG_MSG_SET_BTN4, (void *) TextEncode(UICHPAID_TEXT_NO), nullptr);
    }

    void OnChildNotify (void * msg) override {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        if (note.childCode == UI_CHAR_PAID_CHILD_QUESTION) {
            if (note.notifyId == DLG_MSG_NOTIFY_BTN6)
                Send();
            return;
        }
        if (note.childCode == UI_CHAR_PAID_CHILD_CONFIRM_EDIT) {
            if (note.notifyId == CTL_EDIT_NOTIFY_CHANGED)
                UpdateButtons();
            return;
        }
        CUiCharRenameBase::OnChildNotify(msg);
    }

    FrameId GetNameCreator () const override { return FrameGetChild(m_frameId, UI_CHAR_PAID_CHILD_CREATOR); }
    void SendRequest () override { GcApiRenameCharacter(m_oldCharacterName, m_newCharacterName); }
    unsigned GetResultCode () const override { return NET_EVENT_RENAMED; }
    void OnRenamed () override { GcApiIncPaidRenamesUsed(); }

    bool m_matches = false;

public:
    ~CUiCharPaidRename () = default;
};

void UiCharPaidRenameClassInit () {
    UI_ASSERT_NAMED(!sm_imageList, "!sm_imageList");
    sm_imageList = FrameImageListCreateFromArt(0, UICHPAID_MARK_TEX_OP, UICHPAID_MARK_FLAGS, { 32, 32 }, { 64, 64 },
                                               UiArtName(UICHPAID_ART_MARKS), UICHPAID_MARK_COUNT);
}

} // namespace

int UiCharPaidRenameProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            UiCharPaidRenameClassInit();
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            HandleCloseSafe(sm_imageList);
            sm_imageList = nullptr;
            break;
        default:
            break;
    }
    return UiCtlInstanceProc<CUiCharPaidRename>(hdr, msg, reply);
}
