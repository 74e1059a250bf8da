// The rename dialogs: when Rename may be pressed, the request and its posted
// result as the network client delivers it on the event context, results for
// other names, and the paid rename's confirmation and count of renames.

#include "client/ui/tests/uitexttest.h"
#include "client/ui/char/uichar.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/uierror.h"
#include "client/ui/uinamecreator.h"
#include "client/net/cli/gcapi.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctltext.h"
#include "engine/dialog/dlgmsg.h"
#include "testing/gamestatetest.h"

#include <cwchar>

namespace {

constexpr wchar_t UICHRTEST_OLD[] = L"Old Name";

class UiCharRename : public UiTextFixture {
protected:
    void SetUp () override {
        UiTextFixture::SetUp();
        GameStateAccount() = GameStateAccountState();
        onNote = [this](const FrameNotifyMsg & note) {
            if (note.notifyId == UI_CHAR_RENAME_NOTIFY_DONE && note.param)
                done = *(const UiCharRenameDone *) note.param;
        };
    }

    FrameId Open (FrameProc proc) {
        FrameId id = 0;
        InText([&] {
            id = Control("D", proc, 0, { 20, 20 }, { 450, 400 }, UICHRTEST_OLD);
            FrameSubclass(id, UiCtlDlgProc, 0x30);
        });
        Run(20);
        return id;
    }
    // Replaces the text of an edit box: cleared from code (no notification),
    // then typed with the focus on it.
    void Type (FrameId edit, const wchar_t text[]) {
        InText([&] {
            CtlEditSetText(edit, L"");
            FrameSetFocus(edit);
        });
        ASSERT_EQ(FrameGetFocus(), edit);
        constexpr unsigned UICHRTEST_KEY_TYPED = 116;  // no meaning of its own to an edit box
        for (const wchar_t * c = text; *c; ++c) {
            KeyDown(UICHRTEST_KEY_TYPED);
            Char(*c);
            KeyUp(UICHRTEST_KEY_TYPED);
        }
        Step(10);
    }
    FrameId Child (FrameId dialog, FrameChildCode code) { return FrameGetChild(dialog, code); }
    bool RenameEnabled (FrameId dialog) { return FrameIsEnabled(Child(dialog, UI_CHAR_RENAME_CHILD_RENAME)); }
    void Click (FrameId dialog, FrameChildCode code) {
        InText([&] { FrameSendMsg(Child(dialog, code), CTL_BTN_MSG_CLICK, nullptr, nullptr); });
        Step(10);
    }
    // A rename result as the event context hands the network client's posted
    // event to its handlers: the posted header, then the record.
    void Result (unsigned code, int32_t error, const wchar_t oldName[], const wchar_t newName[]) {
        GcRenameResult result = { error, {}, {} };
        wcsncpy(result.oldName, oldName, UI_CHAR_NAME_CHARS - 1);
        wcsncpy(result.newName, newName, UI_CHAR_NAME_CHARS - 1);
        const EventPostedData header = { code, 0, sizeof(result) };
        uint8_t record[sizeof(header) + sizeof(result)];
        memcpy(record, &header, sizeof(header));
        memcpy(record + sizeof(header), &result, sizeof(result));
        Deliver(EVENT_POSTED, record, sizeof(record));
        Step(10);
    }
    // The name entry of a dialog: the name creator's edit box.
    FrameId NameEdit (FrameId dialog, FrameChildCode creator) {
        return FrameGetChild(Child(dialog, creator), NAME_CREATOR_CHILD_EDIT);
    }

