#include "client/present/tests/avchartest.h"

#include "client/const/consteffect.h"
#include "client/present/avchar.h"
#include "engine/model/mdlintern.h"
#include "client/present/avghost.h"
#include "testing/modelpreloadtest.h"
#include "testing/testlog.h"

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <map>
#include <memory>
#include <utility>

using namespace IAgentView;

namespace {

constexpr unsigned AURA        = 3;
constexpr uint32_t STATUS_FILE = 195371;
bool               s_linkFilesReady;
// Seconds the particles of a model file's emitters still live.
std::map<uint32_t, float> s_linkParticleLife;

float LinkScriptedStop (HModel model, bool stop) {
    ModelStopEmitters(model, stop);
    wchar_t name[FILE_ID_MAX_PATH];
    ModelGetFileName(model, FILE_ID_MAX_PATH, name);
    for (const auto & [file, seconds] : s_linkParticleLife) {
        wchar_t path[FILE_ID_MAX_PATH];
        MakeArchiveFilePath(path, file);
        if (!wcscmp(path, name))
            return seconds;
    }
    return 0;
}

class AvLinkTest : public AvCharTest {
protected:
    void SetUp () override {
        AvCharTest::SetUp();
        s_linkParticleLife.clear();
        s_linkFilesReady = true;
        AvGhostSetEmitterStop(LinkScriptedStop);
        m_probe = std::make_unique<ModelPreloadProbe>();
        ModelPreloadSetReadyCheck([] (HFile) { return s_linkFilesReady; });
        for (uint32_t file : { AuraFile(), STATUS_FILE })
            WriteModel(file);
        m_body = Model("avlinkbody", { { 1, 100 } });
    }
    void TearDown () override {
        m_probe.reset();
        AvGhostSetEmitterStop(nullptr);
        AvCharTest::TearDown();
        HandleClose(m_body);
    }
    CCharView * Body (unsigned agent, uint32_t classId = 0) {
        CCharView * view = Char(agent, classId);
        view->SetBaseModel(m_body);
        return view;
    }
    static uint32_t AuraFile () { return ConstAuraGet(AURA)->fileId; }

