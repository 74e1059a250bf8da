// The template storage menu over the real game view: which entries it
// offers for its type and agent, which are disabled while their dialog is
// shown, and the dialogs its entries open.

#include "client/ui/game/template/tests/tmpltest.h"

#include "client/ui/controls/uictldropmenu.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/gmviewmsg.h"
#include "client/ui/game/template/tmplstoragemenu.h"
#include "engine/frame/frdrive.h"

namespace {

constexpr unsigned ROW_CODE_EQUIP = 46;
constexpr unsigned ROW_CODE_SKILL = 47;
constexpr unsigned ROW_MANAGE     = 50;
constexpr unsigned ROW_SAVE_SKILL = 52;

// An entry of the open list: its value, and "-" after it when disabled.
using Entries = std::vector<std::string>;

// The dialogs the entries open draw their builds on the recording device.
class TemplateStorageMenu : public TemplateFixture {
protected:
    void SetUp () override {
        TemplateFixture::SetUp();
        OpenDevice();
    }
    void Make (unsigned type, uint32_t agent) {
        // The save dialog an entry opens reads the agent's attributes.
        if (agent)
            Professions(agent, 4);
        m_menu = FrameCreate(m_root, 0, 0, TemplatesStorageMenuProc, nullptr, L"SaveLoad");
        FrameSendMsg(m_menu, TEMPLATES_STORAGE_MENU_MSG_SET_TYPE, FrameMsgFromValue(type), nullptr);
        FrameSendMsg(m_menu, TEMPLATES_STORAGE_MENU_MSG_SET_AGENT, &agent, nullptr);
    }
    FrameId Drop () const { return FrameGetChild(m_menu, 0); }
    FrameId List () const { return FrameGetChild(Drop(), UI_DROPMENU_CHILD_LIST); }
    // As the menu button does when the player checks it, a frame after the
    // list last closed.
    void Open () const {
        FrameMsgUpdate update = {};
        FrameBroadcastSystemMsg(FRAME_MSG_UPDATE, &update, nullptr);
        FrameId button = 0;
        FrameSendMsg(Drop(), UI_DROPMENU_MSG_GET_BUTTON, nullptr, &button);
        FrameNotify(button, FRAME_NOTIFY_EX + 1, 0, nullptr);
    }
    std::vector<FrameId> EntryFrames () const {
        std::vector<FrameId> entries;
        if (!List())
            return entries;
        for (FrameId item = FrameGetRelative(List(), FRAME_REL_CHILD_FIRST, 0); item;
             item = FrameGetRelative(List(), FRAME_REL_CHILD_NEXT, item))
            if (FrameGetChildCode(item) == UI_DROPMENU_ITEM_ENTRY)
                entries.push_back(item);
        return entries;
    }
    Entries Shown () const {
        Entries entries;
        for (FrameId entry : EntryFrames())
            entries.push_back(std::to_string(FrameGetUserData(entry)) + (FrameIsEnabled(entry) ? "" : "-"));
        return entries;
    }
    // As an entry does when the player clicks it.
    void Choose (uintptr_t value) const {
        for (FrameId entry : EntryFrames())
            if (FrameGetUserData(entry) == value) {
                FrameNotify(entry, FRAME_NOTIFY_EX, 0, nullptr);
                return;
            }
        ADD_FAILURE() << "no entry " << value;
    }
    FrameId Dialog (unsigned row) const { return GmFloatingDialogFind(m_view, row); }

