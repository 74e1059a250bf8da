// Materials: creation and interning, sort groups and shader flags, blob and
// file materials, shader constants and the back end's callbacks.

#include "engine/gr/grmatlocal.h"
#include "engine/gr/tests/grkmattest.h"
#include "engine/gr/tests/grtextest.h"

#include <climits>
#include <string>

using namespace kmattest;

namespace {

class GrMaterials : public GrTexTest {
protected:
    void SetUp () override {
        GrTexTest::SetUp();
        for (HGrTexture & texture : m_textures)
            texture = TestTextureCreate();
    }
    void TearDown () override {
        for (HGrMaterial material : m_materials)
            HandleClose(material);
        for (HGrTexture texture : m_textures)
            HandleClose(texture);
        GrTexTest::TearDown();
    }

    HGrMaterial Keep (HGrMaterial material) {
        EXPECT_TRUE(material);
        m_materials.push_back(material);
        return material;
    }
    HGrMaterial Layers (std::vector<unsigned> ops, uint32_t flags = 0, unsigned sortGroup = 0,
                        std::vector<uint32_t> layerFlags = {}) {
        return Keep(GrMaterialCreate((unsigned) ops.size(), m_textures, ops.data(),
                                     layerFlags.empty() ? nullptr : layerFlags.data(), nullptr, nullptr, flags,
                                     sortGroup));
    }
    HGrMaterial FromBlob (const Bytes & blob, unsigned textureCount, unsigned transformCount = 0) {
        static const unsigned transforms[] = { 0, 1, 2, 3 };
        return Keep(GrMaterialCreateFromData((unsigned) blob.size(), blob.data(), textureCount, m_textures,
                                             transformCount, transforms, 0));
    }
    static CGrMaterial * Record (HGrMaterial material) { return GrMaterialFromHandle(material); }
    static uint32_t ShaderFlags (HGrMaterial material) {
        GrMaterialDrawInfo info;
        Record(material)->GetDrawInfo(&info);
        return info.shaderFlags;
    }

    HGrTexture               m_textures[4] = {};
    std::vector<HGrMaterial> m_materials;
};

Bytes BlobOf (const HeaderFields & fields) {
    Blob blob;
    blob.Chunk("GRMT", Header(fields));
    return blob.Data();
}

} // namespace

// ---------------------------------------------------------------------------
// Created materials
// ---------------------------------------------------------------------------

TEST_F(GrMaterials, ALaterLoadDropsTheLayersBeforeIt) {
    HGrMaterial   material = Layers({ 3, 0, 7 });
    CGrMaterial * record   = Record(material);
    auto *        shader   = static_cast<GrShaderLayers *>(record->m_shader);
    ASSERT_EQ(2u, shader->m_layers.ops.Count());
    EXPECT_EQ(0u, shader->m_layers.ops[0]);
    EXPECT_EQ(7u, shader->m_layers.ops[1]);
    ASSERT_EQ(2u, record->m_textureSet->Count());
    EXPECT_EQ(IGrTextureFromHandle(m_textures[1]), record->m_textureSet->m_textures[0]);
    EXPECT_EQ(IGrTextureFromHandle(m_textures[2]), record->m_textureSet->m_textures[1]);
}

TEST_F(GrMaterials, EqualCreationsShareOneRecord) {
    HGrMaterial a = Layers({ 0, 3 });
    HGrMaterial b = Layers({ 0, 3 });
    EXPECT_NE(a, b);
    EXPECT_EQ(Record(a), Record(b));
    EXPECT_NE(Record(a), Record(Layers({ 0, 4 })));
    EXPECT_NE(Record(a), Record(Layers({ 0, 3 }, GR_MATERIAL_DISABLE_CULLING)));
    // Textures are part of the key, in order.
    unsigned    ops[2]     = { 0, 3 };
    HGrTexture  swapped[2] = { m_textures[1], m_textures[0] };
    HGrMaterial c          = Keep(GrMaterialCreate(2, swapped, ops, nullptr, nullptr, nullptr, 0, 0));
    EXPECT_NE(Record(a), Record(c));
    EXPECT_EQ(Record(a)->m_shader, Record(c)->m_shader);
}

