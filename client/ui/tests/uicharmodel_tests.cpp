// The character model helpers: the shared lights' life and strength, the
// equipment slot rules for the two hands and the emptied slots, and the
// stance chosen from the weapon's type against the sequences the model has.

#include "client/ui/uicharmodel.h"

#include "client/present/cpsbase.h"
#include "engine/model/model.h"
#include "engine/model/tests/mdlseqtest.h"
#include "testing/gamestatetest.h"

#include <string>
#include <vector>

namespace {

constexpr uint32_t UICMTEST_TWO_HANDED = 0x200000;

// Stance sequence ids by letter.
constexpr uint32_t UICMTEST_SEQ_B = 0x8985FC26;
constexpr uint32_t UICMTEST_SEQ_C = 0x8985FC27;
constexpr uint32_t UICMTEST_SEQ_H = 0x8985FC2C;
constexpr uint32_t UICMTEST_SEQ_R = 0x8985FC35;
constexpr uint32_t UICMTEST_SEQ_S = 0x8985FC36;
constexpr uint32_t UICMTEST_SEQ_T = 0x8985FC37;
constexpr uint32_t UICMTEST_SEQ_W = 0x8985FC39;
constexpr uint32_t UICMTEST_SEQ_IDLE = 0x33E46F23;  // the zero characters' sequence

class UiCharModelTest : public GameStateTest {
protected:
    void SetUp () override {
        GameStateTest::SetUp();
        m_composite = CpsCreatePlayer(0, 0, 0, { 0, 0, 0 }, &m_model, nullptr);
    }
    void TearDown () override {
        HandleCloseSafe(m_bodyModel);
        HandleClose(m_composite);
        HandleClose(m_model);
        GameStateTest::TearDown();
    }

    // General information of an item: its type byte and data flags.
    void Item (unsigned id, unsigned type, uint32_t flags = 0) {
        ASSERT_TRUE(Receive({ 349, id, 0x1000u + id, type, 0, 0, 0, 0, flags, 10 }));
    }
    // A body model whose sequences carry the ids (ascending), one second each.
    HModel Sequences (std::initializer_list<uint32_t> ids) {
        std::string                  name = "uicm";
        std::vector<MdlTestSequence> seqs;
        for (uint32_t id : ids) {
            name += "_" + std::to_string(id);
            seqs.push_back({ id, 100000 });
        }
        HandleCloseSafe(m_bodyModel);
        std::wstring path;
        switch (seqs.size()) {
            case 1: path = MdlTestSequenceFile(name.c_str(), { seqs[0] }); break;
            case 2: path = MdlTestSequenceFile(name.c_str(), { seqs[0], seqs[1] }); break;
            default: path = MdlTestSequenceFile(name.c_str(), { seqs[0], seqs[1], seqs[2] }); break;
        }
        m_bodyModel = ModelCreate(path.c_str(), { 0, 0, 0 }, 0, nullptr);
        return m_bodyModel;
    }
    // The item and dye the composite holds in the slot.
    std::string Slot (unsigned slot) const {
        const CIComposite * object = CpsGet(m_composite);
        return std::to_string(object->m_slotItemId[slot]) + ", " + std::to_string(object->m_slotItemData[slot].dye);
    }
    // The body's main sequence and its play flags.
    std::string Played () const {
        unsigned       flags = 0;
        const unsigned index = MdlTestPlaying(m_bodyModel, &flags);
        return std::to_string(index) + ", " + std::to_string(flags);
    }

