// The character selector: the region art behind each portrait, portraits
// rendered into targets only where the device offers them, empty slots and
// their notifications, and the bottom strip's ends.

#include "client/ui/char/uichselector.h"
#include "client/ui/char/uichsummary.h"
#include "client/ui/controls/uicardselectlocal.h"
#include "client/ui/tests/uitest.h"
#include "engine/gr/gr.h"
#include "engine/gr/grgeolocal.h"
#include "engine/gr/tests/grddirec.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t UICHSEL_TEST_DEFAULT_ART = 164398;
constexpr uint32_t UICHSEL_TEST_CAPS        = 0x80000;

GcCharacterEntry UiChselRecord (const wchar_t name[], uint32_t mapId) {
    GcCharacterEntry record = {};
    wcsncpy(record.name, name, 19);
    UiCharSummary summary;
    summary.mapId = mapId;
    TArray<uint8_t> bytes;
    summary.Write(&bytes);
    memcpy(record.summary, bytes.Ptr(), bytes.Count());
    record.summaryBytes = bytes.Count();
    return record;
}

TEST(UiCharSelectorRegion, RegionPicksTheArt) {
    struct Case {
        uint32_t mapId;
        uint32_t art;
    } const cases[] = {
        { 1, 164400 },    // region 0
        { 701, 164400 },  // 25
        { 702, 164400 },  // 26
        { 700, 293931 },  // 21
        { 703, 164404 },  // 7
        { 704, 164404 },  // past the table
        { 877, 164404 },  // no map
        { 0xFFFFFFFF, 164404 },
    };
    for (const Case & c : cases)
        EXPECT_EQ(UiCharSelectorRegionArt(UiChselRecord(L"A", c.mapId)), c.art) << c.mapId;

    GcCharacterEntry broken = UiChselRecord(L"B", 1);
    broken.summary[0]       = 9;  // no such version
    EXPECT_EQ(UiCharSelectorRegionArt(broken), 164404u);
    broken                  = UiChselRecord(L"C", 700);
    broken.summaryBytes     = sizeof(broken.summary) + 1;
    EXPECT_EQ(UiCharSelectorRegionArt(broken), 164404u) << "a size past the record";
}

class UiCharSelectorTest : public UiFixture {
protected:
    void TearDown () override {
        for (UiCharDisplayModel * model : m_models)
            model->Release();
        UiFixture::TearDown();
    }

    // A selector with the device's capability word; names[i] null is an empty slot.
    void Make (uint32_t caps, std::vector<const wchar_t *> names, MathVec2 size = { 600, 400 }) {
        GrDeviceSetMode(nullptr, GR_MODE_WINDOWED);
        GrDeviceSetModeMetric(nullptr, GR_MODE_WINDOWED, GR_METRIC_CAPS, (int) caps);
        ASSERT_EQ(GrDeviceGetMetric(nullptr, GR_METRIC_CAPS), (int) caps);
        m_selector = Control("S", UiCharSelectorProc, 0, { 0, 0 }, size);
        for (unsigned i = 0; i < names.size(); ++i) {
            UiCharSelectorAdd add = {};
            GcCharacterEntry  record;
            if (names[i]) {
                record = UiChselRecord(names[i], i ? 700 : 1);
                m_models.push_back(new UiCharDisplayModel);
                add = { &record, m_models.back() };
            }
            FrameSendMsg(m_selector, UI_CHAR_SELECTOR_MSG_ADD, &add, nullptr);
        }
        onNote = [this](const FrameNotifyMsg & note) {
            if (note.notifyId != UI_CHAR_SELECTOR_NOTIFY_SELECT || note.childId != m_selector)
                return;
            const auto * select = (const UiCharSelectorSelect *) note.value;
            m_selects += std::string(select->name ? "named" : "null") + ":" + std::to_string(select->index) + " ";
            if (select->name)
                m_lastName = select->name;
        };
    }
    template <class T>
    static T * Instance (FrameId frameId, FrameProc proc) {
        for (const FrameClass & entry : FrameLookup(frameId)->msg.m_classes)
            if (entry.proc == proc)
                return static_cast<T *>((UiCtlInstance *) entry.param);
        return nullptr;
    }
    UiCharSelector * Selector () const { return Instance<UiCharSelector>(m_selector, UiCharSelectorProc); }
    UiCardSelect *   Carousel () const {
        return Instance<UiCardSelect>(FrameGetChild(m_selector, 0), UiCardSelectProc);
    }
    const CGrMaterial * CardMaterial (unsigned index) const {
        return GrModelFromHandle(Carousel()->m_cards[index]->pictureModel)->m_submodel[0].material;
    }
    bool IsTarget (const CGrMaterial * material) const {
        for (HGrMaterial target : Selector()->targetMaterials)
            if (target && GrMaterialFromHandle(target) == material)
                return true;
        return false;
    }
    int32_t Selection () {
        int32_t selection = -2;
        FrameSendMsg(m_selector, UI_CHAR_SELECTOR_MSG_SELECTION, nullptr, &selection);
        return selection;
    }

    FrameId                           m_selector = 0;
    std::vector<UiCharDisplayModel *> m_models;
    std::string                       m_selects;
    std::wstring                      m_lastName;
};

TEST_F(UiCharSelectorTest, WithoutTargetsEveryCardKeepsTheDefaultPicture) {
    Make(0, { L"Ann", L"Bob" });
    EXPECT_EQ(Selector()->targetsOk, 0u);
    Run(200);
    for (unsigned i = 0; i < 2; ++i)
        EXPECT_EQ(UiTestArtId(Carousel()->m_cards[i]->pictureModel), UICHSEL_TEST_DEFAULT_ART) << i;
    EXPECT_EQ(Selector()->targetTextures[0], nullptr);
}

