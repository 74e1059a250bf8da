#pragma once
// Character view tests: the agent views' fixture with the character
// client's answers given by the test (map kind, own player, classes, own
// party), and models made from sequence lists.

#include "client/present/tests/avtest.h"

#include "client/present/avcharview.h"
#include "client/present/cpshost.h"
#include "engine/agent/agdef.h"
#include "engine/model/mdlload.h"
#include "engine/model/tests/mdlseqtest.h"
#include "testing/world/worldmodel.h"

#include <array>
#include <map>
#include <set>

struct AvCharTestWorld {
    unsigned                                 map       = AV_MAP_OUTPOST;
    unsigned                                 ownPlayer = 0;
    std::map<uint32_t, AvCharClassInfo>      classes;
    std::set<unsigned>                       partyPlayers;
    uint32_t                                 missionFlags = 0;
    unsigned                                 teamCount    = 0;
    uint32_t                                 playerNameWord = 0;
    // Guild id -> {tag, flag bit 0, count word}.
    struct Guild {
        const wchar_t * tag;
        bool            flag;
        uint32_t        count;
    };
    std::map<unsigned, Guild>                guilds;
    unsigned                                 ownGuild     = 0;
    bool                                     nameOverride = false;
    std::map<unsigned, unsigned>             titles;  // player -> title line's string id
    std::map<uint32_t, AvSkillInfo>          skills;
    std::map<unsigned, AvStreakClass>        streaks;  // the others from the table
    bool                                     observer = false;
    std::map<unsigned, std::array<uint32_t, 2>> held;  // agent -> the character client's two hands
    std::map<unsigned, AvCharLook>           looks;  // agents drawn like players
    std::map<uint32_t, uint32_t>             lookWords;  // class -> its monsters' look word (else scale 100 %)
    std::map<unsigned, std::array<uint32_t, 7>> capes;  // guild -> its cape
    unsigned                                 missionId = 0;
    uint32_t                                 missionWord = 0;
    std::set<unsigned>                       flagPrefs;  // the flag preferences set
    bool                                     alternateContent = false;
    std::vector<std::array<unsigned, 2>>     reports;  // targets reported: {current, marked}
    std::map<unsigned, AvMarkerPoint>        markers;
};

class AvCharTest : public AvTest {
protected:
    void SetUp () override {
        AvTest::SetUp();
        s_world = {};
        AvCharSetHost(&HOST);
        // The monsters' composites take their classes' model files.
        CpsSetHost(nullptr);
        s_cpsHost            = CpsGetHost();
        s_cpsHost.getMonster = Monster;
        CpsSetHost(&s_cpsHost);
    }

    void TearDown () override {
        AvTest::TearDown();
        AvCharSetHost(nullptr);
        CpsSetHost(nullptr);
    }

    // A real agent with a character view of the class.
    static CCharView * Char (unsigned agent, uint32_t classId = 0, unsigned player = 0) {
        if (!AgentIsValid(agent))
            Agent(agent);
        AvCreateCharViewEx(agent, classId, player);
        return AvFindCharView(agent);
    }

    static HModel Model (const char name[], std::initializer_list<MdlTestSequence> sequences,
                         const std::string & extra = {}) {
        return ModelCreate(MdlTestSequenceFile(name, sequences, extra).c_str(), { 0, 0, 0 }, 0, nullptr);
    }

    // The archive file (of the default archive, a ModelPreloadProbe's) holds
    // a model whose one sequence lasts a second.
    static void WriteModel (uint32_t fileId) {
        std::vector<uint8_t> model, collision;
        std::string          error;
        ASSERT_TRUE(WorldModelWrite("texture skin.dds\ngeometry\nlayered\nlayer\ngeoset vertices=3 lod1=0,1,2\n"
                                    "skeleton\nbone\nsequence id=1 start=0 end=100000\n",
                                    &model, &collision, &error))
            << error;
        HFile file = ArchiveOpenFile(nullptr, fileId, MODEL_STREAM_EXPANDED, FILE_OPEN_WRITE, nullptr);
        ASSERT_TRUE(file);
        FileWrite(file, model.data(), (unsigned) model.size());
        HandleClose(file);
    }

    // Seconds until the view's idle trigger fires; +infinity without one.
    static float IdleIn (const CCharView * view) {
        const IAgentView::CTrigger * idle = view->FindPendingTrigger(IAgentView::TRIGGER_TYPE_IDLE);
        return idle ? (float) (idle->dueTime - AvTriggerClock()) : INFINITY;
    }

