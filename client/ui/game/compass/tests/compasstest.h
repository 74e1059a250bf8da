#pragma once
// The compass's bench: the world-map windows' bench (game state, a device
// on the recording back end, an archive of pictures) with the default map
// loaded, the real preferences, and a compass frame of 256 x 281.6 under the
// root of a 1024 x 768 screen, painted and stepped by hand. The own player 3 plays map 387, a game
// map of world 2 whose game rect starts at world-map texel {1000, 1200}.

#include "client/ui/game/map/tests/gmmaparchive.h"
#include "client/ui/game/compass/compass_local.h"
#include "client/char/chclihero_local.h"
#include "client/char/chclirecv.h"
#include "client/param/param.h"
#include "client/pref/pref.h"
#include "client/ui/game/gmcontext.h"
#include "client/ui/uiart.h"
#include "engine/frame/frdrive.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frlocal.h"
#include "engine/gr/grgeolocal.h"
#include "engine/gr/grint.h"
#include "engine/map/map.h"
#include "client/present/av.h"
#include "engine/standin/standin.h"
#include "engine/text/text.h"
#include "testing/agenttest.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

constexpr unsigned COMPASS_TEST_MAP          = 387;
constexpr unsigned COMPASS_TEST_MAP_MINIMAP  = 727;  // a DXT1 minimap of its own, 600 x 300
constexpr uint32_t COMPASS_TEST_MINIMAP_FILE = 726001;
// World 2's chunk files are 720001 + 16 y + x; chunk (1, 2) is 256 x 256.
constexpr uint32_t COMPASS_TEST_SMALL_CHUNK_FILE = 720001 + 16 * 2 + 1;
constexpr uint32_t COMPASS_TEST_CHUNK_FILE       = 720001 + 16 * 2 + 2;
constexpr uint32_t COMPASS_TEST_OWN_PLAYER       = 3;
constexpr uint32_t COMPASS_TEST_PARTY            = 1;
constexpr float    COMPASS_TEST_NO_POINT         = std::numeric_limits<float>::infinity();

inline HArchive CompassTestOpenArchive () {
    return GmMapTestOpenArchive("compass",
                                { { COMPASS_TEST_MINIMAP_FILE, GmMapTestPictureText("dxt1", 600, 300, 5) },
                                  { COMPASS_TEST_SMALL_CHUNK_FILE, GmMapTestPictureText("dxt1", 256, 256, 7) },
                                  { COMPASS_TEST_CHUNK_FILE, GmMapTestPictureText("dxt1", 512, 512, 8) } });
}

// What the layer last wrote into its dynamic geometry.
inline std::vector<CompassColorVertex> CompassTestVertices (HGrDynaset dynaset) {
    const auto * object   = GrIdDerefHandleAs<CGrDynaset>(dynaset, GR_GEOMETRY_KEY, DDI_ID_GEOMETRY);
    const auto * vertices = (const CompassColorVertex *) object->m_vertices.Ptr();
    return { vertices, vertices + object->m_vertexCount };
}

// The sounds the stand-in played since its log was cleared (its log does
// not keep the path).
inline unsigned CompassTestSoundsPlayed () {
    unsigned sounds = 0;
    for (unsigned k = 0; k < StandInLogCount(); ++k)
        sounds += std::string(StandInLogLine(k)).rfind("SndPlay(", 0) == 0;
    return sounds;
}

class CompassTest : public GmMapArchiveTest<CompassTestOpenArchive> {
protected:
    void SetUp () override {
        GmMapArchiveTest::SetUp();
        FrameRectSetScreenSize(1024, 768);
        TextSetDownloadFunc(nullptr, 1u << 20);
        ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
        PrefInit();
        PrefResetRemote();
        GmContextCreate();
        ASSERT_EQ(1, MapLoad(L"(null)", 0, nullptr, 0));
        AvDestroyAll();
        AvLevelLoad();
        AvSetControlledAgent(0);
        MissionCliGetContext()->playerId = COMPASS_TEST_OWN_PLAYER;
        SetCurrentMission(COMPASS_TEST_MAP, MISSION_MAP_GAME);
    }
    void TearDown () override {
        Close();
        FrameDragCancel();
        PrefSetFlag(COMPASS_PREF_NORTH_UP, 0);
        MissionCliGetContext()->playerFlags = 0;
        CharCliContextGet()->quest.mapDims = {};
        CharCliContextGet()->quest.mapBits.SetCount(0);
        CharCliContextGet()->hero.active.SetCount(0);
        AvDestroyAll();
        MapClose();
        GmContextDestroy();
        TextReleaseBuffers();
        FrameRectSetScreenSize(0, 0);
        GmMapArchiveTest::TearDown();
    }

