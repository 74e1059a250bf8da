// The frame list: stacking and measuring, sorted insertion and the merge
// sort, item walks, and the selection subclass with its notifications.

#include "engine/controls/tests/ctltest.h"
#include "engine/controls/ctlframelist.h"

namespace {

int s_listCompares = 0;

// Items sort by their codes.
int CtlListTestByCode (FrameId a, FrameId b) {
    ++s_listCompares;
    return FrameGetChildCode(a) > FrameGetChildCode(b);
}

class CtlFrameList : public CtlFixture {
protected:
    void SetUp () override {
        CtlFixture::SetUp();
        if (HasFatalFailure())
            return;
        s_listCompares = 0;
        Only({ CTL_FRAMELIST_ITEM_MSG_DESELECTED, CTL_FRAMELIST_ITEM_MSG_SELECTED });
    }

    FrameId List (uint32_t styles = 0, FrameProc proc = CtlFrameListProc) {
        return Control("L", proc, styles, { 0, 0 }, { 50, 100 });
    }
    // An item named by its code, of the size.
    FrameId Item (FrameId list, FrameChildCode code, MathVec2 size = { 20, 10 }) {
        const std::string name = "I" + std::to_string(code);
        log.NameNext(name);
        FrameId id = CtlFrameListAddItem(list, 0, code, FrameTestProc, nullptr);
        log.Name(id, name);
        sizes[id] = size;
        return id;
    }
    // The item codes in child order.
    static std::string Order (FrameId list) {
        std::string    order;
        FrameChildCode code = 0;
        for (FrameId id = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_FIRST, 0, nullptr, &code); id;
             id = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_NEXT, code, nullptr, &code))
            order += (order.empty() ? "" : " ") + std::to_string(code);
        return order;
    }
};

TEST_F(CtlFrameList, ItemsStackFromTheTopAndMeasureAtFullWidth) {
    FrameId list = List();
    FrameId a = Item(list, 1, { 20, 10 }), b = Item(list, 2, { 40, 20 }), c = Item(list, 3, { 30, 30 });
    Step();
    EXPECT_EQ("0 90 50 100", Text(FrameGetWindowRect(a)));
    EXPECT_EQ("0 70 50 90", Text(FrameGetWindowRect(b)));
    EXPECT_EQ("0 40 50 70", Text(FrameGetWindowRect(c)));
    EXPECT_EQ("200 60", Text(FrameMeasure(list, { 200, 0 }))) << "the whole available width";

    CtlFrameListShowItem(list, 2, false);
    Step();
    EXPECT_EQ("0 60 50 90", Text(FrameGetWindowRect(c))) << "a hidden item leaves no gap";
    EXPECT_EQ("200 40", Text(FrameMeasure(list, { 200, 0 })));
    EXPECT_FALSE(CtlFrameListIsItemShown(list, 2));

    FrameId keep = Control("K", CtlFrameListProc, CTL_FRAMELIST_STYLE_KEEP_HIDDEN | CTL_FRAMELIST_STYLE_ITEM_WIDTH,
                           { 100, 0 }, { 50, 100 });
    Item(keep, 1, { 20, 10 });
    Item(keep, 2, { 40, 20 });
    CtlFrameListShowItem(keep, 1, false);
    EXPECT_EQ("40 30", Text(FrameMeasure(keep, { 200, 0 }))) << "the widest item, hidden ones counted";
}

TEST_F(CtlFrameList, ItemsQueriedByCode) {
    FrameId list = List();
    EXPECT_TRUE(CtlFrameListIsEmpty(list));
    FrameId a = Item(list, 7, { 20, 10 });
    Step();
    EXPECT_FALSE(CtlFrameListIsEmpty(list));
    EXPECT_EQ(a, CtlFrameListGetItemFrameId(list, 7));
    EXPECT_EQ(0u, CtlFrameListGetItemFrameId(list, 8));
    const float    pixel = FrameGetPixelSize();
    const MathRect rect  = CtlFrameListGetItemRect(list, 7);
    EXPECT_EQ(Text(MathRect{ 0, 90 / pixel, 50 / pixel, 100 / pixel }), Text(rect)) << "screen pixels";
    CtlFrameListRemoveItem(list, 7);
    EXPECT_FALSE(FrameIsValid(a));
    EXPECT_ASSERT(CtlFrameListRemoveItem(list, 7), "itemFrameId");
}

