// Seeds of the targets for the agent and game messages, cinematic scripts, the map's Props, Zones and
// Shore blocks, the downloaded terrain textures and the material-effects table, laid out field by field as their writers lay
// them out.

#include "client/cinematic/cicommand.h"
#include "client/cinematic/tests/cinetest.h"
#include "engine/map/shore/shrdata.h"
#include "net/msg/tests/msgfixture.h"
#include "testing/cpsdatatest.h"
#include "testing/world/worldcontent_local.h"
#include "testing/world/worldmapprops.h"
#include "testing/world/worldmapzones.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

using FSeedPut = void (*)(const char target[], unsigned index, const std::vector<uint8_t> & bytes);

namespace {

// UTF-16 units of ASCII text, each little-endian.
CBytes & Units (CBytes * bytes, const std::string & text) {
    for (char c : text)
        bytes->U16((uint8_t) c);
    return *bytes;
}

CBytes & F32 (CBytes * bytes, float value) {
    uint32_t bits;
    memcpy(&bits, &value, 4);
    return bytes->U32(bits);
}

// A string operand: UTF-16 units of ASCII text and a zero (the build's short
// wide characters do not suit the C library's wide strings).
ScriptBytes & Text (ScriptBytes & script, const std::string & text) {
    for (char c : text)
        script.Word((uint8_t) c);
    return script.Word(0);
}

// The first byte counts the bindings that follow the script, 64 each.
void CineSeeds (FSeedPut put) {
    ScriptBytes script;
    script.Head(CINE_STMT_POSITION_DEFINE, 0, 0).Byte(3).Float(1.5f).Float(-2).Float(7);
    Text(Text(script.Head(CINE_STMT_CHARACTER_SAY_QUEUED, 0, 5).Dword(11), "first"), "");
    Text(Text(script.Head(CINE_STMT_TEXT_PANEL, 2, 9), "title"), "body").Word(2);
    script.Head(CINE_STMT_MARK, 1, 20).Dword(4);
    ScriptBytes tagged(1);
    tagged.Head(CINE_STMT_MARK, 0, 0, 7).Dword(1);
    unsigned n = 0;
    for (uint8_t bindings : { 0, 2, 8 }) {
        for (const std::vector<uint8_t> * bytes : { &script.Bytes(), &tagged.Bytes() }) {
            std::vector<uint8_t> seed = { bindings };
            seed.insert(seed.end(), bytes->begin(), bytes->end());
            put("fuzz_cinescript", n++, seed);
        }
    }
}

// A Shore block of an open chain and a loop, each with its texture index.
void ShoreSeeds (FSeedPut put) {
    CBytes block;
    block.U32(SHORE_SIGNATURE).U32(SHORE_VERSION).U32(2);
    const std::vector<std::vector<float>> chains = { { -100, -100, 500, 40, 2000, 300 },
                                                     { 3000, 3000, 3100, 3000, 3100, 3100, 3000, 3100 } };
    for (unsigned c = 0; c < chains.size(); ++c) {
        block.U32(c);  // the second one loops
        F32(&block, -40);
        F32(&block, 0.75f);
        F32(&block, 0.5f);
        block.U32((uint32_t) chains[c].size() / 2);
        for (float value : chains[c])
            F32(&block, value);
        block.U32(c);
    }
    block.U8(255).U32(0);
    put("fuzz_shore", 0, block.data);
    // Cut inside the second chain's points.
    put("fuzz_shore", 1, std::vector<uint8_t>(block.data.begin(), block.data.begin() + 80));
}

// A 256 x 256 DXT3 texture in a DDS file, as the file server sends terrain
// textures, and one of another size.
std::vector<uint8_t> DxtDds (uint32_t side, const char fourCc[4]) {
    CBytes dds;
    dds.U32(0x20534444).U32(124).U32(0x81007).U32(side).U32(side).U32(side * side).U32(0).U32(1);
    dds.Fill(44);
    dds.U32(32).U32(4);
    dds.data.insert(dds.data.end(), fourCc, fourCc + 4);
    dds.Fill(20);
    dds.U32(0x1000).Fill(16);
    for (uint32_t block = 0; block < side * side / 16; ++block)
        dds.U32(block * 0x9E3779B9u).U32(0xFFFF0000u ^ block).U32(0xF800001Fu).U32(0x1B1B1B1Bu);
    return dds.data;
}

void TerrainTextureSeeds (FSeedPut put) {
    put("fuzz_trntexbloat", 0, DxtDds(256, "DXT3"));
    put("fuzz_trntexbloat", 1, DxtDds(64, "DXT3"));
    put("fuzz_trntexbloat", 2, DxtDds(256, "DXT1"));
}

// The stripped block that one of the map writer's block writers makes of
// the records in text.
template <class Writer>
std::vector<uint8_t> WriterBlock (const char text[]) {
    Writer      writer;
    std::string error;
    const bool  read = WorldReadRecords(
        text,
        [&](const std::string & keyword, WorldRecordFields & fields, std::string * fault) {
            if (!writer.Read(keyword, fields, fault))
                *fault = "not a record of this block";
        },
        &error);
    if (!read) {
        fprintf(stderr, "fuzzseed: %s\n", error.c_str());
        exit(1);
    }
    return writer.Block();
}

// Stripped Zones blocks of the map writer: definitions without models and
// their zones.
void ZonesSeeds (FSeedPut put) {
    const char * const texts[] = {
        "zonedef id=1 name=Trees\nzone def=1 seed=7 altitude=0 points=96,96,96,672,672,672,672,96\n"
        "zone def=1 seed=2 altitude=-25000 points=1000,1000,1000,1100,1100,1100\n",
        "zonedef id=1\nzonedef id=2\nzone def=2 seed=1 altitude=120 points=-500,-500,-500,500,500,500,500,-500\n",
        "zonedef id=1\nzone def=1 seed=3 altitude=0 points=100,100,100,100,100,100\n",
    };
    unsigned n = 0;
    for (const char * text : texts)
        put("fuzz_zones", n++, WriterBlock<WorldMapZones>(text));
    // A zone whose coverage rect holds no cell: its empty coverage was
    // cleared through a null pointer.
    put("fuzz_zones", n++, {
        0x20, 0x03, 0x22, 0x59, 0x0a, 0x01, 0x01, 0x00, 0x00, 0x00, 0x01, 0x4b, 0x00, 0x00, 0x00, 0x0b, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x01, 0x00, 0x00, 0x00, 0x00, 0x03, 0x01, 0x00, 0x00,
        0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x80, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0xc8, 0x42, 0x02, 0x00, 0xc8, 0x42, 0x00, 0x00, 0xc8, 0x42, 0x00, 0x0b, 0x00, 0x00, 0xc8, 0x42, 0x00, 0x00,
        0xc8, 0x42, 0x00, 0x00, 0xc8, 0x42, 0xff, 0x00, 0x00, 0x00, 0x00
    });
}

// Stripped Props blocks: keys and a texture without props, and props with
// their angles, scales and a footprint.
void PropsSeeds (FSeedPut put) {
    put("fuzz_props", 0, WriterBlock<WorldMapProps>("props version=18\npropkey key=7 prop=0\nproptexture prop=0 name=skin.dds\n"));
    put("fuzz_props", 1, WriterBlock<WorldMapProps>("prop model=@0x5100 pos=10,20,30 angles=64,0,0 scale=0\n"
                                                    "prop model=@0x5100 pos=100,200,0 flags=1 scale=127 footprint=-5,-6,7,8\n"));
    // An empty block, which the bloat once asserted on.
    put("fuzz_props", 2, {});
}

// Water blocks: the block's length, the block (version, quality), then the
// 32 pattern names as UTF-16 units; and a block with too few names.
void WaterSeeds (FSeedPut put) {
    for (unsigned names : { 32u, 3u }) {
        CBytes seed;
        seed.U8(5).U32(1).U8(0);
        for (unsigned i = 0; i < names; ++i) {
            Units(&seed, "frame" + std::to_string(i));
            seed.U16(0);
        }
        put("fuzz_water", names == 32 ? 0 : 1, seed.data);
    }
}

// Composite data files: a race's player lists, and records shared by two races.
void CompositeSeeds (FSeedPut put) {
    CpsTestDataFile one(1);
    one.AddPlayerAssets(0, 1, 0x7000);
    put("fuzz_cpsdata", 0, one.Bytes());
    CpsTestDataFile two(2);
    two.AddPlayerAssets(0, 2, 0x7001, true);
    const uint16_t shared = two.AddRecord(0x800003, { 0x7100, 0x7101 });
    two.SetList(1, 3, 7, { shared, shared });
    put("fuzz_cpsdata", 1, two.Bytes());
}

// Steps of the agent messages' target: a message's index in its table (ids
// 30 to 47 in order) and its fields as wide as on the wire, or 0xF0 and a
// frame's u16 ms.
// Steps of the agents' target (u8 ops from message 30) or, with gameOps,
// of the game modules' target (u16 message ids).
class AgentSteps {
public:
    explicit AgentSteps (bool gameOps = false) : m_gameOps(gameOps) {}
    CBytes & Msg (unsigned id) { return m_gameOps ? m_bytes.U16(id) : m_bytes.U8(id - 30); }
    AgentSteps & Frame (unsigned ms) {
        (m_gameOps ? m_bytes.U16(0xFF00) : m_bytes.U8(0xF0)).U16(ms);
        return *this;
    }
    // Message 32: an agent of definition 1 that collides, at (x, y) on plane
    // 0, and its move: velocity, stop time and where it ends; its radius.
    AgentSteps & Create (unsigned agent, float x, float y, float vx = 0, float vy = 0, uint32_t stop = 0,
                         float endX = 0, float endY = 0, float radius = 20) {
        F32(&F32(&Msg(32).U32(agent).U32(0).U8(1).U8(1), x), y).U16(0);
        F32(&F32(&m_bytes, 1.0f), 0.0f).U8(0);          // direction, facing
        F32(&F32(&m_bytes, 100.0f), 1.0f);              // speeds
        F32(&F32(&m_bytes, radius).U32(0), 20.0f);      // radius, team token, team radius
        m_bytes.U32(stop).U32(0).U32(0).U32(0);         // stop times, time, detours
        F32(&F32(&m_bytes, vx), vy);                    // velocity
        F32(&F32(&m_bytes, endX), endY).U16(0).U32(0);  // target
        F32(&F32(&m_bytes, endX), endY).U16(0);         // segment
        return *this;
    }
    const std::vector<uint8_t> & Bytes () const { return m_bytes.data; }

private:
    bool   m_gameOps;
    CBytes m_bytes;
};

void AgentSeeds (FSeedPut put) {
    AgentSteps walk;
    walk.Create(1, 1000, 1000).Create(2, 3000, 1000);
    F32(&F32(&walk.Msg(41).U32(1), 3000), 3000).U16(0).U16(0);  // move to
    walk.Frame(500).Frame(500);
    walk.Msg(30).U32(1000);                                     // time advance
    walk.Msg(46).U32(2).U32(0x40000000).U32(0);                 // rotate
    walk.Frame(2000);
    walk.Msg(33).U32(2);                                        // remove
    walk.Frame(16);
    put("fuzz_agentmsg", 0, walk.Bytes());
    // A move far too fast for its stop time, then a month of server time:
    // pinned at the world's edge the agent woke every millisecond.
    AgentSteps pinned;
    pinned.Create(1, 100, 100, 1e30f, 0, 0x7FFFFFF0, 4000, 100);
    pinned.Msg(30).U32(0x7FFFFFFF);
    put("fuzz_agentmsg", 1, pinned.Bytes());
    // The fuzzer's find, field by field: a disc wider than the grid (radius
    // 8.6e17) that creeps and turns for twelve days, then the server's
    // clock over them: it woke every millisecond for a cell it could never
    // leave.
    AgentSteps wide;
    wide.Msg(32).U32(0x91D).U32(0xFFFFFFB1).U8(1).U8(0).U32(0xB100004A).U32(0x2309FF).U16(0xB100)
        .U32(0xB1FFFFFF).U32(0xFFFF00).U8(0)                                // direction, facing
        .U32(0x3E810400).U32(0x3E3E3E3E)                                    // speeds
        .U32(0x5D3E3E3E).U32(0xD6D69898).U32(0x1D6)                         // radius, token, team radius
        .U32(0x3E3E3E0B).U32(0x3E3E3E3E).U32(0).U32(0x3E3E0000)             // stops, time, detours
        .U32(0x3E3E).U32(0x3E3E3E)                                          // velocity
        .U32(0).U32(0x3E3E3E).U16(0).U32(3)                                 // target
        .U32(0x3E3E3E00).U32(0x3E).U16(0);                                  // segment
    wide.Msg(30).U32(0x3E3E3E3E);
    put("fuzz_agentmsg", 2, wide.Bytes());
    // A maximum speed of 1.8e21 and a walk: the obstacle test's sums
    // overflowed and its time came out negative.
    AgentSteps racing;
    racing.Create(1, 1000, 1000);
    F32(&racing.Msg(39).U32(1), 1.8e21f);
    F32(&F32(&racing.Msg(41).U32(1), 3000), 1000).U16(0).U16(0);
    put("fuzz_agentmsg", 3, racing.Bytes());
    // The fuzzer's find, field by field: walks around two settings of the
    // server's clock far apart; the tracker's time offset overflowed, and
    // the crawl toward the obstacle, hours away, failed the rounding.
    AgentSteps jump;
    jump.Create(1, 1000, 1000);
    jump.Msg(41).U32(1).U32(0x1028000).U32(0).U16(0).U16(0x100);
    jump.Msg(31).U32(0x447A0000);
    jump.Msg(41).U32(1).U32(0x307D000).U32(2).U16(0x10F0).U16(0xFF00);
    jump.Frame(65023);
    jump.Msg(31).U32(0x100307D0);
    put("fuzz_agentmsg", 4, jump.Bytes());
}

// A text field as the unpacker reads it: its length, then its units.
CBytes & GameText (CBytes & bytes, std::u16string_view text) {
    bytes.U16((uint32_t) text.size());
    for (char16_t unit : text)
        bytes.U16(unit);
    return bytes;
}

// Names holding units below 10 and plain text where coded text belongs, in
// the messages that hand names and texts to the modules: players and their
// chat, speech, agent and class names, the own guild. The build's wide
// characters are 16 bits, the C library's are not: the texts are char16_t.
std::vector<uint8_t> GameHostileTexts () {
    const std::u16string line = { 0x108, 0x107, u'h', u'i', 0x01 };
    CBytes               b;
    GameText(b.U16(87).U32(7), u"Mal\x01lory");
    GameText(b.U16(88).U32(8).U32(0).U32(0).U8(0).U32(0).U32(0), u"Tr\x02\x03" u"ent");
    GameText(b.U16(92), line).U16(96).U16(7).U8(0);
    GameText(GameText(GameText(b.U16(92), line).U16(95).U8(0), u"Ev\x04" u"e"), u"T\x05g");
    GameText(GameText(b.U16(92), line).U16(94).U32(9).U8(0), u"Crier");
    GameText(GameText(b.U16(157).U32(9), u"Vil\x06").U8(0), line);
    GameText(b.U16(154).U32(9), u"plain");
    GameText(b.U16(85).U32(1).Fill(20).U8(0).U8(0), u"plain");
    GameText(GameText(b.U16(288).U16(1).Fill(16, 1, 1), u"Gu\x01ild"), u"T\x02g")
        .U8(40).U8(0).Fill(5).U16(0).U8(0).U8(4).U32(0).U32(0).U32(0).U32(0).U8(0);
    b.U16(279).U16(1).Fill(16, 1, 1).U8(5);
    GameText(GameText(GameText(GameText(b.U16(294), u"Me\x03mber"), u""), u"Th\x08ird"), u"plain note")
        .U32(0).U32(1).U32(0).U32(0).U8(3);
    GameText(GameText(GameText(b.U16(290).Fill(16, 9), u"In\x04"), u"I\x05v"), u"Ch\x06" u"ar").U32(0).U32(0).U8(1);
    GameText(b.U16(286).U32(0), u"plain event");
    GameText(GameText(b.U16(302), u"Hel\x02lo"), u"Ch\x01ief");
    b.U16(283);
    return b.data;
}

// The game modules' messages: every id below 1024 once with fields of
// zeros, then two agents on the map that the character messages after them
// can name, one walking, with every id again; and the hostile texts.
void GameSeeds (FSeedPut put) {
    CBytes every;
    for (unsigned id = 0; id < 1024; ++id)
        every.U16(id).Fill(16);
    put("fuzz_gamemsg", 0, every.data);
    AgentSteps agents(true);
    agents.Create(1, 1000, 1000).Create(2, 3000, 1000);
    F32(&F32(&agents.Msg(41).U32(1), 3000), 3000).U16(0).U16(0);
    agents.Frame(500);
    std::vector<uint8_t> seed = agents.Bytes();
    seed.insert(seed.end(), every.data.begin(), every.data.end());
    put("fuzz_gamemsg", 1, seed);
    put("fuzz_gamemsg", 2, GameHostileTexts());
}

} // namespace

void BlockSeeds (FSeedPut put) {
    AgentSeeds(put);
    GameSeeds(put);
    WaterSeeds(put);
    CompositeSeeds(put);
    PropsSeeds(put);
    // The local world's material-effects table.
    put("fuzz_kmet", 0, WorldContentEffects());
    ZonesSeeds(put);
    CineSeeds(put);
    ShoreSeeds(put);
    TerrainTextureSeeds(put);
}
