// The skill capture, placement and tome dialogs over the real game state:
// what each lists, when its main button works, what it sends and when it
// closes.

#include "client/ui/game/gmskdialog.h"

#include "client/account/acctcli_local.h"
#include "client/char/charquestui.h"
#include "client/char/chcliprof.h"
#include "client/char/chcliskill.h"
#include "client/char/chcliui.h"
#include "client/const/constskill.h"
#include "client/item/itcli.h"
#include "client/ui/game/controls/gmctlsklist.h"
#include "client/ui/game/controls/gmctlskimage.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/tests/state/gmwindowtest.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frlocal.h"
#include "engine/gr/tests/grddirec.h"
#include "engine/agent/agdef.h"
#include "testing/agenttest.h"
#include "testing/testlog.h"

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr unsigned SKD_ROW_CAPTURE = 43, SKD_ROW_PLACE = 44, SKD_ROW_TOME = 45;
constexpr unsigned SKD_MSG_PLACE = 58, SKD_MSG_DECLINE = 88, SKD_MSG_CAPTURE = 89, SKD_MSG_USE_TOME = 107;

constexpr uint32_t SKD_OWN_TEAM = 0x1234;

using SkdSent = std::vector<std::vector<uint32_t>>;

class SkillDialogTest : public GmWindowFixture {
protected:
    void SetUp () override {
        GmWindowFixture::SetUp();
        // Skill pictures look up the device's texture formats.
        DdiRecReset();
        m_device = GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr);
        ASSERT_TRUE(m_device);
        GrDeviceSetDefault(m_device);
        for (uint32_t & mask : MissionCliGetContext()->chapterMask)
            mask = 0;
        MissionCliGetContext()->chapterMask[MISSION_MASK_BASE] = 1;  // the core chapter only
        // The own character acts: placement requests need it.
        AgentTestReset();
        ASSERT_TRUE(Receive({ 241, SKD_OWN_TEAM }));
        ASSERT_TRUE(Receive({ 88, OWN_PLAYER, OWN_AGENT, 0, 2, 0, 0, (uintptr_t) L"Ayla" }));
        AgentTestCreate(OWN_AGENT, QV_AGENTDEF_CHAR, CHAR_CLASS_PLAYER_BASE + OWN_PLAYER, SKD_OWN_TEAM);
        AgentTestMessage(OWN_AGENT, 1);
    }
    void TearDown () override {
        FrameDestroyChildren(m_view);
        if (AgentIsValid(OWN_AGENT))
            AgentTestRemove(OWN_AGENT);
        GrDeviceSendCommands(m_device);
        HandleClose(m_device);
        GmWindowFixture::TearDown();
    }
    FrameId Dialog (unsigned row) const { return GmFloatingDialogFind(m_view, row); }
    FrameId Child (unsigned row, FrameChildCode code) const { return FrameGetChild(Dialog(row), code); }
    static void Click (FrameId button) { FrameSendMsg(button, CTL_BTN_MSG_CLICK, nullptr, nullptr); }
    // The first usable skills that satisfy the test.
    static std::vector<uint32_t> Skills (unsigned count, const std::function<bool(const ConstSkillData &)> & test) {
        std::vector<uint32_t> skills;
        for (uint32_t skill = 1; skill < SKILLS && skills.size() < count; ++skill) {
            if (test(*ConstSkillGetData(skill)))
                skills.push_back(skill);
        }
        EXPECT_EQ(count, skills.size());
        return skills;
    }
    // A plain item the item client knows in detail.
    void Tome (uint32_t item) {
        ASSERT_TRUE(Receive({ 349, item, 0x1000u + item, 11, 0, 0, 0, 0, 0, 10 }));
        ASSERT_TRUE(Receive({ 351, item, 0, 1, (uintptr_t) L"", 0 }));
    }
    static void Own (uint32_t skill) { CharCliContextGet()->skillInventory.owned.SetBit(skill); }
    static void Disown (uint32_t skill) { CharCliContextGet()->skillInventory.owned.ClearBit(skill); }
    static void Unlock (uint32_t skill) {
        const uint32_t record[] = { 0, skill, 1 };
        ASSERT_EQ(1, AccountCliRecvSkillUnlock(record, nullptr));
    }
    // Selects a skill in a dialog's list as a click on it does.
    static void Select (FrameId list, uint32_t skill) {
        FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SELECT, FrameMsgFromValue(skill), nullptr);
        GmCtlSkillEntry entry = {};
        FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_GET_SELECTION, nullptr, &entry);
        FrameNotify(list, GM_CTL_SKILL_LIST_NOTIFY_SELECTION, 0, &entry);
    }
    static uint32_t Copies (FrameId list, uint32_t skill) {
        uint32_t copies = 0;
        FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_COUNT, FrameMsgFromValue(skill), &copies);
        return copies;
    }
    static std::wstring Text (FrameId text) {
        TArray<wchar_t> coded;
        CtlTextMlGetText(text, &coded);
        return coded.Count() ? coded.Ptr() : L"";
    }
    // The {id, words} of each message sent of the ids watched.
    SkdSent TakeSkillMessages () {
        SkdSent sent;
        for (const GameStateSent & message : TakeSent()) {
            if (message.id == SKD_MSG_DECLINE)
                sent.push_back({ message.id });
            else if (message.id == SKD_MSG_CAPTURE || message.id == SKD_MSG_PLACE)
                sent.push_back({ message.id, message.Word(1) });
            else if (message.id == SKD_MSG_USE_TOME)
                sent.push_back({ message.id, message.Word(1), message.Word(2) });
        }
        return sent;
    }
    FrameId OpenCapture (const std::vector<uint32_t> & skills) {
        const uint32_t        bosses[] = { OWN_AGENT };
        UiMsgOpenSkillCapture offer    = { 1, bosses, (uint32_t) skills.size(), skills.data() };
        FrameBroadcastMsg(UI_MSG_OPEN_SKILL_CAPTURE, &offer, nullptr);
        return Dialog(SKD_ROW_CAPTURE);
    }

    HGrDevice m_device = nullptr;
};

