// The hair style window over the real game state and a controlled player
// body: the opening selection, the apply state, the credits' texts and
// confirmation, the sex switch, the headgear box and the request sent.

#include "client/ui/game/gmhairstyle.h"

#include "client/account/acctcli_local.h"
#include "client/char/charcli.h"
#include "client/char/chcliui.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/tests/state/gmplayertest.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlslider.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/text/text.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frlocal.h"
#include "client/present/cps.h"

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

constexpr unsigned HS_ROW_HAIR   = 15;
constexpr unsigned HS_PROFESSION = 3;
enum : FrameChildCode {
    HS_APPLY = 0, HS_RANDOM = 3, HS_PREVIEW = 4, HS_COST = 11, HS_GENDER = 12, HS_HELM = 13, HS_STYLE_PICKER = 14, HS_COLOR_PICKER = 15, HS_FACE_PICKER = 16,
    HS_SKIN_PICKER = 17, HS_SLIDER = 18, HS_CONFIRM = 19,
};
constexpr unsigned HS_PICKED = 8, HS_CONFIRMED = 11, HS_REFUSED_OK = 10;

// Face 2, hair colour 1, skin colour 1, stored size -2 (window 6).
uint32_t HairLook (uint32_t profession, uint32_t sex, uint32_t hairStyle) {
    return CharCliAppearanceSlotPack(HAIR_SLOT_PROFESSION, profession) | CharCliAppearanceSlotPack(HAIR_SLOT_SEX, sex) |
           CharCliAppearanceSlotPack(HAIR_SLOT_FACE, 2) | CharCliAppearanceSlotPack(HAIR_SLOT_HAIR_COLOR, 1) |
           CharCliAppearanceSlotPack(HAIR_SLOT_HAIR_STYLE, hairStyle) | CharCliAppearanceSlotPack(HAIR_SLOT_SKIN_COLOR, 1) |
           CharCliAppearanceSlotPack(HAIR_SLOT_SIZE, 0xE);
}

class GmHairStyleTest : public GmPlayerFixture {
protected:
    GmHairStyleTest (uint32_t profession = HS_PROFESSION, uint32_t sex = 0, uint32_t hairStyle = 3)
        : GmPlayerFixture(profession, HairLook(profession, sex, hairStyle)) {}
    void TearDown () override {
        if (const FrameId open = Window())
            FrameDestroy(open);
        GmPlayerFixture::TearDown();
    }
    static void Credits (uint32_t ordinary, uint32_t extended) {
        AccountCliGetContext()->counters.Add({ HAIR_COUNTER_ORDINARY, ordinary, 0 });
        AccountCliGetContext()->counters.Add({ HAIR_COUNTER_EXTENDED, extended, 0 });
    }
    FrameId Open () {
        FrameBroadcastMsg(UI_MSG_OPEN_HAIR_STYLE, nullptr, nullptr);
        return Window();
    }
    FrameId Window () const { return GmFloatingDialogFind(m_view, HS_ROW_HAIR); }
    FrameId Child (FrameChildCode code) const { return FrameGetChild(Window(), code); }
    HairStylePickerState Picker (FrameChildCode code) const {
        HairStylePickerState state = {};
        FrameSendMsg(Child(code), HAIR_PICKER_MSG_GET, nullptr, &state);
        return state;
    }
    int32_t SliderValue () const {
        int32_t value = -1;
        FrameSendMsg(Child(HS_SLIDER), CTL_SLIDER_MSG_GET_VALUE, &value, nullptr);
        return value;
    }
    void Pick (FrameChildCode picker, uint32_t index) const { FrameNotify(Child(picker), HS_PICKED, index, nullptr); }
    void Click (FrameChildCode button) const { FrameSendMsg(Child(button), CTL_BTN_MSG_CLICK, nullptr, nullptr); }
    FrameId Icon (FrameChildCode picker, uint32_t index) const {
        return CtlFrameListGetItemFrameId(CtlViewGetPage(FrameGetChild(Child(picker), 0)), (FrameChildCode) index);
    }
    // A message of the frame system itself, as its input and timer parts deliver it.
    static void Deliver (FrameId frame, unsigned msgId, void * msg) { FrameMsgSend(FrameLookup(frame), msgId, msg, nullptr); }
    void FadeStep (FrameChildCode picker) const {
        FrameMsgTimer timer = { 0, 1.0f / 60.0f };
        Deliver(Child(picker), FRAME_MSG_TIMER, &timer);
    }
    bool Applicable () const { return FrameIsEnabled(Child(HS_APPLY)) && FrameIsShown(Child(HS_COST)); }
    static std::wstring Text (FrameId textMl) {
        TArray<wchar_t> text;
        CtlTextMlGetText(textMl, &text);
        return text.Count() ? text.Ptr() : L"";
    }
    std::wstring ConfirmText () const { return Text(CtlViewGetPage(FrameGetChild(Child(HS_CONFIRM), DLG_MSG_CHILD_TEXT))); }

};