    FrameId m_menu = 0;
};

TEST_F(TemplateStorageMenu, EntriesFollowTypeAgentAndMap) {
    const struct {
        unsigned type;
        uint32_t agent;
        unsigned map;
        Entries  entries;  // values: 0 code, 1 load, 2 manage, 3 save
    } cases[] = {
        { ACCOUNT_TEMPLATE_TYPES, OWN_AGENT, MISSION_MAP_OUTPOST, { "2" } },
        { ACCOUNT_TEMPLATE_TYPE_EQUIP, 0, MISSION_MAP_OUTPOST, { "2", "0" } },
        { ACCOUNT_TEMPLATE_TYPE_SKILL, 0, MISSION_MAP_OUTPOST, { "2", "0" } },
        { ACCOUNT_TEMPLATE_TYPE_EQUIP, HERO_AGENT, MISSION_MAP_OUTPOST, { "1", "3", "2", "0" } },
        { ACCOUNT_TEMPLATE_TYPE_SKILL, OWN_AGENT, MISSION_MAP_GAME, { "1-", "3", "2", "0" } },
    };
    for (const auto & c : cases) {
        MissionCliGetContext()->map = c.map;
        Make(c.type, c.agent);
        Open();
        EXPECT_EQ(Shown(), c.entries) << c.type << " " << c.agent;
        FrameDestroy(m_menu);
    }
}

// The open list follows the dialogs of its own type as they open and close.
TEST_F(TemplateStorageMenu, AnEntryIsDisabledWhileItsDialogIsShown) {
    Make(ACCOUNT_TEMPLATE_TYPE_SKILL, OWN_AGENT);
    Open();
    ASSERT_EQ(Shown(), Entries({ "1", "3", "2", "0" }));

    TArray<wchar_t> code;
    code.Add(0);
    TemplateCodeOpenMsg equipCode = { 0, ACCOUNT_TEMPLATE_TYPE_EQUIP, &code, nullptr };
    FrameBroadcastMsg(UI_MSG_OPEN_TEMPLATE_CODE, &equipCode, nullptr);
    ASSERT_TRUE(Dialog(ROW_CODE_EQUIP));
    EXPECT_EQ(Shown(), Entries({ "1", "3", "2", "0" })) << "the equipment code dialog is not this menu's";

    TemplateSaveOpenMsg save = { ACCOUNT_TEMPLATE_TYPE_SKILL, OWN_AGENT };
    FrameBroadcastMsg(UI_MSG_OPEN_TEMPLATE_SAVE, &save, nullptr);
    ASSERT_TRUE(Dialog(ROW_SAVE_SKILL));
    EXPECT_EQ(Shown(), Entries({ "1", "3-", "2", "0" }));

    TemplateCodeOpenMsg skillCode = { 0, ACCOUNT_TEMPLATE_TYPE_SKILL, &code, nullptr };
    FrameBroadcastMsg(UI_MSG_OPEN_TEMPLATE_CODE, &skillCode, nullptr);
    EXPECT_EQ(Shown(), Entries({ "1", "3-", "2", "0-" }));

    uint32_t dialog = TEMPLATES_DIALOG_SAVE_SKILL;
    FrameBroadcastMsg(UI_MSG_CLOSE_TEMPLATE_DIALOG, &dialog, nullptr);
    EXPECT_FALSE(Dialog(ROW_SAVE_SKILL));
    EXPECT_EQ(Shown(), Entries({ "1", "3", "2", "0-" }));
}

TEST_F(TemplateStorageMenu, EntriesOpenTheirDialogs) {
    Make(ACCOUNT_TEMPLATE_TYPE_SKILL, OWN_AGENT);
    Open();
    Choose(TEMPLATES_STORAGE_ENTRY_CODE);
    EXPECT_TRUE(Dialog(ROW_CODE_SKILL));
    EXPECT_FALSE(Dialog(ROW_CODE_EQUIP));
    EXPECT_FALSE(List()) << "a choice closes the list";
    Open();
    Choose(TEMPLATES_STORAGE_ENTRY_SAVE);
    EXPECT_TRUE(Dialog(ROW_SAVE_SKILL));
    Open();
    Choose(TEMPLATES_STORAGE_ENTRY_MANAGE);
    EXPECT_TRUE(Dialog(ROW_MANAGE));
    EXPECT_EQ(Shown(), Entries()) << "closed";
    Open();
    EXPECT_EQ(Shown(), Entries({ "1", "3-", "2-", "0-" }));
}

} // namespace
