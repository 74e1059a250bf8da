// Character creation as a player sees it, drawn by the real Direct3D 9 back
// end with the content tool's UI art: the carousel of the first campaign's
// professions, and the state bar, each art in its colour and the right way up.

#include "client/ui/game/charcreate/crcontext.h"
#include "client/ui/game/charcreate/crlocal.h"
#include "client/ui/game/charcreate/crpages.h"
#include "client/ui/controls/win32/tests/uicapturetest.h"
#include "engine/text/text.h"

namespace {

class CrCapture : public UiCaptureArchiveFixture<UiCapOpenContentArt> {
protected:
    void SetUp () override {
        UiCaptureArchiveFixture::SetUp();
        // Strings from a file that never arrives: the captures show no text.
        const std::wstring strings = (std::filesystem::path(TestDataDir()) / L"missing.dat").wstring();
        In([&] {
            const wchar_t * files[] = { strings.c_str() };
            TextSetDownloadFunc(nullptr, 1u << 20);
            TextSetLanguageFiles(TEXT_LANGUAGE_ENGLISH, 1, files);
        });
    }
    // Creates the page of proc on a fresh context of the first campaign, at
    // step state unless none, and captures it.
    void CapturePage (FrameProc proc, unsigned state, const Coord2u & size) {
        s_uicapSize                 = size;
        CharCreateContext * context = nullptr;
        FrameId             page    = 0;
        FrameId             scene   = 0;
        In([&] {
            // An empty stand-in for the pre-game scene, which takes the camera views.
            scene   = FrameCreate(0, 0, 2, FrameDefProc, nullptr, nullptr);
            context = new (MEM_ALLOC(sizeof(CharCreateContext))) CharCreateContext(scene);
            context->SetChapter(1);
            if (state != CHAR_CREATE_STATE_NONE)
                context->SetState(state);
            page = FrameCreate(0, 0, 1, proc, context, nullptr);
            FrameSetRect(page, { 0, (float) (UICAP_SCREEN_CY - size.y) }, { (float) size.x, (float) size.y });
        });
        Capture(150);
        In([&] {
            FrameDestroy(page);
            FrameDestroy(scene);
            context->~CharCreateContext();
            MemFree(context);
        });
    }
};

constexpr uint32_t CRCAP_ART_PROFESSIONS[] = { 164455, 164451, 164447, 164449, 164445, 164443 };
constexpr uint32_t CRCAP_ART_BANNER        = 164426;
constexpr uint32_t CRCAP_ART_STATE_MARKS   = 144533;
constexpr uint32_t CRCAP_ART_STATE_BAR     = 164424;

// One test: the frame system starts once per process.
TEST_F(CrCapture, TheProfessionCardsAndTheStateBarShowTheirArt) {
    // The six cards of the first campaign from the left in profession order,
    // each with its mark at its top-left corner.
    CapturePage(CrProfessionProc, CHAR_CREATE_STATE_NONE, { 640, 480 });
    int left = 0;
    for (uint32_t art : CRCAP_ART_PROFESSIONS) {
        const UiCapRect card = Bounds(UiCapArtColor(art), Whole());
        ASSERT_FALSE(card.Empty()) << art;
        EXPECT_GT(card.x0, left) << art << " lies right of the one before";
        left = card.x0;
        const UiCapRect mark = Bounds(UiCapArtColor(art, true), card);
        ASSERT_FALSE(mark.Empty()) << art;
        EXPECT_LE(mark.x0 - card.x0, 2) << art << ": the mark at the card's left edge";
        EXPECT_LT(mark.x1, (card.x0 + card.x1) / 2) << art << ": in its left half";
        EXPECT_LT(mark.y1, card.y0 + (card.y1 - card.y0) / 4) << art << ": in its top quarter";
    }

    // Steps before the current one carry the done mark, the current one the
    // bar; the banner (256 x 64) spans the page, its mark 16 texels square.
    CapturePage(CrStateProc, CHAR_CREATE_STATE_SEX, { 640, 64 });
    ExpectFilled("banner's mark", UiCapRect{ 0, 0, 16 * 640 / 256, 16 }.Inset(2), UiCapArtColor(CRCAP_ART_BANNER, true));
    ExpectFilled("banner", UiCapRect{ 16 * 640 / 256, 0, 640, 30 }.Inset(2), UiCapArtColor(CRCAP_ART_BANNER));
    EXPECT_FALSE(Bounds(UiCapArtColor(CRCAP_ART_STATE_MARKS), { 0, 32, 640, 64 }).Empty()) << "the steps' marks";
    EXPECT_FALSE(Bounds(UiCapArtColor(CRCAP_ART_STATE_BAR), { 0, 32, 640, 64 }).Empty()) << "the current step's bar";
}

} // namespace