    UiCharRenameDone done = {};
};

TEST_F(UiCharRename, RequiredRenameEnablesForAValidNewName) {
    FrameId dialog = Open(UiCharRenameProc);
    FrameId edit   = NameEdit(dialog, UI_CHAR_RENAME_CHILD_CREATOR);
    ASSERT_TRUE(edit);
    EXPECT_FALSE(RenameEnabled(dialog));
    EXPECT_TRUE(FrameIsEnabled(Child(dialog, UI_CHAR_RENAME_CHILD_CANCEL)));
    Type(edit, UICHRTEST_OLD);
    EXPECT_FALSE(RenameEnabled(dialog));
    Type(edit, L"N3w");
    EXPECT_FALSE(RenameEnabled(dialog));
    Type(edit, L"New Name");
    EXPECT_TRUE(RenameEnabled(dialog));
    // Disabled with the dialog, the name entry too.
    InText([&] { FrameEnable(dialog, false); });
    EXPECT_FALSE(RenameEnabled(dialog));
    EXPECT_FALSE(FrameIsEnabled(Child(dialog, UI_CHAR_RENAME_CHILD_CANCEL)));
    EXPECT_FALSE(FrameIsEnabled(Child(dialog, UI_CHAR_RENAME_CHILD_CREATOR)));
    InText([&] { FrameEnable(dialog, true); });
    EXPECT_TRUE(RenameEnabled(dialog));
}

TEST_F(UiCharRename, TheResultOfTheRequestDecides) {
    FrameId dialog = Open(UiCharRenameProc);
    Type(NameEdit(dialog, UI_CHAR_RENAME_CHILD_CREATOR), L"New Name");
    Click(dialog, UI_CHAR_RENAME_CHILD_RENAME);
    ASSERT_EQ(GameStateAccount().renames.size(), 1u);
    EXPECT_EQ(GameStateAccount().renames[0].function, "GcApiRenameCharacterAlt");
    EXPECT_EQ(GameStateAccount().renames[0].oldName, UICHRTEST_OLD);
    EXPECT_EQ(GameStateAccount().renames[0].newName, L"New Name");
    EXPECT_FALSE(FrameIsEnabled(dialog));
    EXPECT_TRUE(Child(dialog, UI_CHAR_RENAME_CHILD_WAIT));

    // Another request's result, and one for other names: the wait goes on.
    Result(NET_EVENT_RENAMED, 0, UICHRTEST_OLD, L"New Name");
    Result(NET_EVENT_RENAMED_ALT, 0, L"Other", L"New Name");
    Result(NET_EVENT_RENAMED_ALT, 0, UICHRTEST_OLD, L"Newer Name");
    EXPECT_FALSE(FrameIsEnabled(dialog));
    EXPECT_TRUE(Child(dialog, UI_CHAR_RENAME_CHILD_WAIT));

    // Cancelled: enabled again, nothing else.
    Notes();
    Result(NET_EVENT_RENAMED_ALT, 1, UICHRTEST_OLD, L"New Name");
    EXPECT_TRUE(FrameIsEnabled(dialog));
    EXPECT_FALSE(Child(dialog, UI_CHAR_RENAME_CHILD_WAIT));
    EXPECT_TRUE(RenameEnabled(dialog));
    EXPECT_EQ(Notes(), "");

    // Any other error opens the error box of kind 3.
    Click(dialog, UI_CHAR_RENAME_CHILD_RENAME);
    Result(NET_EVENT_RENAMED_ALT, 25, UICHRTEST_OLD, L"New Name");
    FrameId box = Child(dialog, UI_CHAR_RENAME_CHILD_ERROR);
    ASSERT_TRUE(box);
    EXPECT_TRUE(FrameHasClass(box, UiMsgBoxProc));
    EXPECT_TRUE(FrameIsEnabled(dialog));
    InText([&] { FrameDestroy(box); });

    // Success: {old, new} to the page, and the dialog is gone.
    Click(dialog, UI_CHAR_RENAME_CHILD_RENAME);
    Result(NET_EVENT_RENAMED_ALT, 0, UICHRTEST_OLD, L"New Name");
    EXPECT_EQ(Notes(), "D 6");
    EXPECT_EQ(std::wstring(done.oldName), UICHRTEST_OLD);
    EXPECT_EQ(std::wstring(done.newName), L"New Name");
    EXPECT_FALSE(FrameIsValid(dialog));
    EXPECT_EQ(GameStateAccount().paidRenamesUsed, 0u);
}

TEST_F(UiCharRename, CancelAndTheWaitDialogsCancel) {
    FrameId dialog = Open(UiCharRenameProc);
    Type(NameEdit(dialog, UI_CHAR_RENAME_CHILD_CREATOR), L"New Name");
    Click(dialog, UI_CHAR_RENAME_CHILD_RENAME);
    InText([&] { FrameNotify(Child(dialog, UI_CHAR_RENAME_CHILD_WAIT), DLG_MSG_NOTIFY_BTN2, 0, nullptr); });
    ASSERT_EQ(GameStateAccount().gameCalls.size(), 1u);
    EXPECT_EQ(GameStateAccount().gameCalls[0], "GcApiCancel(19)");
    Result(NET_EVENT_RENAMED_ALT, 1, UICHRTEST_OLD, L"New Name");
    Notes();
    Click(dialog, UI_CHAR_RENAME_CHILD_CANCEL);
    EXPECT_EQ(Notes(), "D 7");
    EXPECT_FALSE(FrameIsValid(dialog));
}

TEST_F(UiCharRename, PaidRenameNeedsARenameLeft) {
    GameStateAccount().unlockCounts[UI_CHAR_UNLOCK_PAID_RENAMES] = 1;
    GameStateAccount().paidRenamesUsed = 2;
    EXPECT_EQ(UiCharGetRenamesLeft(), 0u);
    FrameId dialog = Open(UiCharPaidRenameProc);
    EXPECT_EQ(CtlImageListGetIndex(Child(dialog, UI_CHAR_PAID_CHILD_LEFT_IMAGE)), 3u);
    Type(Child(dialog, UI_CHAR_PAID_CHILD_CONFIRM_EDIT), UICHRTEST_OLD);
    Type(NameEdit(dialog, UI_CHAR_PAID_CHILD_CREATOR), L"New Name");
    EXPECT_EQ(CtlImageListGetIndex(Child(dialog, UI_CHAR_PAID_CHILD_MATCH_IMAGE)), 1u);
    EXPECT_FALSE(RenameEnabled(dialog));
}

TEST_F(UiCharRename, PaidRenameConfirmsTheTypedNameAndCountsTheRename) {
    GameStateAccount().unlockCounts[UI_CHAR_UNLOCK_PAID_RENAMES] = 3;
    GameStateAccount().paidRenamesUsed = 1;
    FrameId dialog = Open(UiCharPaidRenameProc);
    EXPECT_EQ(CtlImageListGetIndex(Child(dialog, UI_CHAR_PAID_CHILD_LEFT_IMAGE)), 1u);
    Type(NameEdit(dialog, UI_CHAR_PAID_CHILD_CREATOR), L"New Name");
    const struct { const wchar_t * typed; bool matches; } cases[] = {
        { L"Old  Name", true }, { L" Old\tName ", true }, { L"old name", false }, { L"OLD NAME", false }, { L"Old Nam", false },
        { L"OldName", false },  { L"Old Name", true },
    };
    FrameId confirm = Child(dialog, UI_CHAR_PAID_CHILD_CONFIRM_EDIT);
    for (const auto & c : cases) {
        Type(confirm, c.typed);
        EXPECT_EQ(CtlImageListGetIndex(Child(dialog, UI_CHAR_PAID_CHILD_MATCH_IMAGE)), c.matches ? 1u : 3u) << c.typed;
        EXPECT_EQ(RenameEnabled(dialog), c.matches);
    }

    // Rename asks first; only Yes sends.
    Click(dialog, UI_CHAR_RENAME_CHILD_RENAME);
    FrameId question = Child(dialog, UI_CHAR_PAID_CHILD_QUESTION);
    ASSERT_TRUE(question);
    EXPECT_TRUE(GameStateAccount().renames.empty());
    InText([&] { FrameNotify(question, DLG_MSG_NOTIFY_BTN6, 0, nullptr); });
    ASSERT_EQ(GameStateAccount().renames.size(), 1u);
    EXPECT_EQ(GameStateAccount().renames[0].function, "GcApiRenameCharacter");

    // The required rename's result code is not this dialog's.
    Result(NET_EVENT_RENAMED_ALT, 0, UICHRTEST_OLD, L"New Name");
    EXPECT_TRUE(FrameIsValid(dialog));
    Notes();
    Result(NET_EVENT_RENAMED, 0, UICHRTEST_OLD, L"New Name");
    EXPECT_EQ(Notes(), "D 6");
    EXPECT_EQ(GameStateAccount().paidRenamesUsed, 2u);
    EXPECT_FALSE(FrameIsValid(dialog));
}

TEST_F(UiCharRename, TheOldNameIsRequired) {
    EXPECT_ASSERT(FrameCreate(parent, 0, 20, UiCharRenameProc, nullptr, nullptr), "msg.createParam");
}

} // namespace