TEST_F(GmHairStyleTest, OpensOnThePresentLookAndOnlyARealChangeEnablesApply) {
    Credits(1, 0);
    ASSERT_TRUE(Open());
    EXPECT_EQ(3u, Picker(HS_STYLE_PICKER).selected);
    EXPECT_EQ(1u, Picker(HS_COLOR_PICKER).selected);
    EXPECT_EQ(2u, Picker(HS_FACE_PICKER).selected);
    EXPECT_EQ(1u, Picker(HS_SKIN_PICKER).selected);
    EXPECT_EQ(HAIR_SLOT_SKIN_COLOR, Picker(HS_SKIN_PICKER).kind);
    EXPECT_EQ(6, SliderValue()) << "stored size -2 is window value 6";
    EXPECT_FALSE(FrameIsEnabled(Child(HS_APPLY)));
    EXPECT_FALSE(FrameIsShown(Child(HS_COST)));

    Pick(HS_STYLE_PICKER, 3);
    EXPECT_FALSE(FrameIsEnabled(Child(HS_APPLY))) << "the present style again";
    Pick(HS_STYLE_PICKER, 4);
    EXPECT_TRUE(Applicable());
    EXPECT_EQ(std::wstring(TextEncode(87541)), Text(Child(HS_COST))) << "an ordinary credit";
    Pick(HS_STYLE_PICKER, 3);
    EXPECT_FALSE(FrameIsEnabled(Child(HS_APPLY))) << "back to the old style";
    FrameNotify(Child(HS_SLIDER), CTL_SLIDER_NOTIFY_CHANGED, 8, nullptr);
    EXPECT_TRUE(Applicable()) << "a new size";

    // One past the highest style wraps to 0; further picks clamp to the highest.
    const uint32_t max = Picker(HS_STYLE_PICKER).max;
    Pick(HS_STYLE_PICKER, max + 1);
    EXPECT_EQ(0u, Picker(HS_STYLE_PICKER).selected);
    Pick(HS_STYLE_PICKER, max + 5);
    EXPECT_EQ(max, Picker(HS_STYLE_PICKER).selected);
}

