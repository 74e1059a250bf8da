// Composites: links chosen by item type and scaled by the body's size, the
// dirty list, slot items with dyes and costume overrides, the texture caches
// emptied with the last composite, and monster bodies.

#include "client/present/cps.h"

#include "client/const/constcostume.h"
#include "engine/gr/tests/grtextest.h"
#include "client/present/cpsbase.h"
#include "client/present/cpslocal.h"
#include "engine/model/tests/mdlseqtest.h"
#include "engine/model/tests/mdltest.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr uint32_t CPS_TEST_BODY   = 500;
constexpr uint32_t CPS_TEST_SWORD  = 510;
constexpr uint32_t CPS_TEST_SKIN   = 520;
constexpr unsigned CPS_TEST_CLASS  = 7;

std::map<unsigned, CpsItemData> s_testItems;
int32_t                         s_testRefreshFix = 1;
CpsMonsterInfo                  s_testMonster;
std::vector<uint32_t>           s_testComposites;

bool CpsTestItem (unsigned itemId, CpsItemData * out) {
    auto found = s_testItems.find(itemId);
    *out       = found == s_testItems.end() ? CpsItemData{} : found->second;
    return found != s_testItems.end();
}

int32_t CpsTestConfig (const char name[], int32_t defaultValue) {
    return std::string(name) == "CostumeRefreshFix" ? s_testRefreshFix : defaultValue;
}

unsigned CpsTestMap () {
    return 1;
}

bool CpsTestMonster (unsigned, unsigned, CpsMonsterInfo * out) {
    *out = s_testMonster;
    return true;
}

uint32_t CpsTestComposites (unsigned, unsigned * iterator) {
    return *iterator < s_testComposites.size() ? s_testComposites[(*iterator)++] : 0;
}

constexpr CpsHost CPS_TEST_HOST = { CpsTestItem, CpsTestConfig, CpsTestMap, CpsTestMonster, CpsTestComposites };

// A composite of a profession (so costumes apply) that records its slot
// operations and can hold its work back.
class CpsTestComposite : public CIComposite {
public:
    void AddItem (unsigned slot) override {
        calls += "+" + std::to_string(slot);
        CIComposite::AddItem(slot);
    }
    void RefreshItem (unsigned slot) override {
        calls += "~" + std::to_string(slot);
        CIComposite::RefreshItem(slot);
    }
    void RemoveItem (unsigned slot) override {
        calls += "-" + std::to_string(slot);
        CIComposite::RemoveItem(slot);
    }
    bool Update () override {
        ++updates;
        return CIComposite::Update() && !holdBack;
    }
    unsigned GetProfession () override { return 1; }

    std::string calls;
    unsigned    updates  = 0;
    bool        holdBack = false;
};

class CpsBaseTest : public GrTexTest {
protected:
    void SetUp () override {
        GrTexTest::SetUp();
        CpsSetHost(&CPS_TEST_HOST);
        s_testItems.clear();
        s_testRefreshFix = 1;
        s_testMonster    = {};
        s_testComposites.clear();
    }
    void TearDown () override {
        Close();
        CpsDestroy();
        CpsSetHost(nullptr);
        GrTexTest::TearDown();
    }

    // A body skeleton of the height with the four link points.
    static std::string BodyText (float height) {
        return "cylinder level=0 radius=10 top=" + std::to_string(height)
               + " bottom=0\nattach key=0x0932B878\nattach key=0x5F19EA9B\nattach key=0x00009A20\n"
                 "attach key=0x002AE38F\n";
    }
    void WriteBody (uint32_t fileId, float height) { WriteModel(fileId, BodyText(height)); }
    // A model of one sequence.
    void WriteModel (uint32_t fileId, const std::string & extra) {
        WriteArchiveFile(fileId, MdlPack("texture skin.dds\ngeometry\nlayered\nlayer\ngeoset vertices=3 lod1=0,1,2\n"
                                         "skeleton\nbone\nsequence id=1 start=0 end=1000\n" + extra));
    }
    void AddItem (unsigned itemId, uint32_t fileId, uint8_t type, uint16_t dye = 0) {
        s_testItems[itemId] = { fileId, type, 0, dye, 0, 0 };
    }

    // Bodies of each height are files of their own: models are cached by file.
    CpsTestComposite * Composite (float height = 72) {
        Close();
        WriteModel(CPS_TEST_SWORD, "");
        CpsTestComposite * composite = new CpsTestComposite;
        const std::string  name      = "cpsbody" + std::to_string((unsigned) height);
        composite->m_model = ModelCreate(MdlTestSequenceFile(name.c_str(), { { 1, 1000 } }, BodyText(height)).c_str(), { 0, 0, 0 },
                                         0, nullptr);
        m_handle           = (HComposite) CpsCreateHandle(composite, "HComposite");
        return composite;
    }
    void Close () {
        HandleCloseSafe(m_handle);
        m_handle = nullptr;
    }

    HComposite m_handle = nullptr;
};

