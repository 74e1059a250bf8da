// The key-binding page against the real preferences and the real key path:
// keys reach the capture field through the event context with the field
// focused, buttons are clicked, and every change must land in the stored
// binding table.

#include "client/ui/dialog/tests/dlgtest.h"
#include "client/ui/dialog/dlgkey.h"
#include "client/ui/dialog/dlgoptions.h"
#include "client/const/constkey.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctllist.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frinput.h"
#include "base/os/osinput.h"

#include <vector>

namespace {

// Default bindings the tests lean on: Space runs command 128, key 65
// command 162, key 5 nothing.
constexpr unsigned DLGKEYTEST_SPACE     = 21;
constexpr unsigned DLGKEYTEST_KEY_162   = 65;
constexpr unsigned DLGKEYTEST_UNBOUND   = 5;
constexpr unsigned DLGKEYTEST_ESCAPE    = 9;
constexpr unsigned DLGKEYTEST_BACKSPACE = 18;
constexpr unsigned DLGKEYTEST_RETURN    = 20;
constexpr unsigned DLGKEYTEST_TAB       = 22;

class DlgKey : public DlgPrefFixture {
protected:
    void SetUp () override {
        DlgPrefFixture::SetUp();
        if (HasFatalFailure())
            return;
        InText([] { PrefSetKeys(KEYS, ConstKeyGetDefaultBindings()); });
    }

    FrameId Open () {
        InText([&] { page = Control("K", DlgOptKeysProc, 0, { 0, 0 }, { 640, 480 }); });
        // Recorded from above, so that the notes keep what the page hears.
        FrameSubclass(page, FrameTestProc, 0);
        log.Name(Child(DLG_KEY_CHILD_CAPTURE), "F");
        Step();
        return page;
    }
    FrameId Child (FrameChildCode code) { return FrameGetChild(page, code); }
    bool Enabled (FrameChildCode code) { return FrameIsEnabled(Child(code)); }

    void Capture (unsigned key) {
        FrameSetFocus(Child(DLG_KEY_CHILD_CAPTURE));
        notes.clear();
        Press(key);
    }
    // What the field shows once the key's name has arrived.
    void NameArrived (const wchar_t name[]) {
        InText([&] { CtlEditSetText(Child(DLG_KEY_CHILD_CAPTURE), name); });
    }
    void Click (FrameChildCode code) {
        InText([&] { FrameSendMsg(Child(code), CTL_BTN_MSG_CLICK, nullptr, nullptr); });
    }
    void Select (unsigned command) {
        InText([&] { CtlFrameListSelectItem(Child(DLG_KEY_CHILD_COMMANDS), (FrameChildCode) command); });
    }

    // The key codes the key list shows, in order.
    std::vector<uint32_t> Rows () {
        std::vector<uint32_t> rows;
        const FrameId list = Child(DLG_KEY_CHILD_KEYS);
        for (uint32_t row = 0; row < CtlListGetRowCount(list); ++row) {
            CtlListItem item = {};
            item.fieldMask   = CtlListItem::FIELD_PARAM;
            item.index       = row;
            CtlListGetItem(list, &item);
            rows.push_back(item.param);
        }
        return rows;
    }

    std::wstring Binding () {
        TArray<wchar_t> coded;
        CtlTextGetCodedText(Child(DLG_KEY_CHILD_BINDING), &coded);
        return coded.Ptr();
    }
    std::wstring Coded (CodedText text) { return text; }

