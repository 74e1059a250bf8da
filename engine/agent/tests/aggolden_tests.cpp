// Scripted scenarios in the sync world, whose points and velocities must stay
// the server's to the bit: any change of formula, order of operations or
// floating-point contraction shows here.

#include "engine/agent/tests/agenttest.h"

namespace {

class AgentGoldenTest : public AgentTest {
protected:
    void Record (unsigned agent) {
        const Agent & twin = Sync(agent);
        for (float value : { twin.m_point.x, twin.m_point.y, twin.m_velocity.x, twin.m_velocity.y })
            m_bits.push_back(AgentBits(value));
    }
    void Move (unsigned agent, float x, float y, float speed) {
        Agent & twin = Sync(agent);
        twin.SetSpeedAndFacing(speed, 1);
        twin.StartMove({ x, y, 0, nullptr }, 0, nullptr);
    }
    std::vector<uint32_t> m_bits;
};

} // namespace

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

    // x, y, velocity x, velocity y of each record, in order; the sixth is
    // the first agent's detour round the obstacle, the seventh the second's
    // round the first.
    const std::vector<uint32_t> golden = {
        0x449a5000, 0x45129400, 0x4331e6ef, 0xc2de2520,
        0x44bb8373, 0x450836b3, 0x4331e6ef, 0xc2de2520,
        0x45354c00, 0x44898400, 0xc2f40369, 0x42f3f9a8,
        0x44bb8373, 0x450836b3, 0x4331e6ef, 0xc2de2520,
        0x45354c00, 0x44898400, 0xc2f40369, 0x42f3f9a8,
        0x450b4329, 0x44d0dadd, 0x4336422c, 0xc2cf89f7,
        0x45155bdc, 0x44d57acd, 0xc30fa610, 0x42bf1e8f,
        0x4548a1f8, 0x448af8dd, 0x00000000, 0x00000000,
        0x45034800, 0x44ed8800, 0x00000000, 0x00000000,
    };
    EXPECT_EQ(golden, m_bits);
}
