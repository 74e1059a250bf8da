#include "client/download/win32/tests/dnmgrtest.h"

#include "base/rtl/handle.h"
#include "client/ui/store/storecart.h"
#include "engine/frame/frame.h"
#include "engine/frame/frdrive.h"

#include <vector>

namespace {

std::vector<uint32_t> s_ready;

int StoreFileRecord (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == StoreMsgFileReady) {
        s_ready.push_back((uint32_t) FrameMsgValue(msg));
        return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

unsigned HandlesInUse () {
    unsigned records, chunks;
    HandleGetCounts(&records, &chunks);
    return records;
}

// The art files through the real download manager and archive, served by
// the loopback file-server peer; StoreMsgFileReady recorded.
class StoreFileTest : public DnMgrFixture {
protected:
    void SetUp () override {
        DnMgrFixture::SetUp();
        FrameRootCreate();
        FrameRegisterMsg(FrameCreate(0, 0, 0, StoreFileRecord, nullptr, nullptr), StoreMsgFileReady);
        s_ready.clear();
    }
    void TearDown () override {
        StoreFileReleaseAll();
        FrameRootDestroy();
        FrameReleasePendingIds();
        DnMgrFixture::TearDown();
    }
};

// Entry 6's art: sold in every edition, in category 0.
constexpr uint32_t ART_TILE = 600006, ART_ICON = 600106, ART_BANNER = 600206;

TEST_F(StoreFileTest, AFileIsAskedForOnceAndAnnouncedOnceWhenItArrives) {
    m_peer.SetDependencyTable(FCTEST_TABLE_ID, { { ART_TILE, ART_TILE } });
    m_peer.AddFile(ART_TILE, FcTestPattern(3000, 1));
    Start();
    EXPECT_EQ(StoreFilePrefetch(ART_TILE, true), 0u);
    EXPECT_EQ(StoreFilePrefetch(ART_TILE, true), 0u);
    const std::vector<DnTaskView> tasks = Tasks();
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0].baseIds, std::vector<uint32_t>{ ART_TILE });
    EXPECT_EQ(tasks[0].priority, 2u);  // the high-priority flag
    EXPECT_TRUE(s_ready.empty());

    BecomeCurrent();
    const unsigned handles = HandlesInUse();
    ASSERT_TRUE(PollUntil([] { return StoreFilePrefetch(ART_TILE, true) == 1; }));
    EXPECT_EQ(s_ready, std::vector<uint32_t>{ ART_TILE });
    EXPECT_EQ(StoreFilePrefetch(ART_TILE, true), 1u);
    EXPECT_EQ(s_ready, std::vector<uint32_t>{ ART_TILE });
    // Closed once ready.
    EXPECT_LE(HandlesInUse(), handles);
    EXPECT_EQ(Stream(ART_TILE), FcTestPattern(3000, 1));
}

TEST_F(StoreFileTest, TheCategoryKeepsItsFilesOpenUntilTheRelease) {
    // Two of entry 6's files are in the archive already; the rest are asked for.
    m_peer.SetDependencyTable(FCTEST_TABLE_ID, { { ART_TILE, ART_TILE }, { ART_ICON, ART_ICON } });
    Install(ART_TILE, ART_TILE, FcTestPattern(500, 2));
    Install(ART_ICON, ART_ICON, FcTestPattern(700, 3));
    Start();
    const unsigned handles = HandlesInUse();
    ASSERT_TRUE(Wait([] {
        StoreFilePrefetchCategory(0);
        return s_ready.size() == 2;
    }));
    EXPECT_EQ(s_ready, (std::vector<uint32_t>{ ART_TILE, ART_ICON }));
    EXPECT_EQ(HandlesInUse(), handles + 2);
    // Known files are not asked for again.
    const size_t tasks = Tasks().size();
    StoreFilePrefetchCategory(0);
    EXPECT_EQ(Tasks().size(), tasks);
    EXPECT_EQ(s_ready.size(), 2u);
    EXPECT_EQ(StoreFilePrefetch(ART_BANNER, false), 0u);

    StoreFileReleaseAll();
    EXPECT_EQ(HandlesInUse(), handles);
    // Forgotten: the next prefetch announces it again.
    ASSERT_TRUE(Wait([] { return StoreFilePrefetch(ART_TILE, true) == 1; }));
    EXPECT_EQ(s_ready.size(), 3u);
}

} // namespace