TEST_F(CpsBaseTest, ItemTypesChooseTheirLinks) {
    CpsTestComposite * composite = Composite();
    const struct {
        uint8_t  type;
        unsigned links;  // mask
    } cases[] = { { 5, 0x1 }, { 35, 0x1 }, { 2, 0x2 }, { 42, 0x2 }, { 16, 0x4 }, { 24, 0x8 }, { 32, 0x3 }, { 3, 0 } };
    for (const auto & c : cases) {
        SCOPED_TRACE((unsigned) c.type);
        AddItem(1, CPS_TEST_SWORD, c.type);
        CpsSetSlotItem(m_handle, 0, 1, 0);
        CpsUpdate();
        unsigned links = 0;
        for (unsigned link = 0; link < CPS_LINKS; ++link)
            links |= composite->m_linkModels[link] ? 1u << link : 0;
        EXPECT_EQ(links, c.links);
        HModel shown = CpsGetEquipModel(m_handle, 0);
        EXPECT_EQ(shown != nullptr, c.links != 0);
        HandleCloseSafe(shown);
        CpsSetSlotItem(m_handle, 0, 0, 0);
        CpsUpdate();
        for (unsigned link = 0; link < CPS_LINKS; ++link) {
            EXPECT_FALSE(composite->m_linkModels[link]) << "freed: " << link;
            EXPECT_EQ(composite->m_linkSlot[link], CPS_SLOT_NONE);
        }
    }
    EXPECT_EQ(CpsGetSlotItem(m_handle, 0), 0u);
    EXPECT_ASSERT(CpsGetSlotItem(m_handle, 9), "equipSlot < ITEM_EQUIP_SLOTS");
}

TEST_F(CpsBaseTest, LinkedItemsFollowTheBodySize) {
    const struct {
        float height;
        float scale;
    } cases[] = { { 40, 0.8f }, { 47, 0.8f }, { 60, 1.0f }, { 72, 1.0f }, { 96, 1.0f }, { 100, 1.2f }, { 200, 1.2f } };
    for (const auto & c : cases) {
        SCOPED_TRACE(c.height);
        Composite(c.height);
        AddItem(1, CPS_TEST_SWORD, 5);
        CpsSetSlotItem(m_handle, 0, 1, 0);
        CpsUpdate();
        HModel sword = CpsGetEquipModel(m_handle, 0);
        ASSERT_TRUE(sword);
        EXPECT_FLOAT_EQ(ModelGetScale(sword), c.scale);
        HandleClose(sword);
        Close();
    }
}

TEST_F(CpsBaseTest, TheSameItemAndDyeDoNothingANewDyeOnlyRefreshes) {
    CpsTestComposite * composite = Composite();
    AddItem(1, CPS_TEST_SWORD, 5);
    CpsSetSlotItem(m_handle, 0, 1, 0);
    CpsUpdate();
    EXPECT_EQ(composite->calls, "+0");
    composite->calls.clear();

    CpsSetSlotItem(m_handle, 0, 1, 0);
    EXPECT_EQ(composite->calls, "");
    CpsSetSlotItem(m_handle, 0, 1, 9);
    EXPECT_EQ(composite->calls, "~0");
    EXPECT_EQ(composite->m_slotItemData[0].dye, 9u);
    EXPECT_TRUE(composite->m_slotItemData[0].flags & CPS_ITEM_FLAG_MIX_DYE);
    composite->calls.clear();
    CpsSetSlotItem(m_handle, 0, 1, 9);
    EXPECT_EQ(composite->calls, "");

    // The item's own data changed: every slot that shows it refreshes.
    s_testItems[1].dye = 3;
    CpsRefreshItem(1);
    EXPECT_EQ(composite->calls, "~0");
    EXPECT_EQ(composite->m_slotItemData[0].dye, 3u);
}

TEST_F(CpsBaseTest, ACostumeBodyReappliesTheBodySlotsAndTheHeadByTheSetting) {
    const uint32_t body = ConstCostumeGetBody(1, COSTUME_BODY_SLOTS - 1, 0);
    const uint32_t hat  = ConstCostumeGetHat(1, 0);
    ASSERT_TRUE(body && hat);
    for (int32_t fix : { 1, 0 }) {
        SCOPED_TRACE(fix);
        s_testRefreshFix             = fix;
        CpsTestComposite * composite = Composite();
        AddItem(70, body, 0);
        AddItem(80, hat, 0);
        CpsSetSlotItem(m_handle, 8, 80, 0);
        EXPECT_EQ(composite->m_slotCostumeId[4], hat);
        composite->calls.clear();

        CpsSetSlotItem(m_handle, 7, 70, 0);
        EXPECT_EQ(composite->calls, fix ? "+7~5~3~6~2~4" : "+7~5~3~6~2");
        EXPECT_EQ(composite->m_slotCostumeId[5], ConstCostumeGetBody(1, 0, 0));
        EXPECT_EQ(composite->m_slotCostumeId[3], ConstCostumeGetBody(1, 1, 0));
        EXPECT_EQ(composite->m_slotCostumeId[6], ConstCostumeGetBody(1, 2, 0));
        EXPECT_EQ(composite->m_slotCostumeId[2], body);
        EXPECT_EQ(composite->m_slotItemData[2].flags & CPS_ITEM_FLAG_COSTUME, CPS_ITEM_FLAG_COSTUME);

        // Taking the costume off clears the overrides.
        composite->calls.clear();
        CpsSetSlotItem(m_handle, 7, 0, 0);
        EXPECT_EQ(composite->calls.substr(0, 10), "-7-5-3-6-2");
        EXPECT_EQ(composite->m_slotCostumeId[5], 0u);
        Close();
    }
}

