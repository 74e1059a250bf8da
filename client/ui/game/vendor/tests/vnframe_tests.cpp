// The vendor frame over the game view: one tab per announced service, a new
// conversation's fresh window, the large window, the NPC dialog, tab changes
// told to every page, and closing from any page.

#include "base/rtl/log.h"
#include "base/rtl/str.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/game/vendor/tests/vntest.h"
#include "client/ui/game/vendor/vnlocal.h"
#include "engine/controls/ctlbtn.h"
#include "engine/text/tests/textrecordbuild.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>


namespace {

// What the page control was asked to add, and how the dialog stood then.
struct AddedPage {
    FrameChildCode code;
    std::wstring   title;
    uintptr_t      large;
    uint32_t       dialogFlags;
};

std::vector<AddedPage> s_added;
std::vector<FrameId>   s_tabChanged;

uint32_t DialogFlags (FrameId dialog) {
    for (const FrameClass & entry : FrameLookup(dialog)->msg.m_classes)
        if (entry.proc == UiCtlDlgProc)
            return entry.flags;
    return 0;
}

int PagesRecorder (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == CTL_PAGE_MSG_ADD_PAGE) {
        const CtlPageItem & item   = *(const CtlPageItem *) msg;
        const FrameId       dialog = FrameGetParent(hdr.frameId);
        s_added.push_back({ item.code, item.label, FrameGetUserData(dialog), DialogFlags(dialog) });
    }
    return FrameDefProc(hdr, msg, reply);
}

int PageRecorder (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == VN_PAGE_MSG_TAB_CHANGED)
        s_tabChanged.push_back(hdr.frameId);
    return FrameDefProc(hdr, msg, reply);
}

class LogLines {
public:
    LogLines () : m_reader(LogQueueCreate(0)) {}
    ~LogLines () { LogQueueDestroy(m_reader); }
    bool Has (const std::wstring & part) {
        unsigned severity;
        bool     found = false;
        while (const wchar_t * text = LogQueueRead(m_reader, &severity))
            found = found || std::wstring(text).find(part) != std::wstring::npos;
        return found;
    }

private:
    LogQueueReader * m_reader;
};

constexpr unsigned VN_TEST_STRINGS = 8;

class VnFrameTest : public VnFixture {
protected:
    // Titles are decoded texts: the missing text comes from a file of its own.
    void SetUp () override {
        VnFixture::SetUp();
        s_added.clear();
        s_tabChanged.clear();
        m_strings = (std::filesystem::path(TestDataDir()) / "vnframe_strings.dat").wstring();
        std::vector<TextBytes> records(VN_TEST_STRINGS, TextRecordRaw(L"-"));
        records[3]           = TextRecordRaw(L"(missing)");
        const TextBytes file = TextFileBuild(records);
        std::ofstream(std::filesystem::path(m_strings), std::ios::binary)
            .write((const char *) file.data(), (std::streamsize) file.size());
        const wchar_t * files[] = { m_strings.c_str() };
        TextSetDownloadFunc(nullptr, VN_TEST_STRINGS);
        TextSetLanguageFiles(TextGetLanguage(), 1, files);
    }
    void TearDown () override {
        VnFixture::TearDown();
        std::error_code ignored;
        std::filesystem::remove(m_strings, ignored);
    }
    // The title once the file is read (on the text system's own thread).
    static std::wstring Title (FrameId dialog) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!*FrameGetTitle(dialog) && std::chrono::steady_clock::now() < deadline) {
            TextUpdate(32);
            std::this_thread::yield();
        }
        return FrameGetTitle(dialog);
    }
    // The vendor dialog of a conversation already going on, watched.
    FrameId OpenWatched () {
        const FrameId dialog = GmFloatingDialogOpen(m_view, ROW_VENDOR);
        FrameSubclass(FrameGetChild(dialog, VN_FRAME_CHILD_PAGES), PagesRecorder, 0);
        return dialog;
    }

    std::wstring m_strings;
};

TEST_F(VnFrameTest, MerchantResultTexts) {
    const struct {
        uint32_t transaction, result;
        unsigned text;
    } cases[] = {
        { 0, 2, 58770 }, { 8, 2, 1033 },  { 1, 2, 1084 },  { 4, 1, 58771 }, { 4, 14, 1034 }, { 4, 13, 1084 },
        { 4, 99, 1084 }, { 0, 3, 1083 },  { 1, 4, 1084 },  { 1, 16, 1084 }, { 1, 19, 1093 }, { 1, 0, 1084 },
    };
    for (const auto & c : cases)
        EXPECT_EQ(c.text, VnMerchantResultTextId(c.transaction, c.result)) << c.transaction << " " << c.result;
}

