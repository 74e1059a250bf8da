#include "net/filecli/tests/fctestenv.h"

#include "base/compress/cmp.h"
#include "base/rtl/exe/exefile.h"
#include "base/services/riff.h"
#include "engine/map/mapdownload.h"
#include "net/filecli/dnbloat.h"
#include "net/filecli/fcsrvlocal.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <iterator>

namespace {

constexpr uint32_t X = 0x2201, Y = 0x2202, Z = 0x2203;
constexpr uint32_t FX = 0x5201, FY = 0x5202, FZ = 0x5203;
constexpr uint32_t SAVED = FILECLI_SAVED_SLOT;

std::vector<uint8_t> Riff (uint8_t type, size_t bytes = 40) {
    std::vector<uint8_t> data = { 'f', 'f', 'm', 'k', type };
    std::vector<uint8_t> rest = FcTestPattern(bytes, type);
    data.insert(data.end(), rest.begin(), rest.end());
    return data;
}

// A downloaded map of a header alone: the least map that bloats.
std::vector<uint8_t> StrippedMap () {
    return { 'f', 'f', 'm', 'k', 3,                // client map
             0, 0, 0, 0x10, 8, 0, 0, 0,             // stripped header chunk
             0x24, 0x11, 0x87, 0x39, 3, 0, 0, 0 };  // signature, version
}

std::vector<uint8_t> Tagged (const char tag[4], size_t bytes) {
    std::vector<uint8_t> data(bytes, 0x55);
    memcpy(data.data(), tag, 4);
    return data;
}

uint32_t Word (const std::vector<uint8_t> & bytes, size_t offset) {
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 | (uint32_t) bytes[offset + 3] << 24;
}

class FcArchive : public FcTaskTest {
protected:
    // Every request record's {file id, delta base} pairs.
    std::vector<std::pair<uint32_t, uint32_t>> RequestPairs () {
        std::vector<std::pair<uint32_t, uint32_t>> pairs;
        for (const CFileSrvTestPeer::Record & record : m_peer.Records())
            if (record.type == FILECLI_MSG_REQUEST)
                for (unsigned i = 0; i < record.body.size() / 8; ++i)
                    pairs.push_back({ record.Word(2 * i), record.Word(2 * i + 1) });
        return pairs;
    }

    unsigned TimesRequested (uint32_t fileId) {
        unsigned count = 0;
        for (auto & pair : RequestPairs())
            count += pair.first == fileId;
        return count;
    }

    std::vector<uint32_t> InFlightIds () {
        CLockGuard            guard(s_fcTask.lock);
        std::vector<uint32_t> ids;
        for (FileCliReq * req = s_fcTask.inFlight.Head(); req; req = s_fcTask.inFlight.Next(req))
            ids.push_back(req->GetValue());
        return ids;
    }

    bool Present (uint32_t fileId, uint32_t baseId) {
        uint32_t lowest, highest;
        return Exists(fileId) && Linked(baseId, &lowest, &highest) && lowest == std::min(fileId, baseId)
            && highest == std::max(fileId, baseId);
    }