TEST_F(GmHairStyleTest, PickersShowOneDollPerChoiceFadingInAndAClickPicks) {
    Credits(1, 0);
    ASSERT_TRUE(Open());
    const HairStylePickerState style = Picker(HS_STYLE_PICKER);
    ASSERT_GE(style.max, 4u);
    EXPECT_TRUE(Icon(HS_STYLE_PICKER, style.max));
    EXPECT_FALSE(Icon(HS_STYLE_PICKER, style.max + 1));
    for (uint32_t index : { 0u, 3u, style.max }) {
        const GmDollState icon = GmDollGetState(Icon(HS_STYLE_PICKER, index));
        EXPECT_EQ(index, CharCliAppearanceSlotUnpack(HAIR_SLOT_HAIR_STYLE, icon.appearance)) << index;
        EXPECT_EQ(2u, CharCliAppearanceSlotUnpack(HAIR_SLOT_FACE, icon.appearance)) << "the rest is the present look";
        EXPECT_EQ(index == 3 ? 0xFFF0D050u : 0xFF100060u, icon.ringColor) << "only the present style is lit";
    }
    const GmDollState skin = GmDollGetState(Icon(HS_SKIN_PICKER, 0));
    EXPECT_EQ(0u, CharCliAppearanceSlotUnpack(HAIR_SLOT_SKIN_COLOR, skin.appearance)) << "each picker varies its own slot";
    EXPECT_EQ(3u, CharCliAppearanceSlotUnpack(HAIR_SLOT_HAIR_STYLE, skin.appearance));

    // Linear over one second in 1/60-second steps, then it holds.
    EXPECT_EQ(0.0f, GmDollGetState(Icon(HS_FACE_PICKER, 1)).fade);
    for (int step = 1; step <= 30; ++step)
        FadeStep(HS_FACE_PICKER);
    EXPECT_NEAR(0.5f, GmDollGetState(Icon(HS_FACE_PICKER, 1)).fade, 1e-4f);
    for (int step = 31; step <= 70; ++step)
        FadeStep(HS_FACE_PICKER);
    EXPECT_EQ(1.0f, GmDollGetState(Icon(HS_FACE_PICKER, 0)).fade);
    EXPECT_EQ(0.0f, GmDollGetState(Icon(HS_STYLE_PICKER, 0)).fade) << "each picker fades on its own timer";

    // A click on a choice picks it: the window moves the selection.
    FrameMouseMsg mouse = { 0, 0, 10, 10, 1, 1, 0 };
    Deliver(Icon(HS_STYLE_PICKER, 4), FRAME_MSG_MOUSE_DOWN, &mouse);
    EXPECT_EQ(4u, Picker(HS_STYLE_PICKER).selected);
    EXPECT_EQ(0xFFF0D050u, GmDollGetState(Icon(HS_STYLE_PICKER, 4)).ringColor);
    EXPECT_EQ(0xFF100060u, GmDollGetState(Icon(HS_STYLE_PICKER, 3)).ringColor);
    EXPECT_TRUE(Applicable());
}

TEST_F(GmHairStyleTest, TheGenderBoxAloneSpendsAnExtendedCreditAndSendsTheSwitchedSex) {
    Credits(3, 1);
    ASSERT_TRUE(Open());
    Click(HS_GENDER);
    EXPECT_TRUE(Applicable());
    EXPECT_EQ(std::wstring(TextEncode(87542)), Text(Child(HS_COST))) << "an extended credit";
    const uint32_t shown = Picker(HS_FACE_PICKER).base;
    EXPECT_EQ(1u, CharCliAppearanceSlotUnpack(HAIR_SLOT_SEX, shown)) << "the pickers show the other sex";
    EXPECT_EQ(0u, CharCliAppearanceSlotUnpack(HAIR_SLOT_SIZE, shown)) << "at the middle size";

    Click(HS_APPLY);
    ASSERT_TRUE(Child(HS_CONFIRM));
    EXPECT_FALSE(FrameTestStyles(Child(HS_CONFIRM), 0x80000)) << "a question, not the information box";
    EXPECT_EQ(std::wstring(TextEncode(87544)), ConfirmText()) << "asks to spend an extended credit";
    TakeSent();
    TakeSounds();
    FrameNotify(Child(HS_CONFIRM), HS_CONFIRMED, 0, nullptr);
    const auto sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(83u, sent[0].id);
    const uint32_t word = (uint32_t) sent[0].Word(1);
    EXPECT_EQ(1u, CharCliAppearanceSlotUnpack(HAIR_SLOT_SEX, word));
    EXPECT_EQ(0xEu, CharCliAppearanceSlotUnpack(HAIR_SLOT_SIZE, word)) << "the size kept";
    EXPECT_EQ(1u, TakeSounds().size());
    EXPECT_FALSE(Window()) << "a confirmed Apply closes the window";
}

