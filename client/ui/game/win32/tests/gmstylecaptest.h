#pragma once
// The bench of the windows that show the controlled character, drawn by the
// real Direct3D 9 back end: the local world's forms and strings (the content
// folder given as QV_STYLECAP_CONTENT), the doll's test body as the
// controlled player in a look of profession 3, and the pickers' frame art.

#include "client/account/acctcli_local.h"
#include "client/char/charcli.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/game/controls/win32/tests/gmcapstrings.h"
#include "client/ui/game/controls/win32/tests/gmcapturetest.h"
#include "client/ui/game/gmhairstyle.h"
#include "client/ui/game/tests/gmdolltest.h"
#include "engine/model/model.h"

#include <filesystem>
#include <vector>

constexpr uint32_t STYLECAP_SELECTED = 257163;
constexpr uint32_t STYLECAP_FRAME    = 144524;

inline HArchive StyleCapOpenArt () {
    HArchive archive = UiTestOpenArtArchive("stylecap", { { 122669, { 64, 64 }, { 32, 32 } },
                                                          { 122670, { 64, 64 }, { 64, 64 } },
                                                          { STYLECAP_SELECTED, { 32, 32 }, { 32, 32 }, 1 },
                                                          { STYLECAP_FRAME, { 32, 32 }, { 32, 32 }, 1 },
                                                          { 134705, { 32, 32 }, { 32, 32 } },
                                                          { 134703, { 32, 32 }, { 32, 32 } } });
    if (!archive)
        return nullptr;
    EXPECT_TRUE(GmDollTestWriteModel(archive, GM_DOLL_TEST_SKELETON_FILE, GM_DOLL_TEST_SKELETON) &&
                GmDollTestWriteParts(archive))
        << "the body's files";
    return archive;
}

// Profession 3, face 2, hair colour 1, hair style 3, skin colour 1.
inline uint32_t StyleCapLook () {
    return GM_DOLL_TEST_APPEARANCE | CharCliAppearanceSlotPack(HAIR_SLOT_FACE, 2) |
           CharCliAppearanceSlotPack(HAIR_SLOT_HAIR_COLOR, 1) | CharCliAppearanceSlotPack(HAIR_SLOT_HAIR_STYLE, 3) |
           CharCliAppearanceSlotPack(HAIR_SLOT_SKIN_COLOR, 1);
}

class StyleCapture : public GmCaptureFixture<StyleCapOpenArt> {
protected:
    void SetUp () override {
        GmCaptureFixture<StyleCapOpenArt>::SetUp();
        s_uicapSize             = { 880, 640 };
        const GmCapStrings file =
            GmCapWriteStrings("stylecap_strings.dat", GmCapWorldStrings(UiCapWinPath(QV_STYLECAP_CONTENT "/strings.txt")), 0);
        m_strings = file.path;
        In([&] {
            GmCapUseStrings(file);
            FrameLoadForms(UiCapWinPath(QV_STYLECAP_CONTENT "/forms.txt").c_str());
            CpsTestDataFile data(1);
            data.AddPlayerAssets(0, 3, GM_DOLL_TEST_SKELETON_FILE);
            const std::vector<uint8_t> bytes = data.Bytes();
            CpsDataParse(bytes.data(), (unsigned) bytes.size());
            m_player = CpsCreatePlayer(0, 0, StyleCapLook(), { 0, 0, 0 }, nullptr, nullptr);
            CpsSetControlledPlayer(m_player);
        });
    }
    void TearDown () override {
        In([&] {
            for (FrameId window : m_windows)
                if (FrameIsValid(window))
                    FrameDestroy(window);
            CpsSetControlledPlayer(nullptr);
            HandleClose(m_player);
            CpsDestroy();
            CpsTestDataFile::Unload();
            ModelShutdown();
            TextReleaseBuffers();
        });
        UiCaptureFixture::TearDown();
        std::error_code ignored;
        std::filesystem::remove(m_strings, ignored);
    }
    // A floating window, destroyed with the bench.
    FrameId Window (FrameProc proc, void * param, uint32_t dialogStyle, MathVec2 pos, MathVec2 size) {
        FrameId window = 0;
        In([&] {
            window = FrameCreate(0, 0x20, 1, proc, param, nullptr);
            FrameSubclass(window, UiCtlDlgProc, dialogStyle);
            FrameSetRect(window, pos, size);
        });
        m_windows.push_back(window);
        return window;
    }
    // The composites combine once a frame; the choice dolls fade in over a second.
    void CaptureBodies () {
        for (unsigned round = 0; round < 8; ++round) {
            Capture(10);
            In([] { CpsUpdate(); });
        }
        Capture();
    }

    HCompositePlayer     m_player = nullptr;
    std::vector<FrameId> m_windows;
    std::wstring         m_strings;
};