    FrameId page = 0;
};

TEST_F(DlgKey, OpensOnTheFirstCommandWithItsKeysAndAllSortedCommands) {
    Open();
    const FrameId commands = Child(DLG_KEY_CHILD_COMMANDS);
    const CtlFrameListSelection selection = CtlFrameListGetSelection(commands);
    EXPECT_TRUE(selection.selected);
    EXPECT_EQ(selection.code, (FrameChildCode) CONST_KEY_FIRST);
    unsigned items = 0;
    for (FrameId item = CtlFrameListGetRelatedItem(commands, CTL_FRAMELIST_REL_FIRST, 0, nullptr, nullptr); item;
         item = FrameGetRelative(FrameGetParent(item), FRAME_REL_CHILD_NEXT, item))
        ++items;
    EXPECT_EQ(items, CONST_KEY_TERM - CONST_KEY_FIRST);
    EXPECT_EQ(Rows(), std::vector<uint32_t>{ DLGKEYTEST_SPACE });
    EXPECT_FALSE(Enabled(DLG_KEY_CHILD_ASSIGN));
    EXPECT_FALSE(Enabled(DLG_KEY_CHILD_REMOVE));
    EXPECT_FALSE(Enabled(DLG_KEY_CHILD_DEFAULTS));
    EXPECT_FALSE(Enabled(DLG_KEY_CHILD_REVERT));
    InText([&] { EXPECT_EQ(Binding(), Coded(TextEncode(1))); });
}

TEST_F(DlgKey, CapturingAKeyShowsItsBindingAndAssignsOnlyWhereItWouldChangeSomething) {
    Open();
    Capture(DLGKEYTEST_SPACE);
    EXPECT_EQ(Notes(), "F 12 21");
    EXPECT_FALSE(Enabled(DLG_KEY_CHILD_ASSIGN));  // bound to the selected command already
    InText([&] {
        EXPECT_EQ(Binding(), Coded(TextEncodeParams(164, { { TEXT_PARAM_CODED_FIRST, ConstKeyGetName(128) } })));
    });

    Capture(DLGKEYTEST_UNBOUND);
    EXPECT_TRUE(Enabled(DLG_KEY_CHILD_ASSIGN));
    InText([&] { EXPECT_EQ(Binding(), Coded(TextEncodeParams(164, { { TEXT_PARAM_CODED_FIRST, TextEncode(165) } }))); });

    Capture(KEY_UNMAPPED);
    EXPECT_EQ(Notes(), "");
    EXPECT_TRUE(Enabled(DLG_KEY_CHILD_ASSIGN));
    EXPECT_TRUE(FrameHasFocus(Child(DLG_KEY_CHILD_CAPTURE)));
}

TEST_F(DlgKey, BackspaceIsCapturedInAnEmptyFieldAndClearsAFilledOne) {
    Open();
    Capture(DLGKEYTEST_BACKSPACE);
    EXPECT_EQ(Notes(), "F 12 18");
    NameArrived(L"Backspace");
    Press(DLGKEYTEST_BACKSPACE);
    EXPECT_EQ(Notes(), "F 12 -1");
    EXPECT_EQ(CtlEditGetTextLength(Child(DLG_KEY_CHILD_CAPTURE)), 0u);
    EXPECT_FALSE(Enabled(DLG_KEY_CHILD_ASSIGN));
    InText([&] { EXPECT_EQ(Binding(), Coded(TextEncode(1))); });
}

TEST_F(DlgKey, EscapeReturnAndTabAreCapturedOnlyInAnEmptyField) {
    Open();
    for (unsigned key : { DLGKEYTEST_RETURN, DLGKEYTEST_ESCAPE, DLGKEYTEST_TAB }) {
        SCOPED_TRACE(key);
        InText([&] { CtlEditSetText(Child(DLG_KEY_CHILD_CAPTURE), L""); });
        Capture(key);
        EXPECT_EQ(Notes(), "F 12 " + std::to_string(key));
        NameArrived(L"Key");
        FrameSetFocus(Child(DLG_KEY_CHILD_CAPTURE));
        Notes();
        Press(key);
        EXPECT_EQ(Notes().find("F 12"), std::string::npos);
    }
}

TEST_F(DlgKey, FunctionKeysBelongToTheFieldOnlyWhileItHasTheFocus) {
    constexpr unsigned F5 = 36;
    Open();
    const FrameId owner = Make("O", { 0, 0 }, { 10, 10 });
    FrameRegisterKey(owner, F5, 0);
    Capture(F5);
    EXPECT_EQ(Notes(), "F 12 36");
    FrameSetFocus(owner);
    Notes();
    Only({ FRAME_MSG_KEY_DOWN });
    Press(F5);
    EXPECT_EQ(Notes(), "");
    EXPECT_EQ(Take(), "O 30 k36 r0 m0");
}

TEST_F(DlgKey, AssigningAKeyBoundElsewhereMovesItAndStoresTheTable) {
    Open();
    Capture(DLGKEYTEST_KEY_162);
    ASSERT_TRUE(Enabled(DLG_KEY_CHILD_ASSIGN));
    Click(DLG_KEY_CHILD_ASSIGN);
    EXPECT_EQ(PrefGetKeys()[DLGKEYTEST_KEY_162], 128u);
    EXPECT_EQ(Rows(), (std::vector<uint32_t>{ DLGKEYTEST_SPACE, DLGKEYTEST_KEY_162 }));
    EXPECT_EQ(CtlEditGetTextLength(Child(DLG_KEY_CHILD_CAPTURE)), 0u);
    EXPECT_FALSE(Enabled(DLG_KEY_CHILD_ASSIGN));
    EXPECT_TRUE(Enabled(DLG_KEY_CHILD_DEFAULTS));
    EXPECT_TRUE(Enabled(DLG_KEY_CHILD_REVERT));

    // Its old command no longer has it.
    Select(162);
    std::vector<uint32_t> rows = Rows();
    EXPECT_EQ(std::count(rows.begin(), rows.end(), DLGKEYTEST_KEY_162), 0);
}

TEST_F(DlgKey, RemovingARowUnbindsTheKeyAndStores) {
    Open();
    const FrameId list = Child(DLG_KEY_CHILD_KEYS);
    InText([&] {
        CtlListSetSelection(list, 0);
        FrameNotify(list, CTL_LIST_NOTIFY_SELECT, 0, nullptr);
    });
    ASSERT_TRUE(Enabled(DLG_KEY_CHILD_REMOVE));
    Click(DLG_KEY_CHILD_REMOVE);
    EXPECT_EQ(PrefGetKeys()[DLGKEYTEST_SPACE], DLGKEYTEST_SPACE);
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(Enabled(DLG_KEY_CHILD_DEFAULTS));
    EXPECT_TRUE(Enabled(DLG_KEY_CHILD_REVERT));
}

TEST_F(DlgKey, DefaultsAndRevertSwapTablesAndSetEachOthersButtons) {
    uint32_t keys[KEYS];
    MemCopy(keys, ConstKeyGetDefaultBindings(), sizeof(keys));
    keys[DLGKEYTEST_UNBOUND] = 128;
    InText([&] { PrefSetKeys(KEYS, keys); });
    Open();
    EXPECT_EQ(Rows(), (std::vector<uint32_t>{ DLGKEYTEST_UNBOUND, DLGKEYTEST_SPACE }));
    EXPECT_TRUE(Enabled(DLG_KEY_CHILD_DEFAULTS));

    Click(DLG_KEY_CHILD_DEFAULTS);
    EXPECT_EQ(MemCompare(PrefGetKeys(), ConstKeyGetDefaultBindings(), sizeof(keys)), 0);
    EXPECT_EQ(Rows(), std::vector<uint32_t>{ DLGKEYTEST_SPACE });
    EXPECT_FALSE(Enabled(DLG_KEY_CHILD_DEFAULTS));
    EXPECT_TRUE(Enabled(DLG_KEY_CHILD_REVERT));

    Click(DLG_KEY_CHILD_REVERT);
    EXPECT_EQ(PrefGetKeys()[DLGKEYTEST_UNBOUND], 128u);
    EXPECT_TRUE(Enabled(DLG_KEY_CHILD_DEFAULTS));
    EXPECT_FALSE(Enabled(DLG_KEY_CHILD_REVERT));
}

TEST_F(DlgKey, AStoredEntryOutsideTheCommandsShowsAsUnbound) {
    uint32_t keys[KEYS];
    MemCopy(keys, ConstKeyGetDefaultBindings(), sizeof(keys));
    keys[DLGKEYTEST_UNBOUND] = 0xffffffffu;
    InText([&] { PrefSetKeys(KEYS, keys); });
    Open();
    Capture(DLGKEYTEST_UNBOUND);
    InText([&] { EXPECT_EQ(Binding(), Coded(TextEncodeParams(164, { { TEXT_PARAM_CODED_FIRST, TextEncode(165) } }))); });
}

} // namespace
