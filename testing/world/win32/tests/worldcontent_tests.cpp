// The content tool: the same sources give the same archive, and its files
// read back through the text system, the glyph reader and the texture reader.

#include "testing/world/win32/tests/worldtest.h"
#include "testing/world/worldarchive.h"
#include "testing/world/worldcontent.h"
#include "testing/world/worldcontent_local.h"
#include "testing/world/worldmodel.h"

#include "base/rtl/handle.h"
#include "base/rtl/mem.h"
#include "base/services/profile.h"
#include "engine/gr/fnt/fnt.h"
#include "engine/gr/img/imgktex.h"
#include "engine/text/tests/textcachetest.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

namespace {

struct ArtLine {
    uint32_t fileId;
    Coord2u  dims;
    uint32_t color;  // ARGB
};

class WorldContent : public TextCacheTest {
protected:
    void SetUp () override {
        TextCacheTest::SetUp();
        m_folder = WorldTestMakeFolder("Content");
        ASSERT_EQ(WorldTestBuildContent(m_folder), 0u);
    }
    std::vector<uint8_t> File (uint32_t fileId) { return WorldTestArchiveFile(m_folder + L"content.dat", fileId); }
    // The lines of the art source.
    std::vector<ArtLine> ArtLines () {
        std::vector<ArtLine> arts;
        for (const std::string & line : WorldTestLines(m_folder + L"uiart.txt")) {
            ArtLine art;
            if (!line.empty() && line[0] != '#'
                && sscanf(line.c_str(), "%u %u %u %x", &art.fileId, &art.dims.x, &art.dims.y, &art.color) == 4)
                arts.push_back(art);
        }
        return arts;
    }

    std::wstring m_folder;
};

struct TextureCase {
    uint32_t fileId;
    uint16_t colorA;  // texel (0, 0)
    uint16_t colorB;
    unsigned cell;
};

} // namespace

TEST_F(WorldContent, TheSameSourcesGiveTheSameArchive) {
    std::vector<uint8_t> first = WorldTestReadFile(m_folder + L"content.dat");
    ASSERT_EQ(WorldTestContent(m_folder, L"-build again.dat -strings strings.txt -glyphs worldglyphs.pack "
                                         L"-forms forms.txt -portal QvLoginClient.signed -art uiart.pack -models models.txt "
                                         L"-map map.txt -terrain terrain.txt"),
              0u);
    EXPECT_FALSE(first.empty());
    EXPECT_TRUE(first == WorldTestReadFile(m_folder + L"again.dat"));
    EXPECT_EQ(File(WORLD_FILE_PORTAL), WorldTestReadFile(m_folder + L"QvLoginClient.signed"));
    EXPECT_EQ(File(WORLD_CONTENT_FORMS.fileId), WorldTestReadFile(m_folder + L"forms.txt"));
}

// The forms that the pages from the login page through each creation step
// bind, with the controls that each shows at once: each control is inside
// the form's design size and on none of the others, so that a click on one
// reaches it.
struct WorldContentFormCase {
    const wchar_t *              form;
    std::vector<const wchar_t *> controls;
};

