// The content tool's model writer against hand-checked bytes.

#include "engine/model/tests/mdltest.h"

namespace {

std::string Hex (const MdlBytes & bytes, size_t from = 0, size_t count = SIZE_MAX) {
    static const char digits[] = "0123456789abcdef";
    std::string       text;
    for (size_t i = from; i < bytes.size() && i - from < count; ++i) {
        text += i > from ? " " : "";
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

TEST(ModelWrite, NameListsAndTheContainers) {
    MdlBytes collision;
    MdlBytes model = MdlWrite("model type=5\ntexture ab\nlineage @0x777 # an archive file id\n", &collision);
    EXPECT_EQ("66 66 6d 6b 05 "                                  // signature, UI model
              "a5 0f 00 00 0a 00 00 00 01 00 00 00 61 00 62 00 00 00 "  // 4005: one name "ab"
              "a8 0f 00 00 0a 00 00 00 01 00 00 00 76 08 00 01 00 00",  // 4008: file id 0x777
              Hex(model));
    // Only the class flags {version 1, geometry's, skeleton's}.
    EXPECT_EQ("66 66 6d 6b 05 ac 0f 00 00 0c 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00", Hex(collision));

    std::string error;
    EXPECT_FALSE(WorldModelWrite("geometry\nlayer flags=1", &model, &collision, &error));
    EXPECT_EQ("line 2: layer before any layered material", error);
    EXPECT_FALSE(WorldModelWrite("bone pivt=1", &model, &collision, &error));
    EXPECT_EQ("line 1: unknown field pivt of bone", error);
}

TEST(ModelWrite, GeometryHeaderMaterialAndGeoset) {
    const MdlBytes chunk = MdlChunk(MdlWrite(R"(
geometry class=0x8000
layered blend=6
layer flags=0x5 op=12
geoset fvf=0x1015 vertices=1 lod1=0,0,0 lod4=0,0,0,0,0,0 transforms=2 seams=0
)"), MODEL_CHUNK_GEOMETRY);
    EXPECT_EQ("26 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "  // version .. 20
              "01 00 00 00 01 00 00 00 00 00 00 00 00 80 00 00 "  // counts 24 .. 32, class 36
              "00 00 00 00 00 00 00 00 00 00 00 00 "              // 40, 44, lights and streaks 48
              "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "  // clouds 52 .. 64
              "01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",  // geosets 68, tables 72, 76 .. 82
              Hex(chunk, 0, 84));
    // The material, then its one layer's arrays: flags, slot, hash, op, name.
    EXPECT_EQ("00 06 00 00 00 00 00 01 05 00 00 00 00 00 00 0c 00", Hex(chunk, 84, 17));
    // Level 2 repeats level 1 and is not stored; level 4 is.
    EXPECT_EQ("00 00 00 00 03 00 00 00 03 00 00 00 06 00 00 00 01 00 00 00 15 10 00 00 01 00 00 00 01 00 00 00 "
              "01 00 00 00",
              Hex(chunk, 101, 36));
    const size_t words = 101 + 36 + 18 + 44;
    EXPECT_EQ("01 00 00 00 02 00 00 00 00 00", Hex(chunk, words, 10)) << "group word, transform, seam vertex";
    EXPECT_EQ(words + 4 + 4 + 12, chunk.size());
}

TEST(ModelWrite, SkeletonAndItsCollisionCylinders) {
    MdlBytes       collision;
    const MdlBytes model = MdlWrite(R"(
spawnname @0x99
skeleton impostor=-1 id=9
cylinder level=2 radius=1 top=2 bottom=3
bone pivot=0,0,1 positions=5,7
sequence id=7 end=100 loop=3
spawn time=4 model=0
)", &collision);
    const MdlBytes chunk = MdlChunk(model, MODEL_CHUNK_SKELETON);
    EXPECT_EQ("26 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "  // version .. vis signature
              "01 00 00 00 01 00 00 00 00 00 00 00 00 00 80 bf 09 00 00 00 "  // cylinders, sequences, class, -1.0, id
              "00 00 80 3f 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "  // scale 1.0, bones, restore, attach, vis
              "00 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "  // events, spawns, sounds, records, tex, 76
              "00 00 00 00 00 00 00 00",                                      // colour, deformers, four track counts
              Hex(chunk, 0, 88));
    EXPECT_EQ("02 00 00 00 00 00 80 3f 00 00 00 40 00 00 40 40", Hex(chunk, 88, 16));
    EXPECT_EQ("00 00 00 00 00 00 00 00 00 00 80 3f 00 00 00 00 02 00 00 00 00 00 05 00 00 00 07 00 00 00",
              Hex(chunk, 104, 30));
    const size_t seq = 104 + 16 + 6 + 32;
    EXPECT_EQ("00 07 00 00 00 00 00 00 00 64 00 00 00 00 00 03 00 00 00 00 00 00 00 "
              "04 00 00 00 00 00 00 00 00 00 00 00",
              Hex(chunk, seq));
    EXPECT_EQ("66 66 6d 6b 02 "
              "a7 0f 00 00 18 00 00 00 01 00 00 00 01 00 00 00 02 00 00 00 00 00 80 3f 00 00 00 40 00 00 40 40 "
              "ac 0f 00 00 0c 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00",
              Hex(collision));
}

} // namespace