TEST_F(GrMaterials, SortGroupsFollowTranslucency) {
    LogCapture log;
    // Operation 3 first: translucent.
    EXPECT_EQ(11u, Record(Layers({ 3 }, 0, 2))->m_sortOrder);
    EXPECT_EQ(13u, Record(Layers({ 0 }, 0, 13))->m_sortOrder);
    EXPECT_EQ(2u, Record(Layers({ 0 }, 0, 9))->m_sortOrder);
    EXPECT_EQ(9u, Record(Layers({ 3 }, 0, 9))->m_sortOrder);
    EXPECT_EQ(11u, Record(Layers({ 3 }))->m_sortOrder);
    EXPECT_EQ(2u, Record(Layers({ 0 }))->m_sortOrder);
    EXPECT_EQ(13u, Record(Layers({ 0 }, GR_MATERIAL_GROUP_13))->m_sortOrder);
    EXPECT_EQ((std::vector<std::wstring>{ L"2 Sort order 2 not valid for translucent material",
                                          L"2 Sort order 9 not valid for opaque material" }),
              log.Lines());
}

TEST_F(GrMaterials, LayerShaderFlags) {
    struct Case {
        std::vector<unsigned> ops;
        std::vector<uint32_t> layerFlags;
        uint32_t              creation;
        uint32_t              expected;  // under the bits below
    };
    const uint32_t bits = GR_SHADER_TRANSLUCENT | GR_SHADER_MIXED_BLEND | GR_SHADER_NO_FIRST_LOAD |
                          GR_SHADER_CULL_CCW | GR_SHADER_CULL_CW | GR_SHADER_CULL_NONE | 0x800000 | 0x2000;
    const Case cases[] = {
        { { 0 }, {}, 0, GR_SHADER_CULL_CCW },
        { { 0, 3 }, {}, 0, GR_SHADER_CULL_CCW },
        { { 3 }, {}, 0, GR_SHADER_TRANSLUCENT | GR_SHADER_NO_FIRST_LOAD | GR_SHADER_CULL_CCW },
        { { 3, 3 }, {}, 0, GR_SHADER_TRANSLUCENT | GR_SHADER_NO_FIRST_LOAD | GR_SHADER_CULL_CCW },
        { { 3, 4 }, {}, 0, GR_SHADER_TRANSLUCENT | GR_SHADER_MIXED_BLEND | GR_SHADER_NO_FIRST_LOAD | GR_SHADER_CULL_CCW },
        { { 5 }, {}, 0, GR_SHADER_TRANSLUCENT | GR_SHADER_MIXED_BLEND | GR_SHADER_NO_FIRST_LOAD | GR_SHADER_CULL_CCW },
        // The last operation 1 or 2 keeps it opaque, as does a translucency-free layer.
        { { 3, 1 }, {}, 0, GR_SHADER_NO_FIRST_LOAD | GR_SHADER_CULL_CCW },
        { { 4 }, { GR_TEXFLAG_TRANSLUCENCY_FREE }, 0, GR_SHADER_NO_FIRST_LOAD | GR_SHADER_CULL_CCW },
        // The flag counts only on operations that can take it.
        { { 3 }, { GR_TEXFLAG_TRANSLUCENCY_FREE }, 0,
          GR_SHADER_TRANSLUCENT | GR_SHADER_NO_FIRST_LOAD | GR_SHADER_CULL_CCW },
        { { 0 }, {}, GR_MATERIAL_DISABLE_CULLING, GR_SHADER_CULL_NONE },
        { { 0 }, {}, GR_MATERIAL_GROUP_13, GR_SHADER_CULL_CW },
        { { 0 }, {}, GR_MATERIAL_GROUP_12 | GR_MATERIAL_GROUP_13, GR_SHADER_CULL_CW | 0x800000 },
    };
    for (const Case & c : cases) {
        HGrMaterial material = Layers(c.ops, c.creation, 0, c.layerFlags);
        EXPECT_EQ(c.expected, ShaderFlags(material) & bits) << c.ops[0] << " " << c.ops.size();
    }
    EXPECT_EQ(0x2000u, ShaderFlags(Layers({ 0 }, 0, 1)) & 0x2000);
}