TEST_F(SkillDialogTest, CaptureOfOwnedSkillsSaysSoAndCannotCapture) {
    const std::vector<uint32_t> skills = Skills(2, [](const ConstSkillData & s) { return s.chapter == 0; });
    for (uint32_t skill : skills)
        Own(skill);
    ASSERT_TRUE(OpenCapture(skills));
    EXPECT_EQ(std::wstring(TextEncode(866)), Text(Child(SKD_ROW_CAPTURE, SKILL_CAPTURE_CHILD_STATUS)));
    Select(Child(SKD_ROW_CAPTURE, SKILL_CAPTURE_CHILD_LIST), skills[1]);
    EXPECT_FALSE(FrameIsEnabled(Child(SKD_ROW_CAPTURE, SKILL_CAPTURE_CHILD_CAPTURE)));

    ASSERT_TRUE(OpenCapture({}));
    EXPECT_EQ(std::wstring(TextEncode(867)), Text(Child(SKD_ROW_CAPTURE, SKILL_CAPTURE_CHILD_STATUS)));
}

// A skill of a chapter outside the mask is shown but cannot be taken, with a
// tooltip that says why; capturing sends the skill and no decline.
TEST_F(SkillDialogTest, CaptureFollowsTheChapterMaskAndSendsTheSkill) {
    const uint32_t skill = Skills(1, [](const ConstSkillData & s) { return s.chapter == 0; })[0];
    MissionCliGetContext()->chapterMask[MISSION_MASK_BASE] = 1u << 1;
    ASSERT_TRUE(OpenCapture({ skill }));
    EXPECT_EQ(std::wstring(TextEncode(865)), Text(Child(SKD_ROW_CAPTURE, SKILL_CAPTURE_CHILD_STATUS)));
    const FrameId list    = Child(SKD_ROW_CAPTURE, SKILL_CAPTURE_CHILD_LIST);
    const FrameId capture = Child(SKD_ROW_CAPTURE, SKILL_CAPTURE_CHILD_CAPTURE);
    Select(list, skill);
    EXPECT_FALSE(FrameIsEnabled(capture));
    EXPECT_TRUE(FrameHasTooltip(capture));
    MissionCliGetContext()->chapterMask[MISSION_MASK_BASE] = 1;
    Select(list, skill);
    EXPECT_TRUE(FrameIsEnabled(capture));
    EXPECT_FALSE(FrameHasTooltip(capture));

    // A copy gained meanwhile lists the skill owned: no longer capturable.
    Own(skill);
    UiMsgSkillCopiesChanged copies = { skill, 0, -1 };
    FrameBroadcastMsg(UI_MSG_SKILL_COPIES_CHANGED, &copies, nullptr);
    EXPECT_EQ(1u, Copies(list, skill));
    Select(list, skill);
    EXPECT_FALSE(FrameIsEnabled(capture));
    Disown(skill);

    FrameClose(Dialog(SKD_ROW_CAPTURE));
    ASSERT_TRUE(OpenCapture({ skill }));
    TakeSent();
    Select(Child(SKD_ROW_CAPTURE, SKILL_CAPTURE_CHILD_LIST), skill);
    Click(Child(SKD_ROW_CAPTURE, SKILL_CAPTURE_CHILD_CAPTURE));
    EXPECT_FALSE(Dialog(SKD_ROW_CAPTURE));
    EXPECT_EQ((SkdSent{ { SKD_MSG_CAPTURE, skill } }), TakeSkillMessages());
}

