#include "testing/gamestatetest.h"
#include "testing/agenttest.h"
#include "testing/standintest.h"
#include "testing/testlog.h"
#include "client/char/chcliui.h"
#include "client/item/itcli_local.h"
#include "client/cinematic/ciclicamera.h"
#include "client/cinematic/cicommand.h"
#include "client/cinematic/cicliui.h"
#include "client/cinematic/cinecli.h"
#include "client/cinematic/tests/cinetest.h"
#include "client/param/param.h"
#include "client/pref/pref.h"
#include "client/ui/uigame.h"
#include "engine/map/map.h"
#include "engine/map/mapvis.h"
#include "engine/model/tests/mdlseqtest.h"
#include "client/present/av.h"
#include "client/present/avcharview.h"
#include "engine/sound/snd.h"
#include "engine/text/text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

float AsFloat (uint32_t word) {
    float value;
    memcpy(&value, &word, sizeof(value));
    return value;
}

class CineCli : public GameStateTest {
protected:
    void SetUp () override {
        GameStateTest::SetUp();
        // The character views read the preferences: a fresh local set.
        ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
        PrefInit();
        // The game view's camera: 400 units east of the target, level.
        m_view = FrameCreate(0, 0, 0, AnswerCamera, nullptr, nullptr);
        FrameRegisterMsg(m_view, UI_MSG_CINEMATIC_CAMERA);
        StandInLogClear();
    }
    void TearDown () override {
        CineCliReset();
        GameStateTest::TearDown();
    }
    static int AnswerCamera (const FrameMsgHdr & hdr, void * msg, void *) {
        if (hdr.msgId == UI_MSG_CINEMATIC_CAMERA) {
            const UiMsgCinematicCamera & camera = *(const UiMsgCinematicCamera *) msg;
            *camera.eye    = { 500, 0, 50 };
            *camera.target = { 100, 0, 50 };
            *camera.fov    = 1.0f;
        }
        return 0;
    }
    // The script bytes as 259 chunks of at most 1024 bytes, then the empty one.
    void SendScript (ScriptBytes & script) {
        std::vector<uint8_t> & bytes = script.Bytes();
        for (size_t at = 0; at < bytes.size(); at += 1024) {
            const size_t chunk = std::min<size_t>(1024, bytes.size() - at);
            ASSERT_TRUE(Receive({ 259, chunk, (uintptr_t) (bytes.data() + at) }));
        }
        ASSERT_TRUE(Receive({ 259, 0, 0 }));
    }
    // One frame: the ended flag.
    bool Update (float seconds) {
        unsigned flags = 0;
        CineCliUpdate(seconds, &m_eye, &m_target, &m_fov, &flags);
        return (flags & CINE_CLI_ENDED) != 0;
    }
    std::vector<std::string> DownloadCalls () {
        std::vector<std::string> calls;
        calls.swap(GameStateAccount().downloadCalls);
        return calls;
    }

    FrameId       m_view = 0;
    MathVec3      m_eye = {}, m_target = {};
    float         m_fov = 0;
    CTestLogLines m_log;
};

