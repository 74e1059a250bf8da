#pragma once
// The attribute windows drawn by the real Direct3D 9 back end from
// synthetic sheets whose cells show their index, rows placed by the local
// world's forms and texts from its strings. With QV_CAPTURE_DUMP set the captures are also written
// there as PPM pictures.

#include "client/ui/game/attrib/attrib.h"

#include "client/char/chcli_local.h"
#include "client/char/chclirecv.h"
#include "client/mission/mscli_local.h"
#include "client/ui/game/controls/win32/tests/gmcapstrings.h"
#include "client/ui/game/controls/win32/tests/gmcapturetest.h"
#include "client/ui/game/gmcontext.h"

#include <filesystem>

inline constexpr uint32_t ATTRCAP_BUTTONS  = 109042;  // lower normal .. disabled, raise normal .. disabled
inline constexpr uint32_t ATTRCAP_ICONS[]  = { 191406, 191408, 191412, 369945 };  // factions 0 to 3
inline constexpr uint32_t ATTRCAP_TOGGLE   = 277152;  // the deck builder's toggle: neither .. checked and hovered
inline constexpr uint32_t ATTRCAP_FRAME    = 144524;  // the framed look of views and panels
inline constexpr uint32_t ATTRCAP_AGENT    = 9;
inline constexpr unsigned ATTRCAP_PRIMARY  = 6;  // attributes 8 to 12

inline HArchive AttrCapOpenArt () {
    std::vector<UiTestArt> arts = { { ATTRCAP_BUTTONS, { 128, 64 }, { 32, 32 } },
                                    { ATTRCAP_TOGGLE, { 64, 64 }, { 64, 16 } },
                                    { ATTRCAP_FRAME, { 32, 32 }, { 32, 32 }, 1 } };
    for (const uint32_t icon : ATTRCAP_ICONS)
        arts.push_back({ icon, { 32, 32 }, { 32, 32 } });
    return UiTestOpenArtArchive("attrcap", arts);
}

class AttribCapture : public GmCaptureFixture<AttrCapOpenArt> {
protected:
    void SetUp () override {
        m_strings = GmCapWriteStrings("attrcap_strings.dat", GmCapWorldStrings(UiCapWinPath(QV_ATTRCAP_STRINGS)), 0);
        GmCaptureFixture<AttrCapOpenArt>::SetUp();
        s_uicapSize = { 400, 560 };
        In([this] {
            UseStrings();
            GmContextCreate();
            MissionCliGetContext()->playerId  = 3;
            MissionCliGetContext()->map       = MISSION_MAP_OUTPOST;
            MissionCliGetContext()->missionId = 0;
            CharCliPlayerGrow(CharCliContextGet(), 3, "capture")->agent = ATTRCAP_AGENT;
            FrameLoadForms(UiCapWinPath(QV_ATTRCAP_FORMS).c_str());
        });
    }
    void TearDown () override {
        In([&] {
            FrameDestroy(m_frame);
            GmContextDestroy();
            TextReleaseBuffers();
        });
        UiCaptureFixture::TearDown();
        std::error_code ignored;
        std::filesystem::remove(m_strings.path, ignored);
    }
    // Inside the context: the texts the windows show.
    virtual void UseStrings () { GmCapUseStrings(m_strings); }
    // After the window is made: until its texts can show.
    void AwaitStrings () {
        ASSERT_TRUE(GmCapAwaitString(44161, [this] (auto call) { In(call); })) << "the strings file";
    }

    FrameId      m_frame = 0;
    GmCapStrings m_strings;
};

inline constexpr MathVec2 ATTRCAP_POS  = { 20, 228 };  // the top 20 below the capture's top
inline constexpr MathVec2 ATTRCAP_SIZE = { 360, 520 };