TEST_F(WorldContent, TheFormsPlaceEachScreensControlsApart) {
    const WorldContentFormCase cases[] = {
        { L"ActFrLogin", { L"Login", L"Motd", L"HideUi", L"OptionsBtn" } },
        { L"ActDlgLogin",
          { L"Login", L"BtnLogin", L"BtnCreate", L"BtnForgot", L"UrlSupport", L"BtnNetDiag", L"TxtTerritory",
            L"DrpTerritory" } },
        { L"ActCtlLogin", { L"TxtAccount", L"EditAccount", L"TxtPassword", L"EditPassword", L"BtnRemember" } },
        { L"UiCharSelect",
          { L"CharCreateNoChar", L"Play", L"Logout", L"CharDelete", L"EditAcct", L"Selector", L"Info",
            L"StatusOverride", L"SlotCount", L"Sort" } },
        { L"Loading", { L"Mission", L"ServerIp" } },
        { L"DlgReconnect", { L"ImgIcon", L"TxtMessage", L"TxtTimer", L"BtnYes", L"BtnNo" } },
        { L"CharCreate-PvpPvm", { L"Title", L"Back", L"Next", L"TxtPvmRestrict", L"TxtPvpRestrict" } },
        { L"CharCreate-StateChapterSelection", { L"State", L"StateTitle", L"Chapter", L"StateCancel", L"StateNext" } },
        { L"CharCreate-StateProfession", { L"State", L"StateTitle", L"Profession", L"StatePrev", L"StateNext" } },
        { L"CharCreate-StateSex", { L"State", L"StateTitle", L"Sex", L"StatePrev", L"StateNext" } },
        { L"CharCreate-StateAppearance",
          { L"State", L"StateTitle", L"Appearance", L"Doll", L"StatePrev", L"StateNext" } },
        { L"CharCreate-StateBody",
          { L"State", L"StateTitle", L"BodyScale", L"ItemColor", L"Doll", L"StatePrev", L"StateNext" } },
        { L"CharCreate-StateName",
          { L"State", L"StateTitle", L"Name", L"CameraHelp", L"Doll", L"StatePrev", L"StateCreate" } },
        { L"CharCreate-AppearanceGroup", { L"HairStyle", L"HairColor", L"FaceType", L"SkinColor" } },
        { L"CharCreate-AppearanceBodyScale", { L"Label", L"ScaleSlider" } },
        { L"CharCreate-ItemColorGroup",
          { L"Head", L"HeadLabel", L"Torso", L"TorsoLabel", L"Legs", L"LegsLabel", L"Hands", L"HandsLabel", L"Feet",
            L"FeetLabel" } },
        { L"CharCreate-ItemColorPickHead", { L"ItemIcon", L"Colors", L"ShowHead" } },
        { L"CharCreate-ItemColorPick", { L"ItemIcon", L"Colors" } },
    };
    const std::wstring path = m_folder + L"forms.bin";
    WriteFile(path, File(WORLD_CONTENT_FORMS.fileId));
    HProfile profile = ProfileCreate();
    ASSERT_TRUE(ProfileLoad(profile, path.c_str()));
    for (const WorldContentFormCase & test : cases) {
        const int width  = ProfileGetInt(profile, test.form, L"DefSize", 0, 0);
        const int height = ProfileGetInt(profile, test.form, L"DefSize", 0, 1);
        EXPECT_GT(width, 0) << test.form;
        EXPECT_GT(height, 0) << test.form;
        std::vector<std::array<int, 4>> rects;
        for (const wchar_t * control : test.controls) {
            std::array<int, 4> r;
            for (unsigned i = 0; i < 4; ++i)
                r[i] = ProfileGetInt(profile, test.form, control, -1, i);
            EXPECT_TRUE(r[0] >= 0 && r[1] >= 0 && r[2] > 0 && r[3] > 0 && r[0] + r[2] <= width && r[1] + r[3] <= height)
                << test.form << " " << control;
            for (size_t other = 0; other < rects.size(); ++other) {
                const std::array<int, 4> & o = rects[other];
                EXPECT_FALSE(r[0] < o[0] + o[2] && o[0] < r[0] + r[2] && r[1] < o[1] + o[3] && o[1] < r[1] + r[3])
                    << test.form << ": " << control << " on " << test.controls[other];
            }
            rects.push_back(r);
        }
    }
    HandleClose(profile);
}