TEST_F(CineCli, StartEntersCinematicModeAndTheEndRestoresIt) {
    for (unsigned type = 0; type < SND_TYPES; ++type)
        SndSetTypeVolume(type, 0.1f * (type + 1));
    Watch(UI_MSG_CINEMATIC_START, { GsField::VALUE });
    Watch(UI_MSG_CINEMATIC_SKIPPABLE, {});
    Watch(UI_MSG_CINEMATIC_END, {});
    ASSERT_TRUE(Receive({ 256, 1 }));
    ASSERT_TRUE(CineCliIsRunning());
    EXPECT_TRUE(AvManagerTestFlag1());
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { UI_MSG_CINEMATIC_START, 0 }, { UI_MSG_CINEMATIC_SKIPPABLE } }),
              TakeBroadcastWords());
    EXPECT_EQ(std::vector<std::string>{ "DownloadSetSuspended(1)" }, DownloadCalls());

    // The camera starts as the game view's, with the default field of view.
    EXPECT_FALSE(Update(0));
    EXPECT_NEAR(500, m_eye.x, 1e-3);
    EXPECT_NEAR(50, m_eye.z, 1e-3);
    EXPECT_EQ(100, m_target.x);
    EXPECT_EQ(CINE_FOV_DEFAULT, m_fov);

    // The volumes saved at the start come back once a statement scaled a type.
    SndSetTypeVolume(SND_TYPE_MUSIC, 1);
    ASSERT_TRUE(Receive({ 256, 0 }));  // ends the first: its volumes were not touched
    EXPECT_EQ(1, SndGetTypeVolume(SND_TYPE_MUSIC));
    EXPECT_EQ(2u, TakeBroadcasts().size());  // the end and the new start, not skippable
    ScriptBytes script;
    script.Head(CINE_STMT_SOUND_CATEGORY_VOLUME, 0, 0).Byte(2).Byte(40).Word(300);
    CineCliReset();
    SendScript(script);
    ASSERT_TRUE(Receive({ 258 }));
    ASSERT_TRUE(Receive({ 255, 0 }));
    SndSetTypeVolume(SND_TYPE_MUSIC, 0.9f);
    ASSERT_TRUE(Receive({ 260 }));
    DownloadCalls();
    TakeBroadcasts();
    EXPECT_TRUE(Update(0.1f));
    EXPECT_FALSE(CineCliIsRunning());
    EXPECT_FALSE(AvManagerTestFlag1());
    EXPECT_EQ(1, SndGetTypeVolume(SND_TYPE_MUSIC)) << "the volume saved when the script began";
    EXPECT_EQ(0.1f, SndGetTypeVolume(SND_TYPE_BACKGROUND));
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { UI_MSG_CINEMATIC_END } }), TakeBroadcastWords());
    EXPECT_EQ(std::vector<std::string>{ "DownloadSetSuspended(0)" }, DownloadCalls());
}

// A server may send the script a while before its begin: meanwhile the
// game view keeps its own camera.
TEST_F(CineCli, AScriptBeforeItsBeginGivesNoCamera) {
    ScriptBytes script;
    script.Head(CINE_STMT_CAMERA_ANGLE, 1, 0).Word(200).Word(90).Byte(0).Byte(0);
    SendScript(script);
    ASSERT_TRUE(CineCliIsRunning());
    const MathVec3 untouched = { 1, 2, 3 };
    m_eye = m_target = untouched;
    unsigned flags   = 0;
    CineCliUpdate(0.1f, &m_eye, &m_target, &m_fov, &flags);
    EXPECT_EQ(CINE_CLI_NO_CAMERA, flags);
    EXPECT_EQ(untouched.x, m_eye.x);
    EXPECT_EQ(untouched.z, m_target.z);

    ASSERT_TRUE(Receive({ 258 }));
    ASSERT_TRUE(Receive({ 255, 1 }));
    CineCliUpdate(0.1f, &m_eye, &m_target, &m_fov, &flags);
    EXPECT_FALSE(flags & CINE_CLI_NO_CAMERA);
    EXPECT_GT(std::hypot(m_eye.x - m_target.x, m_eye.y - m_target.y), 1.0f) << "a camera of the script's";
}

TEST_F(CineCli, TheEndWaitsForPendingStatementsAndAStopEndsAtTheNextUpdate) {
    ScriptBytes script;
    script.Head(CINE_STMT_MARK, 0, 500).Dword(1);
    script.Head(CINE_STMT_MARK, 0, 1000).Dword(2);
    script.Head(CINE_STMT_CAMERA_ANGLE, 1, 0).Word(200).Word(90).Byte(0).Byte(0);
    SendScript(script);
    ASSERT_TRUE(Receive({ 258 }));
    ASSERT_TRUE(Receive({ 255, 0 }));
    ASSERT_TRUE(Receive({ 260 }));
    EXPECT_FALSE(Update(0.6f));
    EXPECT_TRUE(CineCliIsRunning());
    EXPECT_TRUE(Update(0.5f)) << "after the last pending statement ran";
    EXPECT_FALSE(CineCliIsRunning());

    // A stop puts the camera back where the game view had it.
    SendScript(script);
    ASSERT_TRUE(Receive({ 258 }));
    ASSERT_TRUE(Receive({ 255, 1 }));
    EXPECT_FALSE(Update(0.1f));
    EXPECT_NEAR(100, m_target.x, 1e-3);
    EXPECT_NEAR(100, m_eye.x, 1e-3) << "the scene's key: 200 units north";
    EXPECT_NEAR(200, m_eye.y, 1e-3);
    ASSERT_TRUE(Receive({ 253 }));
    EXPECT_TRUE(Update(0.1f));
    EXPECT_NEAR(500, m_eye.x, 1e-3);
    EXPECT_NEAR(0, m_eye.y, 1e-3);
    EXPECT_EQ(100, m_target.x);
}

