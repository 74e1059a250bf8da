#include "testing/qvtest.h"
#include "base/rtl/idmgr.h"

TEST(IdMgr, IdsStartAtOneAndTheLastReleasedComesBackFirst) {
    IdMgr mgr;
    int   a, b, c, d;
    EXPECT_EQ(1u, mgr.New(&a));
    EXPECT_EQ(2u, mgr.New(&b));
    EXPECT_EQ(3u, mgr.New(&c));
    mgr.Delete(1);
    mgr.Delete(3);
    EXPECT_FALSE(mgr.Has(3));
    EXPECT_EQ(3u, mgr.New(&d));
    EXPECT_EQ(1u, mgr.New(&a));
    EXPECT_EQ(4u, mgr.New(&b));
    EXPECT_EQ(&d, IdMgrGetObject(mgr, 3));
    EXPECT_EQ(nullptr, IdMgrGetObject(mgr, 0));
}

TEST(IdMgr, HasAnswersForEveryIdWithoutAsserting) {
    IdMgr mgr;
    int   a;
    mgr.New(&a);
    EXPECT_FALSE(IdMgrHasObject(mgr, 0));
    EXPECT_TRUE(IdMgrHasObject(mgr, 1));
    EXPECT_FALSE(IdMgrHasObject(mgr, 2));
    EXPECT_FALSE(IdMgrHasObject(mgr, 0xffffffff));
}

TEST(IdMgr, LookupsOutOfRangeOrOfReleasedIdsAssert) {
    IdMgr mgr;
    int   a;
    mgr.New(&a);
    mgr.New(&a);
    mgr.Delete(1);
    EXPECT_ASSERT(mgr.Get(3), "index < m_refArray.Count()");
    EXPECT_ASSERT(mgr.Get(1), "!index || m_refArray[index]");
}