// A source with a comment, a range, an escaped line feed, a text left
// empty on purpose and strings in a later file: each id decodes to its text
// through the string files the tool writes; ids between them decode empty.
TEST_F(WorldContent, StringsDecodeByTheirIds) {
    std::ofstream(std::filesystem::path(m_folder + L"ids.txt"), std::ios::binary)
        << "; a comment\n1=Log In\r\n3-4=Either\n5=Line one\\nline two \\\\ end\n7=\n1025=Later\n\n2047=Last\n";
    ASSERT_EQ(WorldTestContent(m_folder, L"-build ids.dat -strings ids.txt -glyphs worldglyphs.pack "
                                         L"-forms forms.txt -portal QvLoginClient.signed -art uiart.pack -models models.txt "
                                         L"-map map.txt -terrain terrain.txt"),
              0u);
    const std::vector<std::pair<unsigned, std::wstring>> cases = {
        { 1, L"Log In" }, { 2, L"" }, { 3, L"Either" }, { 4, L"Either" }, { 5, L"Line one\nline two \\ end" },
        { 7, L"" },       { 1025, L"Later" }, { 2047, L"Last" },
    };
    std::vector<std::wstring> paths;
    for (unsigned n = 0; n < 2; ++n) {
        paths.push_back(Path(L"ids" + std::to_wstring(n) + L".bin"));
        WriteFile(paths.back(), WorldTestArchiveFile(m_folder + L"ids.dat", WorldContentStringFile(n).fileId));
    }
    EXPECT_TRUE(WorldTestArchiveFile(m_folder + L"ids.dat", WorldContentStringFile(2).fileId).empty());
    TextSetDownloadFunc(nullptr, WORLD_STRINGS_PER_FILE);
    Register(TEXT_LANGUAGE_ENGLISH, paths);
    TextSetLanguage(TEXT_LANGUAGE_ENGLISH);
    // One at a time: the two files' reads may end in either order.
    for (const auto & test : cases) {
        results.clear();
        Decode(TextEncode(test.first));
        Pump();
        ASSERT_EQ(results.size(), 1u) << test.first;
        EXPECT_EQ(results[0], test.second) << test.first;
    }
}

// A map or terrain source its writer refuses stops the build: no archive goes
// out with a map that no client could load.
TEST_F(WorldContent, AMapOrTerrainSourceTheWritersRefuseFailsTheBuild) {
    std::ofstream(std::filesystem::path(m_folder + L"badmap.txt"), std::ios::binary) << "header\nparams rect=0,0,1\n";
    std::ofstream(std::filesystem::path(m_folder + L"badground.txt"), std::ios::binary) << "size 33 32\n";
    for (const wchar_t * sources : { L"-map badmap.txt -terrain terrain.txt", L"-map map.txt -terrain badground.txt" }) {
        EXPECT_EQ(WorldTestContent(m_folder, std::wstring(L"-build bad.dat -strings strings.txt -glyphs worldglyphs.pack "
                                                          L"-forms forms.txt -portal QvLoginClient.signed -art uiart.pack "
                                                          L"-models models.txt ") + sources),
                  1u)
            << sources;
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(m_folder + L"bad.dat"))) << sources;
    }
}

// A models file that names one file twice stops the build: the second would
// quietly replace the first (a prop would wear a body's colour).
TEST_F(WorldContent, AModelsFileIdGivenTwiceFailsTheBuild) {
    const std::vector<uint8_t> models = WorldTestReadFile(m_folder + L"models.txt");
    ASSERT_FALSE(models.empty());
    for (const char * twice : { "flat 0x00510150 0x8A22\n", "cube 0x00510150 0x606878\n" }) {
        std::ofstream out(std::filesystem::path(m_folder + L"twice.txt"), std::ios::binary | std::ios::trunc);
        out.write((const char *) models.data(), (std::streamsize) models.size());
        out << "\n" << twice;
        out.close();
        EXPECT_EQ(WorldTestContent(m_folder, L"-build bad.dat -strings strings.txt -glyphs worldglyphs.pack "
                                             L"-forms forms.txt -portal QvLoginClient.signed -art uiart.pack -models twice.txt "
                                             L"-map map.txt -terrain terrain.txt"),
                  1u)
            << twice;
    }
}

// A line that is not "id=text" with a new id in range stops the build.
TEST_F(WorldContent, StringLinesThatAreNoTextsFailTheBuild) {
    const char * const sources[] = { "no equals sign\n", "x=text\n", "5=one\n5=again\n", "9-3=backwards\n",
                                     "101376=beyond the files\n" };
    for (const char * source : sources) {
        std::ofstream(std::filesystem::path(m_folder + L"bad.txt"), std::ios::binary | std::ios::trunc) << source;
        EXPECT_EQ(WorldTestContent(m_folder, L"-build bad.dat -strings bad.txt -glyphs worldglyphs.pack "
                                             L"-forms forms.txt -portal QvLoginClient.signed -art uiart.pack -models models.txt "
                                             L"-map map.txt -terrain terrain.txt"),
                  1u)
            << source;
    }
}