TEST_F(CineCli, ADistanceOfZeroKeepsThePreviousCamera) {
    ScriptBytes script;
    script.Head(CINE_STMT_CAMERA_ANGLE, 1, 500).Word(0).Word(0).Byte(0).Byte(0);
    SendScript(script);
    ASSERT_TRUE(Receive({ 258 }));
    ASSERT_TRUE(Receive({ 255, 1 }));
    EXPECT_FALSE(Update(0.1f));
    EXPECT_NEAR(500, m_eye.x, 1e-3);
    m_log.Count(L"");
    m_eye = {};
    EXPECT_FALSE(Update(0.5f));
    EXPECT_EQ(1u, m_log.Count(L"Cinematic Camera: mission=0"));
    EXPECT_NEAR(500, m_eye.x, 1e-3);
}

TEST_F(CineCli, SkipRequestsGoOutOnlyWhileAScriptRuns) {
    CineCliRequestSkip();
    EXPECT_TRUE(TakeSent().empty());
    ASSERT_TRUE(Receive({ 256, 0 }));
    CineCliRequestSkip();
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(97u, sent[0].id);
    EXPECT_EQ(4u, sent[0].record.size()) << "no fields";
}

TEST_F(CineCli, ChunksCollectUntilAnEmptyOneAndAnOversizedScriptIsDropped) {
    ScriptBytes script;
    for (uint32_t n = 0; n < 200; ++n)  // 2001 bytes: two chunks
        script.Head(CINE_STMT_MARK, 0, n).Dword(n);
    std::vector<uint8_t> & bytes = script.Bytes();
    ASSERT_TRUE(Receive({ 259, 1024, (uintptr_t) bytes.data() }));
    EXPECT_FALSE(CineCliIsRunning());
    ASSERT_TRUE(Receive({ 259, bytes.size() - 1024, (uintptr_t) (bytes.data() + 1024) }));
    ASSERT_TRUE(Receive({ 259, 0, 0 }));
    ASSERT_TRUE(CineCliIsRunning());
    EXPECT_EQ(0u, m_log.Count(L"Invalid cinematic script"));
    ASSERT_TRUE(Receive({ 258 }));
    ASSERT_TRUE(Receive({ 255, 0 }));
    ASSERT_TRUE(Receive({ 260 }));
    EXPECT_FALSE(Update(0.1985f));
    EXPECT_TRUE(Update(0.002f)) << "all 200 statements ran";

    // 8 MB of chunks: one log line, no script, and the client goes on.
    std::vector<uint8_t> chunk(1024, CINE_STMT_MARK);
    for (unsigned n = 0; n < 8192; ++n)
        ASSERT_TRUE(Receive({ 259, chunk.size(), (uintptr_t) chunk.data() }));
    ASSERT_TRUE(Receive({ 259, 0, 0 }));
    EXPECT_FALSE(CineCliIsRunning());
    EXPECT_EQ(1u, m_log.Count(L"Cinematic script exceeds 1048576 bytes"));
    SendScript(script);
    EXPECT_TRUE(CineCliIsRunning()) << "the next script is taken";
}

