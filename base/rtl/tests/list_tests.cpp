#include "testing/qvtest.h"
#include "base/rtl/list.h"

#include <vector>

namespace {

struct Node {
    int   value;
    TLink link;
    explicit Node (int v = 0) : value(v) {}
};

// Values head to tail, checked against the walk from tail to head so that a
// broken previous link shows up too.
std::vector<int> Values (const TList<Node> & list) {
    std::vector<int> forward;
    for (Node * node = list.Head(); node; node = list.Next(node))
        forward.push_back(node->value);
    std::vector<int> backward;
    for (Node * node = list.Tail(); node; node = list.Prev(node))
        backward.insert(backward.begin(), node->value);
    EXPECT_EQ(forward, backward);
    return forward;
}

struct ListTest : ::testing::Test {
    TList<Node> list{&Node::link};
    Node        nodes[6] = {Node(0), Node(1), Node(2), Node(3), Node(4), Node(5)};

    void LinkAll (TList<Node> & target, int first, int last) {
        for (int i = first; i <= last; ++i)
            target.LinkTail(&nodes[i]);
    }
};

TEST_F(ListTest, EmptyListHasNoEnds) {
    EXPECT_EQ(list.Head(), nullptr);
    EXPECT_EQ(list.Tail(), nullptr);
    EXPECT_TRUE(Values(list).empty());
    EXPECT_FALSE(nodes[0].link.IsLinked());
}

TEST_F(ListTest, LinkAfterAndBeforeNullAreHeadAndTail) {
    list.Link(&nodes[1], LIST_LINK_AFTER);
    list.Link(&nodes[0], LIST_LINK_AFTER);
    list.Link(&nodes[2], LIST_LINK_BEFORE);
    EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list.Prev(&nodes[0]), nullptr);
    EXPECT_EQ(list.Next(&nodes[2]), nullptr);

    list.Link(&nodes[3], LIST_LINK_AFTER, &nodes[0]);
    list.Link(&nodes[4], LIST_LINK_BEFORE, &nodes[0]);
    EXPECT_EQ(Values(list), (std::vector<int>{4, 0, 3, 1, 2}));
}

TEST_F(ListTest, LinkingALinkedElementMovesIt) {
    LinkAll(list, 0, 3);
    list.Link(&nodes[0], LIST_LINK_BEFORE);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3, 0}));
    list.Link(&nodes[3], LIST_LINK_AFTER, &nodes[0]);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 0, 3}));

    TList<Node> other(&Node::link);
    other.LinkTail(&nodes[2]);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 0, 3}));
    EXPECT_EQ(Values(other), (std::vector<int>{2}));
}

TEST_F(ListTest, UnlinkTwiceLeavesTheListIntact) {
    LinkAll(list, 0, 2);
    list.Unlink(&nodes[1]);
    list.Unlink(&nodes[1]);
    EXPECT_FALSE(nodes[1].link.IsLinked());
    EXPECT_EQ(Values(list), (std::vector<int>{0, 2}));
    list.Unlink(&nodes[0]);
    list.Unlink(&nodes[2]);
    EXPECT_TRUE(Values(list).empty());
}

TEST_F(ListTest, DestroyedElementUnlinksItself) {
    LinkAll(list, 0, 1);
    {
        Node temp(9);
        list.Link(&temp, LIST_LINK_AFTER, &nodes[0]);
        EXPECT_EQ(Values(list), (std::vector<int>{0, 9, 1}));
    }
    EXPECT_EQ(Values(list), (std::vector<int>{0, 1}));
}

TEST_F(ListTest, UnlinkAllLeavesElementsFree) {
    LinkAll(list, 0, 5);
    list.UnlinkAll();
    EXPECT_TRUE(Values(list).empty());
    for (Node & node : nodes)
        EXPECT_FALSE(node.link.IsLinked());
    // A reset link still unlinks harmlessly and can join a list again.
    nodes[2].link.Unlink();
    list.LinkTail(&nodes[2]);
    EXPECT_EQ(Values(list), (std::vector<int>{2}));
}

TEST_F(ListTest, CopyIsEmptyAndUnbound) {
    LinkAll(list, 0, 2);
    TList<Node> copy(list);
    EXPECT_EQ(copy.Head(), nullptr);
    EXPECT_EQ(copy.LinkOffset(), LINK_OFFSET_UNINIT);
    EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2}));
}

TEST_F(ListTest, SpliceMovesARunInOrder) {
    TList<Node> source(&Node::link);
    LinkAll(source, 0, 4);
    LinkAll(list, 5, 5);

    // Strictly between 0 and 4, before node 5.
    list.Splice(&source, &nodes[0], &nodes[4], LIST_LINK_BEFORE, &nodes[5]);
    EXPECT_EQ(Values(source), (std::vector<int>{0, 4}));
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3, 5}));

    // Whole source after node 2.
    list.Splice(&source, nullptr, nullptr, LIST_LINK_AFTER, &nodes[2]);
    EXPECT_TRUE(Values(source).empty());
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 0, 4, 3, 5}));

    // Back to the source's tail, from after node 3 to the end.
    source.Splice(&list, &nodes[3], nullptr, LIST_LINK_BEFORE, nullptr);
    EXPECT_EQ(Values(source), (std::vector<int>{5}));
    source.Splice(&list, nullptr, &nodes[0], LIST_LINK_AFTER, nullptr);
    EXPECT_EQ(Values(source), (std::vector<int>{1, 2, 5}));
    EXPECT_EQ(Values(list), (std::vector<int>{0, 4, 3}));
}

TEST_F(ListTest, SpliceOfAnEmptyRunChangesNothing) {
    TList<Node> source(&Node::link);
    LinkAll(source, 0, 2);
    LinkAll(list, 3, 3);
    list.Splice(&source, &nodes[0], &nodes[1], LIST_LINK_AFTER, nullptr);
    list.Splice(&source, &nodes[2], nullptr, LIST_LINK_AFTER, nullptr);
    TList<Node> empty(&Node::link);
    list.Splice(&empty, nullptr, nullptr, LIST_LINK_AFTER, nullptr);
    EXPECT_EQ(Values(source), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Values(list), (std::vector<int>{3}));
}

TEST_F(ListTest, ContractViolationsAssert) {
    TList<Node> unbound;
    EXPECT_ASSERT(unbound.LinkTail(&nodes[0]), "m_linkOffset != LINK_OFFSET_UNINIT");
    LinkAll(list, 0, 2);
    TList<Node> other(&Node::link);
    EXPECT_ASSERT(other.Splice(&list, nullptr, nullptr, 0, nullptr), "No valid case for switch variable 'linkType'");
}

TEST(Ring, SetOwnerAndDetachAll) {
    RingLink links[3];
    for (RingLink & link : links)
        RingInit(&link);
    RingInsert(&links[0], &links[1]);
    RingInsert(&links[1], &links[2]);
    EXPECT_EQ(links[0].m_next, &links[1]);
    EXPECT_EQ(links[2].m_next, &links[0]);
    EXPECT_EQ(links[0].m_prev, &links[2]);

    int owner = 0;
    RingSetOwner(&links[1], &owner);
    for (RingLink & link : links)
        EXPECT_EQ(link.m_owner, &owner);

    RingDetachAll(&links[2]);
    for (RingLink & link : links) {
        EXPECT_EQ(link.m_next, &link);
        EXPECT_EQ(link.m_prev, &link);
        EXPECT_EQ(link.m_owner, nullptr);
    }
}

}  // namespace