// The glyph renderer's pack lands range by range under the glyph file ids,
// and every glyph of every range measures, end to end.
TEST_F(WorldContent, EachRenderedGlyphRangeIsAFileOfWholeGlyphs) {
    std::vector<WorldGlyphRange> pack;
    ASSERT_TRUE(WorldGlyphPackRead(WorldTestReadFile(m_folder + L"worldglyphs.pack"), &pack));
    EXPECT_GE(pack.size(), 5u);
    for (unsigned file = 0; file < pack.size(); ++file) {
        const std::vector<uint8_t> range = File(WORLD_CONTENT_GLYPHS.fileId + file);
        ASSERT_EQ(range, pack[file].bytes) << file;
        for (unsigned offset = 0, glyph = 0; offset < range.size(); ++glyph) {
            FntGlyph record = {};
            unsigned length = FntGlyphMeasure(&record, range.data(), (unsigned) range.size(), offset, 0);
            ASSERT_NE(length, 0u) << "file " << file << " glyph " << glyph;
            offset += length;
            ASSERT_LE(offset, range.size()) << "file " << file << " glyph " << glyph;
        }
    }
}

// A pack cut short, with an empty range or a range without base id is
// refused whole; so is an empty pack.
TEST(WorldGlyphPack, ADamagedPackIsRefused) {
    const std::vector<uint8_t> good = { 1, 0, 0, 0, 2, 0, 0, 0, 0xAA, 0xBB };
    std::vector<WorldGlyphRange> ranges;
    ASSERT_TRUE(WorldGlyphPackRead(good, &ranges));
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].baseId, 1u);
    EXPECT_EQ(ranges[0].bytes, std::vector<uint8_t>({ 0xAA, 0xBB }));
    const std::vector<std::vector<uint8_t>> damaged = {
        {},
        { 1, 0, 0, 0, 2, 0, 0 },
        { 1, 0, 0, 0, 3, 0, 0, 0, 0xAA, 0xBB },
        { 1, 0, 0, 0, 0, 0, 0, 0 },
        { 0, 0, 0, 0, 2, 0, 0, 0, 0xAA, 0xBB },
        { 1, 0, 0, 0, 2, 0, 0, 0, 0xAA, 0xBB, 1 },
    };
    for (const std::vector<uint8_t> & pack : damaged) {
        std::vector<WorldGlyphRange> read;
        EXPECT_FALSE(WorldGlyphPackRead(pack, &read)) << pack.size();
    }
}

TEST_F(WorldContent, TexturesLoadAsTheirCheckerboards) {
    const TextureCase cases[] = {
        { WORLD_CONTENT_TEXTURE_A.fileId, 0xF800, 0x001F, 8 },
        { WORLD_CONTENT_TEXTURE_B.fileId, 0xFFE0, 0x07E0, 2 },
    };
    for (const TextureCase & c : cases) {
        std::vector<uint8_t> file = File(c.fileId);
        int                  format;
        Coord2u              dims;
        unsigned             levels;
        ASSERT_TRUE(KtexProbe(file.data(), (unsigned) file.size(), &format, &dims, &levels)) << c.fileId;
        EXPECT_EQ(format, GR_FORMAT_DXT1);
        EXPECT_EQ(dims.x, 64u);
        EXPECT_EQ(dims.y, 64u);
        EXPECT_EQ(levels, ImgCalcLevelCount(dims));
        ImgLevelChain chain = ImgAlloc(format, dims, levels, nullptr);
        ASSERT_TRUE(KtexLoad(file.data(), (unsigned) file.size(), format, dims, levels, chain, nullptr));
        // Level 0's first block: its colours, and the texel one cell to the
        // right taking the other colour when the cell is inside the block.
        const uint8_t * block  = ImgLevels(chain)[0];
        uint16_t        color0 = (uint16_t) (block[0] | block[1] << 8);
        uint16_t        color1 = (uint16_t) (block[2] | block[3] << 8);
        uint32_t        bits   = block[4] | block[5] << 8 | block[6] << 16 | (uint32_t) block[7] << 24;
        EXPECT_EQ(color0, std::max(c.colorA, c.colorB));
        EXPECT_EQ(color1, std::min(c.colorA, c.colorB));
        uint16_t texel0 = (bits & 3) ? color1 : color0;
        EXPECT_EQ(texel0, c.colorA);
        if (c.cell < 4) {
            uint16_t next = (bits >> (2 * c.cell) & 3) ? color1 : color0;
            EXPECT_EQ(next, c.colorB);
        }
        MemFree(chain);
    }
}