TEST_F(GrMaterials, LayerRangesAndStages) {
    unsigned    ops[2]       = { 0, 3 };
    uint32_t    flags[2]     = { GR_TEXFLAG_TRANSFORM, 0x1 | 0x8 };
    int         texArray[2]  = { 1, -2 };
    int         transform[2] = { 2, 5 };
    HGrMaterial material     = Keep(GrMaterialCreate(2, m_textures, ops, flags, texArray, transform, 0, 0));
    EXPECT_EQ(2u, GrMaterialGetTexArrayRange(Record(material)));
    EXPECT_EQ(3u, GrMaterialGetTexTransformRange(Record(material)));
    uint32_t shaderFlags = ShaderFlags(material);
    EXPECT_EQ(GR_SHADER_GENERATED_COORDS | 0x20000u, shaderFlags & (GR_SHADER_GENERATED_COORDS | 0x20000 | 0x40000));

    GrMaterialDrawInfo info;
    Record(material)->GetDrawInfo(&info);
    const DdiCallbacks * callbacks = GrDdiGetCallbacks();
    unsigned             counts[1] = { 4 };
    GrMaterialStage      records[4];
    unsigned             outFlags;
    bool                 isLast;
    ASSERT_TRUE(callbacks->DdiShaderGetPass(info.shaderId, 0, counts, (uint32_t *) records, &outFlags, &isLast));
    EXPECT_EQ(shaderFlags, outFlags);
    EXPECT_TRUE(isLast);
    ASSERT_EQ(3u, counts[0]);
    // Layer 1's argument first (its texture, generated coordinates), then layer 0.
    EXPECT_EQ(1, records[0].texture);
    EXPECT_EQ(-2, records[0].texArray);
    EXPECT_EQ(-1, records[0].transform);
    EXPECT_EQ(0x101, records[0].argument);
    EXPECT_EQ(0, records[1].texture);
    EXPECT_EQ(1, records[1].texArray);
    EXPECT_EQ(2, records[1].transform);
    EXPECT_EQ(INT_MAX, records[2].texArray);
    EXPECT_EQ(24, records[2].alphaOp);
}