TEST_F(SkillDialogTest, DecliningOrClosingACaptureSendsTheCancelOnce) {
    const std::vector<uint32_t> skills = Skills(1, [](const ConstSkillData & s) { return s.chapter == 0; });
    ASSERT_TRUE(OpenCapture(skills));
    TakeSent();
    Click(Child(SKD_ROW_CAPTURE, SKILL_CAPTURE_CHILD_DECLINE));
    EXPECT_FALSE(Dialog(SKD_ROW_CAPTURE));
    EXPECT_EQ((SkdSent{ { SKD_MSG_DECLINE } }), TakeSkillMessages());

    FrameClose(OpenCapture(skills));
    EXPECT_FALSE(Dialog(SKD_ROW_CAPTURE));
    EXPECT_EQ((SkdSent{ { SKD_MSG_DECLINE } }), TakeSkillMessages());

    ASSERT_TRUE(OpenCapture(skills));
    FrameBroadcastMsg(UI_MSG_SKILL_CAPTURE_DONE, nullptr, nullptr);
    EXPECT_FALSE(Dialog(SKD_ROW_CAPTURE));
    EXPECT_TRUE(TakeSkillMessages().empty());
}

TEST_F(SkillDialogTest, ACaptureOfferWithoutBossesIsDropped) {
    CTestLogLines         log;
    const uint32_t        skill = 1;
    UiMsgOpenSkillCapture offer = { 0, nullptr, 1, &skill };
    FrameBroadcastMsg(UI_MSG_OPEN_SKILL_CAPTURE, &offer, nullptr);
    EXPECT_FALSE(Dialog(SKD_ROW_CAPTURE));
    EXPECT_EQ(1u, log.Count(L"Skill capture offer without bosses: dropped"));
}