// The played content holds every art line drawn: a texture of the line's
// dims whose blocks are not all alike (flat art would be), with its own
// entry in the dependency table and needed by the first texture, which the
// start-up manifest fetches.
TEST_F(WorldContent, EveryArtLineIsADrawnTextureTheStartUpFetches) {
    std::vector<uint8_t>  table = File(WORLD_FILE_DEP_TABLE);
    std::vector<uint32_t> words(table.size() / 4);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = WorldArchiveWord(table, 4 * i);
    std::vector<uint32_t> needed;  // by the first texture
    std::vector<uint32_t> listed;  // entries whose file id is their base id
    for (size_t at = 1; at + 2 <= words.size();) {
        const uint32_t fileId = words[at], baseId = words[at + 1];
        size_t         end    = at + 2;
        while (end < words.size() && words[end])
            ++end;
        if (fileId == WORLD_CONTENT_TEXTURE_A.fileId)
            needed.assign(words.begin() + (ptrdiff_t) at + 2, words.begin() + (ptrdiff_t) end);
        if (fileId == baseId)
            listed.push_back(fileId);
        at = end + 1;
    }
    const std::vector<ArtLine> arts = ArtLines();
    for (const ArtLine & art : arts) {
        const uint32_t fileId = art.fileId;
        const Coord2u  want   = art.dims;
        EXPECT_NE(std::find(needed.begin(), needed.end(), fileId), needed.end()) << fileId;
        EXPECT_NE(std::find(listed.begin(), listed.end(), fileId), listed.end()) << fileId;
        std::vector<uint8_t> file = File(fileId);
        int                  format;
        Coord2u              dims;
        unsigned             levels;
        ASSERT_TRUE(KtexProbe(file.data(), (unsigned) file.size(), &format, &dims, &levels)) << fileId;
        EXPECT_EQ(format, GR_FORMAT_DXT5) << fileId;
        EXPECT_EQ(dims.x, want.x) << fileId;
        EXPECT_EQ(dims.y, want.y) << fileId;
        EXPECT_EQ(levels, ImgCalcLevelCount(dims)) << fileId;
        ImgLevelChain chain = ImgAlloc(format, dims, levels, nullptr);
        ASSERT_TRUE(KtexLoad(file.data(), (unsigned) file.size(), format, dims, levels, chain, nullptr)) << fileId;
        const uint8_t * blocks = ImgLevels(chain)[0];
        const size_t    count  = (size_t) (dims.x / 4) * (dims.y / 4);
        bool            varied = false;
        for (size_t b = 1; b < count && !varied; ++b)
            varied = memcmp(blocks, blocks + 16 * b, 16) != 0;
        EXPECT_TRUE(varied) << fileId;
        MemFree(chain);
        // The download's expansion of a delivered texture keeps its bytes.
        ImgFileData expanded;
        ASSERT_EQ(KtexExpand((unsigned) file.size(), file.data(), &expanded, nullptr), 1) << fileId;
        EXPECT_TRUE(expanded.Count() >= file.size() && !memcmp(expanded.Ptr(), file.data(), file.size())) << fileId;
    }
    EXPECT_GT(arts.size(), 100u);
}