TEST_F(CineCli, CommandsWithoutAScriptAreLoggedAndDropped) {
    Watch(UI_MSG_CINEMATIC_FLAG, { GsField::WORD, GsField::WORD });
    for (std::vector<uintptr_t> message : { std::vector<uintptr_t>{ 255, 1 }, { 257, 7, 9, (uintptr_t) L"Ann" },
                                            { 258 }, { 260 }, { 253 }, { 254, 1, 2 } })
        ASSERT_TRUE(Receive(message)) << message[0];
    EXPECT_EQ(4u, m_log.Count(L"without a script: dropped"));
    EXPECT_FALSE(CineCliIsRunning());
    EXPECT_TRUE(TakeBroadcasts().empty());

    // A script of statement 95 is refused in its parse, not by ending the program.
    const uint8_t bad[] = { 0, 95, 0, 0, 0, 0, 0 };
    ASSERT_TRUE(Receive({ 259, sizeof(bad), (uintptr_t) bad }));
    ASSERT_TRUE(Receive({ 259, 0, 0 }));
    EXPECT_EQ(1u, m_log.Count(L"Invalid cinematic script received"));
    // The flag goes out only once the script has begun.
    ASSERT_TRUE(Receive({ 254, 1, 2 }));
    ASSERT_TRUE(Receive({ 258 }));
    ASSERT_TRUE(Receive({ 254, 3, 4 }));
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { UI_MSG_CINEMATIC_FLAG, 3, 4 } }), TakeBroadcastWords());
}

TEST_F(CineCli, StatementsSendTheirValues) {
    Watch(UI_MSG_CINEMATIC_TIME, { GsField::WORD });
    Watch(UI_MSG_CINEMATIC_FADE, { GsField::WORD, GsField::WORD, GsField::WORD });
    Watch(UI_MSG_CAMERA_EFFECT, { GsField::WORD, GsField::WORD });
    Watch(UI_MSG_CINEMATIC_VALUE, { GsField::WORD, GsField::WORD, GsField::WORD });
    Watch(UI_MSG_CINEMATIC_SUBTITLE, { GsField::TEXT, GsField::WORD });
    Watch(UI_MSG_CINEMATIC_TEXT, { GsField::TEXT, GsField::TEXT, GsField::WORD });
    ScriptBytes script;
    script.Head(CINE_STMT_CINEMATIC_TIME, 0, 0).Word(2500);
    script.Head(CINE_STMT_FADE, 0, 0).Word(300);
    script.Head(CINE_STMT_FADE_COLOR, 0, 0).Word(400).Byte(3);
    script.Head(CINE_STMT_FADE_COLOR, 0, 0).Word(500).Byte(12);
    script.Head(CINE_STMT_CAMERA_EFFECT, 0, 0).Byte(50).Dword(1500);
    script.Head(CINE_STMT_CINEMATIC_VALUE, 0, 0).Byte(7).Byte(25).Dword(2000);
    script.Head(CINE_STMT_SUBTITLE, 0, 0).Text(L"Hello").Byte(3);
    script.Head(CINE_STMT_TEXT_PANEL, 0, 0).Text(L"Title").Text(L"Body").Word(9);
    script.Head(CINE_STMT_TERRAIN_ACTIVE, 0, 0).Byte(0);  // without a map: nothing
    SendScript(script);
    ASSERT_TRUE(Receive({ 258 }));
    ASSERT_TRUE(Receive({ 255, 0 }));
    Update(0);
    std::vector<GameStateBroadcast> seen = TakeBroadcasts();
    ASSERT_EQ(8u, seen.size());
    EXPECT_EQ(2.5f, AsFloat(seen[0].words[0]));
    EXPECT_NEAR(0.3f, AsFloat(seen[1].words[0]), 1e-6);
    EXPECT_EQ((std::vector<uint32_t>{ 0xFF000000, 7 }), std::vector<uint32_t>(seen[1].words.begin() + 1, seen[1].words.end()));
    EXPECT_EQ((std::vector<uint32_t>{ 0x23288CFF, 4 }), std::vector<uint32_t>(seen[2].words.begin() + 1, seen[2].words.end()));
    EXPECT_EQ((std::vector<uint32_t>{ 0xFF000000, 7 }), std::vector<uint32_t>(seen[3].words.begin() + 1, seen[3].words.end()))
        << "palette index 12 is past the palette";
    EXPECT_NEAR(16.0f, AsFloat(seen[4].words[0]), 1e-5);
    EXPECT_EQ(1.5f, AsFloat(seen[4].words[1]));
    EXPECT_EQ(7u, seen[5].words[0]);
    EXPECT_NEAR(0.25f, AsFloat(seen[5].words[1]), 1e-6);
    EXPECT_EQ(2.0f, AsFloat(seen[5].words[2]));
    EXPECT_EQ(L"Hello", seen[6].texts[0]);
    EXPECT_EQ(3000u, seen[6].words[1]);
    EXPECT_EQ((std::vector<std::wstring>{ L"Title", L"Body", L"" }), seen[7].texts);
    EXPECT_EQ(9u, seen[7].words[2]);
}

