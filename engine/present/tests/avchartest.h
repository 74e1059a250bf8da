#pragma once
// Character view tests: the agent views' fixture with the character
// client's answers given by the test (map kind, own player, classes, own
// party), and models made from sequence lists.

#include "engine/present/tests/avtest.h"

#include "engine/agent/agdef.h"
#include "engine/model/tests/mdlseqtest.h"
#include "engine/present/avcharview.h"

#include <map>
#include <set>

struct AvCharTestWorld {
    unsigned                                 map       = AV_MAP_OUTPOST;
    unsigned                                 ownPlayer = 0;
    std::map<uint32_t, AvCharClassInfo>      classes;
    std::set<unsigned>                       partyPlayers;
    std::map<uint32_t, AvSkillInfo>          skills;
};

class AvCharTest : public AvTest {
protected:
    void SetUp () override {
        AvTest::SetUp();
        s_world = {};
        AvCharSetHost(&HOST);
    }

    void TearDown () override {
        AvTest::TearDown();
        AvCharSetHost(nullptr);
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
    static bool Skill (uint32_t skill, AvSkillInfo * out) {
        const auto found = s_world.skills.find(skill);
        *out             = found != s_world.skills.end() ? found->second : AvSkillInfo{};
        return found != s_world.skills.end();
    }

    static constexpr AvCharHost HOST = { Map, OwnPlayer, Class, InParty, Nobody, Nobody, Nobody, Friendly, Skill };
};
