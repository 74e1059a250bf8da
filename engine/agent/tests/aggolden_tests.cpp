// Scripted scenarios in the sync world, whose points and velocities must stay
// the server's to the bit. The expected bits come from agmodel.py, a model of
// the movement rules in 32-bit floats that runs the same scripts: any change of
// formula, order of operations or floating-point contraction shows here. A
// script changed here must be changed there alike.

#include "engine/agent/tests/agenttest.h"

#include <cstdio>
#include <string>

namespace {

// The model's records, one list of words per scenario in the order of its
// script list.
std::vector<std::vector<uint32_t>> ModelScenarios () {
    std::vector<std::vector<uint32_t>> scenarios;
    FILE * file = fopen((std::string("Z:") + QV_AGENT_MODEL).c_str(), "rb");
    if (!file)
        return scenarios;
    uint32_t count;
    while (fread(&count, 4, 1, file) == 1) {
        std::vector<uint32_t> words(count);
        if (fread(words.data(), 4, count, file) != count)
            break;
        scenarios.push_back(std::move(words));
    }
    fclose(file);
    return scenarios;
}

class AgentGoldenTest : public AgentTest {
protected:
    void Record (unsigned agent) {
        const Agent & twin = Sync(agent);
        for (float value : { twin.m_point.x, twin.m_point.y, twin.m_velocity.x, twin.m_velocity.y })
            m_bits.push_back(AgentBits(value));
    }
    void Move (unsigned agent, float x, float y, float speed, unsigned targetAgent = 0) {
        Agent & twin = Sync(agent);
        twin.SetSpeedAndFacing(speed, 1);
        twin.StartMove({ x, y, 0, nullptr }, targetAgent, nullptr);
    }
    void ExpectModel (size_t scenario) {
        const std::vector<std::vector<uint32_t>> model = ModelScenarios();
        ASSERT_LT(scenario, model.size()) << QV_AGENT_MODEL;
        ASSERT_EQ(model[scenario].size(), m_bits.size());
        static const char * const FIELDS[] = { "x", "y", "velocity x", "velocity y" };
        for (size_t i = 0; i < m_bits.size(); ++i) {
            if (model[scenario][i] != m_bits[i])
                ADD_FAILURE() << "record " << i / 4 + 1 << ", " << FIELDS[i % 4] << ": model " << std::hex
                              << model[scenario][i] << ", sync world " << m_bits[i];
        }
    }
    std::vector<uint32_t> m_bits;
};

} // namespace

// Records: x, y, velocity x, velocity y. The sixth holds the first agent's
// detour round the obstacle, the seventh the second's.
TEST_F(AgentGoldenTest, MovesDetoursAndContactsKeepTheirBits) {
    s_map.circles = { { 2300.0f, 1700.0f, 35.5f } };
    AgentCreateInfo first = Info(1, 1234.5f, 2345.25f, DEF_A, 17.25f);
    first.maxSpeed = 287.3f;
    first.flags   |= AGENT_FLAG_PERSISTENT_ROTATION;
    Make(first);
    AgentCreateInfo second = Info(2, 2900.75f, 1100.125f, DEF_B, 23.5f);
    second.maxSpeed = 191.7f;
    Make(second);
    AdvanceSync(37);

    Move(1, 3210.123f, 1111.777f, 0.73f);  // passes the obstacle
    Record(1);
    Sync(1).RotateTo(-2.5f, 1.3f);
    AdvanceSync(1777);
    Record(1);
    Move(2, 2100.5f, 1900.25f, 0.9f);       // crosses the first's way
    Record(2);
    AdvanceSync(3001);
    Record(1);
    Record(2);
    AdvanceSync(2222);
    Record(1);
    Record(2);
    AdvanceSync(9000);
    Record(1);
    Record(2);
    ExpectModel(0);
}

// Two agents of different definitions meet head-on and both step aside; then
// the second walks up to a third agent that it targets and stops on touching
// it, while the first goes round that agent, which shares its definition.
TEST_F(AgentGoldenTest, AgentsStepAsideAndStopAtTheirTargetAgent) {
    Make(Info(1, 1000.25f, 1200.5f, DEF_A, 20.0f));
    Make(Info(2, 2000.75f, 1180.125f, DEF_B, 20.0f));
    Make(Info(3, 2600.5f, 1600.25f, DEF_A, 15.0f));
    AdvanceSync(100);

    Move(1, 2000.5f, 1190.75f, 1.0f);
    Move(2, 1000.5f, 1210.25f, 0.8f);
    Record(1);
    Record(2);
    AdvanceSync(6000);
    Record(1);
    Record(2);
    AdvanceSync(10000);
    Record(1);
    Record(2);
    Move(2, 2600.5f, 1600.25f, 1.0f, 3);
    Move(1, 3000.25f, 1900.5f, 0.5f);
    AdvanceSync(13000);  // the first on its way round the third
    Record(1);
    Record(2);
    AdvanceSync(17000);
    Record(1);
    Record(2);
    ExpectModel(1);
}