TEST_F(GrMaterials, PassesMaterials) {
    // Pass 0: two stages, blend 0; pass 1: one stage, blend 5 (translucent).
    unsigned   blends[2]   = { 0, 5 };
    unsigned   stages[2]   = { 2, 1 };
    uint32_t   args[3]     = { 0x1, 0x4, 0x1 };
    HGrTexture textures[3] = { m_textures[0], nullptr, m_textures[1] };
    unsigned   colors[3]   = { 0, 23, 0 };
    unsigned   alphas[3]   = { 16, 16, 16 };
    int        arrays[3]   = { 0, 1, 0 };
    HGrMaterial material =
        Keep(GrMaterialCreatePasses(2, blends, stages, 3, args, textures, colors, alphas, nullptr, arrays, nullptr, 0, 0));
    CGrMaterial * record = Record(material);
    EXPECT_EQ(2u, record->m_textureSet->Count());
    uint32_t flags = ShaderFlags(material);
    EXPECT_EQ(GR_SHADER_OP_23 | 0x20000u, flags & (GR_SHADER_OP_23 | 0x20000 | GR_SHADER_NO_FIRST_LOAD));
    // A terminator of blend 0 makes the walk stop as opaque.
    EXPECT_FALSE(flags & GR_SHADER_TRANSLUCENT);
    EXPECT_EQ(2u, GrMaterialGetTexArrayRange(record));

    auto *          shader    = record->m_shader;
    unsigned        counts[2] = { 2, 8 };
    GrMaterialStage records[8];
    bool            isLast;
    EXPECT_FALSE(shader->GetPass(0, counts, records, &isLast));  // needs 3
    counts[0] = 3;
    ASSERT_TRUE(shader->GetPass(1, counts, records, &isLast));
    EXPECT_TRUE(isLast);
    EXPECT_EQ(2u, counts[1]);
    EXPECT_EQ(1, records[0].texture);
    EXPECT_EQ(5, records[1].colorOp);

    // Blend 5 alone: translucent, mixed.
    unsigned one = 1, blend5 = 5;
    HGrMaterial alone = Keep(GrMaterialCreatePasses(1, &blend5, &one, 1, args, textures, colors, alphas, nullptr,
                                                    nullptr, nullptr, 0, 0));
    EXPECT_EQ(GR_SHADER_TRANSLUCENT | GR_SHADER_MIXED_BLEND | GR_SHADER_NO_FIRST_LOAD,
              ShaderFlags(alone) & (GR_SHADER_TRANSLUCENT | GR_SHADER_MIXED_BLEND | GR_SHADER_NO_FIRST_LOAD));
    EXPECT_EQ(2u, record->m_sortOrder);
    EXPECT_EQ(11u, Record(alone)->m_sortOrder);
}

TEST_F(GrMaterials, ProgramsMaterials) {
    const char *       names[] = { "lightAmbient", "waterColor" };
    uint8_t            code[]  = { 1, 2, 3, 4 };
    HGrMaterialProgram pixel   = GrMaterialProgramCreate(0, sizeof(code), code, 2, names);
    HGrMaterialProgram same    = GrMaterialProgramCreate(0, sizeof(code), code, 2, names);
    HGrMaterialProgram vertex  = GrMaterialProgramCreate(1, sizeof(code), code, 0, nullptr);
    auto * pixelPtr = GrIdDerefHandleAs<CGrMaterialProgram>(pixel, GR_MATERIAL_PROGRAM_KEY, DDI_ID_PIXEL_PROGRAM);
    EXPECT_EQ(pixelPtr, GrIdDerefHandleAs<CGrMaterialProgram>(same, GR_MATERIAL_PROGRAM_KEY, DDI_ID_PIXEL_PROGRAM));
    auto * vertexPtr = GrIdDerefHandleAs<CGrMaterialProgram>(vertex, GR_MATERIAL_PROGRAM_KEY, DDI_ID_VERTEX_PROGRAM);

    const DdiCallbacks * callbacks = GrDdiGetCallbacks();
    unsigned             bytes, constants;
    const void *         data;
    const char * const * constantNames;
    callbacks->DdiPixelProgramGetData(pixelPtr->GetId(), &bytes, &data, &constants, &constantNames);
    EXPECT_EQ(4u, bytes);
    EXPECT_EQ(0, memcmp(code, data, 4));
    ASSERT_EQ(2u, constants);
    EXPECT_STREQ("waterColor", constantNames[1]);
    callbacks->DdiVertexProgramGetData(vertexPtr->GetId(), &bytes, &data, &constants, &constantNames);
    EXPECT_EQ(0u, constants);
    EXPECT_EQ(nullptr, constantNames);

    unsigned    counts[1] = { 1 };
    unsigned    blend[1]  = { 3 };
    HGrMaterial material  = Keep(GrMaterialCreateFromProgram(1, &pixel, &vertex, counts, m_textures, nullptr,
                                                             nullptr, nullptr, blend, 0, 0));
    uint32_t    flags     = ShaderFlags(material);
    EXPECT_EQ(GR_SHADER_PROGRAMS | GR_SHADER_VERTEX_PROGRAMS | GR_SHADER_TRANSLUCENT,
              flags & (GR_SHADER_PROGRAMS | GR_SHADER_VERTEX_PROGRAMS | GR_SHADER_TRANSLUCENT | GR_SHADER_MIXED_BLEND));
    GrMaterialStage records[4];
    unsigned        budget[1] = { 4 };
    bool            isLast;
    ASSERT_TRUE(Record(material)->m_shader->GetPass(0, budget, records, &isLast));
    EXPECT_EQ(2u, budget[0]);
    EXPECT_EQ(3, records[0].argument);
    EXPECT_EQ((int32_t) pixelPtr->GetId(), records[1].program);
    EXPECT_EQ((int32_t) vertexPtr->GetId(), records[1].program2);
    HandleClose(pixel);
    HandleClose(same);
    HandleClose(vertex);
}