    Compass * Open (const MathVec2 & size = { 256, 281.6f }) {
        Close();
        m_frame = FrameCreate(m_root, 0, CONTROL_COMPASS, CompassProc, nullptr, nullptr);
        FrameSetRect(m_frame, { 0, 0 }, size);
        Paint();
        return CompassGet(m_frame);
    }
    void Close () {
        if (m_frame)
            FrameDestroy(m_frame);
        m_frame = 0;
        GrDeviceSendCommands(m_device);
    }
    // A content build, as the next update after an invalidation runs it.
    void Paint () {
        FrameRectLayoutPass();
        FrameInvalidate(m_frame);
        FrameContentUpdate(0);
        GrDeviceSendCommands(m_device);
    }
    // One drawn frame: the pre-render, then the timers.
    void Step (float seconds) {
        FrameMsgPreRender pre = { seconds };
        FrameMsgSend(FrameGet(m_frame), FRAME_MSG_PRE_RENDER, &pre, nullptr);
        FrameTimerPass(seconds);
        GrDeviceSendCommands(m_device);
    }
    int Send (unsigned msgId, void * msg = nullptr, void * reply = nullptr) {
        return FrameMsgSend(FrameGet(m_frame), msgId, msg, reply);
    }
    uint32_t Ask (unsigned msgId, uintptr_t value = 0) {
        uint32_t answer = 0xCCCCCCCC;
        FrameSendMsg(m_frame, msgId, FrameMsgFromValue(value), &answer);
        return answer;
    }
    // Hero records 1..count, with the party flag points of the ones given.
    void Heroes (unsigned count, std::initializer_list<unsigned> placed = {}) {
        for (unsigned k = 1; k <= count; ++k) {
            const bool isPlaced = std::find(placed.begin(), placed.end(), k) != placed.end();
            const MapPoint point = isPlaced ? MapPoint{ 100.0f * (float) k, 0, 0, nullptr }
                                            : MapPoint{ COMPASS_TEST_NO_POINT, COMPASS_TEST_NO_POINT, 0, nullptr };
            CharCliContextGet()->hero.active.Add({ k, 100 + k, 0, 0, point, 0 });
        }
    }
    // A marker of the character module at a world point.
    void Marker (uint32_t id, const MathVec2 & world, uint32_t flags, const wchar_t label[] = L"") {
        ASSERT_EQ(1, CharCliRecv140(id, { world.x, world.y, 0, nullptr }, 0, flags, 0, label));
    }
    // North up, the radar's centre at the world's origin: world (x, y) lies
    // at ((x / 4500 * 0.40625 + 0.5) * 256, (y / 4500 * 0.40625 + 0.5) * 256 + 25.6).
    void NorthUp () { PrefSetFlag(COMPASS_PREF_NORTH_UP, 1); }
    // The own player leads party 1, which has a henchman.
    void LeadWithHenchman () {
        ASSERT_TRUE(Receive({ 465, COMPASS_TEST_PARTY }));
        ASSERT_TRUE(Receive({ 458, COMPASS_TEST_PARTY, COMPASS_TEST_OWN_PLAYER, 1 }));
        ASSERT_TRUE(Receive({ 466, COMPASS_TEST_PARTY }));
        ASSERT_TRUE(Receive({ 433, COMPASS_TEST_PARTY, 1 }));
        ASSERT_TRUE(Receive({ 446, COMPASS_TEST_PARTY, 40, (uintptr_t) L"Hench", 0, 0 }));
    }

    FrameId m_frame = 0;
};