    HCompositePlayer m_composite = nullptr;
    HModel           m_model     = nullptr;
    HModel           m_bodyModel = nullptr;
};

TEST_F(UiCharModelTest, LightsLiveFromFirstAcquireToLastRelease) {
    EXPECT_EQ(nullptr, UiCharModelGetLight(0));
    UiCharModelAcquireLight();
    HGrLight first = UiCharModelGetLight(0);
    ASSERT_NE(nullptr, first);
    UiCharModelAcquireLight();
    EXPECT_EQ(first, UiCharModelGetLight(0));
    UiCharModelReleaseLight();
    EXPECT_EQ(first, UiCharModelGetLight(0));
    EXPECT_NE(nullptr, UiCharModelGetLight(1));
    UiCharModelReleaseLight();
    EXPECT_EQ(nullptr, UiCharModelGetLight(0));
    EXPECT_EQ(nullptr, UiCharModelGetLight(1));
    EXPECT_ASSERT(UiCharModelReleaseLight(), "s_charLightRefCount");
    EXPECT_ASSERT(UiCharModelApplyLight(1, nullptr), "s_charLightRefCount");
}

TEST_F(UiCharModelTest, FullShadersAtTheFirstAcquireHalveBothLights) {
    const unsigned quality = ModelGetShaderQuality();
    struct Expected {
        float    red;
        float    secondRed;
        MathVec3 direction;
    };
    const Expected full[2] = { { 134 * 0.347f / 255, 112.0f / 255, { 0.219465f, -0.845841f, 0.484308f } },
                               { 255 * 0.323232f / 255, 0, { 0, -1, 0 } } };
    for (unsigned shaders : { 0u, 1u }) {
        SCOPED_TRACE(shaders);
        ModelSetShaderQuality(shaders);
        UiCharModelAcquireLight();
        // A later holder's switch changes nothing.
        ModelSetShaderQuality(!shaders);
        UiCharModelAcquireLight();
        const float scale = shaders ? 0.5f : 1.0f;
        for (unsigned i = 0; i < UI_CHAR_MODEL_LIGHTS; ++i) {
            GrLightState state;
            GrLightGetState(UiCharModelGetLight(i), &state);
            EXPECT_EQ(GR_LIGHT_DIRECTIONAL, state.type);
            EXPECT_FLOAT_EQ(full[i].red * scale, state.color[0]) << i;
            EXPECT_FLOAT_EQ(full[i].secondRed * scale, state.color2[0]) << i;
            MathVec3 direction = full[i].direction;
            MathNormalize3(&direction);
            EXPECT_NEAR(direction.y, state.vector.y, 1e-3f) << i;
        }
        UiCharModelReleaseLight();
        UiCharModelReleaseLight();
    }
    ModelSetShaderQuality(quality);

    UiCharModelAcquireLight();
    EXPECT_ASSERT(UiCharModelApplyLight(0, nullptr), "count && models");
    UiCharModelReleaseLight();
}

TEST_F(UiCharModelTest, TwoHandedMainHandEmptiesTheOffHand) {
    Item(5, 2, UICMTEST_TWO_HANDED);
    Item(6, 22);
    const HModel body = Sequences({ UICMTEST_SEQ_R, UICMTEST_SEQ_W });
    const uint32_t ids[2]  = { 5, 6 };
    const uint32_t dyes[2] = { 3, 4 };
    for (unsigned slot : { 0u, 1u }) {
        SCOPED_TRACE(slot);
        ModelPlaySequenceIndex(body, 0, 0);
        UiCharModelSetItem(m_composite, body, ids, dyes, slot, UI_CHAR_MODEL_STANCE_FLAG);
        // Type 2 tries "wstuhcr": w is index 1.
        EXPECT_EQ("0, 0", Slot(1));
        EXPECT_EQ("5, 3", Slot(0));
        EXPECT_EQ("1, 18", Played());
    }
}

TEST_F(UiCharModelTest, OffHandSlotPlaysTheMainHandsStanceLast) {
    Item(7, 22);
    Item(8, 5);
    const HModel body = Sequences({ UICMTEST_SEQ_B, UICMTEST_SEQ_R });
    const uint32_t ids[2] = { 7, 8 };
    // The off hand's b comes first, the main hand's r last.
    UiCharModelSetItem(m_composite, body, ids, nullptr, 1, 0);
    EXPECT_EQ("8, 0", Slot(1));
    EXPECT_EQ("7, 0", Slot(0));
    EXPECT_EQ("1, 16", Played());

    // Setting the main hand plays its own stance; an unknown off-hand item is emptied.
    ModelPlaySequenceIndex(body, 0, 0);
    const uint32_t unknownOffHand[2] = { 7, 99 };
    UiCharModelSetItem(m_composite, body, unknownOffHand, nullptr, 0, 0);
    EXPECT_EQ("0, 0", Slot(1));
    EXPECT_EQ("7, 0", Slot(0));
    EXPECT_EQ("1, 16", Played());
}

TEST_F(UiCharModelTest, FlagsEmptyTheirOwnSlotOnly) {
    Item(9, 11);
    uint32_t ids[9]  = {};
    uint32_t dyes[9] = {};
    for (unsigned slot = 2; slot < 9; ++slot) {
        ids[slot]  = 9;
        dyes[slot] = 40 + slot;
    }
    ids[5] = 77;  // unknown to the item client
    const struct {
        unsigned    slot;
        unsigned    flags;
        const char * expected;  // the slot's item and dye
    } cases[] = {
        { 4, UI_CHAR_MODEL_EMPTY_SLOT_7 | UI_CHAR_MODEL_EMPTY_SLOT_8, "9, 44" },
        { 4, UI_CHAR_MODEL_EMPTY_SLOT_4, "0, 0" },
        { 7, UI_CHAR_MODEL_EMPTY_SLOT_4, "9, 47" },
        { 7, UI_CHAR_MODEL_EMPTY_SLOT_7, "0, 0" },
        { 8, UI_CHAR_MODEL_EMPTY_SLOT_4, "9, 48" },
        { 8, UI_CHAR_MODEL_EMPTY_SLOT_8, "0, 0" },
        { 5, 0, "0, 0" },
        { 2, UI_CHAR_MODEL_STANCE_FLAG, "9, 42" },
    };
    for (const auto & test : cases) {
        SCOPED_TRACE(std::to_string(test.slot) + " " + std::to_string(test.flags));
        UiCharModelSetItem(m_composite, m_model, ids, dyes, test.slot, test.flags);
        EXPECT_EQ(test.expected, Slot(test.slot));
    }
    UiCharModelSetItem(m_composite, m_model, ids, nullptr, 3, 0);
    EXPECT_EQ("9, 0", Slot(3));
}

TEST_F(UiCharModelTest, StanceFollowsTheLettersOfTheItemType) {
    Item(10, 22);  // "rswcubh"
    Item(11, 13);  // no row: "usthbcr"
    const struct {
        const char *                    name;
        unsigned                        itemId;
        std::initializer_list<uint32_t> sequences;
        bool                            stanceFlag;
        const char *                    expected;
    } cases[] = {
        { "type 22 takes w before c", 10, { UICMTEST_SEQ_C, UICMTEST_SEQ_W }, false, "1, 16" },
        { "type 22, r first", 10, { UICMTEST_SEQ_H, UICMTEST_SEQ_R, UICMTEST_SEQ_S }, true, "1, 18" },
        { "no item takes t before h", 0, { UICMTEST_SEQ_H, UICMTEST_SEQ_T }, false, "1, 16" },
        { "a type without row", 11, { UICMTEST_SEQ_H, UICMTEST_SEQ_R, UICMTEST_SEQ_S }, false, "2, 16" },
        { "the zeros' idle sequence", 0, { 1, UICMTEST_SEQ_IDLE, UICMTEST_SEQ_W }, false, "1, 16" },
        { "none found", 10, { UICMTEST_SEQ_T }, true, "0, 18" },
    };
    for (const auto & test : cases) {
        SCOPED_TRACE(test.name);
        UiCharModelPlayStance(Sequences(test.sequences), test.itemId, test.stanceFlag);
        EXPECT_EQ(test.expected, Played());
    }
    EXPECT_ASSERT(UiCharModelPlayStance(nullptr, 0, false), "model");
}

} // namespace