// ---------------------------------------------------------------------------
// Blob and file materials
// ---------------------------------------------------------------------------

TEST_F(GrMaterials, BlobTextureCountsAgainstTheHeader) {
    HeaderFields fields;
    fields.textureCount = 2;
    fields.sortKind     = 4;
    fields.flags        = 0x80;
    Bytes blob          = BlobOf(fields);
    LogCapture log;
    HGrMaterial more = FromBlob(blob, 3);
    EXPECT_TRUE(GrMaterialIsValid(Record(more)));
    EXPECT_TRUE(GrMaterialIsLoaded(more));
    EXPECT_EQ(7u, Record(more)->m_sortOrder);
    EXPECT_TRUE(ShaderFlags(more) & GR_SHADER_TRANSLUCENT);
    HGrMaterial fewer = FromBlob(blob, 1);
    EXPECT_FALSE(GrMaterialIsValid(Record(fewer)));
    EXPECT_FALSE(GrMaterialIsLoaded(fewer));
    EXPECT_EQ((std::vector<std::wstring>{ L"0 Material expected 2 textures but got 3.",
                                          L"0 Material expected 2 textures but got 1." }),
              log.Lines());
    // An invalid material is never sent to the back end.
    HGrDevice device = Create();
    EXPECT_EQ(0u, GrDeviceValidateMaterial(device, fewer));
    EXPECT_EQ("", DdiRecOps());
    EXPECT_EQ(1u, GrDeviceValidateMaterial(device, more));
    EXPECT_EQ("VALIDATE_SHADER", DdiRecOps());
}

TEST_F(GrMaterials, BlobTransformsAndTypes) {
    HeaderFields fields;
    fields.textureCount      = 1;
    fields.texTransformRange = 2;
    fields.textureTypes      = 0x1;
    Bytes      blob = BlobOf(fields);
    LogCapture log;
    // An embedded blob has no name to show: only the types line, and too
    // few transforms still make the material invalid.
    EXPECT_FALSE(GrMaterialIsValid(Record(FromBlob(blob, 1, 1))));
    EXPECT_EQ(std::vector<std::wstring>{ L"2 Embedded material texture types 0x1 don't match collage 0x0!" },
              log.Lines());
    HGrMaterial enough = FromBlob(blob, 1, 3);
    EXPECT_TRUE(GrMaterialIsValid(Record(enough)));
    EXPECT_EQ(2u, GrMaterialGetTexTransformRange(Record(enough)));
    EXPECT_EQ(1u, GrMaterialGetTexArrayRange(Record(enough)));
}