TEST_F(CtlFrameList, AddingInReverseOrderStaysSortedWithoutAFullSort) {
    FrameId list = List();
    CtlFrameListSetSortFunc(list, CtlListTestByCode);
    EXPECT_EQ(0, s_listCompares) << "nothing to sort";
    for (FrameChildCode code : { 5, 4, 3, 2, 1 })
        Item(list, code);
    EXPECT_EQ("1 2 3 4 5", Order(list));
    EXPECT_EQ(4, s_listCompares) << "one comparison with the first item each";

    for (FrameChildCode code : { 9, 0, 6 })
        Item(list, code);
    EXPECT_EQ("0 1 2 3 4 5 6 9", Order(list)) << "last, first and in between";
}

TEST_F(CtlFrameList, TheMergeSortAndSingleResortsOrderTheChildList) {
    FrameId list = List();
    const FrameChildCode codes[] = { 6, 2, 9, 4, 1, 8, 3, 7, 5 };
    for (FrameChildCode code : codes)
        Item(list, code);
    EXPECT_EQ("6 2 9 4 1 8 3 7 5", Order(list)) << "no comparison function: added order";
    CtlFrameListSort(list);
    EXPECT_EQ("6 2 9 4 1 8 3 7 5", Order(list)) << "sorting without one does nothing";
    CtlFrameListSetSortFunc(list, CtlListTestByCode);
    EXPECT_EQ("1 2 3 4 5 6 7 8 9", Order(list));

    CtlFrameListMoveItem(list, 9, CTL_FRAMELIST_REL_FIRST, 0);
    CtlFrameListMoveItem(list, 1, CTL_FRAMELIST_REL_LAST, 0);
    CtlFrameListMoveItem(list, 5, CTL_FRAMELIST_REL_PREV, 3);
    EXPECT_EQ("9 2 5 3 4 6 7 8 1", Order(list));
    CtlFrameListResortItem(list, 9);
    CtlFrameListResortItem(list, 1);
    EXPECT_EQ("1 2 5 3 4 6 7 8 9", Order(list));
    CtlFrameListResortItem(list, 5);
    EXPECT_EQ("1 2 3 4 5 6 7 8 9", Order(list));
    EXPECT_ASSERT(CtlFrameListResortItem(list, 42), "itemFrameId");
}

TEST_F(CtlFrameList, RelatedItemsWalkTheChildListAndSkipHiddenOnes) {
    FrameId list = List();
    FrameId a = Item(list, 1), b = Item(list, 2), c = Item(list, 3);
    FrameChildCode code = -1;
    FrameId        id   = 0;
    EXPECT_EQ(b, CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_NEXT, 1, &id, &code));
    EXPECT_EQ(b, id);
    EXPECT_EQ(2, code);
    EXPECT_EQ(a, CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_PREV, 2, nullptr, nullptr));
    EXPECT_EQ(0u, CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_NEXT, 3, &id, nullptr));
    EXPECT_EQ(0u, id);
    EXPECT_EQ(c, CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_LAST, 0, nullptr, nullptr));

    CtlFrameListShowItem(list, 1, false);
    CtlFrameListShowItem(list, 2, false);
    EXPECT_EQ(a, CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_FIRST, 0, nullptr, nullptr));
    EXPECT_EQ(c, CtlFrameListGetRelatedShownItem(list, CTL_FRAMELIST_REL_FIRST, 0, nullptr, nullptr));
    EXPECT_EQ(0u, CtlFrameListGetRelatedShownItem(list, CTL_FRAMELIST_REL_PREV, 3, nullptr, nullptr));
    CtlFrameListShowItem(list, 3, false);
    EXPECT_EQ(0u, CtlFrameListGetRelatedShownItem(list, CTL_FRAMELIST_REL_FIRST, 0, nullptr, &code));
    EXPECT_EQ(0, code);
    EXPECT_ASSERT(CtlFrameListGetRelatedItem(list, 4, 0, nullptr, nullptr),
                  "No valid case for switch variable 'msg.relation'");
}