    std::unique_ptr<ModelPreloadProbe> m_probe;
    HModel                             m_body = nullptr;
};

// An aura (effect 0) stays while its particles live: trigger 21 frees it
// after the longest remaining particle time; one without particles goes at
// once.
TEST_F(AvLinkTest, AnAuraLastsUntilItsParticlesDie) {
    CCharView * view = Body(4);
    AvCharEffect0(4, AURA, 1);
    AvUpdate(0.01f);
    ASSERT_EQ(1u, view->CountLinkObjects(AV_LINK_AURA));
    const LinkObject * aura = view->m_linkObjects.Head();
    EXPECT_EQ(AURA, aura->key);
    EXPECT_EQ(0u, aura->fading);

    s_linkParticleLife[AuraFile()] = 2;
    AvCharEffect0(4, AURA, 0);
    AvUpdate(0.01f);
    ASSERT_EQ(1u, view->CountLinkObjects(AV_LINK_AURA));
    EXPECT_EQ(1u, view->m_linkObjects.Head()->fading);
    AvCharEffect0(4, AURA, 0);  // a fading one is not removed twice
    AvUpdate(1.9f);
    EXPECT_EQ(1u, view->CountLinkObjects(AV_LINK_AURA));
    AvUpdate(0.2f);
    EXPECT_EQ(0u, view->CountLinkObjects(AV_LINK_AURA));

    s_linkParticleLife.clear();
    AvCharEffect0(4, AURA, 1);
    AvCharEffect0(4, AURA, 0);
    AvUpdate(0.01f);
    EXPECT_EQ(0u, view->CountLinkObjects(AV_LINK_AURA));
}

// Status 0x200 shows its model while set; a death removes every link
// object but the auras, and the dead take no new ones.
TEST_F(AvLinkTest, DeathRemovesAllButAurasAndRefusesNewOnes) {
    CCharView * view = Body(4);
    AvCharEffect0(4, AURA, 1);
    AvCharSetStatusFlags(4, 0x200);
    AvUpdate(0.01f);
    EXPECT_EQ(1u, view->CountLinkObjects(AV_LINK_STATUS));
    AvCharSetStatusFlags(4, 0);
    AvUpdate(0.01f);
    EXPECT_EQ(0u, view->CountLinkObjects(AV_LINK_STATUS));

    AvCharSetStatusFlags(4, 0x200);
    AvUpdate(0.01f);
    AvCharSetStatusFlags(4, 0x200 | CHAR_STATUS_DEAD);
    AvUpdate(0.01f);
    ASSERT_TRUE(view->IsDead());
    EXPECT_EQ(0u, view->CountLinkObjects(AV_LINK_STATUS));
    EXPECT_EQ(1u, view->CountLinkObjects(AV_LINK_AURA));
    AvCharEffect0(4, AURA + 1, 1);
    view->AttachLinkObject(AV_LINK_STATUS, 0, STATUS_FILE, 0, AV_LINK_FLAG_LOADING);
    AvUpdate(0.01f);
    EXPECT_EQ(1u, view->CountLinkObjects(AV_LINK_AURA));
    EXPECT_EQ(0u, view->CountLinkObjects(AV_LINK_STATUS));
}

// A file still loading is skipped unless the caller allows it; a unique
// attachment is not made twice; the server's aura beyond the table is
// logged and dropped; the view's end frees what it holds.
TEST_F(AvLinkTest, LoadingUniqueAndUnknownAuras) {
    CCharView * view = Body(4);
    s_linkFilesReady = false;
    m_probe->Add(188001);
    view->AttachLinkObject(3, 7, 188001, 0, 0);
    EXPECT_EQ(0u, view->CountLinkObjects(3)) << "still loading";
    view->AttachLinkObject(3, 7, 188001, 0, AV_LINK_FLAG_LOADING | AV_LINK_FLAG_UNIQUE);
    view->AttachLinkObject(3, 7, 188001, 0, AV_LINK_FLAG_LOADING | AV_LINK_FLAG_UNIQUE);
    EXPECT_EQ(1u, view->CountLinkObjects(3));
    view->AttachLinkObject(3, 7, 188001, 0, AV_LINK_FLAG_LOADING);
    EXPECT_EQ(2u, view->CountLinkObjects(3));
    {
        CTestLogLines log;
        AvCharEffect0(4, CONST_AURAS, 1);
        AvUpdate(0.01f);
        EXPECT_EQ(1u, log.Count(L"aura 44 out of range"));
    }
    AvDestroyView(4);
}

// A glow tints the model with effect 10 in the glow's colour.
TEST_F(AvLinkTest, GlowTintsTheModel) {
    CCharView * view = Body(4);
    AvCharSetGlow(4, 3);
    EXPECT_EQ(AV_CHAR_FLAG_TINT | AV_CHAR_FLAG_GLOW, view->m_charFlags & (AV_CHAR_FLAG_TINT | AV_CHAR_FLAG_GLOW));
    const ModelInstance * inst = ModelResolve(m_body, "iModel");
    EXPECT_NE(std::end(inst->m_effectIds), std::find(std::begin(inst->m_effectIds), std::end(inst->m_effectIds), 10));
    const uint32_t rgb = ConstGlowGet(3)->color;
    EXPECT_FLOAT_EQ((rgb >> 16 & 0xFF) / 255.0f, inst->m_colorParams[0][0]);
    EXPECT_FLOAT_EQ((rgb & 0xFF) / 255.0f, inst->m_colorParams[0][2]);
    EXPECT_FLOAT_EQ(1, inst->m_colorParams[0][3]);
    CTestLogLines log;
    AvCharSetGlow(4, CONST_GLOWS);
    EXPECT_EQ(1u, log.Count(L"glow 11 out of range"));
}

// An NPC marker shows the class's model of the marker record, replaces
// another marker and ends with its flag.
TEST_F(AvLinkTest, NpcMarkersReplaceEachOther) {
    s_world.classes[7] = { 0, 0x40, AV_LEVEL_UNKNOWN, 0 };
    CCharView * plain   = Body(4);
    CCharView * flagged = Char(5, 7);
    flagged->SetBaseModel(m_body);
    AvCharShowNpcBang(4, 1);
    AvCharShowNpcBang(5, 1);
    ASSERT_EQ(1u, plain->CountLinkObjects(3));
    EXPECT_TRUE(plain->m_charFlags & AV_CHAR_FLAG_NPC_BANG);
    wchar_t name[FILE_ID_MAX_PATH], path[FILE_ID_MAX_PATH];
    for (const auto & [view, field] : { std::pair{ plain, 0 }, std::pair{ flagged, 1 } }) {
        ModelGetFileName(view->m_linkObjects.Head()->models[0], FILE_ID_MAX_PATH, name);
        MakeArchiveFilePath(path, ConstNpcBangGet(1)->files[field]);
        EXPECT_STREQ(path, name) << field;
    }
    AvCharShowNpcBang(4, 2);
    ASSERT_EQ(1u, plain->CountLinkObjects(3));
    EXPECT_EQ(2u, plain->m_linkObjects.Head()->key);
    AvCharEndPendingEffects(4);
    EXPECT_EQ(0u, plain->CountLinkObjects(3));
    EXPECT_FALSE(plain->m_charFlags & AV_CHAR_FLAG_NPC_BANG);
}

// A body that knows the plain dance, the dance and two flourishes.
class AvEmoteTest : public AvLinkTest {
protected:
    void SetUp () override {
        AvLinkTest::SetUp();
        for (uint32_t file : { 144782u, 272500u, 352171u, 193192u })
            WriteModel(file);
        HandleClose(m_body);
        m_body = Model("avemotebody",
                       { { PLAIN, 100 }, { 0x3730e013, 100 }, { DANCE, 100 }, { 0x4ef90442, 100 }, { 0x51a96ba6, 100 } });
    }
    CCharView * Professional (unsigned agent, unsigned profession, uint32_t classId = 0) {
        AvCharGetRecord(agent)->primaryProfession = (uint8_t) profession;
        return Body(agent, classId);
    }
    static constexpr uint32_t DANCE = 0x43394f1d, PLAIN = 0x31939cbb;
};

// The dance: profession 3 plays the plain dance; 9 keeps it with its
// effect (kind 1, key 0), which leaves when another animation replaces the
// emote.
TEST_F(AvEmoteTest, TheDanceByProfession) {
    CCharView * three = Professional(4, 3);
    AvCharAction5(4, DANCE, 0x2 | 0x4, 0);
    AvUpdate(0.01f);
    EXPECT_EQ(12u, three->m_animation);
    EXPECT_EQ(PLAIN, three->m_seqId);
    EXPECT_EQ(0u, three->CountLinkObjects(AV_LINK_AURA));

    CCharView * nine = Professional(5, 9);
    AvCharAction5(5, DANCE, 0x14, 0);
    AvUpdate(0.01f);
    EXPECT_EQ(13u, nine->m_animation);
    EXPECT_EQ(DANCE, nine->m_seqId);
    ASSERT_EQ(1u, nine->CountLinkObjects(AV_LINK_AURA));
    EXPECT_TRUE(nine->m_charFlags & AV_CHAR_FLAG_EMOTE_LINKS);
    nine->PlayAnim(2);
    AvUpdate(0.01f);
    EXPECT_EQ(0u, nine->CountLinkObjects(AV_LINK_AURA));
    EXPECT_FALSE(nine->m_charFlags & AV_CHAR_FLAG_EMOTE_LINKS);

    // Profession 7 dances with a partner beside it until the emote ends or
    // the character goes.
    CCharView * seven = Professional(6, 7);
    seven->m_charFlags |= AV_CHAR_FLAG_BODY_VARIANT;
    for (int round = 0; round < 2; ++round) {
        AvCharAction5(6, DANCE, 0x2 | 0x8, 0);
        AvUpdate(0.01f);
        EXPECT_EQ(DANCE, seven->m_seqId);
        EXPECT_TRUE(seven->m_charFlags & AV_CHAR_FLAG_DANCER);
        ASSERT_EQ(1u, AvGhostCount()) << "one partner, model 193192";
        if (round == 0) {
            seven->PlayAnim(2);
            AvUpdate(0.01f);
            EXPECT_FALSE(seven->m_charFlags & AV_CHAR_FLAG_DANCER);
            AvUpdate(0.01f);
            EXPECT_EQ(0u, AvGhostCount());
        }
    }
    AvDestroyView(6);
    AvUpdate(0.01f);
    AvUpdate(0.01f);
    EXPECT_EQ(0u, AvGhostCount());
}

// Without a visible profession, henchmen, heroes and 0x2000 classes dance
// as their class's profession (9: the dance keeps its effect); other
// classes, and an agent that shows a profession of its own, do not.
TEST_F(AvEmoteTest, TheDanceFallsBackToTheClasssProfession) {
    struct Case {
        uint32_t    classFlags;
        unsigned    visible;
        bool        effect;
        const char * what;
    };
    const Case cases[] = {
        { 0x2030, 0, true, "all three flags" },
        { 0x20, 0, true, "a hero" },
        { 0x2000, 0, true, "flag 0x2000" },
        { 0x8, 0, false, "a class without those flags" },
        { 0x2030, 3, false, "the visible profession first" },
    };
    unsigned agent = 10;
    for (const Case & c : cases) {
        const uint32_t classId = 0x20000000 + agent;
        s_world.classes[classId] = { 0, c.classFlags, AV_LEVEL_UNKNOWN, 0, 0, 9 };
        CCharView * view = Professional(agent, c.visible, classId);
        AvCharAction5(agent, DANCE, 0x4, 0);
        AvUpdate(0.01f);
        EXPECT_EQ(c.effect ? DANCE : PLAIN, view->m_seqId) << c.what;
        EXPECT_EQ(c.effect ? 1u : 0u, view->CountLinkObjects(AV_LINK_AURA)) << c.what;
        ++agent;
    }
}

// Flag 1 gives the profession's prop once; an emote over a busier animation
// is dropped; the profession emote picks by appearance slot 6 and spawns
// its ghost.
TEST_F(AvEmoteTest, PropsPriorityAndProfessionEmotes) {
    CCharView * view = Professional(4, 2);
    AvCharAction5(4, 0x3730e013, 0x1, 0);
    AvCharAction5(4, 0x3730e013, 0x1, 0);
    AvUpdate(0.01f);
    ASSERT_EQ(1u, view->CountLinkObjects(5));
    EXPECT_EQ(0x3730e013u, view->m_seqId);

    unsigned busy = 0;
    while (g_avAnimRows[busy].priority <= 32)
        ++busy;
    view->PlayAnim(busy);
    AvCharAction5(4, PLAIN, 0, 0);
    AvUpdate(0.01f);
    EXPECT_NE(PLAIN, view->m_seqId);

    CCharView * three = Professional(5, 3);
    AvCharAction6(5, 0, 1);
    AvUpdate(0.01f);
    EXPECT_EQ(12u, three->m_animation);
    EXPECT_EQ(0x51a96ba6u, three->m_seqId);
    EXPECT_EQ(1u, AvGhostCount());
    three->m_charFlags |= AV_CHAR_FLAG_BODY_VARIANT;
    AvCharAction6(5, 0, 0);
    AvUpdate(0.01f);
    EXPECT_EQ(0x4ef90442u, three->m_seqId);
    EXPECT_EQ(1u, AvGhostCount());
}

} // namespace