TEST_F(UiCharSelectorTest, TargetsCarryThePortraitsOfCharactersOnly) {
    Make(UICHSEL_TEST_CAPS, { L"Ann", nullptr, L"Bob" });
    ASSERT_EQ(Selector()->targetsOk, 1u);
    Run(200);
    EXPECT_TRUE(IsTarget(CardMaterial(0)));
    EXPECT_TRUE(IsTarget(CardMaterial(2)));
    EXPECT_NE(CardMaterial(0), CardMaterial(2)) << "a target each";
    EXPECT_EQ(UiTestArtId(Carousel()->m_cards[1]->pictureModel), UICHSEL_TEST_DEFAULT_ART);
    EXPECT_EQ(UiTestArtId(Selector()->m_cards[0]->background), 164400u);
    EXPECT_EQ(UiTestArtId(Selector()->m_cards[2]->background), 293931u);

    // A hidden selector renders nothing: the materials stay where they were.
    const uint32_t next = Selector()->nextTarget;
    FrameShow(m_selector, false);
    Run(50);
    EXPECT_EQ(Selector()->nextTarget, next);
}

TEST_F(UiCharSelectorTest, ARefusedTargetReleasesThemAll) {
    DdiRecSetResult(DDI_CMD_SET_RENDER_TARGET, DDI_ERR_FAILED);
    Make(UICHSEL_TEST_CAPS, { L"Ann" });
    DdiRecSetResult(DDI_CMD_SET_RENDER_TARGET, DDI_OK);
    EXPECT_EQ(Selector()->targetsOk, 0u);
    for (HGrTexture texture : Selector()->targetTextures)
        EXPECT_EQ(texture, nullptr);
    Run(100);
    EXPECT_EQ(UiTestArtId(Carousel()->m_cards[0]->pictureModel), UICHSEL_TEST_DEFAULT_ART);
}

TEST_F(UiCharSelectorTest, RemovingACharacterLeavesAnEmptyCard) {
    Make(UICHSEL_TEST_CAPS, { L"Ann", L"Bob", L"Cid" });
    Run(100);
    FrameSendMsg(m_selector, UI_CHAR_SELECTOR_MSG_REMOVE, (void *) L"Bob", nullptr);
    ASSERT_EQ(Selector()->m_cards.Count(), 3u);
    EXPECT_EQ(Selector()->m_cards[1], nullptr);
    EXPECT_EQ(Carousel()->m_cards.Count(), 3u);
    EXPECT_EQ(UiTestArtId(Carousel()->m_cards[1]->pictureModel), UICHSEL_TEST_DEFAULT_ART);

    // Selected by key, the empty card names nobody.
    Press(30);
    Press(30);
    EXPECT_EQ(m_selects, "named:0 null:1 ");
    EXPECT_EQ(Selection(), 1);

    FrameSendMsg(m_selector, UI_CHAR_SELECTOR_MSG_SELECT, (void *) L"Cid", nullptr);
    EXPECT_EQ(Selection(), 2);
    FrameSendMsg(m_selector, UI_CHAR_SELECTOR_MSG_SELECT, (void *) L"Bob", nullptr);
    EXPECT_EQ(Selection(), -1) << "a removed name matches nothing";
    FrameSendMsg(m_selector, UI_CHAR_SELECTOR_MSG_SELECT, nullptr, nullptr);
    EXPECT_EQ(Selection(), -1);

    UiCharSelectorRename rename = { L"Cid", L"Dee" };
    FrameSendMsg(m_selector, UI_CHAR_SELECTOR_MSG_RENAME, &rename, nullptr);
    FrameSendMsg(m_selector, UI_CHAR_SELECTOR_MSG_SELECT, (void *) L"Dee", nullptr);
    EXPECT_EQ(Selection(), 2);
    Press(30);
    EXPECT_EQ(m_lastName, L"Ann");
    Press(29);
    EXPECT_EQ(m_lastName, L"Dee");

    FrameSendMsg(m_selector, UI_CHAR_SELECTOR_MSG_CLEAR, nullptr, nullptr);
    EXPECT_EQ(Selector()->m_cards.Count(), 0u);
    EXPECT_EQ(Carousel()->m_cards.Count(), 0u);
}

TEST_F(UiCharSelectorTest, BottomStripEndsAreHalfTheWidthWhenNarrow) {
    const float p = FrameGetPixelSize();
    struct Case {
        float width;  // pixels
        float end;    // pixels
    } const cases[] = { { 1200, 502 }, { 1004, 502 }, { 800, 400 }, { 300, 150 } };
    for (const Case & c : cases) {
        Make(0, {}, { c.width * p, 400 * p });
        Step();
        const TArray<HGrModel> & layer = Layer(m_selector, 1);
        ASSERT_EQ(layer.Count(), 1u) << c.width;
        const GrGeosetData * data = GrModelFromHandle(layer[0])->m_submodel[0].geoset->m_data;
        ASSERT_EQ(data->vertexCount, 8u);
        ASSERT_EQ(data->indices.Count(), 18u);
        const float * v = (const float *) data->vertices.Ptr();
        EXPECT_NEAR(v[2 * 5], c.end * p, 0.01f) << c.width;
        EXPECT_NEAR(v[4 * 5], (c.width - c.end) * p, 0.01f) << c.width;
        EXPECT_NEAR(v[1 * 5 + 1], 256 * p, 0.01f);
        const float u = 0.0009765625f + (0.98046875f - 0.0009765625f) * c.end / 502;
        EXPECT_NEAR(v[2 * 5 + 3], u, 1e-5f) << c.width;
        EXPECT_EQ(UiTestArtId(layer[0]), 200570u);
        FrameDestroy(m_selector);
    }
}

} // namespace
