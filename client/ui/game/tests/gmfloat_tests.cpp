#include "client/ui/game/gmfloat.h"

#include "client/const/constkey.h"

#include "testing/qvtest.h"

#include <string>

namespace {

TEST(GmFloatingDialog, RowsGiveTheirChildrenAndSettings) {
    const struct {
        unsigned       row;
        const wchar_t * name;
        FrameChildCode child;
    } rows[] = { { 0, L"AgentCommander0", 18 }, { 17, L"Inventory", 35 }, { 23, L"MapWindow", 41 },
                 { 37, L"PetCommanderHero6", 55 }, { 53, L"DlgTrade", 71 }, { 56, L"Vote", 74 },
                 { 27, L"PartyBattle", 45 }, { 39, L"Quest", 57 }, { 46, L"TempltCodeEquip", 64 },
                 { 52, L"TempltSaveSkill", 70 }, { 55, L"NPCInteract", 73 } };
    for (const auto & r : rows) {
        const GmFloatingDialog * dialog = GmFloatingDialogGet(r.row);
        ASSERT_NE(nullptr, dialog) << r.row;
        EXPECT_EQ(std::wstring(r.name), dialog->name);
        EXPECT_EQ(r.child, GmFloatingDialogChild(r.row));
    }
    for (unsigned gap : { GM_FLOAT_ROWS, GM_FLOAT_NONE })
        EXPECT_EQ(nullptr, GmFloatingDialogGet(gap)) << gap;

    const GmFloatingDialog & inventory = *GmFloatingDialogGet(17);
    EXPECT_TRUE(inventory.flags & GM_FLOAT_FLAG_PERSIST);
    EXPECT_EQ(62u, inventory.prefWindow);
    EXPECT_FALSE(inventory.dialogStyle & (GM_FLOAT_STYLE_RESTORE_SIZE | GM_FLOAT_STYLE_RESTORE_POS));
    EXPECT_FALSE(GmFloatingDialogGet(15)->flags & GM_FLOAT_FLAG_PERSIST);
    const uint32_t attributes = GmFloatingDialogGet(8)->dialogStyle;
    EXPECT_TRUE((attributes & GM_FLOAT_STYLE_RESTORE_SIZE) && (attributes & GM_FLOAT_STYLE_RESTORE_POS));
}

TEST(GmFloatingDialog, KeyCommandsFindTheirRow) {
    const struct {
        unsigned key, row;
    } keys[] = { { 139, 17 }, { 220, 0 }, { 297, 6 }, { 223, 30 }, { 257, 37 }, { 189, 41 },
                 { 142, 39 }, { 218, 38 }, { 253, 28 }, { 1, GM_FLOAT_NONE } };
    for (const auto & k : keys)
        EXPECT_EQ(k.row, GmFloatingDialogFindKey(k.key)) << k.key;
    EXPECT_EQ(GM_FLOAT_NONE, GmFloatingDialogFindKey(GM_FLOAT_NONE));
}

// The game view asks the floating dialogs first: a flag command that opened
// a window too would never place its flag.
TEST(GmFloatingDialog, NoFlagCommandOpensAWindow) {
    for (unsigned key : { CONST_KEY_COMMAND_HENCHMEN, CONST_KEY_COMMAND_HERO1, CONST_KEY_COMMAND_HERO1 + 1,
                          CONST_KEY_COMMAND_HERO1 + 2, CONST_KEY_COMMAND_HERO4, CONST_KEY_COMMAND_HERO4 + 1,
                          CONST_KEY_COMMAND_HERO4 + 2, CONST_KEY_COMMAND_HERO4 + 3, CONST_KEY_COMMAND_PARTY_CANCEL })
        EXPECT_EQ(GM_FLOAT_NONE, GmFloatingDialogFindKey(key)) << key;
}

} // namespace