TEST_F(CtlFrameList, ItemNotificationsFromSixOnReachTheParentWrapped) {
    FrameId list = List();
    FrameId item = Item(list, 4);
    std::string inner;
    onNote = [&inner](const FrameNotifyMsg & note) {
        const FrameNotifyMsg & wrapped = *(const FrameNotifyMsg *) note.value;
        inner = std::to_string(wrapped.childCode) + " " + std::to_string(wrapped.notifyId) + " "
              + std::to_string(wrapped.value);
    };
    EXPECT_EQ("", Notes()) << "the item's creation notice stays with the list";
    FrameNotify(item, 6, 33, nullptr);
    EXPECT_EQ("4 6 33", inner);
    FrameNotify(item, 9, 5, nullptr);
    EXPECT_EQ("4 9 5", inner);
    EXPECT_EQ(2u, notes.size());
    EXPECT_EQ(0u, notes[0].find("L 6 ")) << notes[0];
}

TEST_F(CtlFrameList, HidingTheSelectedItemSelectsANeighbour) {
    FrameId list = List(CTL_FRAMELIST_STYLE_SELECT_NEXT, CtlFrameListSelectProc);
    for (FrameChildCode code : { 1, 2, 3 })
        Item(list, code);
    CtlFrameListSelectItem(list, 2);
    EXPECT_EQ("L 8 2", Notes());
    EXPECT_EQ("I2 71", Take());
    CtlFrameListSelectItem(list, 2);
    EXPECT_EQ("", Notes()) << "selected already";

    CtlFrameListShowItem(list, 2, false);
    EXPECT_EQ("L 7 2, L 8 3", Notes()) << "the next shown item";
    EXPECT_EQ("I2 70, I3 71", Take());
    CtlFrameListShowItem(list, 3, false);
    EXPECT_EQ("L 7 3, L 8 1", Notes()) << "the last one falls back to its predecessor";
    CtlFrameListRemoveItem(list, 1);
    EXPECT_EQ("L 7 1", Notes()) << "none left shown";
    const CtlFrameListSelection none = CtlFrameListGetSelection(list);
    EXPECT_EQ(0u, none.selected);

    EXPECT_ASSERT(CtlFrameListSelectItem(list, 2), "FrameIsShown(itemFrameId)");
    EXPECT_ASSERT(CtlFrameListSelectItem(list, 8), "itemFrameId");
    EXPECT_ASSERT(FrameSendMsg(list, CTL_FRAMELIST_MSG_GET_SELECTION, nullptr, nullptr), "selection");
}

TEST_F(CtlFrameList, WithoutSelectNextLosingTheSelectionClearsIt) {
    FrameId list = List(CTL_FRAMELIST_STYLE_AUTO_SELECT, CtlFrameListSelectProc);
    Item(list, 1);
    EXPECT_EQ("L 8 1", Notes()) << "the only item is selected";
    Item(list, 2);
    EXPECT_EQ("", Notes());
    CtlFrameListSelectItem(list, 2);
    EXPECT_EQ("L 7 1, L 8 2", Notes());
    CtlFrameListRemoveItem(list, 2);
    EXPECT_EQ("L 7 2", Notes());
    CtlFrameListSelectItem(list, 1);
    CtlFrameListRemoveAll(list);
    EXPECT_EQ("L 8 1, L 7 1", Notes());
    EXPECT_TRUE(CtlFrameListIsEmpty(list));
}

TEST_F(CtlFrameList, TheSelectionKeepsItemNotificationsSixAndSeven) {
    FrameId list = List(0, CtlFrameListSelectProc);
    FrameId a = Item(list, 1), b = Item(list, 2);
    FrameNotify(b, CTL_FRAMELIST_ITEM_NOTIFY_SELECT, 0, nullptr);
    EXPECT_EQ("L 8 2", Notes()) << "seven asks for the selection";
    FrameNotify(a, CTL_FRAMELIST_ITEM_NOTIFY_LOST, 0, nullptr);
    EXPECT_EQ("", Notes()) << "six from an unselected item changes nothing";
    FrameNotify(b, CTL_FRAMELIST_ITEM_NOTIFY_LOST, 0, nullptr);
    EXPECT_EQ("L 7 2", Notes());
    FrameNotify(a, 8, 0, nullptr);
    ASSERT_EQ(1u, notes.size());
    EXPECT_EQ(0u, notes[0].find("L 6 ")) << "eight goes on wrapped";
}

} // namespace
