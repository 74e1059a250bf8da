// The profession page as a player sees it: the carousel of the first
// campaign's professions drawn by the real Direct3D 9 back end with the
// content tool's UI art, against its reference image in data/.

#include "client/ui/game/charcreate/crcontext.h"
#include "client/ui/game/charcreate/crpages.h"
#include "client/ui/controls/win32/tests/uicapturetest.h"
#include "engine/text/text.h"

#include <windows.h>

namespace {

HArchive CrCapOpenContentArt () {
    const std::wstring art = std::filesystem::path(TestDataDir()).wstring() + L"\\crart.dat";
    std::wstring       cmd = L"\"" + UiCapWinPath(QV_UICAP_CONTENT_TOOL) + L"\" -uiart \"" + art + L"\" -art \"" +
                       UiCapWinPath(QV_UICAP_ART_SOURCE) + L"\"";
    STARTUPINFOW        startup = { sizeof(startup) };
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        ADD_FAILURE() << "the content tool starts";
        return nullptr;
    }
    WaitForSingleObject(process.hProcess, 60000);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(0u, code) << "the content tool writes the art";
    HArchive archive = code ? nullptr : ArchiveOpen(art.c_str(), FILE_OPEN_READ, nullptr, nullptr);
    if (archive)
        ArchiveSetDefault(archive);
    return archive;
}

using CrCapture = UiCaptureArchiveFixture<CrCapOpenContentArt>;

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