// Every art line becomes a texture of its dims whose top-left block holds the
// mark (the inverse colour) and whose bottom-right block is the plain colour.
TEST_F(WorldContent, UiArtLinesBecomeMarkedFlatTextures) {
    ASSERT_EQ(WorldTestContent(m_folder, L"-uiart uiart.dat -art uiart.txt"), 0u);
    const std::vector<ArtLine> arts = ArtLines();
    for (const auto & [fileId, want, color] : arts) {
        std::vector<uint8_t> file = WorldTestArchiveFile(m_folder + L"uiart.dat", fileId);
        int                  format;
        Coord2u              dims;
        unsigned             levels;
        ASSERT_TRUE(KtexProbe(file.data(), (unsigned) file.size(), &format, &dims, &levels)) << fileId;
        EXPECT_EQ(dims.x, want.x) << fileId;
        EXPECT_EQ(dims.y, want.y) << fileId;
        ImgLevelChain chain = ImgAlloc(format, dims, levels, nullptr);
        ASSERT_TRUE(KtexLoad(file.data(), (unsigned) file.size(), format, dims, levels, chain, nullptr));
        const uint16_t  plain = (uint16_t) ((color >> 8 & 0xF800) | (color >> 5 & 0x07E0) | (color >> 3 & 0x001F));
        const uint8_t * first = ImgLevels(chain)[0];
        const uint8_t * last  = first + 8 * ((dims.x / 4) * (dims.y / 4) - 1);
        auto texel0 = [](const uint8_t * block) {
            return (uint16_t) (block[4] & 3 ? block[2] | block[3] << 8 : block[0] | block[1] << 8);
        };
        EXPECT_EQ(texel0(first), (uint16_t) ~plain) << fileId;
        EXPECT_EQ(texel0(last), plain) << fileId;
        MemFree(chain);
    }
    EXPECT_GT(arts.size(), 50u);

    FILE * bad = _wfopen((m_folder + L"badart.txt").c_str(), L"wb");
    ASSERT_TRUE(bad);
    fputs("134710 128 100 ff000000\n", bad);
    fclose(bad);
    EXPECT_NE(WorldTestContent(m_folder, L"-uiart bad.dat -art badart.txt"), 0u) << "a width or height not a power of two";
}

// The model writer as a command: the two files its text gives, or its
// packed form, or a failure naming the line.
TEST(WorldContentModel, TextBecomesTheModelAndItsCollision) {
    const std::wstring folder = WorldTestMakeFolder("ContentModel");
    const std::string  text   = "texture @0x10\ngeometry\nlayered\nlayer\ngeoset vertices=3 lod1=0,1,2\n"
                                "skeleton\ncylinder radius=20 top=40\nbone\nsequence id=3\n";
    std::ofstream(std::filesystem::path(folder + L"box.txt"), std::ios::binary) << text;
    ASSERT_EQ(WorldTestContent(folder, L"-model box.txt -out box.mdl -collision box.col"), 0u);
    std::vector<uint8_t> model, collision;
    std::string          error;
    ASSERT_TRUE(WorldModelWrite(text, &model, &collision, &error)) << error;
    EXPECT_EQ(model, WorldTestReadFile(folder + L"box.mdl"));
    EXPECT_EQ(collision, WorldTestReadFile(folder + L"box.col"));
    ASSERT_EQ(WorldTestContent(folder, L"-model box.txt -packed box.pak"), 0u);
    std::vector<uint8_t> packed;
    ASSERT_TRUE(WorldModelPack(model, collision, {}, &packed, &error)) << error;
    EXPECT_EQ(packed, WorldTestReadFile(folder + L"box.pak"));

    std::ofstream(std::filesystem::path(folder + L"bad.txt"), std::ios::binary) << "geometry\nlayre\n";
    EXPECT_EQ(WorldTestContent(folder, L"-model bad.txt -out bad.mdl -collision bad.col"), 1u);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder + L"bad.mdl")));
}