TEST_F(GmHairStyleTest, WithoutCreditsApplyOnlyInforms) {
    Credits(0, 0);
    ASSERT_TRUE(Open());
    Pick(HS_FACE_PICKER, 0);
    ASSERT_TRUE(FrameIsEnabled(Child(HS_APPLY)));
    TakeSent();
    Click(HS_APPLY);
    ASSERT_TRUE(Child(HS_CONFIRM));
    EXPECT_TRUE(FrameTestStyles(Child(HS_CONFIRM), 0x80000)) << "the information box";
    FrameNotify(Child(HS_CONFIRM), HS_REFUSED_OK, 0, nullptr);
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_TRUE(Window());
}

TEST_F(GmHairStyleTest, RandomKeepsTheSize) {
    Credits(1, 0);
    ASSERT_TRUE(Open());
    Seed(7, 11);
    for (int i = 0; i < 5; ++i) {
        Click(HS_RANDOM);
        EXPECT_EQ(6, SliderValue());
    }
    const HairStylePickerState face = Picker(HS_FACE_PICKER);
    EXPECT_LE(face.selected, face.max);
}

// A profession whose other sex has fewer hair styles than the present one.
class GmHairStyleSexTest : public GmHairStyleTest {
protected:
    GmHairStyleSexTest () : GmHairStyleTest(4, 1, 31) {}
};

TEST_F(GmHairStyleSexTest, SwitchingTheSexClampsTheStyleToTheOtherSexsChoices) {
    Credits(1, 1);
    ASSERT_TRUE(Open());
    ASSERT_EQ(31u, Picker(HS_STYLE_PICKER).selected);
    ASSERT_GT(Picker(HS_STYLE_PICKER).max, 26u);
    Click(HS_GENDER);
    EXPECT_EQ(26u, Picker(HS_STYLE_PICKER).max);
    EXPECT_EQ(26u, Picker(HS_STYLE_PICKER).selected) << "beyond the new highest: the highest";
    const uint32_t preview = GmDollGetState(Child(HS_PREVIEW)).appearance;
    EXPECT_EQ(0u, CharCliAppearanceSlotUnpack(HAIR_SLOT_SEX, preview));
    EXPECT_EQ(26u, CharCliAppearanceSlotUnpack(HAIR_SLOT_HAIR_STYLE, preview));
}

// Headgear stays off the preview unless its box is checked; the rest of the
// equipment is worn either way.
TEST_F(GmHairStyleTest, TheHeadgearBoxShowsTheHeadItems) {
    constexpr uint32_t COAT = 500, FIRST_HEAD = 600;
    const unsigned     headTypes[] = { 45, 16 };
    const unsigned     chestType   = TypeOfSlot(2);
    ASSERT_NE(~0u, chestType);
    Item(COAT, chestType);
    OwnInventory({ 4 });
    Put(COAT, 200, 2);
    // The character shows what it wears in equipment slots 7 and 8 (message 238: flags, mask).
    ASSERT_TRUE(Receive({ 238, 0xA0, 0xA0 }));
    for (unsigned i = 0; i < 2; ++i) {
        const uint32_t head = FIRST_HEAD + i;
        const unsigned slot = ItemCliGetTypeEquipSlot(headTypes[i]);
        ASSERT_LT(slot, (unsigned) CPS_SLOTS);
        Item(head, headTypes[i]);
        Put(head, 200, slot);
        ASSERT_TRUE(Open());
        EXPECT_EQ(0u, GmDollGetState(Child(HS_PREVIEW)).items[slot]) << headTypes[i] << ": hidden on opening";
        EXPECT_EQ(COAT, GmDollGetState(Child(HS_PREVIEW)).items[2]);
        Click(HS_HELM);
        EXPECT_EQ(head, GmDollGetState(Child(HS_PREVIEW)).items[slot]) << headTypes[i] << ": shown when checked";
        Click(HS_HELM);
        EXPECT_EQ(0u, GmDollGetState(Child(HS_PREVIEW)).items[slot]) << headTypes[i] << ": hidden again";
        FrameDestroy(Window());
    }
}

} // namespace