TEST_F(CpsBaseTest, AQueuedCompositeStaysQueuedUntilItsWorkIsDone) {
    CpsTestComposite * composite = Composite();
    composite->holdBack          = true;
    composite->QueueUpdate();
    CpsUpdate();
    CpsUpdate();
    EXPECT_EQ(composite->updates, 2u);
    composite->holdBack = false;
    CpsUpdate();
    CpsUpdate();
    EXPECT_EQ(composite->updates, 3u) << "done, off the list";
}

TEST_F(CpsBaseTest, TheLastCompositeEmptiesBothTextureCaches) {
    WriteArchiveFile(CPS_TEST_SKIN, TestEncode(L"dds", TestSolidChain(GR_FORMAT_ARGB_8888, { 4, 4 }, 1, 0xffc04040),
                                               GR_FORMAT_ARGB_8888, { 4, 4 }, 1));
    WriteBody(CPS_TEST_BODY, 72);
    s_testMonster = { 100u << 24, CPS_TEST_BODY, CPS_TEST_SKIN, 0 };
    HComposite first  = CpsCreateMonster(1, CPS_TEST_CLASS, { 0, 0, 0 }, nullptr, nullptr);
    HComposite second = CpsCreateMonsterFromFiles(CPS_TEST_BODY, 0, { 0, 0, 0 }, nullptr, nullptr);
    bool       substitute = false;
    HandleClose(CpsCacheLoadTexture(CPS_TEST_SKIN, 0, &substitute));
    EXPECT_EQ(CpsCacheTextureCount(), 2u) << "a file texture and a monster class's";
    HandleClose(first);
    EXPECT_EQ(CpsCacheTextureCount(), 2u);
    HandleClose(second);
    EXPECT_EQ(CpsCacheTextureCount(), 0u);
}

TEST_F(CpsBaseTest, MonstersShiftTheirClassSkinOnceAndTakeTheirScale) {
    WriteArchiveFile(CPS_TEST_SKIN, TestEncode(L"dds", TestSolidChain(GR_FORMAT_ARGB_8888, { 4, 4 }, 1, 0xffc04040),
                                               GR_FORMAT_ARGB_8888, { 4, 4 }, 1));
    WriteBody(CPS_TEST_BODY, 72);
    s_testMonster = { (150u << 24) | 50u, CPS_TEST_BODY, CPS_TEST_SKIN, 0 };
    auto skin     = [](HModel model) {
        HGrTexture blit = nullptr;
        ModelGetTexture(model, CPS_BLIT_SKIN, &blit, nullptr);
        EXPECT_TRUE(blit);
        IGrTextureComplete(IGrTextureFromHandle(blit));
        const uint32_t texel = TestTexels(blit, 0)[0];
        HandleClose(blit);
        return texel;
    };
    HModel     model = nullptr;
    float      scale = 0;
    HComposite first = CpsCreateMonster(1, CPS_TEST_CLASS, { 0, 0, 0 }, &model, &scale);
    EXPECT_FLOAT_EQ(scale, 1.5f);
    EXPECT_FLOAT_EQ(ModelGetScale(model), 1.5f);
    const uint32_t shifted = skin(model);
    EXPECT_NE(shifted & 0xffffff, 0xc04040u) << "the hue turned";
    HandleClose(model);

    HComposite second = CpsCreateMonster(2, CPS_TEST_CLASS, { 0, 0, 0 }, &model, &scale);
    EXPECT_EQ(skin(model), shifted) << "the class's cached skin, not shifted again";
    EXPECT_EQ(CpsCacheTextureCount(), 1u);
    HandleClose(model);
    HandleClose(first);
    HandleClose(second);
}

TEST_F(CpsBaseTest, CompositeMonstersTakeAtMostEightGeometryIds) {
    WriteBody(CPS_TEST_BODY, 72);
    s_testMonster    = { 100u << 24, CPS_TEST_BODY, 0, 0x4 };
    s_testComposites = { 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    LogCapture log;
    HComposite monster = CpsCreateMonster(1, CPS_TEST_CLASS, { 0, 0, 0 }, nullptr, nullptr);
    const std::wstring truncated =
        L"1 CharCliCharacterEnumCompositeData() returned more than 7 composite ids and the model geometry was truncated.";
    const std::vector<std::wstring> lines = log.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), truncated), 1);
    HModel model = CpsGetModel(monster);
    EXPECT_TRUE(model);
    HandleClose(model);
    HandleClose(monster);
}

} // namespace