    static inline AvCharTestWorld s_world;

private:
    static unsigned Map () { return s_world.map; }
    static unsigned OwnPlayer () { return s_world.ownPlayer; }
    static bool Class (uint32_t classId, AvCharClassInfo * out) {
        const auto found = s_world.classes.find(classId);
        *out             = found != s_world.classes.end() ? found->second : AvCharClassInfo{ 0, 0, AV_LEVEL_UNKNOWN };
        return found != s_world.classes.end();
    }
    static bool InParty (unsigned player) { return s_world.partyPlayers.count(player) != 0; }
    static bool Nobody (unsigned) { return false; }
    static unsigned Friendly (unsigned) { return 1; }
    static uint32_t MissionFlags () { return s_world.missionFlags; }
    static unsigned TeamCount () { return s_world.teamCount; }
    // Team n is 0xFF0000n0, its text colour 0xFF0000n1.
    static uint32_t TeamColor (unsigned team, bool text) { return 0xFF000000 | team << 4 | (text ? 1 : 0); }
    static uint32_t PlayerNameWord (unsigned) { return s_world.playerNameWord; }
    static const AvCharTestWorld::Guild * FindGuild (unsigned guild) {
        const auto found = s_world.guilds.find(guild);
        return found != s_world.guilds.end() ? &found->second : nullptr;
    }
    static const wchar_t * GuildTag (unsigned guild) { return FindGuild(guild) ? FindGuild(guild)->tag : nullptr; }
    static bool GuildFlag (unsigned guild) { return FindGuild(guild) && FindGuild(guild)->flag; }
    static uint32_t GuildCount (unsigned guild) { return FindGuild(guild) ? FindGuild(guild)->count : 0; }
    static unsigned OwnGuild () { return s_world.ownGuild; }
    static bool NameOverride () { return s_world.nameOverride; }
    static CodedText TitleLine (unsigned player, bool) {
        const auto found = s_world.titles.find(player);
        return found != s_world.titles.end() ? TextEncode(found->second) : nullptr;
    }

public:
    // Agent n is named by string 1000 + n.
    static CodedText Name (unsigned agent) { return TextEncode(1000 + agent); }

private:
    static bool Skill (uint32_t skill, AvSkillInfo * out) {
        const auto found = s_world.skills.find(skill);
        *out             = found != s_world.skills.end() ? found->second : AvSkillInfo{};
        return found != s_world.skills.end();
    }

    static bool Observer () { return s_world.observer; }

    static bool Monster (unsigned, unsigned monsterClass, CpsMonsterInfo * out) {
        AvCharClassInfo info;
        const bool      known = Class(monsterClass, &info);
        const auto      look  = s_world.lookWords.find(monsterClass);
        *out = { look != s_world.lookWords.end() ? look->second : 100u << 24, info.modelFileId, 0, 0 };
        return known;
    }
    static inline CpsHost s_cpsHost;

    static bool Look (unsigned agent, AvCharLook * out) {
        const auto found = s_world.looks.find(agent);
        *out             = found != s_world.looks.end() ? found->second : AvCharLook{};
        return found != s_world.looks.end();
    }

    static uint32_t HeldItem (unsigned agent, unsigned hand) {
        const auto found = s_world.held.find(agent);
        return found != s_world.held.end() ? found->second[hand] : 0;
    }

    static void StreakClass (unsigned streakClass, AvStreakClass * out) {
        const auto found = s_world.streaks.find(streakClass);
        if (found != s_world.streaks.end())
            *out = found->second;
        else
            AvStreakClassFromTable(streakClass, out);
    }

    static int32_t EnumPref (unsigned) { return 0; }
    static unsigned MissionId () { return s_world.missionId; }
    static uint32_t MissionWord () { return s_world.missionWord; }
    static uint32_t FlagPref (unsigned id) { return s_world.flagPrefs.count(id); }
    static bool Alternate () { return s_world.alternateContent; }
    static void Report (unsigned current, unsigned marked) { s_world.reports.push_back({ current, marked }); }
    static bool Marker (unsigned marker, AvMarkerPoint * out) {
        const auto found = s_world.markers.find(marker);
        *out             = found != s_world.markers.end() ? found->second : AvMarkerPoint{};
        return found != s_world.markers.end();
    }
    static const uint32_t * Cape (unsigned guild) {
        const auto found = s_world.capes.find(guild);
        return found != s_world.capes.end() ? found->second.data() : nullptr;
    }

    static constexpr AvCharHost HOST = { Map,       OwnPlayer,      Class,     InParty,   Nobody,     Nobody,
                                         Nobody,    Friendly,       MissionFlags, TeamCount, TeamColor, PlayerNameWord,
                                         Name,      GuildTag,       GuildFlag, GuildCount, OwnGuild,  NameOverride,
                                         TitleLine, Skill,          StreakClass, Observer, HeldItem, Look, EnumPref, Cape, MissionId, Alternate,
                                         MissionWord, FlagPref, Report, Marker };
};
