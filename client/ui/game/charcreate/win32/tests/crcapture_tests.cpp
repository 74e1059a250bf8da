// Character creation as a player sees it, drawn by the real Direct3D 9 back
// end with the content tool's UI art, against reference images in data/: the
// carousel of the first campaign's professions, and the state bar.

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
    // step state unless none, captures it and compares it with reference.
    void ExpectPageLike (FrameProc proc, unsigned state, const Coord2u & size, const char reference[]) {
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
        ExpectLike(QV_UICAP_REFERENCES, reference);
        In([&] {
            FrameDestroy(page);
            FrameDestroy(scene);
            context->~CharCreateContext();
            MemFree(context);
        });
    }
};

// One test: the frame system starts once per process.
TEST_F(CrCapture, TheProfessionPageAndTheStateBarLookAsTheirReferences) {
    ExpectPageLike(CrProfessionProc, CHAR_CREATE_STATE_NONE, { 640, 480 }, "crprofession1");
    // Steps before the current one carry the done mark, the current one the bar.
    ExpectPageLike(CrStateProc, CHAR_CREATE_STATE_SEX, { 640, 64 }, "crstatebar");
}

} // namespace
