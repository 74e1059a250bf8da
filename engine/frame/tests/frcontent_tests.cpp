// Content layers, fades, modal dimming and the render cache, on a device of
// the recording back end.

#include "engine/frame/tests/frdrawtest.h"
#include "engine/gr/grbuild.h"
#include "testing/testlog.h"

#include <cmath>

namespace {

class FrameContent : public FrameDrawFixture {
protected:
    // Paints one solid quad on layer 4 at every paint.
    FrameId Painted (const std::string & name, MathVec2 pos, FrameId parentId = 0, uint32_t styles = 0) {
        FrameId id = Placed(name, pos, { 100, 50 }, parentId, styles);
        painters[id] = [](FrameId frameId, const FrameMsgPaint & paint) {
            if (!(paint.layerMask & 0x10))
                return;
            HGrMaterial material = GrMaterialCreateSolid(0xff00ff00, 0x3e0, 0);
            FrameDrawMaterial(frameId, { 0, 0, 10, 10 }, material, { 1, 1 }, { 0, 0 }, 4, nullptr);
            HandleClose(material);
        };
        return id;
    }
};

TEST_F(FrameContent, ModelsGoOnlyToALayerBeingPainted) {
    FrameId     id       = Painted("F", { 10, 10 });
    HGrMaterial material = GrMaterialCreateSolid(0xffffffff, 0x3e0, 0);
    HGrModel    model    = FrameModelBuildQuad({ 0, 0, 1, 1 }, material, { 0, 0 }, { 1, 1 });
    EXPECT_ASSERT(FrameAddModels(id, 1, &model, 4), "s_layerInvalid & 1 << layer");
    EXPECT_ASSERT(FrameAddModels(id, 1, &model, 10), "layer < FRAME_CONTENT_LAYERS");
    EXPECT_ASSERT(FrameInvalidateLayers(id, 0), "flags");

    // Inside the paint the layer takes a reference of its own.
    painters[id] = [&](FrameId frameId, const FrameMsgPaint &) { FrameAddModels(frameId, 1, &model, 2); };
    Update();
    ASSERT_EQ(1u, Layer(id, 2).Count());
    EXPECT_NE(model, Layer(id, 2)[0]) << "a handle of the layer's own";
    EXPECT_EQ(GrModelFromHandle(model), GrModelFromHandle(Layer(id, 2)[0]));
    FrameInvalidateLayers(id, 1 << 2);
    Update();  // the layer's handle is closed, the caller's stays good
    GrModelSetAlpha(model, 7);
    HandleClose(model);
    HandleClose(material);
}

TEST_F(FrameContent, AFrameInvalidatingItselfIsPaintedAgainInTheSameUpdate) {
    CTestLogLines lines;
    FrameId id    = Painted("F", { 10, 10 });
    int     again = 2;
    painters[id]  = [&](FrameId frameId, const FrameMsgPaint &) {
        if (again-- > 0)
            FrameInvalidateLayers(frameId, 0x30);
    };
    paints.clear();
    Update();
    EXPECT_EQ(3, paints[id]);
    EXPECT_EQ(2u, lines.Count(L"Frame: Cyclical model invalidation detected (layers:48)"));
    Update();
    EXPECT_EQ(3, paints[id]) << "nothing invalid any more";
}

TEST_F(FrameContent, PaintAsksForTheInvalidLayersAndTheBackgroundOnlyWithLayer0) {
    FrameId id = Painted("F", { 10, 10 });
    log.only   = { FRAME_MSG_DRAW, FRAME_MSG_PAINT };
    log.Take();
    Update();
    EXPECT_EQ("F 1, F 8", log.Take());
    FrameInvalidateLayers(id, 0x40);
    Update();
    EXPECT_EQ("F 8", log.Take());
    FrameShow(id, false);
    Update();
    EXPECT_EQ("", log.Take()) << "a hidden frame is not painted";
    EXPECT_EQ(0u, Layer(id, 4).Count());
    FrameShow(id, true);
    Update();
    EXPECT_EQ("F 1, F 8", log.Take());
    EXPECT_EQ(1u, Layer(id, 4).Count());
}

TEST_F(FrameContent, FillProcDrawsTheSnappedRectOnePixelLarger) {
    log.bases[FrameTestProc] = { FrameFillProc, 0, nullptr };
    FrameId id = Placed("F", { 10, 10 }, { 100, 50 });
    Update();
    const float p = FrameGetPixelSize();
    ASSERT_EQ(1u, Layer(id, 0).Count());
    std::vector<FrameDrawVertex> v = Vertices(Layer(id, 0)[0]);
    ASSERT_EQ(4u, v.size());
    const MathRect client = FrameSnapRect({ 0, 0, 100, 50 });
    EXPECT_FLOAT_EQ(client.x0, v[0].x);
    EXPECT_FLOAT_EQ(client.x1 + p, v[3].x);
    EXPECT_FLOAT_EQ(client.y1 + p, v[3].y);

    HGrModel out = nullptr;
    painters[id] = [&](FrameId frameId, const FrameMsgPaint &) {
        EXPECT_EQ(1, FrameDrawElement(frameId, 0, 0, { 0, 0, 5, 5 }, 9, &out));
    };
    FrameInvalidateLayers(id, 0x200);
    Update();
    ASSERT_TRUE(out);
    ASSERT_EQ(1u, Layer(id, 9).Count());
    EXPECT_NE(out, Layer(id, 9)[0]);
    EXPECT_EQ(GrModelFromHandle(out), GrModelFromHandle(Layer(id, 9)[0]));
    HandleClose(out);
    EXPECT_ASSERT(FrameDrawElement(id, 0, 0, { 0, 0, 5, 5 }, 10, nullptr), "layer < FRAME_CONTENT_LAYERS");
}

TEST_F(FrameContent, AlphaIsTheEffectiveOpacityDownToTheNearestPopup) {
    FrameId parent = Painted("P", { 10, 10 });
    FrameId child  = Painted("C", { 0, 0 }, parent);
    FrameId popup  = Painted("Q", { 200, 200 }, parent, FRAME_STYLE_POPUP);
    FrameId inner  = Painted("I", { 0, 0 }, popup);
    FrameSetOpacity(parent, 0.5f);
    FrameSetOpacity(child, 0.5f);
    FrameSetOpacity(inner, 0.5f);
    Update();
    struct Case {
        FrameId  frame;
        unsigned alpha;
    } cases[] = { { parent, 128 }, { child, 64 }, { popup, 255 }, { inner, 128 } };
    for (const Case & c : cases) {
        ASSERT_EQ(1u, Layer(c.frame, 4).Count()) << log.NameOf(c.frame);
        EXPECT_EQ(c.alpha, Alpha(Layer(c.frame, 4)[0])) << log.NameOf(c.frame);
    }
    FrameSetOpacity(parent, 1);  // applied to the models already there
    EXPECT_EQ(255u, Alpha(Layer(parent, 4)[0]));
    EXPECT_EQ(128u, Alpha(Layer(child, 4)[0]));
    EXPECT_FLOAT_EQ(0.5f, FrameGetOpacity(child));
}

TEST_F(FrameContent, FadesLandOnTheTargetWhenTheirTimeIsUp) {
    struct Case {
        float    source, target, seconds;
        uint32_t flags;
        unsigned updates;  // of 0.1 s until the target
    } cases[] = {
        { 0.2f, 0.8f, 0, FRAME_FADE_FROM_SOURCE, 1 },   // no time: the next update
        { 0.5f, 0.5f, 2, FRAME_FADE_FROM_SOURCE, 1 },   // a point: the next update
        { 0.0f, 1.0f, 0.3f, FRAME_FADE_FROM_SOURCE, 3 },
        { 1.0f, 0.2f, 0.35f, 0, 4 },                    // starts where the frame stands
        { 0.0f, 0.6f, 0.4f, 0, 1 },                     // the frame stands past the end
    };
    for (const Case & c : cases) {
        FrameId id = Painted("F", { 10, 10 });
        Update();
        FrameFadeOpacity(id, c.source, c.target, c.seconds, c.flags);
        for (unsigned i = 1; i < c.updates; ++i) {
            Update(0.1f);
            EXPECT_NE(c.target, FrameGetOpacity(id)) << c.seconds << " update " << i;
        }
        Update(0.1f);
        EXPECT_NEAR(c.target, FrameGetOpacity(id), 1e-5) << c.source << " to " << c.target;
        EXPECT_EQ((unsigned) std::lround(c.target * 255), Alpha(Layer(id, 4)[0]));
        FrameSetOpacity(id, 0.3f);
        Update(0.1f);
        EXPECT_FLOAT_EQ(0.3f, FrameGetOpacity(id)) << "the fade has ended";
        FrameDestroy(id);
    }
}

TEST_F(FrameContent, AFrameFadedOutIsHiddenAndRepaintedWhenItReturns) {
    FrameId id    = Painted("F", { 10, 10 });
    FrameId child = Painted("C", { 0, 0 }, id);
    Update();
    FrameFadeOpacity(id, 1, 0, 0.2f, 0);
    Update(0.1f);
    EXPECT_FALSE(FrameLookup(id)->state.Test(FRAME_STATE_TRANSPARENT));
    Update(0.1f);
    EXPECT_TRUE(FrameLookup(id)->state.Test(FRAME_STATE_TRANSPARENT));
    EXPECT_FALSE(FrameIsVisible(id));
    Update();
    EXPECT_EQ(0u, Layer(id, 4).Count());
    EXPECT_EQ(0u, Layer(child, 4).Count());
    unsigned count;
    const FrameId * list = FrameCacheGetFrameList(&count);
    EXPECT_EQ(std::vector<FrameId>{ root }, std::vector<FrameId>(list, list + count));

    paints.clear();
    FrameFadeOpacity(id, 0, 1, 0, 0);
    Update();
    Update();
    EXPECT_EQ(1, paints[id]);
    EXPECT_EQ(1, paints[child]);
    EXPECT_EQ(255u, Alpha(Layer(id, 4)[0]));
    list = FrameCacheGetFrameList(&count);
    EXPECT_EQ(3u, count);
}

TEST_F(FrameContent, FadeDestroyDestroysTheFrameOneUpdateAfterTheFadeEnds) {
    FrameId id = Painted("F", { 10, 10 });
    FrameFadeOpacity(id, 1, 0.5f, 0.1f, FRAME_FADE_DESTROY);
    Update(0.2f);
    EXPECT_TRUE(FrameIsValid(id));
    Update();
    EXPECT_FALSE(FrameIsValid(id));
}

TEST_F(FrameContent, AModalFrameDimsTheScreenTo51In0_25Seconds) {
    FrameId modal = Painted("M", { 10, 10 }, 0, FRAME_STYLE_MODAL);
    Update(0);
    HGrModel dim = FrameContentDimmingModel(FrameLookup(modal));
    ASSERT_TRUE(dim);
    EXPECT_EQ(0u, Alpha(dim));
    std::vector<FrameDrawVertex> v = Vertices(dim);
    const MathVec2 screen = FrameGetScreenSize();
    EXPECT_FLOAT_EQ(screen.x, v[3].x);
    EXPECT_FLOAT_EQ(screen.y, v[3].y);
    Update(0.1f);
    EXPECT_EQ(33u, Alpha(dim));  // 255 * 0.2 * (1 - 0.6^2)
    Update(0.15f);
    EXPECT_EQ(51u, Alpha(dim));
    Update(1);
    EXPECT_EQ(51u, Alpha(dim));
    FrameInvalidate(modal);
    Update();
    dim = FrameContentDimmingModel(FrameLookup(modal));
    EXPECT_EQ(51u, Alpha(dim)) << "rebuilt at its elapsed time";

    // One material for every modal frame, made again after the last one.
    FrameId second = Painted("N", { 300, 10 }, 0, FRAME_STYLE_MODAL);
    Update();
    EXPECT_EQ(Material(dim), Material(FrameContentDimmingModel(FrameLookup(second))));
    FrameDestroy(modal);
    FrameDestroy(second);
    FrameId third = Painted("O", { 10, 10 }, 0, FRAME_STYLE_MODAL);
    Update();
    EXPECT_TRUE(FrameContentDimmingModel(FrameLookup(third)));
}

// ---------------------------------------------------------------------------
// Render cache
// ---------------------------------------------------------------------------

TEST_F(FrameContent, PopupsDrawInActivationOrderAndOverlaysAboveThemByLayer) {
    FrameId a  = Painted("A", { 10, 10 }, 0, FRAME_STYLE_POPUP);
    FrameId b  = Painted("B", { 10, 10 }, 0, FRAME_STYLE_POPUP);
    FrameId o1 = Painted("O1", { 10, 10 }, 0, FRAME_STYLE_OVERLAY);
    FrameId o2 = Painted("O2", { 10, 10 }, 0, FRAME_STYLE_OVERLAY);
    FrameId n  = Painted("N", { 10, 10 });
    FrameSetLayer(o1, 2);
    FrameSetLayer(o2, 1);
    FrameActivate(a);
    std::vector<FrameId> expected = { root, n, b, a, o2, o1 };
    unsigned count;
    const FrameId * list = FrameCacheGetFrameList(&count);
    EXPECT_EQ(expected, std::vector<FrameId>(list, list + count));
    for (size_t i = 1; i < expected.size(); ++i)
        EXPECT_LT(FrameCacheGetDrawLevel(expected[i - 1]), FrameCacheGetDrawLevel(expected[i])) << i;
    FrameActivate(b);
    list = FrameCacheGetFrameList(&count);
    EXPECT_EQ(b, list[3]);
}

// A screen's children as a loading page orders them: a picture below, a
// band, then texts and a bar above the band, made before it.
TEST_F(FrameContent, SiblingsOfOneLayerShareALevelAboveTheLayersBelow) {
    FrameId page    = Painted("Page", { 10, 10 });
    FrameId text    = Painted("Text", { 10, 10 }, page);
    FrameId bar     = Painted("Bar", { 10, 10 }, page);
    FrameId band    = Painted("Band", { 10, 10 }, page);
    FrameId picture = Painted("Picture", { 10, 10 }, page);
    FrameId fill    = Painted("Fill", { 10, 10 }, bar);
    FrameSetLayer(picture, -1);
    FrameSetLayer(text, 1);
    FrameSetLayer(bar, 1);
    auto level = [](FrameId id) { return FrameCacheGetDrawLevel(id); };
    EXPECT_LT(level(picture), level(band));
    EXPECT_LT(level(band), level(text)) << "a text above the band";
    EXPECT_EQ(level(text), level(bar)) << "one layer, one level";
    EXPECT_LT(level(bar), level(fill));
}

TEST_F(FrameContent, RenderSetsEachFramesViewportAndEndsOnTheWholeScreen) {
    Painted("F", { 99, 198 });
    Update();
    std::string trace     = Render();
    auto        viewports = Lines(trace, "SET_VIEWPORT");
    ASSERT_EQ(3u, viewports.size()) << trace;
    EXPECT_EQ(0u, viewports[0].rfind("SET_VIEWPORT 0 0 1 1", 0)) << "the root's";
    viewports.erase(viewports.begin());
    const MathVec2 screen = FrameGetScreenSize();
    std::ostringstream first;
    first << "SET_VIEWPORT " << 99 / screen.x << " " << 198 / screen.y << " " << 199 / screen.x << " "
          << 248 / screen.y;
    EXPECT_EQ(0u, viewports[0].rfind(first.str().substr(0, 20), 0)) << viewports[0] << " vs " << first.str();
    EXPECT_EQ(0u, viewports[1].rfind("SET_VIEWPORT 0 0 1 1", 0));
    EXPECT_FALSE(Lines(trace, "BATCH_DRAW").empty()) << "the quad is in view";
}

TEST_F(FrameContent, FramesOfOneLevelSharingAViewportMergeLayerByLayer) {
    // Each paints one quad on layer 4 and one on layer 6, all of one material.
    HGrMaterial material = GrMaterialCreateSolid(0xff00ff00, 0x3e0, 0);
    auto paint = [material](FrameId frameId, const FrameMsgPaint &) {
        FrameDrawMaterial(frameId, { 0, 0, 10, 10 }, material, { 1, 1 }, { 0, 0 }, 4, nullptr);
        FrameDrawMaterial(frameId, { 20, 0, 30, 10 }, material, { 1, 1 }, { 0, 0 }, 6, nullptr);
    };
    struct Case {
        MathVec2 secondPos;
        size_t   batches;
    } cases[] = { { { 10, 10 }, 2 }, { { 300, 10 }, 4 } };  // one viewport; two
    for (const Case & c : cases) {
        FrameId a  = Placed("A", { 10, 10 }, { 100, 50 });
        FrameId b  = Placed("B", c.secondPos, { 100, 50 });
        painters[a] = painters[b] = paint;
        Update();
        std::string trace = Render();
        EXPECT_EQ(c.batches, Lines(trace, "DRAW_BATCH").size()) << trace;
        EXPECT_EQ(4u, Lines(trace, "BATCH_DRAW_GEOSET").size());
        FrameDestroy(a);
        FrameDestroy(b);
    }
    HandleClose(material);
}

TEST_F(FrameContent, AFrameOffTheScreenGivesNoCommands) {
    FrameId off = Painted("F", { -500, 10 });
    Update();
    EXPECT_EQ(2u, Lines(Render(), "SET_VIEWPORT").size()) << "the root's and the closing one";
    EXPECT_FALSE(FrameIsVisible(off));
}

TEST_F(FrameContent, A3dViewGetsItsRenderMessageInsideItsViewport) {
    FrameId view = Placed("V", { 10, 10 }, { 100, 50 }, 0, FRAME_STYLE_UNIT_POINTS);
    Update();
    log.only = { FRAME_MSG_RENDER };
    log.Take();
    std::string trace = Render();
    EXPECT_EQ("V 49", log.Take());
    EXPECT_EQ(3u, Lines(trace, "SET_VIEWPORT").size());
    FrameSetStateBit1000(view, true);
    Render();
    EXPECT_EQ("", log.Take());

    // Moved off the screen after the list was built: the viewport is refused.
    FrameSetStateBit1000(view, false);
    CTestLogLines lines;
    FrameLookup(view)->rect.m_window = { -300, -300, -200, -200 };
    trace = Render();
    EXPECT_EQ(1u, lines.Count(L"FrCache: ignored invalid frame viewport rect (0.000000,0.000000,"));
    EXPECT_EQ(2u, Lines(trace, "SET_VIEWPORT").size());
    FrameLookup(view)->rect.m_window = FrameLookup(view)->rect.m_client;
}

} // namespace