TEST_F(GrMaterials, FileMaterials) {
    HeaderFields fields;
    fields.sortKind = 8;
    Bytes        good = BlobOf(fields);
    std::wstring path = TestWriteFile("good.kmat", good.data(), good.size());
    HGrMaterial  a    = Keep(GrMaterialLoad(path.c_str(), 1, m_textures, 0, nullptr, 0));
    HGrMaterial  b    = Keep(GrMaterialLoad(path.c_str(), 1, m_textures, 0, nullptr, 0));
    EXPECT_EQ(Record(a), Record(b));
    EXPECT_TRUE(GrMaterialIsValid(Record(a)));
    EXPECT_EQ(11u, Record(a)->m_sortOrder);

    Bytes bad = good;
    bad[0]    = 'X';
    std::wstring badPath = TestWriteFile("bad.kmat", bad.data(), bad.size());
    Bytes        oldVersion = good;
    oldVersion[4] = 3;
    std::wstring oldPath = TestWriteFile("old.kmat", oldVersion.data(), oldVersion.size());
    std::wstring shortPath = TestWriteFile("short.kmat", good.data(), 7);
    HGrDevice    device    = Create();
    LogCapture   log;
    for (const std::wstring & name : { badPath, oldPath, shortPath }) {
        HGrMaterial material = Keep(GrMaterialLoad(name.c_str(), 1, m_textures, 0, nullptr, 0));
        EndFrames(device, 1);
        EXPECT_FALSE(GrMaterialIsValid(Record(material)));
    }
    std::vector<std::wstring> lines = TestErrors(log);
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ(L"2 Failed to load material from '" + badPath + L"': Incorrect signature", lines[0]);
    EXPECT_EQ(L"2 Failed to load material from '" + oldPath + L"': Incorrect version", lines[1]);
    EXPECT_EQ(L"2 Failed to load material from '" + shortPath + L"': No or insufficient data", lines[2]);
}

TEST_F(GrMaterials, MissingFiles) {
    LogCapture   log;
    std::wstring missing = std::filesystem::path(TestDataDir()) / "missing.kmat";
    HGrMaterial  disk    = Keep(GrMaterialLoad(missing.c_str(), 1, m_textures, 0, nullptr, 0));
    std::wstring archive = TestArchivePath(0x1234);
    HGrMaterial  absent  = Keep(GrMaterialLoad(archive.c_str(), 1, m_textures, 0, nullptr, 0));
    EXPECT_FALSE(GrMaterialIsValid(Record(disk)));
    EXPECT_FALSE(GrMaterialIsValid(Record(absent)));
    EXPECT_EQ(std::vector<std::wstring>{ L"2 Material '" + missing + L"' file not found" }, TestErrors(log));
}

TEST_F(GrMaterials, ArchiveFileMaterialReadsAtEndOfFrame) {
    HeaderFields fields;
    fields.texTransformRange = 1;
    WriteArchiveFile(0x2345, BlobOf(fields));
    std::wstring archive = TestArchivePath(0x2345);
    LogCapture   log;
    HGrMaterial  material = Keep(GrMaterialLoad(archive.c_str(), 1, m_textures, 0, nullptr, 0));
    EndFrames(Create(), 1);
    EXPECT_FALSE(GrMaterialIsValid(Record(material)));
    EXPECT_EQ(std::vector<std::wstring>{ L"0 Material 0x002345 expected 1 texture transform indices but got 0." },
              log.Lines());
}