    unsigned Request (std::initializer_list<uint32_t> ids, unsigned priority) {
        std::vector<uint32_t> list(ids);
        return FileCliRequest(list.data(), (unsigned) list.size(), priority);
    }
};

//============================================================================
// Kinds of downloaded files
//============================================================================
TEST(FcBloat, KindsByTaggedChunkTypeAndSignature) {
    struct Case {
        std::vector<uint8_t> data;
        unsigned             kind;
    } cases[] = {
        { Tagged("KTEX", 4), DOWNLOAD_KIND_TEXTURE },
        { { 'K', 'T', 'E' }, DOWNLOAD_KIND_STORE },
        { Tagged("KTTX", 9), DOWNLOAD_KIND_TERRAIN },
        { Tagged("ABCD", 9), DOWNLOAD_KIND_STORE },
        { { 'f', 'f', 'm', 'k' }, DOWNLOAD_KIND_STORE },  // no type byte: no tagged-chunk file
        { Riff(1), DOWNLOAD_KIND_SERVER_MAP },
        { Riff(2), DOWNLOAD_KIND_MODEL },
        { Riff(3), DOWNLOAD_KIND_MAP },
        { Riff(4), DOWNLOAD_KIND_INVALID },
        { Riff(5), DOWNLOAD_KIND_MODEL_B },
        { Riff(6), DOWNLOAD_KIND_INVALID },
        { Riff(7), DOWNLOAD_KIND_INVALID },
        { Riff(8), DOWNLOAD_KIND_CHUNKS },
        { Riff(0), DOWNLOAD_KIND_INVALID },
        { Riff(9), DOWNLOAD_KIND_INVALID },
    };
    for (const Case & c : cases) {
        EXPECT_EQ(c.kind, DownloadBloatGetType((unsigned) c.data.size(), c.data.data())) << c.data.size();
        unsigned flags = c.kind == DOWNLOAD_KIND_MAP ? DOWNLOAD_BLOAT_CLIENT | DOWNLOAD_BLOAT_HOLD_BACK : 0;
        EXPECT_EQ(flags, DownloadBloatGetFlags((unsigned) c.data.size(), c.data.data()));
    }
}

TEST(FcBloat, ServerMapsInvalidTypesAndBadTexturesFail) {
    DownloadBloatRegister(MapDownloadExpanders());
    // Models expand into streams of the default archive.
    HArchive archive = ArchiveOpen((std::filesystem::path(TestDataDir()) / "fcbloat.dat").wstring().c_str(),
                                   FILE_OPEN_WRITE, nullptr, nullptr);
    ASSERT_TRUE(archive);
    ArchiveSetDefault(archive);
    struct Case {
        std::vector<uint8_t> data;
        bool                 failed;
    } cases[] = {
        { Riff(1), true }, { Riff(4), true }, { Riff(7), true }, { Tagged("KTEX", 64), true },
        { Riff(3), true },  // a map that does not bloat
        { Riff(8), false }, { Riff(2, 0), false }, { Riff(5, 0), false }, { Tagged("ABCD", 9), false },
    };
    for (const Case & c : cases) {
        for (bool incremental : { false, true }) {
            TArray<uint8_t>      newData;
            DownloadBloatState * state  = nullptr;
            bool                 failed = false;
            do
                DownloadBloat(0x5000, (unsigned) c.data.size(), c.data.data(), &failed, &newData,
                              incremental ? &state : nullptr);
            while (state);
            EXPECT_EQ(c.failed, failed) << c.data.size() << " " << (int) c.data[4];
            EXPECT_EQ(0u, newData.Count());
        }
    }
    HandleClose(archive);
}

// The program registers the engine's expanders; a kind left without one
// fails instead of being stored unexpanded.
TEST(FcBloat, AKindWithoutItsExpanderFails) {
    DownloadBloatRegister({});
    for (const std::vector<uint8_t> & data : { Tagged("KTEX", 64), Tagged("KTTX", 64), Riff(3), Riff(2, 0) }) {
        TArray<uint8_t> newData;
        bool            failed = false;
        DownloadBloat(0x5000, (unsigned) data.size(), data.data(), &failed, &newData, nullptr);
        EXPECT_TRUE(failed) << data.size();
    }
    DownloadBloatRegister(MapDownloadExpanders());
}

//============================================================================
// Cancelling
//============================================================================
TEST_F(FcArchive, CancellingTheOnlyTaskCancelsAtTheServer) {
    std::vector<std::vector<uint32_t>> entries;
    std::vector<uint32_t>              ids;
    for (uint32_t i = 0; i < 5; ++i) {
        entries.push_back({ 0x5400 + i, 0x2400 + i });
        ids.push_back(0x2400 + i);
    }
    m_peer.SetDependencyTable(FCTEST_TABLE_ID, entries);
    std::atomic<bool> cancelled{ false };
    // The files stay in flight; the cancel is answered naming the second.
    m_peer.OnRecord([&] (CFileSrvTestPeer & peer, const CFileSrvTestPeer::Record & record) {
        if (record.type == FILECLI_MSG_REQUEST)
            return record.Word(0) == FCTEST_TABLE_ID;
        if (record.type == FILECLI_MSG_CANCEL_ALL) {
            cancelled = true;
            std::vector<uint8_t> body = { 0x01, 0x54, 0, 0 };
            peer.SendRecord(FILESRV_MSG_CANCEL_DONE, body);
            return false;
        }
        return true;
    });
    Start();
    BecomeCurrent();
    unsigned seq = FileCliRequest(ids.data(), (unsigned) ids.size(), 2);
    ASSERT_TRUE(Wait([&] { return InFlight() == 5; }));
    EXPECT_EQ(2u, FcArchiveGetRecInfo(0x5400).priority);
    FileCliCancel(seq);
    EXPECT_EQ(FILECLI_STATE_DONE, FileCliGetTaskState(seq));
    ASSERT_TRUE(Wait([&] { return cancelled && InFlight() == 2; }));
    EXPECT_EQ((std::vector<uint32_t>{ 0x5400, 0x5401 }), InFlightIds());
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(0u, FcArchiveGetRecInfo(0x5400 + i).priority) << i;
}

//============================================================================
// Verification
//============================================================================
TEST_F(FcArchive, ABadCopyIsFetchedAgainAndASecondChangesTheServer) {
    m_peer.SetDependencyTable(FCTEST_TABLE_ID, { { FX, X } });
    std::vector<uint8_t> data = FcTestPattern(300, 9);
    // Every copy of FX carries a CRC over the data alone, without the id.
    m_peer.OnRecord([&] (CFileSrvTestPeer & peer, const CFileSrvTestPeer::Record & record) {
        if (record.type == FILECLI_MSG_ACK)
            return false;
        if (record.type != FILECLI_MSG_REQUEST || record.Word(0) != FX)
            return true;
        std::vector<uint8_t> begin;
        for (uint32_t word : { FX, 300u, 300u, CrcCompute(0, data.data(), data.size()) })
            for (unsigned b = 0; b < 4; ++b)
                begin.push_back((uint8_t) (word >> (8 * b)));
        peer.SendRecord(FILESRV_MSG_FILE_BEGIN, begin);
        peer.SendRecord(FILESRV_MSG_FILE_DATA, data);
        return false;
    });
    Start();
    BecomeCurrent();
    unsigned seq = Request({ X }, 1);
    ASSERT_TRUE(m_peer.WaitForClosed(1));
    EXPECT_EQ(2u, TimesRequested(FX));
    EXPECT_NE(FILECLI_STATE_DONE, FileCliGetTaskState(seq));
    EXPECT_FALSE(Exists(FX));
    EXPECT_FALSE(m_peer.ProtocolError());
}

TEST_F(FcArchive, ServerMapsAndInvalidChunkTypesAreFetchedAgain) {
    m_peer.SetDependencyTable(FCTEST_TABLE_ID, { { FX, X }, { FY, Y }, { FZ, Z } });
    m_peer.AddFile(FX, Riff(1));
    m_peer.AddFile(FY, Riff(4));
    m_peer.AddFile(FZ, FcTestPattern(100, 3));
    Start();
    BecomeCurrent();
    unsigned seq = Request({ Z, X, Y }, 1);
    ASSERT_TRUE(m_peer.WaitForClosed(1));
    EXPECT_EQ(2u, TimesRequested(FX));
    EXPECT_TRUE(Present(FZ, Z));
    EXPECT_FALSE(Exists(FX));
    EXPECT_NE(FILECLI_STATE_DONE, FileCliGetTaskState(seq));
}

// One copy of FX, bad in its own way.
struct FcBadCopy {
    const char * name;
    void (*serve) (CFileSrvTestPeer & peer);
};

std::vector<uint8_t> BeginBody (std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> bytes;
    for (uint32_t word : words)
        for (unsigned b = 0; b < 4; ++b)
            bytes.push_back((uint8_t) (word >> (8 * b)));
    return bytes;
}

const FcBadCopy s_badCopies[] = {
    { "CrcOverTheDataAlone",
      [] (CFileSrvTestPeer & peer) {
          std::vector<uint8_t> data = FcTestPattern(300, 9);
          peer.SendRecord(FILESRV_MSG_FILE_BEGIN, BeginBody({ FX, 300, 300, CrcCompute(0, data.data(), 300) }));
          peer.SendRecord(FILESRV_MSG_FILE_DATA, data);
      } },
    { "StreamThatDoesNotDecompress",
      [] (CFileSrvTestPeer & peer) {
          std::vector<uint8_t> data = FcTestPattern(300, 9);
          peer.SendRecord(FILESRV_MSG_FILE_BEGIN, BeginBody({ FX, 600, 300, FcArchiveCrc(FX, data.data(), 300) }));
          peer.SendRecord(FILESRV_MSG_FILE_DATA, data);
      } },
    { "ServerMapThatDoesNotExpand",
      [] (CFileSrvTestPeer & peer) {
          std::vector<uint8_t> map   = Riff(1);
          uint32_t             bytes = (uint32_t) map.size();
          peer.SendRecord(FILESRV_MSG_FILE_BEGIN, BeginBody({ FX, bytes, bytes, FcArchiveCrc(FX, map.data(), bytes) }));
          peer.SendRecord(FILESRV_MSG_FILE_DATA, map);
      } },
    { "BeginOneByteOverTheLimit",
      [] (CFileSrvTestPeer & peer) {
          peer.SendRecord(FILESRV_MSG_FILE_BEGIN, BeginBody({ FX, FILECLI_FILE_MAX_BYTES + 1, 300, 0 }));
      } },
};

class FcArchiveBadCopy : public FcArchive, public ::testing::WithParamInterface<unsigned> {};

// Every kind of bad copy counts against the file's bound: past it the
// download fails where the caller sees it, and the file is asked for no more.
TEST_P(FcArchiveBadCopy, FailsTheDownloadWithinTheBound) {
    const FcBadCopy & bad = s_badCopies[GetParam()];
    m_peer.SetDependencyTable(FCTEST_TABLE_ID, { { FX, X } });
    m_peer.OnRecord([&] (CFileSrvTestPeer & peer, const CFileSrvTestPeer::Record & record) {
        if (record.type == FILECLI_MSG_ACK)
            return false;
        if (record.type != FILECLI_MSG_REQUEST || record.Word(0) != FX)
            return true;
        bad.serve(peer);
        return false;
    });
    Start();
    BecomeCurrent();
    // A dropped server may be tried again at once: the test waits out only
    // the client's own back-off, not the reconnection delay.
    auto failed = [&] (unsigned seq) {
        return Wait([&] {
            FcSrvEndReconnectDelays();
            FcSrvOnTimer(nullptr);
            return FileCliGetTaskState(seq) == FILECLI_STATE_FILE_FAILURE;
        }, 3 * CFileSrvTestPeer::WAIT_MS);
    };
    unsigned seq = Request({ X }, 1);
    ASSERT_TRUE(failed(seq));
    EXPECT_EQ(FILECLI_FILE_ATTEMPTS, TimesRequested(FX));
    FileCliProgress progress;
    EXPECT_EQ(FILECLI_STATE_FILE_FAILURE, FileCliGetProgress(&progress));
    EXPECT_FALSE(Exists(FX));

    // Failed for the run: asked for again, it fails unrequested.
    unsigned again = Request({ X }, 1);
    EXPECT_TRUE(failed(again));
    FileCliWork(true);
    EXPECT_EQ(FILECLI_FILE_ATTEMPTS, TimesRequested(FX));

    // The failure lasts while a task holds the file.
    FileCliCancel(seq);
    FileCliCancel(again);
    EXPECT_NE(FILECLI_STATE_FILE_FAILURE, FileCliGetProgress(&progress));
}

INSTANTIATE_TEST_SUITE_P(Kinds, FcArchiveBadCopy, ::testing::Range(0u, (unsigned) std::size(s_badCopies)),
                         [] (const ::testing::TestParamInfo<unsigned> & info) { return s_badCopies[info.param].name; });

//============================================================================
// Saved data and restarts
//============================================================================
TEST_F(FcArchive, AFileQueuedAtStopIsStoredAtTheNextStartWithoutATransfer) {
    m_peer.SetDependencyTable(FCTEST_TABLE_ID, { { FX, X }, { FY, Y } });
    std::vector<uint8_t> dataX = FcTestPattern(5001, 4);
    std::vector<uint8_t> dataY(999, 0x11);  // compresses well
    m_peer.AddFile(FX, dataX, false);
    m_peer.AddFile(FY, dataY);
    Start();
    // Records below priority 2 go to disk as they arrive.
    FileCliSetMode(2);
    BecomeCurrent();
    unsigned seq = Request({ X, Y }, 0);
    ASSERT_TRUE(Wait([&] { return TimesRequested(FY) && FcArchiveGetRecInfo(FY).held && FcArchiveGetRecInfo(FX).held; }));
    ASSERT_TRUE(Wait([&] { return Exists(FY, FILECLI_STREAM_SAVED) && Exists(FX, FILECLI_STREAM_SAVED); }));
    EXPECT_FALSE(Exists(FX));
    EXPECT_NE(FILECLI_STATE_DONE, FileCliGetTaskState(seq));
    Stop();

    // Data, zero padding to a multiple of 4, {CRC, output bytes, compressed bytes}.
    std::vector<uint8_t> savedX = Stream(FX, FILECLI_STREAM_SAVED);
    ASSERT_EQ(5004u + 12u, savedX.size());
    EXPECT_TRUE(std::equal(dataX.begin(), dataX.end(), savedX.begin()));
    EXPECT_EQ(0u, Word(savedX, 5000) >> 8);
    EXPECT_EQ(CFileSrvTestPeer::FileCrc(FX, dataX), Word(savedX, 5004));
    EXPECT_EQ(5001u, Word(savedX, 5008));
    EXPECT_EQ(5001u, Word(savedX, 5012));
    std::vector<uint8_t> savedY = Stream(FY, FILECLI_STREAM_SAVED);
    ASSERT_GE(savedY.size(), 12u);
    uint32_t compressedY = Word(savedY, savedY.size() - 4);
    EXPECT_LT(compressedY, 999u);
    EXPECT_EQ(999u, Word(savedY, savedY.size() - 8));
    EXPECT_EQ(((compressedY + 3) & ~3u) + 12, savedY.size());

    size_t requestsBefore = RequestPairs().size();
    Start();
    BecomeCurrent();
    seq = Request({ X, Y }, 0);
    ASSERT_TRUE(WaitTask(seq));
    EXPECT_EQ(requestsBefore, RequestPairs().size());
    EXPECT_EQ(dataX, Stream(X));
    EXPECT_EQ(dataY, Stream(Y));
    EXPECT_FALSE(Exists(FX, FILECLI_STREAM_SAVED));
    EXPECT_FALSE(Exists(FY, FILECLI_STREAM_SAVED));
    FileCliProgress progress;
    EXPECT_EQ(FILECLI_STATE_DONE, FileCliGetProgress(&progress));
    EXPECT_EQ(2u, progress.skipped);
}

TEST_F(FcArchive, UnusableSavedDataIsDiscardedAndFetchedAgain) {
    std::vector<uint8_t> dataX = FcTestPattern(64, 1), dataY = FcTestPattern(80, 2), dataZ = FcTestPattern(90, 3);
    m_peer.SetDependencyTable(FCTEST_TABLE_ID, { { FX, X }, { FY, Y }, { FZ, Z } });
    m_peer.AddFile(FX, dataX);
    m_peer.AddFile(FY, dataY);
    m_peer.AddFile(FZ, dataZ);
    auto trailer = [] (std::vector<uint8_t> bytes, uint32_t crc, uint32_t output, uint32_t compressed) {
        for (uint32_t word : { crc, output, compressed })
            for (unsigned b = 0; b < 4; ++b)
                bytes.push_back((uint8_t) (word >> (8 * b)));
        return bytes;
    };
    // 12 bytes; a length beyond total - 12; a wrong CRC.
    Write(FX, trailer({}, 0, 64, 64), FILECLI_STREAM_SAVED);
    Write(FY, trailer(dataY, CFileSrvTestPeer::FileCrc(FY, dataY), 80, 81), FILECLI_STREAM_SAVED);
    Write(FZ, trailer(dataZ, 1234, 90, 90), FILECLI_STREAM_SAVED);
    Start();
    BecomeCurrent();
    unsigned seq = Request({ X, Y, Z }, 1);
    ASSERT_TRUE(WaitTask(seq));
    EXPECT_EQ(1u, TimesRequested(FX));
    EXPECT_EQ(1u, TimesRequested(FY));
    EXPECT_EQ(1u, TimesRequested(FZ));
    EXPECT_EQ(dataX, Stream(X));
    EXPECT_EQ(dataY, Stream(Y));
    EXPECT_EQ(dataZ, Stream(Z));
}

//============================================================================
// Delta bases and the dependency table
//============================================================================
TEST_F(FcArchive, TheOlderVersionIsTheDeltaBaseOfTheNewOne) {
    constexpr uint32_t OLD = 0x5200;
    std::vector<uint8_t> before = FcTestPattern(20000, 5);
    std::vector<uint8_t> after  = before;
    for (size_t i = 0; i < after.size(); i += 1000)
        after[i] ^= 0xFF;
    Install(OLD, X, before);
    m_peer.SetDependencyTable(FCTEST_TABLE_ID, { { FX, X } });
    m_peer.AddFile(OLD, before);
    m_peer.AddFile(FX, after);
    Start();

    // Before the download the old version waits in the saved slots.
    {
        FcDepState state;
        uint32_t   delta = 0;
        bool       held  = true;
        EXPECT_FALSE(FcArchiveCheck(&state, 1, FX, X, &delta, &held));
        EXPECT_EQ(OLD, delta);
        EXPECT_FALSE(held);
        uint32_t lowest, highest;
        EXPECT_FALSE(Linked(X, &lowest, &highest));
        ASSERT_TRUE(Linked(X | SAVED, &lowest, &highest));
        EXPECT_EQ(X | SAVED, lowest);
        EXPECT_EQ(OLD | SAVED, highest);
        EXPECT_EQ(before, Stream(OLD | SAVED));
        EXPECT_FALSE(Exists(OLD));
    }

    BecomeCurrent();
    unsigned seq = Request({ X }, 1);
    ASSERT_TRUE(WaitTask(seq));
    auto pairs = RequestPairs();
    ASSERT_EQ(2u, pairs.size());
    EXPECT_EQ(std::make_pair(FX, OLD), pairs[1]);
    EXPECT_EQ(after, Stream(X));
    // The delta base is gone once the new version is stored.
    uint32_t lowest, highest;
    EXPECT_FALSE(Linked(X | SAVED, &lowest, &highest));
    EXPECT_FALSE(Linked(OLD | SAVED, &lowest, &highest));
}

TEST_F(FcArchive, ANewTableDropsWhatItNoLongerLists) {
    constexpr uint32_t OLD_TABLE = 0x6F00;
    std::vector<std::vector<uint32_t>> oldEntries = { { FX, X }, { FY, Y } };
    std::vector<uint8_t>               oldTable   = FcTestTable(oldEntries);
    Install(OLD_TABLE, FILECLI_BASE_DEP_TABLE, oldTable);
    Install(FX, X, FcTestPattern(50, 1));
    Install(FY, Y, FcTestPattern(60, 2));
    Write(Y | SAVED, FcTestPattern(10, 3));
    m_peer.AddFile(OLD_TABLE, oldTable);
    m_peer.SetDependencyTable(FCTEST_TABLE_ID, { { FX, X }, { FZ, Z } });
    m_peer.AddFile(FZ, FcTestPattern(70, 3));
    Start();
    BecomeCurrent();
    unsigned seq = Request({ X, Z }, 1);
    ASSERT_TRUE(WaitTask(seq));
    auto pairs = RequestPairs();
    ASSERT_EQ(2u, pairs.size());
    EXPECT_EQ(std::make_pair(FCTEST_TABLE_ID, OLD_TABLE), pairs[0]);
    EXPECT_EQ(std::make_pair(FZ, 0u), pairs[1]);
    for (uint32_t id : { Y, FY, Y | SAVED, FY | SAVED, OLD_TABLE, OLD_TABLE | SAVED })
        EXPECT_FALSE(Exists(id)) << std::hex << id;
    EXPECT_TRUE(Present(FX, X));
    EXPECT_TRUE(Present(FZ, Z));
    EXPECT_TRUE(Present(FCTEST_TABLE_ID, FILECLI_BASE_DEP_TABLE));
}

TEST_F(FcArchive, ReconciliationLeavesLocalBaseIdsAlone) {
    constexpr uint32_t LOCAL = 0x1500, FLOCAL = 0x5300;
    Install(FCTEST_TABLE_ID, FILECLI_BASE_DEP_TABLE, FcTestTable({ { 0x5399, LOCAL }, { FX + 1, X }, { FY, Y } }));
    Install(FLOCAL, LOCAL, FcTestPattern(20, 1));
    Install(FX, X, FcTestPattern(30, 2));
    Install(FY, Y, FcTestPattern(40, 3));
    CFileSrvTestPeer::HelloWords hello;
    hello.exeFileId      = FCTEST_PROGRAM_ID;
    hello.depTableFileId = FCTEST_TABLE_ID;
    m_peer.SetHello(hello);
    Start();
    BecomeCurrent();
    unsigned seq = FileCliRequest(nullptr, 0, 0);
    ASSERT_TRUE(WaitTask(seq));
    EXPECT_TRUE(s_fcTask.flags & FILECLI_FLAG_DEPS_LOADED);
    EXPECT_TRUE(Present(FLOCAL, LOCAL));
    EXPECT_TRUE(Present(FY, Y));
    // X names an older file than the table: both ids move to their saved slots.
    uint32_t lowest, highest;
    EXPECT_FALSE(Linked(X, &lowest, &highest));
    EXPECT_FALSE(Linked(FX, &lowest, &highest));
    ASSERT_TRUE(Linked(X | SAVED, &lowest, &highest));
    EXPECT_EQ(X | SAVED, lowest);
    EXPECT_EQ(FX | SAVED, highest);
    EXPECT_TRUE(RequestPairs().empty());
}

TEST_F(FcArchive, ACorruptTableIsDeletedAndTheServerDropped) {
    constexpr uint32_t BAD_TABLE = 0x7200;
    CFileSrvTestPeer::HelloWords hello;
    hello.exeFileId      = FCTEST_PROGRAM_ID;
    hello.depTableFileId = BAD_TABLE;
    m_peer.SetHello(hello);
    std::vector<uint8_t> bad = FcTestTable({ { FX, X } });
    bad[0] = 1;  // version 1
    m_peer.AddFile(BAD_TABLE, bad);
    Start();
    BecomeCurrent();
    unsigned seq = Request({ X }, 1);
    ASSERT_TRUE(m_peer.WaitForClosed(1));
    EXPECT_NE(FILECLI_STATE_DONE, FileCliGetTaskState(seq));
    ASSERT_TRUE(Wait([&] { return !Exists(BAD_TABLE); }));
    uint32_t lowest, highest;
    EXPECT_FALSE(Linked(FILECLI_BASE_DEP_TABLE, &lowest, &highest));
    EXPECT_FALSE(s_fcTask.flags & FILECLI_FLAG_DEPS_LOADED);
}

//============================================================================
// Map expansion on the application event context
//============================================================================
TEST_F(FcArchive, HeldBackMapsWaitWhileOtherFilesAreStored) {
    std::vector<uint8_t> map = StrippedMap();
    m_peer.SetDependencyTable(FCTEST_TABLE_ID, { { FX, X }, { FY, Y } });
    m_peer.AddFile(FX, map);
    m_peer.AddFile(FY, FcTestPattern(100, 7));
    Start();
    FileCliSetMode(FILECLI_MODE_HOLD_BACK);
    BecomeCurrent();
    unsigned seqMap  = Request({ X }, 1);
    unsigned seqFile = Request({ Y }, 1);
    ASSERT_TRUE(WaitTask(seqFile));
    ASSERT_TRUE(Wait([&] { return FcArchiveGetRecInfo(FX).queue == FCARCHIVE_QUEUE_CLIENT; }));
    EXPECT_FALSE(FileCliPoll());
    EXPECT_FALSE(Exists(FX));
    EXPECT_NE(FILECLI_STATE_DONE, FileCliGetTaskState(seqMap));

    FileCliSetMode(0);
    // False while the background runner is busy.
    EXPECT_TRUE(Wait([] { return FileCliPoll(); }));
    EXPECT_EQ(FILECLI_STATE_DONE, FileCliGetTaskState(seqMap));
    EXPECT_EQ(map, Stream(X));
    const std::vector<uint8_t> bloated = Stream(X, 1);
    EXPECT_EQ(3u, RiffGetType((unsigned) bloated.size(), bloated.data()));
}

} // namespace