TEST_F(CineCli, SpokenLinesNameTheirCharacter) {
    Watch(UI_MSG_CINEMATIC_SUBTITLE, { GsField::TEXT, GsField::WORD });
    const std::wstring name = TextEncode(100), first = TextEncode(101), second = TextEncode(102);
    ScriptBytes script;
    script.Head(CINE_STMT_CHARACTER_SAY, 0, 0).Dword(7).Text(first);
    script.Head(CINE_STMT_CHARACTER_SAY_QUEUED, 0, 100).Dword(7).Text(first).Text(second);
    script.Head(CINE_STMT_CHARACTER_SAY, 0, 200).Dword(8).Text(first);   // a name that is no coded text
    script.Head(CINE_STMT_CHARACTER_SAY, 0, 300).Dword(9).Text(first);   // unbound
    SendScript(script);
    ASSERT_TRUE(Receive({ 257, 7, 30, (uintptr_t) name.c_str() }));
    ASSERT_TRUE(Receive({ 257, 8, 31, (uintptr_t) L"[bad" }));
    ASSERT_TRUE(Receive({ 258 }));
    ASSERT_TRUE(Receive({ 255, 0 }));
    Update(0.15f);
    SndStandInRunCallbacks();  // the sound script reaches its cue
    Update(0.2f);
    const std::wstring said = TextEncodeParams(754, { { 10, name.c_str() }, { 11, first.c_str() } });
    const std::wstring queued = TextEncodeParams(754, { { 10, name.c_str() }, { 11, second.c_str() } });
    std::vector<std::wstring> shown;
    for (const GameStateBroadcast & broadcast : TakeBroadcasts()) {
        shown.push_back(broadcast.texts[0]);
        EXPECT_EQ(10000u, broadcast.words[1]);
    }
    EXPECT_EQ((std::vector<std::wstring>{ said, said, queued }), shown);
    EXPECT_EQ(1u, m_log.Count(L"not a coded text"));
}

TEST_F(CineCli, SoundsPlayByTypeAndStopWithTheScript) {
    ScriptBytes script;
    script.Head(CINE_STMT_POSITION_DEFINE, 0, 0).Byte(4).Float(1).Float(2).Float(3);
    script.Head(CINE_STMT_SOUND_PLAY, 0, 0).Dword(0x101).Byte(50);
    script.Head(CINE_STMT_MUSIC_PLAY, 0, 0).Dword(0x102).Byte(100);
    script.Head(CINE_STMT_SOUND_PLAY_AT_POSITION, 0, 0).Dword(4).Dword(0x103).Byte(100);
    script.Head(CINE_STMT_SOUND_PLAY, 0, 0).Dword(0).Byte(100);                            // no file
    script.Head(CINE_STMT_SOUND_PLAY_ON_CHARACTER, 0, 0).Dword(9).Dword(0x104).Byte(100);  // unbound
    script.Head(CINE_STMT_SOUND_PLAY_AT_POSITION, 0, 0).Dword(5).Dword(0x105).Byte(100);   // undefined
    SendScript(script);
    ASSERT_TRUE(Receive({ 258 }));
    ASSERT_TRUE(Receive({ 255, 0 }));
    StandInLogClear();
    Update(0);
    // The calls without their paths: a file id's path is not text.
    std::vector<std::string> calls;
    for (const std::string & call : StandInTake())
        if (call.rfind("SndPlay", 0) == 0 || call.rfind("SndSetVolume", 0) == 0)
            calls.push_back(call.substr(0, call.find('(')) + call.substr(call.find(", ") == std::string::npos ? call.find('(') : call.find(", ")));
    EXPECT_EQ((std::vector<std::string>{ "SndPlay, 0x2001)", "SndSetVolume(0.5)", "SndPlay, 0x2003)",
                                         "SndPlay3d, 0x3401, 1 2 3, 0)" }),
              calls);
    EXPECT_EQ(1u, SndGetVar(0x302FD00D));
    ASSERT_TRUE(Receive({ 253 }));
    Update(0);
    EXPECT_EQ(0u, SndGetVar(0x302FD00D));
    unsigned stops = 0;
    for (const std::string & call : StandInTake())
        stops += call == "SndStop(500)";
    EXPECT_EQ(3u, stops);
}

