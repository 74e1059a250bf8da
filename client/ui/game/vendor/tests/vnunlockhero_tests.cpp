// The unlock-hero page over the real game state: offers and their status
// texts and colours, the points against the prices, Unlock and its answers,
// a double click, the preview of the selected hero and where it fits.

#include "client/ui/game/gmdoll.h"
#include "client/ui/game/tests/gmdolltest.h"
#include "client/ui/game/vendor/tests/vnskilltest.h"
#include "client/ui/game/vendor/vnhero.h"
#include "client/ui/game/vendor/vnprofessionbutton.h"
#include "client/ui/game/vendor/vnunlock.h"
#include "client/const/constchar.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlframelist.h"

#include "base/rtl/prop.h"
#include "engine/model/model.h"
#include "testing/qvtest.h"

#include <array>
#include <chrono>
#include <string>
#include <filesystem>

namespace {

constexpr uint32_t HERO_CHEAP  = 3;   // 3000 points
constexpr uint32_t HERO_DEAR   = 37;  // 10000 points
constexpr uint32_t HERO_OWNED  = 17;
constexpr Argb     GREY        = 0xFFA0A0A0;
constexpr Argb     NORMAL      = 0xFFF0F0F0;
constexpr Argb     WARN        = 0xFFFC423B;

class VnUnlockHeroTest : public VnSkillFixture {
protected:
    // A default archive of the test's own with each offered hero's model: a
    // skeleton (its first file) and one board part (its second).
    void SetUp () override {
        VnSkillFixture::SetUp();
        // A file a test: the loader may still hold the last one's open.
        m_path = std::filesystem::path(TestDataDir()) /
                 ("vnunlockhero" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".dat");
        PropContext * context = PropContextGet();
        PropContextSet(nullptr);
        m_archive = ArchiveOpen(m_path.wstring().c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
        ArchiveSetDefault(m_archive);
        PropContextSet(context);
        ASSERT_TRUE(m_archive);
        for (uint32_t hero : { HERO_CHEAP, HERO_DEAR, HERO_OWNED }) {
            ASSERT_TRUE(GmDollTestWriteModel(m_archive, FirstModel(hero), GM_DOLL_TEST_SKELETON));
            ASSERT_TRUE(GmDollTestWriteModel(m_archive, SecondModel(hero), GM_DOLL_TEST_PART));
        }
    }
    void TearDown () override {
        FrameDestroyChildren(m_root);
        FrameFreeModelCache();
        ModelShutdown();
        VnSkillFixture::TearDown();
        PropContext * context = PropContextGet();
        PropContextSet(nullptr);
        HandleCloseSafe(m_archive);
        PropContextSet(context);
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
    static uint32_t FirstModel (uint32_t hero) { return 6000 + hero; }
    static uint32_t SecondModel (uint32_t hero) { return 5000 + hero; }

    FrameId Open () {
        Talk();
        EXPECT_TRUE(Receive({ 194, CHAR_TRANSACTION_UNLOCK_HERO, 0 }));
        return Page(0);
    }
    // Offers {hero, profession, unlocked}; the model files follow the hero.
    void Offer (std::vector<std::array<uint32_t, 3>> offers) {
        std::vector<uintptr_t> words = { 119, 0, offers.size() };
        for (const auto & [hero, profession, unlocked] : offers)
            words.insert(words.end(), { hero, profession, SecondModel(hero), FirstModel(hero), unlocked });
        ASSERT_TRUE(Receive(words));
    }
    FrameId Child (FrameChildCode code) const { return FrameGetChild(Page(0), code); }
    FrameId Unlock () const { return Child(VN_UHERO_CHILD_UNLOCK); }
    FrameId HeroList () const { return Child(VN_UHERO_CHILD_LIST); }
    FrameId Entries () const { return CtlViewGetPage(FrameGetChild(HeroList(), VN_HERO_LIST_CHILD_VIEW)); }
    FrameId Entry (uint32_t hero) const { return CtlFrameListGetItemFrameId(Entries(), (FrameChildCode) hero); }
    FrameId Preview () const { return FrameGetChild(HeroList(), VN_HERO_LIST_CHILD_PREVIEW); }
    void    Select (uint32_t hero) const { CtlFrameListSelectItem(Entries(), (FrameChildCode) hero); }
    static Argb Color (FrameId text) {
        Argb color = 0;
        FrameSendMsg(text, CTLTEXT_MSG_GET_COLOR, nullptr, &color);
        return color;
    }
    FrameId Status (uint32_t hero) const { return FrameGetChild(Entry(hero), VN_HERO_ENTRY_CHILD_STATUS); }
    static void Press (FrameId entry, bool twice) {
        FrameMouseMsg mouse = { 0, twice ? 1u : 0u, 0, 0, 1, 1, 0 };
        FrameMsgSend(FrameLookup(entry), FRAME_MSG_MOUSE_DOWN, &mouse, nullptr);
    }

    std::filesystem::path m_path;
    HArchive              m_archive = nullptr;
};

TEST_F(VnUnlockHeroTest, OffersShowTheirPriceOrTheirUnlockedMark) {
    Control();
    Points(5000);
    Open();
    Offer({ { HERO_CHEAP, 1, 0 }, { HERO_DEAR, 2, 0 }, { HERO_OWNED, 3, 1 }, { VN_HEROES, 1, 0 } });
    EXPECT_FALSE(Entry(VN_HEROES)) << "a hero outside the table is dropped";
    const struct {
        uint32_t hero;
        std::wstring status;
        Argb     color;
        bool     enabled;
    } cases[] = {
        { HERO_CHEAP, TextEncodeParams(4, { { 1, 3000 } }), NORMAL, true },
        { HERO_DEAR, TextEncodeParams(4, { { 1, 10000 } }), WARN, false },
        { HERO_OWNED, TextEncode(1076), GREY, false },
    };
    for (const auto & c : cases) {
        EXPECT_EQ(c.status, Coded(Status(c.hero))) << c.hero;
        EXPECT_EQ(c.color, Color(Status(c.hero))) << c.hero;
        Select(c.hero);
        EXPECT_EQ(c.enabled, FrameIsEnabled(Unlock())) << c.hero;
    }
    // The page's status line for the unlocked hero names it, in grey.
    EXPECT_EQ(std::wstring(TextEncodeParams(54559, { { 10, TextEncode(ConstHeroGetClientData(HERO_OWNED)->nameTextId) } })),
              Coded(Child(VN_UHERO_CHILD_STATUS)));
    EXPECT_EQ(GREY, Color(Child(VN_UHERO_CHILD_STATUS)));

    // Fewer points turn the cheap one's price into a warning and hold Unlock.
    Select(HERO_CHEAP);
    Points(2999);
    EXPECT_EQ(WARN, Color(Status(HERO_CHEAP)));
    EXPECT_EQ(WARN, Color(Child(VN_UHERO_CHILD_STATUS)));
    EXPECT_FALSE(FrameIsEnabled(Unlock()));
    EXPECT_EQ(std::wstring(TextEncodeParams(1070, { { 1, 2999 } })), Coded(Child(VN_UHERO_CHILD_POINTS)));
    Points(3000);
    EXPECT_TRUE(FrameIsEnabled(Unlock()));
}

TEST_F(VnUnlockHeroTest, UnlockSendsTheHeroAndItsAnswerEndsThePendingRequest) {
    Control();
    Points(20000);
    Open();
    Offer({ { HERO_CHEAP, 1, 0 }, { HERO_DEAR, 2, 0 } });
    TakeSent();
    // A double click presses Unlock.
    Press(Entry(HERO_CHEAP), false);
    EXPECT_TRUE(Choices().empty()) << "a single press selects";
    Press(Entry(HERO_CHEAP), true);
    EXPECT_EQ(std::vector<uint32_t>{ 0x0E000000u | HERO_CHEAP }, Choices());
    EXPECT_FALSE(FrameIsEnabled(Unlock()));
    Select(HERO_DEAR);
    EXPECT_FALSE(FrameIsEnabled(Unlock())) << "pending";

    ASSERT_TRUE(Receive({ 197, CHAR_TRANSACTION_UNLOCK_HERO, 6 }));
    EXPECT_TRUE(FrameIsEnabled(Unlock()));
    ASSERT_TRUE(Child(VN_UHERO_CHILD_MSG_BOX));
    EXPECT_EQ(std::wstring(TextEncode(1086)), BoxText(Child(VN_UHERO_CHILD_MSG_BOX)));

    TakeSounds();
    FrameSendMsg(Unlock(), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ(std::vector<uint32_t>{ 0x0E000000u | HERO_DEAR }, Choices());
    ASSERT_TRUE(Receive({ 203, CHAR_TRANSACTION_UNLOCK_HERO }));
    EXPECT_TRUE(TakeSounds().empty()) << "no sound";
    EXPECT_EQ(std::wstring(TextEncode(1076)), Coded(Status(HERO_DEAR)));
    EXPECT_EQ(GREY, Color(Status(HERO_DEAR)));
    EXPECT_FALSE(FrameIsEnabled(Unlock())) << "unlocked now";
}

TEST_F(VnUnlockHeroTest, ACharacterThatCannotActSendsNothingAndStaysAvailable) {
    Points(20000);
    Open();
    Offer({ { HERO_CHEAP, 1, 0 } });
    Select(HERO_CHEAP);
    TakeSent();
    FrameSendMsg(Unlock(), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_TRUE(Choices().empty());
    EXPECT_TRUE(FrameIsEnabled(Unlock()));
}

TEST_F(VnUnlockHeroTest, ThePreviewShowsTheSelectedHeroWhileItFits) {
    Points(20000);
    Open();
    const FrameId preview = Preview();
    const FrameId doll    = FrameGetChild(preview, VN_HERO_PREVIEW_CHILD_DOLL);
    EXPECT_EQ(4u, GmDollGetState(doll).focusPart) << "the camera's part, set at creation";
    for (FrameChildCode code : { 0, 1, 2, 3 })
        EXPECT_FALSE(FrameIsShown(FrameGetChild(preview, code))) << "nothing before a hero: " << code;
    Offer({ { HERO_CHEAP, 4, 0 }, { HERO_DEAR, 2, 0 } });
    Select(HERO_CHEAP);
    EXPECT_EQ(Coded(FrameGetChild(preview, VN_HERO_PREVIEW_CHILD_PROFESSION)), VnProfessionName(4));
    for (FrameChildCode code : { 0, 1, 2, 3 })
        EXPECT_TRUE(FrameIsShown(FrameGetChild(preview, code))) << code;
    const HModel first = GmDollGetState(doll).model;
    EXPECT_TRUE(first);
    Select(HERO_DEAR);
    EXPECT_NE(first, GmDollGetState(doll).model) << "the second hero's model";
    EXPECT_EQ(Coded(FrameGetChild(preview, VN_HERO_PREVIEW_CHILD_PROFESSION)), VnProfessionName(2));
    CtlFrameListClearSelection(Entries());
    for (FrameChildCode code : { 0, 1, 2, 3 })
        EXPECT_FALSE(FrameIsShown(FrameGetChild(preview, code))) << code;
    EXPECT_TRUE(GmDollGetState(doll).model) << "kept while hidden";

    // A list alone, sized by the test: the preview takes at most 150 and
    // only when that is at most half the list.
    const FrameId list = FrameCreate(m_root, 0, 9, VnUnlockHeroListProc, nullptr, nullptr);
    const FrameId alone = FrameGetChild(list, VN_HERO_LIST_CHILD_PREVIEW);
    auto height = [] (FrameId frame) { return FrameGetWindowRect(frame).y1 - FrameGetWindowRect(frame).y0; };
    Lay(list, { 400, 300 });
    EXPECT_TRUE(FrameIsShown(alone));
    EXPECT_FLOAT_EQ(VN_HERO_PREVIEW_MAX_HEIGHT, height(alone));
    EXPECT_FLOAT_EQ(150, height(FrameGetChild(list, VN_HERO_LIST_CHILD_VIEW)));
    Lay(list, { 400, 299 });
    EXPECT_FALSE(FrameIsShown(alone));
    EXPECT_FLOAT_EQ(299, height(FrameGetChild(list, VN_HERO_LIST_CHILD_VIEW)));
}

} // namespace
