#include "testing/frametest.h"
#include "engine/frame/frlocal.h"
#include "base/rtl/str.h"

#include <vector>

namespace {

using FrameTree = FrameTestFixture;

std::vector<FrameId> Walk (FrameId parent, unsigned first, unsigned next) {
    std::vector<FrameId> ids;
    for (FrameId id = FrameGetRelative(parent, first, 0); id; id = FrameGetRelative(parent, next, id))
        ids.push_back(id);
    return ids;
}

std::vector<FrameId> Popups () {
    TArray<CFrame *> frames;
    FrameRelationCopyPopups(&frames);
    std::vector<FrameId> ids;
    for (CFrame * frame : frames)
        ids.push_back(frame->msg.m_id);
    return ids;
}

TEST_F(FrameTree, ChildrenAreFoundByCodeUnderTheirParent) {
    FrameId p = Make("P", 0, 0, 5);
    FrameId c = Make("C", p, 0, 5);
    EXPECT_EQ(FrameGetChild(0, 5), p);
    EXPECT_EQ(FrameGetChild(root, 5), p);
    EXPECT_EQ(FrameGetChild(p, 5), c);
    EXPECT_EQ(FrameGetChild(p, 6), 0u);
    EXPECT_EQ(FrameGetParent(p), root);
    EXPECT_EQ(FrameGetParent(c), p);
    EXPECT_EQ(FrameGetParent(root), 0u);
    EXPECT_EQ(FrameGetChildCode(c), 5);
    EXPECT_TRUE(FrameIsAncestor(p, p));
    EXPECT_TRUE(FrameIsAncestor(root, c));
    EXPECT_FALSE(FrameIsAncestor(c, p));
    EXPECT_FALSE(FrameIsAncestor(p, 0));

    // Siblings sharing a code: the older first, then the younger.
    FrameId older   = Make("O", p, 0, 9);
    FrameId younger = Make("Y", p, 0, 9);
    EXPECT_EQ(FrameGetChild(p, 9), older);
    FrameDestroy(older);
    EXPECT_EQ(FrameGetChild(p, 9), younger);
}

TEST_F(FrameTree, LayersOrderDrawingAndChildOrderIsSeparate) {
    FrameId p = Make("P");
    FrameId a = Make("A", p);
    FrameId b = Make("B", p);
    FrameId c = Make("C", p);
    FrameSetLayer(c, 1);
    EXPECT_EQ(Walk(p, FRAME_REL_DEPTH_FIRST, FRAME_REL_DEPTH_NEXT), (std::vector<FrameId>{ a, b, c }));

    FrameSetLayer(a, 1);
    EXPECT_EQ(Walk(p, FRAME_REL_DEPTH_FIRST, FRAME_REL_DEPTH_NEXT), (std::vector<FrameId>{ b, c, a }));
    FrameSetLayer(a, 1);
    EXPECT_EQ(Walk(p, FRAME_REL_DEPTH_LAST, FRAME_REL_DEPTH_PREV), (std::vector<FrameId>{ a, c, b }));
    // The drawing step from B reaches C on another layer; from C, A on the same.
    bool levelChanged = false;
    FrameRelation & parent = FrameLookup(p)->relation;
    EXPECT_EQ(FrameRelationStep(&parent, FRAME_REL_DEPTH_NEXT, &FrameLookup(b)->relation, &levelChanged)->m_frame->msg.m_id, c);
    EXPECT_TRUE(levelChanged);
    EXPECT_EQ(FrameRelationStep(&parent, FRAME_REL_DEPTH_NEXT, &FrameLookup(c)->relation, &levelChanged)->m_frame->msg.m_id, a);
    EXPECT_FALSE(levelChanged);

    FrameSetChildOrder(c, 0, 0);
    EXPECT_EQ(Walk(p, FRAME_REL_CHILD_FIRST, FRAME_REL_CHILD_NEXT), (std::vector<FrameId>{ c, a, b }));
    EXPECT_EQ(Walk(p, FRAME_REL_DEPTH_FIRST, FRAME_REL_DEPTH_NEXT), (std::vector<FrameId>{ b, c, a }));
    FrameSetChildOrder(c, 1, 0);
    FrameSetChildOrder(b, 1, a);
    FrameSetChildOrder(a, 2, 0);  // no such placement: nothing moves
    EXPECT_EQ(Walk(p, FRAME_REL_CHILD_LAST, FRAME_REL_CHILD_PREV), (std::vector<FrameId>{ c, a, b }));

    // A new frame lands at the top of its own layer.
    FrameId d = Make("D", p);
    EXPECT_EQ(Walk(p, FRAME_REL_DEPTH_FIRST, FRAME_REL_DEPTH_NEXT), (std::vector<FrameId>{ b, d, c, a }));
    FrameId other = Make("X");
    EXPECT_EQ(FrameGetRelative(p, FRAME_REL_CHILD_NEXT, other), 0u);
    EXPECT_ASSERT(FrameSetChildOrder(a, 0, other), "!sibling || sibling->relation.GetParent() == parent");
    EXPECT_ASSERT(FrameGetRelative(p, 8, 0), "No valid case for switch variable 'relation'");
}

TEST_F(FrameTree, MarkerWalksSurviveFramesDestroyedUnderThem) {
    FrameId p = Make("P");
    FrameId a = Make("A", p);
    FrameId b = Make("B", p);
    FrameId c = Make("C", p);
    CFrame * parent = FrameLookup(p);

    FrameRelation        marker;
    std::vector<FrameId> seen;
    for (CFrame * frame = FrameRelationMarkerStep(&parent->relation, &marker, FRAME_REL_CHILD_FIRST); frame;
         frame = FrameRelationMarkerStep(&parent->relation, &marker, FRAME_REL_CHILD_NEXT)) {
        seen.push_back(frame->msg.m_id);
        if (frame->msg.m_id == a)
            FrameDestroy(b);
        // The marker is not a frame to the other walks.
        EXPECT_EQ(FrameGetRelative(p, FRAME_REL_CHILD_LAST, 0), c);
    }
    EXPECT_EQ(seen, (std::vector<FrameId>{ a, c }));
    EXPECT_EQ(Walk(p, FRAME_REL_CHILD_FIRST, FRAME_REL_CHILD_NEXT), (std::vector<FrameId>{ a, c }));
}

TEST_F(FrameTree, TheFirstFrameWithAControlNameIsEntered) {
    FrameId p = Make("P");
    FrameId a = FrameCreate(p, 0, 1, FrameTestProc, nullptr, L"okButton");
    FrameCreate(p, 0, 2, FrameTestProc, nullptr, L"OKBUTTON");
    FrameId q = Make("Q");
    EXPECT_EQ(FrameRelationFindControl(FrameLookup(p), StrHashI(L"OkButton"))->msg.m_id, a);
    EXPECT_EQ(FrameRelationFindControl(FrameLookup(q), StrHashI(L"OkButton")), nullptr);
    FrameDestroy(a);
    EXPECT_EQ(FrameRelationFindControl(FrameLookup(p), StrHashI(L"OkButton")), nullptr);
}

TEST_F(FrameTree, PopupsActivateWithoutMessagesAtCreationAndPassActivationOnWhenDestroyed) {
    log.only = { FRAME_MSG_ACTIVATE };
    FrameId p1 = Make("P1", 0, FRAME_STYLE_POPUP);
    FrameId p2 = Make("P2", 0, FRAME_STYLE_POPUP);
    FrameId child = Make("K", p1);
    EXPECT_EQ(log.Take(), "");
    EXPECT_EQ(Popups(), (std::vector<FrameId>{ p1, p2 }));

    FrameActivate(child);
    EXPECT_EQ(log.Take(), "P2 2=0, P1 2=1");
    EXPECT_EQ(Popups(), (std::vector<FrameId>{ p2, p1 }));

    // No popup above: the active one is only deactivated and stays on top.
    FrameId plain = Make("F");
    FrameActivate(plain);
    EXPECT_EQ(log.Take(), "P1 2=0");
    EXPECT_EQ(Popups(), (std::vector<FrameId>{ p2, p1 }));

    FrameDestroy(p1);
    EXPECT_EQ(log.Take(), "P1 2=0, P2 2=1");
    EXPECT_EQ(Popups(), (std::vector<FrameId>{ p2 }));
}

TEST_F(FrameTree, AnActivatedPopupLandsBelowTheTooltipAndTheDragFrameBelowTheFormerTop) {
    FrameId p1  = Make("P1", 0, FRAME_STYLE_POPUP);
    FrameId p2  = Make("P2", 0, FRAME_STYLE_POPUP);
    FrameId tip = Make("T", 0, FRAME_STYLE_POPUP, -1);
    FrameId p3  = Make("P3", 0, FRAME_STYLE_POPUP);
    EXPECT_EQ(Popups(), (std::vector<FrameId>{ p1, p2, p3, tip }));
    FrameActivate(p1);
    EXPECT_EQ(Popups(), (std::vector<FrameId>{ p2, p3, p1, tip }));

    FrameDestroy(tip);
    FrameId drag = Make("D", 0, FRAME_STYLE_POPUP, -2);
    EXPECT_EQ(Popups(), (std::vector<FrameId>{ p2, p3, drag, p1 }));
}

TEST_F(FrameTree, AFrameCannotBeBothPopupAndOverlay) {
    FrameId o1 = Make("O1", 0, FRAME_STYLE_OVERLAY);
    FrameId o2 = Make("O2", 0, FRAME_STYLE_OVERLAY);
    TArray<CFrame *> overlays;
    FrameRelationCopyOverlays(&overlays);
    ASSERT_EQ(overlays.Count(), 2u);
    EXPECT_EQ(overlays[0]->msg.m_id, o1);
    EXPECT_EQ(overlays[1]->msg.m_id, o2);
    EXPECT_ASSERT(Make("X", 0, FRAME_STYLE_POPUP | FRAME_STYLE_OVERLAY), "A frame cannot be both a popup and an overlay.");
}

} // namespace
