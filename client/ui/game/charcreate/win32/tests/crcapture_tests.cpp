// The profession page as a player sees it: the carousel of the first
// campaign's professions drawn by the real Direct3D 9 back end with the
// content tool's UI art, against its reference image in data/.

#include "client/ui/game/charcreate/crcontext.h"
#include "client/ui/game/charcreate/crpages.h"
#include "client/ui/controls/win32/tests/uicapturetest.h"
#include "engine/text/text.h"

namespace {

using CrCapture = UiCaptureArchiveFixture<UiCapOpenContentArt>;

TEST_F(CrCapture, TheFirstCampaignsProfessionPageLooksAsItsReference) {
    s_uicapSize                 = { 640, 480 };
    CharCreateContext * context = nullptr;
    FrameId             page    = 0;
    // Strings from a file that never arrives: the capture shows no text.
    const std::wstring strings = (std::filesystem::path(TestDataDir()) / L"missing.dat").wstring();
    In([&] {
        const wchar_t * files[] = { strings.c_str() };
        TextSetDownloadFunc(nullptr, 1u << 20);
        TextSetLanguageFiles(TEXT_LANGUAGE_ENGLISH, 1, files);
        context = new (MEM_ALLOC(sizeof(CharCreateContext))) CharCreateContext(0);
        context->SetChapter(1);
        page = FrameCreate(0, 0, 1, CrProfessionProc, context, nullptr);
        FrameSetRect(page, { 0, (float) UICAP_SCREEN_CY - 480 }, { 640, 480 });
    });
    Capture(150);
    ExpectLike(QV_UICAP_REFERENCES, "crprofession1");
    In([&] {
        FrameDestroy(page);
        context->~CharCreateContext();
        MemFree(context);
    });
}

} // namespace