// Agent 30 with a character view on a model of its own, bound to token 7 by
// the script the test sends.
class CineCliActor : public CineCli {
protected:
    static constexpr uint32_t GROUP    = 0x50000000;  // two members
    static constexpr uint32_t SEQUENCE = 0x60000000;  // with a deformer set

    void SetUp () override {
        CineCli::SetUp();
        ASSERT_EQ(1, MapLoad(L"(null)", 0, nullptr, 0));
        MapVisSetAllVisible();
        AgentTestReset();
        AvLevelLoad();
        AgentTestCreate(30, 1, 0);
        AvCreateCharViewEx(30, 0, 0);
        m_actor = AvFindCharView(30);
        ASSERT_TRUE(m_actor);
        m_model = ModelCreate(MdlTestSequenceFile("cineactor", { { GROUP, 100 }, { GROUP, 50 }, { SEQUENCE, 200 } },
                                                  "deformer seq=" + std::to_string(SEQUENCE) + " key=2 bones=1\n")
                                  .c_str(),
                              { 0, 0, 0 }, 0, nullptr);
        m_actor->SetBaseModel(m_model);
    }
    void TearDown () override {
        CineCliReset();
        AvDestroyAll();
        AgentTestReset();
        MapClose();
        HandleClose(m_model);
        CineCli::TearDown();
    }
    void Play (ScriptBytes & script) {
        SendScript(script);
        ASSERT_TRUE(Receive({ 257, 7, 30, (uintptr_t) L"actor" }));
        ASSERT_TRUE(Receive({ 258 }));
        ASSERT_TRUE(Receive({ 255, 0 }));
    }

    CCharView * m_actor = nullptr;
    HModel      m_model = nullptr;
};

// An offset picks the member, 0 leaves it to chance with a log line, the
// held animation ends on its statement; an unbound token animates nobody.
TEST_F(CineCliActor, AnimationStatementsPlayOnTheBoundCharacter) {
    ScriptBytes script;
    script.Head(CINE_STMT_CHARACTER_ANIMATE_LOOP_BEGIN_OFFSET, 0, 0).Dword(7).Dword(GROUP).Dword(2);
    script.Head(CINE_STMT_CHARACTER_ANIMATE_END, 0, 100).Dword(7);
    script.Head(CINE_STMT_CHARACTER_ANIMATE_OFFSET, 0, 200).Dword(7).Dword(GROUP).Dword(0);
    script.Head(CINE_STMT_CHARACTER_ANIMATE_LOOP_BEGIN, 0, 300).Dword(9).Dword(GROUP);  // unbound
    Play(script);
    Update(0.05f);
    EXPECT_EQ(60u, m_actor->m_animation) << "held";
    EXPECT_EQ(GROUP, m_actor->m_seqId);
    EXPECT_EQ(1, m_actor->m_seqIndex) << "offset 2 is the second member";
    Update(0.1f);
    EXPECT_NE(60u, m_actor->m_animation) << "the held animation ended";
    EXPECT_EQ(0u, m_log.Count(L"random animation"));
    Update(0.2f);
    EXPECT_EQ(59u, m_actor->m_animation) << "played once, its member by chance";
    EXPECT_EQ(1u, m_log.Count(L"CharacterAnimateOffset will choose a random animation if offset is 0!"));
}

