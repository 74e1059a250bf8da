#include "engine/gr/tests/grgeotest.h"
#include "engine/gr/grvert.h"

#include <cstring>
#include <random>
#include <vector>

namespace {

// Random vertices of a format: floats in [-1, 1]; group fields name one of
// four matrices in their low byte, with noise in the bytes above.
std::vector<uint8_t> RandomVertices (uint32_t fvf, unsigned count, std::mt19937 & random) {
    std::uniform_real_distribution<float> unit(-1, 1);
    unsigned                              size = GrFvfGetVertexSize(fvf);
    std::vector<uint8_t>                  bytes(size * count);
    for (unsigned v = 0; v < count; ++v) {
        uint8_t * vertex = bytes.data() + v * size;
        for (unsigned offset = 0; offset < size; offset += 4) {
            float value = unit(random);
            memcpy(vertex + offset, &value, 4);
        }
        if (fvf & GR_FVF_GROUP) {
            uint32_t group = (random() % 4) | (random() % 256) << 8;
            memcpy(vertex + 12, &group, 4);  // after the position
        }
    }
    return bytes;
}

std::vector<GrMatrix> RandomMatrices (unsigned count, std::mt19937 & random) {
    std::uniform_real_distribution<float> unit(-1, 1);
    std::vector<GrMatrix>                 matrices(count);
    for (GrMatrix & m : matrices) {
        float rows[3][4];
        for (auto & row : rows) {
            for (float & value : row)
                value = unit(random);
        }
        m = MatrixFromRows(rows);
    }
    return matrices;
}

GrMatrix Translation (float x, float y, float z) {
    GrMatrix m;
    GrMatrixIdentity(&m);
    m.m[0][3] = x;
    m.m[1][3] = y;
    m.m[2][3] = z;
    return m;
}

template <class T>
T Read (const std::vector<uint8_t> & bytes, size_t offset) {
    T value;
    memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

} // namespace

TEST(GrVert, SizesAndTextureCountsOfFormats) {
    struct Case {
        uint32_t fvf;
        unsigned size;
        unsigned texCoords;
    };
    const Case cases[] = {
        { 0x0001, 12, 0 }, { 0x0005, 24, 0 }, { 0x0105, 32, 1 }, { 0x0305, 40, 2 }, { 0x0705, 48, 3 },
        { 0x0f05, 56, 4 }, { 0x0141, 32, 1 }, { 0x0343, 44, 2 }, { 0x0080, 0, 0 },  { 0x0008, 4, 0 },
        { 0xff7f, 12 + 4 + 12 + 4 + 12 + 12 + 12 + 64, 8 },
    };
    for (const Case & test : cases) {
        EXPECT_EQ(test.size, GrFvfGetVertexSize(test.fvf)) << std::hex << test.fvf;
        EXPECT_EQ(test.texCoords, GR_FVF_TEXCOORD_COUNT(test.fvf)) << std::hex << test.fvf;
    }
    EXPECT_EQ(0x0300u, GR_FVF_TEXCOORDS(2));
    uint32_t fvf;
    unsigned size;
    GrFvfMake(true, 2, 3, &fvf, &size);
    EXPECT_EQ(0x0307u, fvf);
    EXPECT_EQ(44u, size);
    GrFvfMake(false, 0, 1, &fvf, &size);
    EXPECT_EQ(0x0001u, fvf);
    EXPECT_EQ(12u, size);
}

TEST(GrVert, PackedVectorsMapMinusOneToZeroAndOneTo255) {
    struct Case {
        MathVec3 vector;
        uint32_t word;
    };
    const Case cases[] = {
        { { -1, 0, 1 }, 0x000080ff },
        { { 0, 0, 0 }, 0x00808080 },
        { { 1, 1, 1 }, 0x00ffffff },
        { { 0.5f, -0.5f, 0 }, 0x00bf4080 },
    };
    for (const Case & test : cases)
        EXPECT_EQ(test.word, GrFvfPackVector(test.vector)) << test.vector.x << " " << test.vector.y;
}

TEST(GrVert, StartUpRegistersEveryConverterAndPacker) {
    const GrConverterTable & converters = GrConverterTableGet(GR_CONVERTER_FVF);
    EXPECT_EQ(44u, GrConverterCount(converters));
    EXPECT_EQ(128u, converters.SlotCount());
    const GrConverterTable & packers = GrConverterTableGet(GR_CONVERTER_VERTEX_PACKER);
    EXPECT_EQ(8u, GrConverterCount(packers));
    EXPECT_EQ(8u, packers.SlotCount());
    // The first and last in registration order.
    auto * first = static_cast<const GrFvfConverter *>(converters.Head());
    EXPECT_EQ(0x0001u, first->DestFvf());
    EXPECT_EQ(0x0005u, first->SourceFvf());
    auto * last = static_cast<const GrFvfConverter *>(converters.Tail());
    EXPECT_EQ(0x0f41u, last->DestFvf());
    EXPECT_EQ(0x0f35u, last->SourceFvf());
    // (1, flipped) and (2, not flipped) share a slot; the keys decide.
    for (unsigned count = 1; count <= 4; ++count) {
        for (bool flipped : { false, true }) {
            const GrVertexPacker * packer = GrVertexPackerFind(count, flipped);
            ASSERT_TRUE(packer);
            EXPECT_EQ(count, packer->TexCoordCount());
            EXPECT_EQ(flipped, packer->Flipped());
        }
    }
    EXPECT_FALSE(GrVertexPackerFind(5, false));
}

TEST(GrVert, EveryFastConverterWritesTheGenericResult) {
    std::mt19937                random(27);
    const std::vector<GrMatrix> matrices = RandomMatrices(4, random);
    const GrConverterTable &    table    = GrConverterTableGet(GR_CONVERTER_FVF);
    unsigned                    checked  = 0;
    for (GrConverterReg * reg = table.Head(); reg; reg = table.Next(reg), ++checked) {
        auto *   converter = static_cast<const GrFvfConverter *>(reg);
        uint32_t dest = converter->DestFvf(), source = converter->SourceFvf();
        const unsigned count = 37;
        std::vector<uint8_t> input = RandomVertices(source, count, random);
        unsigned             size  = GrFvfGetVertexSize(dest);
        std::vector<uint8_t> fast(size * count, 0xcd), generic(size * count, 0xcd), routed(size * count, 0xcd);
        converter->Convert(fast.data(), fast.data() + fast.size(), input.data(), count, matrices.data());
        GrFvfConvertGeneric(generic.data(), dest, input.data(), source, count, matrices.data(),
                            converter->Transform());
        EXPECT_EQ(generic, fast) << std::hex << source << " -> " << dest << " transform " << converter->Transform();
        // The lookup of ConvertFvf finds it, whether the transform is asked
        // for or implied by a dropped group.
        ConvertFvf(routed.data(), 0, dest, input.data(), source, count, matrices.data(),
                   converter->Transform() && !((source & GR_FVF_GROUP) && !(dest & GR_FVF_GROUP)));
        EXPECT_EQ(generic, routed) << std::hex << source << " -> " << dest;
    }
    EXPECT_EQ(44u, checked);
}

TEST(GrVert, DroppingTheGroupAppliesTheGroupsMatrix) {
    GrMatrix matrices[3] = { Translation(0, 0, 0), Translation(0, 0, 0), Translation(10, 0, 0) };
    // P G N T1 -> P N T1 (a fast converter) and P G T2 -> P T2 (the generic path).
    for (uint32_t texCoords : { GR_FVF_TEXCOORDS(1), GR_FVF_TEXCOORDS(2) }) {
        uint32_t normal = texCoords == GR_FVF_TEXCOORDS(1) ? GR_FVF_NORMAL : 0;
        uint32_t source = GR_FVF_POSITION | GR_FVF_GROUP | normal | texCoords;
        uint32_t dest   = GR_FVF_POSITION | normal | texCoords;
        std::vector<uint8_t> input(GrFvfGetVertexSize(source)), output(GrFvfGetVertexSize(dest));
        const float    position[3] = { 1, 2, 3 };
        const uint32_t group       = 0x00000102;
        memcpy(input.data(), position, 12);
        memcpy(input.data() + 12, &group, 4);
        ConvertFvf(output.data(), 0, dest, input.data(), source, 1, matrices, false);
        EXPECT_EQ(11.0f, Read<float>(output, 0)) << std::hex << source;
        EXPECT_EQ(2.0f, Read<float>(output, 4));
    }
}

TEST(GrVert, IdenticalFormatsCopyUnlessTransformed) {
    std::mt19937         random(5);
    const uint32_t       fvf   = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(2);
    std::vector<uint8_t> input = RandomVertices(fvf, 3, random);
    std::vector<uint8_t> output(input.size() + 40);
    ConvertFvf(output.data(), 1, fvf, input.data(), fvf, 3, nullptr, false);
    EXPECT_EQ(0, memcmp(output.data() + 40, input.data(), input.size())) << "written from vertex 1";

    GrMatrix scale = Translation(1, 0, 0);
    scale.m[1][1] = 2;
    scale.flags   = GR_MATRIX_SCALED | GR_MATRIX_NON_UNIFORM_SCALE;
    ConvertFvf(output.data(), 0, fvf, input.data(), fvf, 3, &scale, true);
    for (unsigned v = 0; v < 3; ++v) {
        size_t at = v * 40;
        EXPECT_EQ(Read<float>(input, at) + 1, Read<float>(output, at));
        EXPECT_EQ(Read<float>(input, at + 4) * 2, Read<float>(output, at + 4));
        EXPECT_EQ(Read<float>(input, at + 16) * 2, Read<float>(output, at + 16)) << "normal y, not renormalised";
        EXPECT_EQ(Read<float>(input, at + 24), Read<float>(output, at + 24)) << "texture set 0";
    }
    EXPECT_ASSERT(ConvertFvf(output.data(), 0, fvf | GR_FVF_GROUP, input.data(), fvf, 1, &scale, true),
                  "!transform || !(destFvf & GR_FVF_GROUP)");
}

TEST(GrVert, FieldsOnlyTheDestinationHasAreZeroOrPacked) {
    std::mt19937 random(9);
    // P T1 -> P N T1: a zero normal.
    std::vector<uint8_t> source = RandomVertices(0x0101, 1, random);
    std::vector<uint8_t> dest(32, 0xcd);
    ConvertFvf(dest.data(), 0, 0x0105, source.data(), 0x0101, 1, nullptr, false);
    for (size_t at = 12; at < 24; at += 4)
        EXPECT_EQ(0.0f, Read<float>(dest, at));
    EXPECT_EQ(Read<float>(source, 12), Read<float>(dest, 24));
    // P N -> P N T3: zero u and v in every set.
    source = RandomVertices(0x0005, 1, random);
    dest.assign(48, 0xcd);
    ConvertFvf(dest.data(), 0, 0x0705, source.data(), 0x0005, 1, nullptr, false);
    for (size_t at = 24; at < 48; at += 4)
        EXPECT_EQ(0.0f, Read<float>(dest, at));
    // P N Tn B T1 -> P F T1: the frame packs the normal, tangent and bitangent.
    source = RandomVertices(0x0135, 1, random);
    dest.assign(32, 0xcd);
    ConvertFvf(dest.data(), 0, 0x0141, source.data(), 0x0135, 1, nullptr, false);
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(GrFvfPackVector(Read<MathVec3>(source, 12 + 12 * i)), Read<uint32_t>(dest, 12 + 4 * i)) << i;
    // P -> P F: nothing to pack from.
    source = RandomVertices(0x0001, 1, random);
    dest.assign(24, 0xcd);
    ConvertFvf(dest.data(), 0, 0x0041, source.data(), 0x0001, 1, nullptr, false);
    for (size_t at = 12; at < 24; at += 4)
        EXPECT_EQ(0u, Read<uint32_t>(dest, at));
}

TEST(GrVert, PlaneDistancesUseEachGroupsPlane) {
    const float    planes[2][4] = { { 1, 0, 0, -1 }, { 0, 0, 2, 5 } };
    const float    plain[2][3]  = { { 3, 7, 9 }, { -1, 0, 0 } };
    float          distances[2];
    GrFvfPlaneDistances(distances, plain, GR_FVF_POSITION, 2, planes[0]);
    EXPECT_EQ(2.0f, distances[0]);
    EXPECT_EQ(-2.0f, distances[1]);
    struct {
        float    position[3];
        uint32_t group;
    } grouped[2] = { { { 3, 7, 9 }, 1 }, { { -1, 0, 0 }, 0 } };
    GrFvfPlaneDistances(distances, grouped, GR_FVF_POSITION | GR_FVF_GROUP, 2, planes[0]);
    EXPECT_EQ(23.0f, distances[0]);
    EXPECT_EQ(-2.0f, distances[1]);
}

TEST(GrVert, TextureTransformsByFlags) {
    // Two vertices of P T2; set 1 is transformed.
    const uint32_t fvf = 0x0301;
    auto           make = [] {
        std::vector<float> v = { 0, 0, 0, 9, 9, 2, 3, 0, 0, 0, 9, 9, 4, 5 };
        return v;
    };
    struct Case {
        const char * name;
        float        rows[2][4];
        uint32_t     flags;
        float        u, v;  // of the first vertex, from (2, 3)
    };
    const Case cases[] = {
        { "identity", { { 1, 0, 0, 0 }, { 0, 1, 0, 0 } }, 0, 2, 3 },
        { "translation", { { 1, 0, 0, 0.5f }, { 0, 1, 0, -1 } }, 0, 2.5f, 2 },
        { "scale ignores the cross terms", { { 2, 7, 0, 1 }, { 7, 3, 0, 0 } }, GR_MATRIX_SCALED, 5, 9 },
        { "general", { { 2, 1, 0, 1 }, { -1, 3, 0, 0 } }, GR_MATRIX_ROTATION, 2 * 2 + 3 + 1, -2 + 9 },
    };
    for (const Case & test : cases) {
        std::vector<float> vertices = make();
        GrMatrix           m;
        GrMatrixIdentity(&m);
        memcpy(m.m, test.rows, sizeof(test.rows));
        m.flags = test.flags;
        GrFvfTransformTexCoords(vertices.data(), 0, fvf, 1, 1, m);
        EXPECT_EQ(test.u, vertices[5]) << test.name;
        EXPECT_EQ(test.v, vertices[6]) << test.name;
        EXPECT_EQ(9.0f, vertices[3]) << test.name << ": set 0 untouched";
        EXPECT_EQ(4.0f, vertices[12]) << test.name << ": beyond the count";
    }
    GrMatrix identity;
    GrMatrixIdentity(&identity);
    std::vector<float> vertices = make();
    EXPECT_ASSERT(GrFvfTransformTexCoords(vertices.data(), 0, fvf, 2, 1, identity),
                  "texCoord < GR_FVF_TEXCOORD_COUNT(destFvf)");
}

TEST(GrVert, PackersInterleaveAndFlipNormals) {
    const float positions[2][3] = { { 1, 2, 3 }, { 4, 5, 6 } };
    const float normals[2][3]   = { { 0, 0, 1 }, { 0, 1, 0 } };
    const float texCoords[2][4] = { { 0.1f, 0.2f, 0.3f, 0.4f }, { 0.5f, 0.6f, 0.7f, 0.8f } };
    for (bool flipped : { false, true }) {
        float out[2][10];
        GrVertexPackerFind(2, flipped)->Pack(out, positions[0], normals[0], texCoords[0], 2);
        ASSERT_EQ(sizeof(out[0]), GrFvfGetVertexSize(GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(2)));
        for (unsigned v = 0; v < 2; ++v) {
            for (unsigned i = 0; i < 3; ++i) {
                EXPECT_EQ(positions[v][i], out[v][i]);
                EXPECT_EQ(flipped ? 0 - normals[v][i] : normals[v][i], out[v][3 + i]);
            }
            for (unsigned i = 0; i < 4; ++i)
                EXPECT_EQ(texCoords[v][i], out[v][6 + i]);
        }
    }
}

namespace {

class CTestDroppingConverter : public GrFvfConverter {
public:
    CTestDroppingConverter () : GrFvfConverter(GR_FVF_POSITION, GR_FVF_POSITION | GR_FVF_GROUP, false) {}
    void Convert (void *, void *, const void *, unsigned, const GrMatrix *) const override {}
};

} // namespace

TEST(GrVert, AConverterThatDropsTheGroupMustTransform) {
    EXPECT_ASSERT(CTestDroppingConverter converter,
                  "transform || (destFvf & GR_FVF_GROUP) || !(sourceFvf & GR_FVF_GROUP)");
}