TEST_F(GrMaterials, BlobStagesFromTheLayersChunk) {
    HeaderFields fields;
    fields.textureCount = 2;
    Blob blob;
    blob.Chunk("GRMT", Header(fields))
        .Chunk("GRSN", kmattest::Layers({ { 0, 3 }, { 0, -5 }, { -1, 0 }, { 0, 0x400 }, { 1, 0 } }))
        .Chunk("DX9S", ShaderSet().bytes);
    static const unsigned transforms[] = { 6 };
    HGrMaterial material = Keep(GrMaterialCreateFromData((unsigned) blob.Data().size(), blob.Data().data(), 2,
                                                         m_textures, 1, transforms, 0x4000));
    GrMaterialDrawInfo info;
    Record(material)->GetDrawInfo(&info);
    const DdiCallbacks * callbacks = GrDdiGetCallbacks();
    EXPECT_TRUE(callbacks->DdiShaderIsBinary(info.shaderId));

    unsigned        counts[1] = { 4 };
    GrMaterialStage records[4];
    unsigned        flags;
    bool            isLast;
    ASSERT_TRUE(callbacks->DdiShaderGetPass(info.shaderId, 0, counts, (uint32_t *) records, &flags, &isLast));
    ASSERT_EQ(3u, counts[0]);
    EXPECT_EQ(1, records[0].texture);  // the stored slot of layer 0
    EXPECT_EQ(0, records[1].texture);
    EXPECT_EQ(-2, records[1].texArray);
    EXPECT_EQ(6, records[1].transform);  // through the shader's list
    EXPECT_EQ(0x800, records[1].flags & 0x800);

    // The shader set, with the flags and the transform list.
    unsigned         count;
    const uint32_t * list;
    auto * chunk = (const uint8_t *) callbacks->DdiShaderGetBinary(info.shaderId, KMAT_CHUNK_SHADER_SET, &flags,
                                                                   &count, &list);
    ASSERT_TRUE(chunk);
    EXPECT_EQ(KMAT_CHUNK_SHADER_SET, KmatLoad32(chunk));
    EXPECT_EQ(ShaderSet().bytes.size(), KmatLoad32(chunk + 4));
    EXPECT_TRUE(KmatValidateShaderSet({ chunk + 8, KmatLoad32(chunk + 4) }));
    EXPECT_EQ(0x1000u, flags & 0x1000);
    ASSERT_EQ(1u, count);
    EXPECT_EQ(6u, list[0]);
    EXPECT_EQ(nullptr, callbacks->DdiShaderGetBinary(info.shaderId, KmatTag("NONE"), &flags, &count, &list));

    unsigned layersShader = Record(Layers({ 0 }))->m_shader->GetId();
    EXPECT_FALSE(callbacks->DdiShaderIsBinary(layersShader));
    EXPECT_ASSERT(callbacks->DdiShaderGetBinary(layersShader, KMAT_CHUNK_SHADER_SET, &flags, &count, &list),
                  "shader->IsBinary()");
}

TEST_F(GrMaterials, BlobWithoutLayersGetsTheDefaultPass) {
    HeaderFields fields;
    Bytes        blob = BlobOf(fields);
    GrMaterialDrawInfo info;
    Record(FromBlob(blob, 1))->GetDrawInfo(&info);
    unsigned        counts[2] = { 2, 8 };
    GrMaterialStage records[8];
    unsigned        flags;
    bool            isLast = false;
    EXPECT_FALSE(GrDdiGetCallbacks()->DdiShaderGetPass(info.shaderId, 1, counts, (uint32_t *) records, &flags, &isLast));
    EXPECT_EQ(2u, counts[1]);
    EXPECT_TRUE(isLast);
    const int32_t expected[2][9] = { { 16, 0, 16, 0, -1, -1, -1, -1, -1 }, { 0, 0, 24, 0, -1, -1, -1, -1, -1 } };
    EXPECT_EQ(0, memcmp(expected, records, sizeof(expected)));

    // A stored identity layer without an argument is refused, not asserted.
    Blob broken;
    broken.Chunk("GRMT", Header(fields)).Chunk("GRSN", kmattest::Layers({ { 0 }, { 0 }, { -1 }, { 0x100000 }, { 0 } }));
    Record(FromBlob(broken.Data(), 1))->GetDrawInfo(&info);
    counts[0] = 4;
    EXPECT_FALSE(GrDdiGetCallbacks()->DdiShaderGetPass(info.shaderId, 0, counts, (uint32_t *) records, &flags, &isLast));
}

// ---------------------------------------------------------------------------
// Texture sets
// ---------------------------------------------------------------------------

