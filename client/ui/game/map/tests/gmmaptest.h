#pragma once
// What the world-map tests share: the game-state harness with a device on
// the recording back end, the own character's unlocks, player flag and
// active challenge set through the modules' own messages, the current
// mission through the mission client's record, and readers of a model's
// geometry. The character views read the preferences: a fresh local set.
// Characters are made through the character client, which gives them their
// views.

#include "testing/gamestatetest.h"
#include "client/char/charobj.h"
#include "client/char/chcli_local.h"
#include "client/char/chclirecv.h"
#include "client/const/constmission.h"
#include "client/mission/mscli.h"
#include "client/mission/mscli_local.h"
#include "client/param/param.h"
#include "client/pref/pref.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grmodellocal.h"
#include "engine/gr/tests/grddirec.h"
#include "engine/text/text.h"
#include "base/rtl/log.h"
#include "testing/agenttest.h"

#include <cstring>
#include <string>
#include <vector>

class GmMapTest : public GameStateTest {
protected:
    void SetUp () override {
        GameStateTest::SetUp();
        ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
        PrefInit();
        DdiRecReset();
        m_device = GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr);
        ASSERT_TRUE(m_device);
        ASSERT_EQ(1u, GrDeviceValidate(m_device));
        GrDeviceSetDefault(m_device);
    }
    void TearDown () override {
        GrDeviceSendCommands(m_device);
        HandleClose(m_device);
        GameStateTest::TearDown();
    }

    // The own character's unlocked missions, replacing the earlier ones.
    void Unlock (const std::vector<uint32_t> & missions) {
        uint32_t words[(MISSIONS + 31) / 32] = {};
        for (uint32_t mission : missions)
            words[mission / 32] |= 1u << (mission % 32);
        const uint32_t none[1] = { 0 };
        ASSERT_TRUE(Receive({ 147, 1, (uintptr_t) none, 1, (uintptr_t) none, 1, (uintptr_t) none, 1,
                              (uintptr_t) none, std::size(words), (uintptr_t) words }));
    }
    // Player flag 0x800 of the own character.
    void SetOwnFlag800 (bool on) {
        CharCliContext * context = CharCliContextGet();
        context->ownPlayerId     = 7;
        uint32_t & flags = CharCliPlayerGrow(context, 7, "own")->summary.word[CHAR_CLASS_WORD_FLAGS];
        flags            = on ? flags | CHAR_CLASS_FLAG_ALT_CHAPTER : flags & ~CHAR_CLASS_FLAG_ALT_CHAPTER;
    }
    // The account's chapter mask (the base mask; mask C adds nothing).
    void SetChapterMask (uint32_t mask) {
        MissionCliGetContext()->chapterMask[MISSION_MASK_BASE] = mask;
        MissionCliGetContext()->chapterMask[MISSION_MASK_C]    = 0;
    }
    void SetCurrentMission (uint32_t mission, uint32_t mapKind) {
        MissionCliGetContext()->missionId = mission;
        MissionCliGetContext()->map       = mapKind;
    }
    // Challenge 30 becomes the active one, on the mission.
    void SetChallenge (uint32_t mission) {
        const std::wstring name = TextEncode(101);
        ASSERT_TRUE(Receive({ 72, 30, Bits(1.0f), Bits(2.0f), 1, mission, 0, (uintptr_t) name.c_str(),
                              (uintptr_t) name.c_str(), (uintptr_t) name.c_str(), 7 }));
    }
    static uint32_t Bits (float value) {
        uint32_t bits;
        memcpy(&bits, &value, 4);
        return bits;
    }

    // What a character is to the own one: its team token and its class
    // decide, as the character client tells its views.
    enum class Side { ALLY, NEUTRAL, FOE };
    // A character as the server's messages make it: a monster of the side's
    // class or, with a player id, a player on the side's team (a player is
    // never neutral). Sent dead, it is dead when its view appears; the
    // classes let the dead still be found.
    void Character (unsigned agent, const MapPoint & point, Side side, bool dead, uint32_t playerId = 0) {
        ASSERT_TRUE(side != Side::NEUTRAL || !playerId);
        constexpr uint32_t DEAD_COUNT = 0x8, ALLY = 0x10;
        const uint32_t     own        = CharCliContextGet()->playerTeamToken;
        uint32_t           classId    = CHAR_CLASS_PLAYER_BASE + playerId;
        if (playerId) {
            ASSERT_EQ(1, CharCliRecv88(playerId, agent, 0, 1, 0, 0, 0, L"Ayla"));
        } else {
            const unsigned   index = 1 + (unsigned) side;
            CharCliClassData data  = {};
            data.word[CHAR_CLASS_WORD_FLAGS] = DEAD_COUNT | (side == Side::ALLY ? ALLY : 0);
            ASSERT_EQ(1, CharCliRecv85(index, data, L"Wolf"));
            classId = CHAR_CLASS_MONSTER_BASE + index;
        }
        if (dead)
            ASSERT_EQ(1, CharCliRecv239(agent, CHAR_STATUS_DEAD));
        AgentTestCreate(agent, QV_AGENTDEF_CHAR, classId, side == Side::FOE ? own ^ 0x99 : own, point);
    }

    HGrDevice m_device = nullptr;
};

// A vertex of format position + one texture set.
struct GmMapTestVertex {
    float x, y, z, u, v;
};

inline const GrGeosetData & GmMapTestGeoset (HGrModel model, unsigned submodel) {
    const CGrModel * object = GrModelFromHandle(model);
    EXPECT_LT(submodel, object->m_submodelCount);
    return *object->m_submodel[submodel].geoset->m_data;
}

template <class V>
std::vector<V> GmMapTestVertices (const GrGeosetData & data) {
    EXPECT_EQ(sizeof(V), data.vertexSize);
    std::vector<V> vertices(data.vertexCount);
    memcpy(vertices.data(), data.vertices.Ptr(), vertices.size() * sizeof(V));
    return vertices;
}

inline std::vector<uint16_t> GmMapTestIndices (const GrGeosetData & data) {
    return std::vector<uint16_t>(data.indices.Ptr(), data.indices.Ptr() + data.indices.Count());
}

// Whether a line the reader has not read yet holds the text at the
// severity (any severity when it is LOG_NUM_LOGTYPES); reads them all.
inline bool GmMapTestLogged (LogQueueReader * log, const wchar_t text[], unsigned severity = LOG_NUM_LOGTYPES) {
    bool     found = false;
    unsigned lineSeverity;
    while (const wchar_t * line = LogQueueRead(log, &lineSeverity))
        found |= std::wstring(line).find(text) != std::wstring::npos &&
                 (severity == LOG_NUM_LOGTYPES || severity == lineSeverity);
    return found;
}