// A box becomes one geoset of its six faces, both windings, bound whole to
// its bone, every corner at its texture point; lines with a field missing,
// misspelt or extra are refused.
TEST(WorldContentBody, ABoxLineIsTheGeosetOfItsFaces) {
    std::string geoset;
    ASSERT_TRUE(WorldContentBox("box bone=5 from=-1,-2,-3 to=1,2,0 material=1", &geoset));
    EXPECT_EQ(geoset.rfind("geoset material=1 fvf=0x17 vertices=24 lod1=0,1,2,0,2,3,0,2,1,0,3,2,4,", 0), 0u) << geoset;
    EXPECT_NE(geoset.find(" groups=1 transforms=5 vdata=-1,-2,-3,-1,0,0,0.5,0.5,"), std::string::npos) << geoset;
    std::vector<uint8_t> model, collision;
    std::string          error;
    EXPECT_TRUE(WorldModelWrite("texture @0x10\ntexture @0x11\ngeometry\nlayered\nlayer\nlayered\nlayer\n" + geoset
                                    + "skeleton\nbone\n",
                                &model, &collision, &error))
        << error;
    ASSERT_TRUE(WorldContentBox("box bone=2 from=0,0,0 to=1,1,1 uv=0.875,0.125", &geoset));
    EXPECT_NE(geoset.find(" vdata=0,0,0,-1,0,0,0.875,0.125,"), std::string::npos) << geoset;
    EXPECT_EQ(geoset.find("0.5,0.5"), std::string::npos) << geoset;
    for (const char * bad : { "box from=0,0,0 to=1,1,1", "box bone=1 from=0,0 to=1,1,1", "box bone=1 from=0,0,0",
                              "box bone=1 from=0,0,0 to=1,1,1 colour=3", "boxes bone=1 from=0,0,0 to=1,1,1",
                              "box bone=1 from=0,0,0 to=1,1,1 uv=0.5" })
        EXPECT_FALSE(WorldContentBox(bad, &geoset)) << bad;
}

// Records number from 1 with one file per slot bit; lists name only records
// there are, and every race and profession gets them, but for a
// profession's own list of the type.
TEST(WorldContentBody, CompositeLinesMakeTheDataFile) {
    WorldCompositeSource source;
    ASSERT_TRUE(WorldContentCompositeLine("composite word=0x21 files=7,8", &source));
    ASSERT_TRUE(WorldContentCompositeLine("composite word=0x1 files=9", &source));
    ASSERT_TRUE(WorldContentCompositeLine("list type=3 ids=1", &source));
    ASSERT_TRUE(WorldContentCompositeLine("list type=3 profession=2 ids=2", &source));
    const char * const bad[] = { "composite word=0x21 files=7", "composite word=0x1 files=7 more=1", "list type=3 ids=3",
                                 "list type=3 ids=0", "list type=20 ids=1", "list ids=1", "lists type=3 ids=1",
                                 "list type=3 profession=11 ids=1", "list type=3 profession= ids=1" };
    for (const char * line : bad)
        EXPECT_FALSE(WorldContentCompositeLine(line, &source)) << line;
    const std::vector<uint8_t> file = WorldContentCompositeFile(source);
    constexpr size_t LISTS = 3 * 11 * 20;
    ASSERT_EQ(file.size(), 1 + 2 * LISTS + 2 * 33 + 4 + 12 + 8);
    EXPECT_EQ(file[0], 3);
    // Race 0, profession 0: types 0 to 2 empty, type 3 holds id 1; each
    // profession's lists take 42 bytes, and profession 2's type 3 holds id 2.
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 1, file.begin() + 11), std::vector<uint8_t>({ 0, 0, 0, 0, 0, 0, 1, 0, 1, 0 }));
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 85, file.begin() + 95), std::vector<uint8_t>({ 0, 0, 0, 0, 0, 0, 1, 0, 2, 0 }));
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 127, file.begin() + 137), std::vector<uint8_t>({ 0, 0, 0, 0, 0, 0, 1, 0, 1, 0 }));
    // Record 0 empty, record 1: its word and both files, record 2.
    EXPECT_EQ(std::vector<uint8_t>(file.end() - 24, file.end()),
              std::vector<uint8_t>({ 0, 0, 0, 0, 0x21, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0 }));
}