// The same slot twice changes nothing; another moves the new skill's image
// over it; Equip sends the slot.
TEST_F(SkillDialogTest, PlacementMovesTheNewSkillToTheChosenSlotAndEquipsIt) {
    UiMsgOpenSkillPlace gained = { OWN_AGENT, 5, 1 };
    FrameBroadcastMsg(UI_MSG_OPEN_SKILL_PLACE, &gained, nullptr);
    const FrameId dialog = Dialog(SKD_ROW_PLACE);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(FrameGetChild(dialog, 4));  // the later hint of a learned skill
    // The slots side by side, 40 apart.
    for (unsigned slot = 0; slot < 8; ++slot)
        FrameSetRect(FrameGetChild(dialog, SKILL_PLACE_CHILD_SLOT_FIRST + slot), { 40.0f * slot, 10 }, { 32, 32 });
    FrameRectLayoutPass();
    const FrameId image = FrameGetChild(dialog, SKILL_PLACE_CHILD_NEW_SKILL);
    const FrameId equip = FrameGetChild(dialog, SKILL_PLACE_CHILD_EQUIP);
    EXPECT_FALSE(FrameIsShown(image));
    EXPECT_FALSE(FrameIsEnabled(equip));
    auto choose = [&](unsigned slot) {
        FrameMouseMsg mouse = { 0, 0, 5, 5, 1, 1, 0 };
        FrameMsgNotify(FrameLookup(FrameGetChild(dialog, SKILL_PLACE_CHILD_SLOT_FIRST + slot)), FRAME_NOTIFY_CLICK, 0, &mouse);
        FrameRectLayoutPass();
    };
    auto imagePos = [&]() {
        MathVec2 pos = {};
        FrameGetLayoutInfo(image, &pos, nullptr, nullptr, nullptr);
        return pos;
    };
    choose(2);
    EXPECT_TRUE(FrameIsShown(image));
    EXPECT_TRUE(FrameIsEnabled(equip));
    EXPECT_EQ(80, imagePos().x);
    EXPECT_EQ(10 + 32 + 2, imagePos().y);
    FrameSetRect(image, { -50, -50 }, { 1, 1 });
    FrameRectLayoutPass();
    choose(2);
    EXPECT_EQ(-50, imagePos().x);  // not placed again
    choose(5);
    EXPECT_EQ(200, imagePos().x);
    TakeSent();
    Click(equip);
    EXPECT_FALSE(Dialog(SKD_ROW_PLACE));
    EXPECT_EQ((SkdSent{ { SKD_MSG_PLACE, 5 } }), TakeSkillMessages());
}

TEST_F(SkillDialogTest, CancellingOrClosingThePlacementPutsTheSkillOff) {
    UiMsgOpenSkillPlace gained = { OWN_AGENT, 5, 0 };
    FrameBroadcastMsg(UI_MSG_OPEN_SKILL_PLACE, &gained, nullptr);
    ASSERT_TRUE(Dialog(SKD_ROW_PLACE));
    EXPECT_FALSE(Child(SKD_ROW_PLACE, 4));  // not learned: no later hint
    TakeSent();
    Click(Child(SKD_ROW_PLACE, SKILL_PLACE_CHILD_CANCEL));
    EXPECT_FALSE(Dialog(SKD_ROW_PLACE));
    EXPECT_EQ((SkdSent{ { SKD_MSG_PLACE, ~0u } }), TakeSkillMessages());

    FrameBroadcastMsg(UI_MSG_OPEN_SKILL_PLACE, &gained, nullptr);
    FrameClose(Dialog(SKD_ROW_PLACE));
    EXPECT_EQ((SkdSent{ { SKD_MSG_PLACE, ~0u } }), TakeSkillMessages());
}