// Sequences over the body: 55 plays with flags 12, 58 with 4, the phase is
// a percentage of the sequence's length and the stop removes it.
TEST_F(CineCliActor, SequenceStatementsDriveTheModelsSequence) {
    ScriptBytes script;
    script.Head(CINE_STMT_CHARACTER_SEQUENCE, 0, 0).Dword(7).Dword(SEQUENCE);
    script.Head(CINE_STMT_CHARACTER_SEQUENCE_PHASE, 0, 100).Dword(7).Dword(SEQUENCE).Byte(25);
    script.Head(CINE_STMT_CHARACTER_SEQUENCE_LOOP, 0, 200).Dword(7).Dword(SEQUENCE);
    script.Head(CINE_STMT_CHARACTER_SEQUENCE_STOP, 0, 300).Dword(7).Dword(SEQUENCE);
    Play(script);
    const ModelInstance *                 inst    = ModelResolve(m_model, "iModel");
    const TArray<ModelDeformerPlayback> & playing = inst->m_seq.m_deformerSeqs;
    const ModelSeq &                      seq     = inst->m_skel->m_seqs[2];
    Update(0.05f);
    ASSERT_EQ(1u, playing.Count());
    EXPECT_EQ(12u, playing[0].playback.flags);
    Update(0.1f);
    EXPECT_EQ((ModelTime) (seq.start + (seq.end - seq.start) / 4), playing[0].playback.time);
    Update(0.1f);
    ASSERT_EQ(1u, playing.Count());
    EXPECT_EQ(4u, playing[0].playback.flags);
    Update(0.1f);
    EXPECT_EQ(0u, playing.Count());
}

// A character fades to the statement's share and a dialog on it moves its
// mouth; the script's end stops the mouth and shows the character whole,
// though its token (7) is past the count of bound tokens.
TEST_F(CineCliActor, FadeAndLipSyncLastUntilTheScriptEnds) {
    ScriptBytes script;
    script.Head(CINE_STMT_CHARACTER_FADE, 0, 0).Dword(7).Byte(40).Word(0);
    script.Head(CINE_STMT_DIALOG_PLAY_ON_CHARACTER, 0, 0).Dword(7).Dword(0x106).Byte(100);
    Play(script);
    Update(0.05f);
    EXPECT_FLOAT_EQ(0.4f, m_actor->m_fadeTarget);
    EXPECT_TRUE(m_actor->m_lipSyncSound);
    CineCliReset();
    EXPECT_FALSE(m_actor->m_lipSyncSound);
    EXPECT_FLOAT_EQ(1, m_actor->m_fadeTarget);
    EXPECT_FLOAT_EQ(1, m_actor->m_fadeAlpha);
}

// Statement 44 puts back what the character client says the character holds:
// a sword (kind 2) in the main hand gives the sword stance.
TEST_F(CineCliActor, RefreshItemsHoldsTheCharacterClientsItems) {
    static AvCharHost  host;
    const AvCharHost * previous = &AvCharGetHost();
    host             = *previous;
    host.getHeldItem = [] (unsigned agent, unsigned hand) -> uint32_t { return agent == 30 && hand == 0 ? 5 : 0; };
    AvCharSetHost(&host);
    ItCItem * sword = ItItemCreate(5);
    ASSERT_TRUE(sword);
    ItItemApplyGeneral(sword, 0, 2, 0, 0, 0, 0, 0, 0);
    ScriptBytes script;
    script.Head(CINE_STMT_CHARACTER_REFRESH_ITEMS, 0, 0).Dword(7).Byte(0);
    Play(script);
    Update(0.05f);
    AvUpdate(0.05f);
    AvCharSetHost(previous);
    EXPECT_EQ(5u, m_actor->m_mainItem);
    EXPECT_EQ(0u, m_actor->m_offItem);
    EXPECT_EQ(2u, m_actor->m_stance);
}

} // namespace
