// The completing edit box's answers and its list frame, which turns upside
// down when it opens above its edit box.

#include "client/ui/controls/uictllook.h"

#include "client/ui/tests/uitest.h"
#include "engine/controls/ctleditautocomplete.h"
#include "engine/controls/ctlview.h"

namespace {

class UiCtlEditAuto : public UiFixture {
protected:
    // The texture v at the frame art's lowest vertex: near 1 upright (the
    // art's bottom row at the bottom), near 0 flipped.
    static float VAtBottom (HGrModel model) {
        const GrGeosetData * data = GrModelFromHandle(model)->m_submodel[0].geoset->m_data;
        const float *        v    = (const float *) data->vertices.Ptr();
        unsigned             low  = 0;
        for (unsigned i = 1; i < data->vertexCount; ++i) {
            if (v[i * 5 + 1] < v[low * 5 + 1])
                low = i;
        }
        return v[low * 5 + 4];
    }
};

TEST_F(UiCtlEditAuto, CompletionListAboveItsEditDrawsFlippedWithInsetsSwapped) {
    FrameId edit = Control("E", FrameTestProc, 0, { 50, 400 }, { 200, 30 });
    struct Case {
        const char * name;
        float        y;  // list position in the edit, y upward
        bool         flipped;
        const char * insets;
        const char * bounds;  // the art over the client area
    };
    const Case cases[] = {
        { "below", -100, false, "4 4 4 2", "4 4 196 98" },
        { "above", 30, true, "4 2 4 4", "4 2 196 96" },
    };
    for (const Case & c : cases) {
        CtlViewFrame page = { 0, FrameTestProc, nullptr };
        parent            = edit;
        FrameId list      = Control("L", UiCtlCompletionListProc, 0, { 0, c.y }, { 200, 100 }, &page);
        parent            = 0;
        ASSERT_TRUE(FrameIsValid(list)) << c.name;
        EXPECT_EQ(c.insets, Text(FrameGetInsets(list))) << c.name;
        FrameInvalidate(list);
        Step();
        HGrModel model = nullptr;
        for (unsigned layer = 0; layer < 10 && !model; ++layer) {
            if (UiTestLayerArt(list, layer) == std::vector<uint32_t>{ 142998 })
                model = Layer(list, layer)[0];
        }
        ASSERT_NE(nullptr, model) << c.name;
        EXPECT_EQ(c.flipped, VAtBottom(model) < 0.5f) << c.name;
        EXPECT_EQ(c.bounds, Text(Bounds(model))) << c.name;
        FrameDestroy(list);
    }
}

TEST_F(UiCtlEditAuto, EditAnswersWithTheGameLooksAndDrawsAsAnEditBox) {
    FrameId                  edit  = Control("E", UiCtlEditAutoCompleteProc, 0, { 10, 10 }, { 200, 30 });
    CtlEditAutoCompleteQuery query = {};
    FrameSendMsg(edit, CTL_EDIT_MSG_QUERY_AUTOCOMPLETE, nullptr, &query);
    EXPECT_EQ((FrameProc) UiCtlTextSelectableProc, query.itemProc);
    EXPECT_EQ((FrameProc) UiCtlCompletionListProc, query.listProc);
    EXPECT_EQ("1 -1 0 0", Text(MathRect{ query.dx, query.dw, query.dyAbove, query.dyBelow }));
    EXPECT_EQ(100, query.maxHeight);
    EXPECT_EQ("6 3 6 3", Text(FrameGetInsets(edit)));
    Step();
    EXPECT_EQ((std::vector<uint32_t>{ 134716 }), UiTestLayerArt(edit, 0));
}

} // namespace