// Of the unlocked skills a normal tome lists its profession's normal ones in
// the chapter mask: not the elite one, not another profession's.
TEST_F(SkillDialogTest, TheTomeListsUnlockedSkillsOfItsKindAndOwnedOnesCannotBeLearned) {
    const uint32_t elite = Skills(1, [](const ConstSkillData & s) { return (s.flags & SKILLFLAG_ELITE) != 0; })[0];
    const uint32_t profession = ConstSkillGetData(elite)->profession;
    const auto     normal = Skills(2, [&](const ConstSkillData & s) { return s.profession == profession && !(s.flags & SKILLFLAG_ELITE); });
    const uint32_t other  = Skills(1, [&](const ConstSkillData & s) { return s.profession != profession; })[0];
    for (uint32_t skill : { normal[0], normal[1], elite, other })
        Unlock(skill);
    Tome(40);
    Own(normal[1]);
    SkillTomeOpen open = { 40, profession, 0 };
    ASSERT_TRUE(GmFloatingDialogOpen(m_view, SKD_ROW_TOME, &open));
    const FrameId list = Child(SKD_ROW_TOME, SKILL_TOME_CHILD_LIST);
    EXPECT_EQ(1u, Copies(list, normal[0]));
    EXPECT_EQ(1u, Copies(list, normal[1]));
    EXPECT_EQ(0u, Copies(list, elite));
    EXPECT_EQ(0u, Copies(list, other));

    const FrameId learn = Child(SKD_ROW_TOME, SKILL_TOME_CHILD_LEARN);
    Select(list, normal[1]);
    EXPECT_FALSE(FrameIsEnabled(learn));
    Select(list, normal[0]);
    EXPECT_TRUE(FrameIsEnabled(learn));
    // A refill keeps the selection; outside the mask nothing is listed.
    FrameBroadcastMsg(UI_MSG_ACCOUNT_SKILLS_SET, nullptr, nullptr);
    EXPECT_TRUE(FrameIsEnabled(learn));
    MissionCliGetContext()->chapterMask[MISSION_MASK_BASE] = 1u << 1;
    FrameBroadcastMsg(UI_MSG_ACCOUNT_SKILLS_SET, nullptr, nullptr);
    EXPECT_EQ(0u, Copies(list, normal[0]));
    MissionCliGetContext()->chapterMask[MISSION_MASK_BASE] = 1;
    FrameBroadcastMsg(UI_MSG_ACCOUNT_SKILLS_SET, nullptr, nullptr);

    TakeSent();
    Select(list, normal[0]);
    Click(learn);
    EXPECT_FALSE(Dialog(SKD_ROW_TOME));
    EXPECT_EQ((SkdSent{ { SKD_MSG_USE_TOME, 40, normal[0] } }), TakeSkillMessages());
}

TEST_F(SkillDialogTest, TheTomeClosesWhenItsProfessionOrItsItemGoes) {
    SkillTomeOpen open = { 40, 2, 1 };
    ASSERT_TRUE(GmFloatingDialogOpen(m_view, SKD_ROW_TOME, &open));
    UiMsgProfessionChanged changed = { OWN_AGENT, 1, 2 };
    FrameBroadcastMsg(UI_MSG_PROFESSION_CHANGED, &changed, nullptr);
    ASSERT_TRUE(Dialog(SKD_ROW_TOME));
    changed.agent = 77;  // another agent's change
    changed.secondary = 3;
    FrameBroadcastMsg(UI_MSG_PROFESSION_CHANGED, &changed, nullptr);
    ASSERT_TRUE(Dialog(SKD_ROW_TOME));
    changed.agent = OWN_AGENT;
    FrameBroadcastMsg(UI_MSG_PROFESSION_CHANGED, &changed, nullptr);
    EXPECT_FALSE(Dialog(SKD_ROW_TOME));

    ASSERT_TRUE(GmFloatingDialogOpen(m_view, SKD_ROW_TOME, &open));
    uint32_t removed[4] = { 1, 41, 0, 0 };
    FrameBroadcastMsg(UI_MSG_ITEM_REMOVED_FROM_BAG, removed, nullptr);
    ASSERT_TRUE(Dialog(SKD_ROW_TOME));
    removed[1] = 40;
    FrameBroadcastMsg(UI_MSG_ITEM_REMOVED_FROM_BAG, removed, nullptr);
    EXPECT_FALSE(Dialog(SKD_ROW_TOME));
}

// The server's tome message names an item and a profession the client checks.
TEST_F(SkillDialogTest, ATomeOfAnUnknownItemOrProfessionIsDropped) {
    CTestLogLines log;
    uint32_t      use[3] = { 40, 2, 0 };
    FrameBroadcastMsg(UI_MSG_ITEM_USE_TOME, use, nullptr);
    EXPECT_FALSE(Dialog(SKD_ROW_TOME));
    EXPECT_EQ(1u, log.Count(L"Skill tome 40 of profession 2: dropped"));
    Tome(40);
    use[1] = 11;
    FrameBroadcastMsg(UI_MSG_ITEM_USE_TOME, use, nullptr);
    EXPECT_FALSE(Dialog(SKD_ROW_TOME));
    EXPECT_EQ(1u, log.Count(L"Skill tome 40 of profession 11: dropped"));
    use[1] = 10;
    FrameBroadcastMsg(UI_MSG_ITEM_USE_TOME, use, nullptr);
    EXPECT_TRUE(Dialog(SKD_ROW_TOME));
}

} // namespace
