// Material blobs: chunk lookup, the header and stage layers, and the check
// of a shader set.

#include "testing/qvtest.h"
#include "engine/gr/fnt/tests/fnttest.h"
#include "engine/gr/grmatlocal.h"
#include "engine/gr/tests/grkmattest.h"

#include <functional>

using namespace kmattest;
using fnttest::LogCapture;

TEST(GrKmat, ChunksAfterOddPayloadsAreFound) {
    Blob blob;
    blob.Chunk("XTRA", { 1, 2, 3 }).Chunk("GRMT", Header({})).Chunk("ODD1", { 9 }).Chunk("DX9S", { 7, 7, 7, 7, 7 });
    KmatView chunk;
    ASSERT_TRUE(KmatFindChunk(blob.View(), KMAT_CHUNK_SHADER_SET, &chunk));
    EXPECT_EQ(5u, chunk.bytes);
    EXPECT_EQ(blob.Data().data() + blob.Data().size() - 5, chunk.data);
    ASSERT_TRUE(KmatFindChunk(blob.View(), KMAT_CHUNK_HEADER, &chunk));
    EXPECT_EQ(KMAT_HEADER_BYTES, chunk.bytes);
    EXPECT_FALSE(KmatFindChunk(blob.View(), KMAT_CHUNK_LAYERS, &chunk));

    // A chunk whose payload runs past the end stops the walk.
    Bytes cut = blob.Data();
    cut.resize(cut.size() - 1);
    EXPECT_FALSE(KmatFindChunk({ cut.data(), (unsigned) cut.size() }, KMAT_CHUNK_SHADER_SET, &chunk));
    EXPECT_TRUE(KmatFindChunk({ cut.data(), (unsigned) cut.size() }, KMAT_CHUNK_HEADER, &chunk));
}

TEST(GrKmat, HeaderNeedsItsWholePayload) {
    Blob     empty;
    KmatHeader header;
    empty.Chunk("GRMT", {});
    ASSERT_EQ(16u, empty.Data().size());
    EXPECT_FALSE(KmatReadHeader(empty.View(), &header));
    EXPECT_FALSE(KmatReadHeader(Blob().View(), &header));

    HeaderFields fields;
    fields.texArrayRange     = 2;
    fields.textureCount      = 3;
    fields.texTransformRange = 1;
    fields.sortKind          = 4;
    fields.flags             = 0x80;
    fields.textureTypes      = 0x4;
    fields.usage[1]          = 0x5;
    Blob blob;
    blob.Chunk("GRMT", Header(fields));
    ASSERT_TRUE(KmatReadHeader(blob.View(), &header));
    EXPECT_EQ(2u, header.texArrayRange);
    EXPECT_EQ(3u, header.textureCount);
    EXPECT_EQ(1u, header.texTransformRange);
    EXPECT_EQ(7u, header.sortGroup);
    EXPECT_EQ(GR_SHADER_TRANSLUCENT, header.shaderFlags);
    EXPECT_EQ(0x4u, header.textureTypes);
    EXPECT_EQ(0x5u, header.usageMasks[1]);
}

TEST(GrKmat, RangesOfNineOrMoreFailThroughTheThrottledLog) {
    for (unsigned field = 0; field < 2; ++field) {
        HeaderFields fields;
        (field ? fields.texTransformRange : fields.texArrayRange) = 9;
        Blob blob;
        blob.Chunk("GRMT", Header(fields));
        KmatHeader header;
        LogCapture log;
        EXPECT_FALSE(KmatReadHeader(blob.View(), &header));
        EXPECT_FALSE(KmatReadHeader(blob.View(), &header));
        EXPECT_EQ(std::vector<std::wstring>{ field ? L"0 Material texTransformRange 9 invalid."
                                                   : L"0 Material texArrayRange 9 invalid." },
                  log.Lines());
    }
    HeaderFields eight;
    eight.texArrayRange = eight.texTransformRange = 8;
    Blob blob;
    blob.Chunk("GRMT", Header(eight));
    KmatHeader header;
    EXPECT_TRUE(KmatReadHeader(blob.View(), &header));
}

TEST(GrKmat, SortKindsAndHeaderFlags) {
    const unsigned groups[] = { 1, 2, 3, 4, 7, 5, 6, 10, 11, 15, 16, 9, 2, 2 };
    for (unsigned kind = 0; kind < std::size(groups); ++kind)
        EXPECT_EQ(groups[kind], KmatSortGroup(kind)) << kind;
    EXPECT_EQ(2u, KmatSortGroup(255));

    const uint32_t flags[][2] = {
        { 0x1, 0x4000 },     { 0x2, 0x80000 },   { 0x4, 0x80000 },   { 0x8, 0x300000 },  { 0x10, 0x40000000 },
        { 0x20, 0x20000 },   { 0x40, 0x100000 }, { 0x80, 0x4000000 }, { 0x100, 0x400000 }, { 0xfe00, 0 },
        { 0x48, 0x300000 },
    };
    for (const auto & bit : flags)
        EXPECT_EQ(bit[1], KmatShaderFlags(bit[0])) << std::hex << bit[0];
}