TEST_F(GrMaterials, TextureIdsRefreshWhenTexturesSwitchData) {
    std::wstring path = TestWriteImage("mat.tga", { 8, 8 }, 0xff00ff00);
    HGrTexture   a    = GrTextureLoad(path.c_str(), GR_TEXTURE_ENABLE_MODIFICATION);
    HGrTexture   b    = GrTextureLoad(path.c_str(), GR_TEXTURE_ENABLE_MODIFICATION);
    unsigned     ops[1] = { 0 };
    HGrMaterial  material = Keep(GrMaterialCreate(1, &a, ops, nullptr, nullptr, nullptr, 0, 0));
    GrMaterialDrawInfo info;
    Record(material)->GetDrawInfo(&info);
    const DdiCallbacks * callbacks = GrDdiGetCallbacks();
    unsigned             count;
    const unsigned *     ids;
    callbacks->DdiMaterialGetData(info.textureSetId, &count, &ids);
    ASSERT_EQ(1u, count);
    EXPECT_EQ(TestTextureId(a), ids[0]);
    unsigned shared = TestTextureId(a);
    GrTextureAdjustColor(a, 0, 0, 0, 1, 1);
    ASSERT_NE(shared, TestTextureId(a));
    callbacks->DdiMaterialGetData(info.textureSetId, &count, &ids);
    EXPECT_EQ(TestTextureId(a), ids[0]);
    HandleClose(a);
    HandleClose(b);
}

TEST_F(GrMaterials, WaitingForTextures) {
    // An archive file that is not there yet keeps its texture loading: a
    // file on disk may finish reading before the load returns.
    std::wstring path    = TestArchivePath(0x3456);
    HGrTexture   texture = GrTextureLoad(path.c_str(), 0);
    unsigned     ops[1]  = { 0 };
    HGrMaterial  waiting = Keep(GrMaterialCreate(1, &texture, ops, nullptr, nullptr, nullptr, GR_MATERIAL_WAIT_TEXTURES, 0));
    HGrMaterial  plain   = Keep(GrMaterialCreate(1, &texture, ops, nullptr, nullptr, nullptr, 0, 0));
    EXPECT_FALSE(GrMaterialIsLoaded(waiting));
    EXPECT_TRUE(GrMaterialIsLoaded(plain));
    ImgLevelChain chain = TestSolidChain(GR_FORMAT_ARGB_8888, { 8, 8 }, 1, 0xff0000ff);
    WriteArchiveFile(0x3456, TestEncode(L"wait.tga", chain, GR_FORMAT_ARGB_8888, { 8, 8 }, 1));
    MemFree(chain);
    IGrTextureComplete(IGrTextureFromHandle(texture));
    EXPECT_TRUE(GrMaterialIsLoaded(waiting));
    HandleClose(texture);
}

// ---------------------------------------------------------------------------
// Shader constants
// ---------------------------------------------------------------------------

TEST(GrMatConst, IdsPerName) {
    EXPECT_AT_PROGRAM_START(GrMatConstRegisterSingle("first") == 0 && GrMatConstRegister("second", 2) == 1);
    unsigned id = GrMatConstRegisterSingle("lightAmbient");
    EXPECT_EQ(id, GrMatConstRegisterSingle("lightAmbient"));
    EXPECT_STREQ("lightAmbient", DdiMatConstGetName(id));
    EXPECT_NE(id, GrMatConstRegisterSingle("lightambient"));
    EXPECT_STREQ("", DdiMatConstGetName(0xfffffff0));
    EXPECT_EQ(GrDdiGetCallbacks()->GrMatConstRegister, &GrMatConstRegister);
}

TEST(GrMatConst, RegisterCountsKeepTheSmaller) {
    // Names stay registered for the process: a new one for each run.
    static unsigned   s_run;
    const std::string name  = "waterTint" + std::to_string(s_run++);
    const std::wstring wide(name.begin(), name.end());
    LogCapture        log;
    unsigned          id = GrMatConstRegister(name.c_str(), 4);
    EXPECT_EQ(id, GrMatConstRegister(name.c_str(), 3));
    EXPECT_EQ(id, GrMatConstRegister(name.c_str(), 4));
    EXPECT_EQ(id, GrMatConstRegister(name.c_str(), 3));
    EXPECT_EQ((std::vector<std::wstring>{ L"2 Constant " + wide + L" already specified as 4 registers not 3.",
                                          L"2 Constant " + wide + L" already specified as 3 registers not 4." }),
              log.Lines());
}