TEST_F(VnFrameTest, ServicesOfOneConversationAreTabsInArrivalOrder) {
    Item(500, 10);
    OpenWatched();
    Merchant({ 500 }, 1.0f);
    Offer(CHAR_TRANSACTION_SELL);
    ASSERT_EQ(2u, s_added.size());
    EXPECT_EQ(0, s_added[0].code);
    EXPECT_EQ(std::wstring(TextEncode(964)), s_added[0].title);
    EXPECT_EQ(1, s_added[1].code);
    EXPECT_EQ(std::wstring(TextEncode(1045)), s_added[1].title);
    EXPECT_TRUE(FrameHasClass(Page(0), VnBuyProc));
    EXPECT_TRUE(Page(1));
    EXPECT_TRUE(FrameIsShown(Page(0))) << "the first page shows at once";
    EXPECT_FALSE(FrameIsShown(Page(1)));

    // Switching tabs tells every page, the one being hidden too.
    for (unsigned code : { 0u, 1u })
        FrameSubclass(Page(code), PageRecorder, 0);
    FrameSendMsg(FrameGetChild(Pages(), ~1), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ((std::vector<FrameId>{ Page(0), Page(1) }), s_tabChanged);
    EXPECT_TRUE(FrameIsShown(Page(1)));
}

TEST_F(VnFrameTest, ServicesWithoutAPageNeverReachTheWindow) {
    LogLines log;
    OpenWatched();
    for (uint32_t service : { 7u, 17u, 0xFFFFFFFFu })
        Offer(service);
    EXPECT_TRUE(s_added.empty());
    EXPECT_TRUE(log.Has(L"Vendor service 7: no page"));
    // A page that reads another message's record is not opened by this one.
    for (uint32_t service : { CHAR_TRANSACTION_BUY, CHAR_TRANSACTION_COLLECT, CHAR_TRANSACTION_LEARN_SKILL })
        Offer(service);
    EXPECT_TRUE(s_added.empty());
    EXPECT_TRUE(log.Has(L"Vendor service 2: announced by a message that cannot carry it"));
    FrameDestroy(Dialog());
    Talk();
    Offer(7);
    EXPECT_FALSE(Dialog()) << "no empty window either";
}

TEST_F(VnFrameTest, ANewConversationReplacesTheWindow) {
    Talk();
    Offer(CHAR_TRANSACTION_CUSTOMIZE);
    Offer(CHAR_TRANSACTION_SELL);
    const FrameId old = Dialog();
    ASSERT_TRUE(Page(1));
    EXPECT_EQ(L"(missing)", Title(old)) << "the vendor is no agent in view";

    Talk(71);
    Offer(CHAR_TRANSACTION_UNLOCK_HERO);
    EXPECT_FALSE(FrameIsValid(old));
    ASSERT_TRUE(Dialog());
    EXPECT_TRUE(Page(0));
    EXPECT_FALSE(Page(1)) << "the old tabs are gone";
    EXPECT_EQ(71u, GmViewVendorAgent());
}

TEST_F(VnFrameTest, RegistrationTurnsANormalWindowLargeBeforeItsTab) {
    const FrameFormControl place[] = { { GmFloatingDialogChild(ROW_VENDOR), 10, 10, 300, 200, 0, 0, 0 } };
    for (const wchar_t * form : { L"GmView-Vendor", L"GmView-Vendor-Big" })
        FrameRegisterForm(0, form, { 1024, 768 }, 1, place);
    auto form = [&] { return FrameLookup(m_view)->form.m_formHash; };
    Talk();
    Offer(CHAR_TRANSACTION_CUSTOMIZE);
    const FrameId dialog = Dialog();
    EXPECT_EQ(StrHashI(L"GmView-Vendor"), form());
    EXPECT_EQ(0u, FrameGetUserData(dialog));
    EXPECT_EQ(0u, DialogFlags(dialog) & UI_DLG_NO_MOVE_REPORT);

    FrameSubclass(Pages(), PagesRecorder, 0);
    Offer(CHAR_TRANSACTION_GUILD_REGISTER);
    EXPECT_EQ(StrHashI(L"GmView-Vendor-Big"), form());
    ASSERT_EQ(1u, s_added.size());
    EXPECT_EQ(1, s_added[0].code);
    EXPECT_EQ(1u, s_added[0].large);
    EXPECT_NE(0u, s_added[0].dialogFlags & UI_DLG_NO_MOVE_REPORT);
    EXPECT_EQ(dialog, Dialog()) << "the same window, its tabs kept";

    // Once large, later services are only added.
    FrameSetForm(m_view, L"GmView-Vendor");
    Offer(CHAR_TRANSACTION_GUILD_TABARD);
    Offer(CHAR_TRANSACTION_SELL);
    EXPECT_EQ(3u, s_added.size());
    EXPECT_EQ(StrHashI(L"GmView-Vendor"), form());
    EXPECT_EQ(1u, FrameGetUserData(dialog));
}

TEST_F(VnFrameTest, TheFactionServiceHasItsOwnDialog) {
    Talk();
    Offer(CHAR_TRANSACTION_CUSTOMIZE);
    ASSERT_TRUE(Receive({ 200, CHAR_TRANSACTION_GUILD_ADJUST_FACTION, 0 }));
    const FrameId npc = Dialog(ROW_NPC);
    ASSERT_TRUE(npc);
    EXPECT_EQ(L"(missing)", Title(npc));
    EXPECT_TRUE(Page(0, ROW_NPC));
    EXPECT_TRUE(Page(0));
    EXPECT_FALSE(Page(1)) << "the vendor window keeps its one tab";

    // A second one is added to the same dialog, titled again.
    FrameSetTitle(npc, TextEncode(2));
    EXPECT_EQ(L"-", Title(npc));
    ASSERT_TRUE(Receive({ 200, CHAR_TRANSACTION_GUILD_ADJUST_FACTION, 0 }));
    EXPECT_EQ(npc, Dialog(ROW_NPC));
    EXPECT_TRUE(Page(1, ROW_NPC));
    EXPECT_EQ(L"(missing)", Title(npc));
}

TEST_F(VnFrameTest, ExitOnAnyPageClosesTheWindow) {
    Item(500, 10);
    Talk();
    Merchant({ 500 }, 1.0f);
    Offer(CHAR_TRANSACTION_SELL);
    FrameId dialog = Dialog();
    FrameNotify(Page(1), VN_PAGE_NOTIFY_CLOSE, 0, nullptr);
    EXPECT_FALSE(FrameIsValid(dialog));

    Talk();
    Merchant({ 500 }, 1.0f);
    dialog = Dialog();
    FrameSendMsg(FrameGetChild(Page(0), 1), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_FALSE(FrameIsValid(dialog));
}

} // namespace