TEST(GrKmat, StoredLayerCodesConvert) {
    const unsigned ops[] = { 0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 6, 0, 0 };
    for (unsigned code = 0; code < std::size(ops); ++code)
        EXPECT_EQ(ops[code], KmatConvertOp(code)) << code;
    EXPECT_EQ(0u, KmatConvertOp(0xffffffff));
    const int arrays[][2] = { { 0, 0 }, { 5, 5 }, { -1, -1 }, { -2, -2 }, { -3, -3 }, { -4, -2 }, { INT32_MIN, -2 } };
    for (const auto & arr : arrays)
        EXPECT_EQ(arr[1], KmatConvertTexArray(arr[0])) << arr[0];

    // stored flags -> layer flags, cleaned.
    const uint32_t flags[][2] = {
        { 0x1 | 0x4, 0x1 | 0x8 },             // op argument with a colour argument
        { 0x200000 | 0x8, 0x4 | 0x10 },       // 2x argument, alpha argument
        { 0x1 | 0x2 | 0x4, 0 },               // two op arguments: all cleared, then nothing left of 0x7f
        { 0x1 | 0x4 | 0x10, 0 },              // both colour arguments cleared, then the lone op argument
        { 0x1 | 0x4 | 0x10 | 0x8 | 0x20, 0 }, // both colour and both alpha arguments cleared
        { 0x2 | 0x10 | 0x20, 0x2 | 0x20 | 0x40 },  // one colour and one alpha argument stay
        { 0x1, 0 },                           // an op argument without an argument
        { 0x4 | 0x400, 0x800 },               // arguments without an op argument; the transform bit stays
        { 0x4000, 0x8000 },
        { 0x10000 | 0x20000 | 0x100000, 0x20000 | 0x40000 | 0x200000 },
        { 0x8000 | 0x40000 | 0x80000 | 0x400000 | 0x80000000, 0 },
    };
    for (const auto & f : flags)
        EXPECT_EQ(f[1], KmatConvertLayerFlags(f[0])) << std::hex << f[0];
}

TEST(GrKmat, LayersMustLieInsideTheirChunk) {
    Blob blob;
    blob.Chunk("GRSN", Layers({ { 0, 3 }, { 0, 1 }, { -1, -1 }, { 0, 0x1 | 0x4 }, { 0, 1 } }));
    KmatLayers layers;
    ASSERT_TRUE(KmatReadLayers(blob.View(), &layers));
    EXPECT_EQ(2u, layers.count);
    EXPECT_EQ(3, layers.Word(KMAT_LAYER_OP, 1));
    EXPECT_EQ(1, layers.Word(KMAT_LAYER_TEXTURE, 1));

    Bytes payload = Layers({ { 0 }, { 0 }, { 0 }, { 0 }, { 0 } });
    Set32(&payload, 0, 2);  // two layers, but every array has one word
    Blob  overrun;
    overrun.Chunk("GRSN", payload);
    EXPECT_FALSE(KmatReadLayers(overrun.View(), &layers));
}

namespace {

struct Breakage {
    const char *                      name;
    std::function<void(ShaderSet *)> apply;
};

} // namespace

TEST(GrKmat, ShaderSetValidation) {
    ShaderSet valid;
    EXPECT_TRUE(KmatValidateShaderSet(valid.View()));

    const Breakage cases[] = {
        { "table beyond the end", [](ShaderSet * s) { Link(&s->bytes, s->blockTableField, s->bytes.size()); } },
        { "negative table", [](ShaderSet * s) { Set32(&s->bytes, s->shaderTableField, (uint32_t) -100); } },
        { "sampler words overrun", [](ShaderSet * s) { Set32(&s->bytes, s->blockWordCount, 1000); } },
        { "sampler words negative", [](ShaderSet * s) { Set32(&s->bytes, s->blockWordsField, 0x80000000); } },
        { "name not terminated", [](ShaderSet * s) { Link(&s->bytes, s->constantNameEntry, s->strayByte); } },
        { "technique name beyond", [](ShaderSet * s) { Link(&s->bytes, s->techniqueNameField, s->bytes.size()); } },
        { "register count 0", [](ShaderSet * s) { Set32(&s->bytes, s->constantRegisters, 0xffff); } },
        { "eight stages", [](ShaderSet * s) { Set32(&s->bytes, s->passStageCount, 8); } },
        { "stage array overrun", [](ShaderSet * s) { Link(&s->bytes, s->passTransformsField, s->strayByte); } },
        { "render states overrun", [](ShaderSet * s) { Link(&s->bytes, s->passRenderStatesField, s->strayByte - 4); } },
        { "pass table beyond", [](ShaderSet * s) { Set32(&s->bytes, s->passTableField, 0x7fffffff); } },
        { "sampler block index", [](ShaderSet * s) { Set32(&s->bytes, s->passSamplerList, 1); } },
        { "pixel shader index", [](ShaderSet * s) { Set32(&s->bytes, s->passPixelShader, 1); } },
        { "record size", [](ShaderSet * s) { Set32(&s->bytes, s->shaderByteCount, 0x10000); } },
        { "short payload", [](ShaderSet * s) { s->bytes.resize(KMAT_SHADER_SET_BYTES - 1); } },
    };
    for (const Breakage & breakage : cases) {
        ShaderSet set;
        breakage.apply(&set);
        EXPECT_FALSE(KmatValidateShaderSet(set.View())) << breakage.name;
    }

    // Zero counts need no arrays, wherever their offsets point.
    ShaderSet none;
    Set32(&none.bytes, none.blockWordCount, 0);
    Set32(&none.bytes, none.blockWordsField, 0x7fffffff);
    Set32(&none.bytes, none.passStageCount, 0);
    Set32(&none.bytes, none.passTransformsField, 0x7fffffff);
    EXPECT_TRUE(KmatValidateShaderSet(none.View()));
}
