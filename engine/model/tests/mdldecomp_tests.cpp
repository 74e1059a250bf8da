// The table chunks of compressed models: what each expands to, and a bad
// chunk failing alone with its two log lines.

#include "testing/qvtest.h"
#include "base/rtl/handle.h"
#include "base/rtl/log.h"
#include "engine/model/mdldecomp.h"
#include "engine/model/mdlload.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void Put (HRiff riff, uint32_t id, const Bytes & bytes) {
    TArray<uint8_t> * out = RiffChunkWriteLock(riff, id);
    ASSERT_NE(nullptr, out);
    for (uint8_t b : bytes)
        out->Add(b);
    RiffChunkWriteUnlock(riff, id);
}

Bytes Get (HRiff riff, uint32_t id) {
    unsigned        bytes = 0;
    const uint8_t * data  = (const uint8_t *) RiffChunkReadLock(riff, id, &bytes);
    Bytes           result(data, data + bytes);
    if (data)
        RiffChunkReadUnlock(riff, id);
    return result;
}

// A compressed container of chunks in, expanded; the log it wrote.
class Tables : public testing::Test {
protected:
    void SetUp () override {
        LogThrottleReset();
        m_log       = LogQueueCreate(0);
        m_src       = RiffCreate(2);
        m_expanded  = RiffCreate(2);
        m_collision = RiffCreate(2);
    }
    void TearDown () override {
        HandleClose(m_src);
        HandleClose(m_expanded);
        HandleClose(m_collision);
        LogQueueDestroy(m_log);
    }
    std::vector<std::wstring> Log () {
        std::vector<std::wstring> lines;
        unsigned                  severity;
        while (const wchar_t * line = LogQueueRead(m_log, &severity))
            lines.push_back(line);
        return lines;
    }
    LogQueueReader * m_log = nullptr;
    HRiff            m_src = nullptr, m_expanded = nullptr, m_collision = nullptr;
};

TEST_F(Tables, WellFormedChunksExpand) {
    Put(m_src, 3003, { 1, 0, 0, 0, 'a', 0, 0, 0 });
    Put(m_src, 3004, {});
    Put(m_src, 3006, { 1, 0, 0, 0, 7, 8 });
    Bytes outlines = { 2, 0, 0, 0, 1, 0, 0, 0 };
    outlines.resize(8 + 16, 5);
    Put(m_src, 3002, outlines);
    Bytes solids = { 1, 0, 0, 0, 2, 0, 0, 0, 9, 9, 9, 9, 1, 0, 0, 0 };
    solids.resize(solids.size() + 16, 3);
    solids.insert(solids.end(), { 9, 9, 9, 9, 0, 0, 0, 0 });
    Put(m_src, 3007, solids);
    Bytes geometry(40, 0), skeleton(32, 0);
    geometry[36] = 0x21;
    skeleton[28] = 0x42;
    Put(m_src, 3000, geometry);
    Put(m_src, 3001, skeleton);

    EXPECT_TRUE(ModelDecompExpandTables(L"m", m_src, m_expanded, m_collision));
    EXPECT_EQ(std::vector<std::wstring>{}, Log());
    EXPECT_EQ((Bytes{ 'a', 0, 0, 0 }), Get(m_expanded, MODEL_CHUNK_TEXTURE_NAMES));
    EXPECT_EQ(Bytes{}, Get(m_expanded, MODEL_CHUNK_SOUND_NAMES));
    EXPECT_EQ((Bytes{ 1, 0, 0, 0, 7, 8 }), Get(m_expanded, MODEL_CHUNK_COMPRESSED_TAIL));
    EXPECT_EQ(outlines, Get(m_collision, MODEL_CHUNK_OUTLINES));
    EXPECT_EQ(solids, Get(m_collision, MODEL_CHUNK_SOLIDS));
    EXPECT_EQ((Bytes{ 1, 0, 0, 0, 0x21, 0, 0, 0, 0x42, 0, 0, 0 }), Get(m_collision, MODEL_CHUNK_CLASS_FLAGS));
}

TEST_F(Tables, BadChunkFailsAlone) {
    struct Case {
        uint32_t chunk;
        Bytes    bytes;
    };
    const Case cases[] = {
        { 3003, { 2, 0, 0, 0 } },                         // name list of version 2
        { 3008, { 1, 0 } },                               // no whole version
        { 3006, { 0, 0, 0, 0, 1 } },                      // tail of version 0
        { 3002, { 2, 0, 0, 0, 1, 0, 0, 0, 1 } },          // outline count past the end
        { 3002, { 1, 0, 0, 0, 0, 0, 0, 0 } },             // outlines of version 1
        { 3007, { 1, 0, 0, 0, 0, 0, 0, 0 } },             // no solids
        { 3007, { 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF } },  // planes past the end
        { 3007, { 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1 } },           // bytes after the last solid
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        TearDown();
        SetUp();
        Put(m_src, c.chunk, c.bytes);
        Put(m_src, 3004, { 1, 0, 0, 0, 'b', 0, 0, 0 });
        EXPECT_FALSE(ModelDecompExpandTables(L"m", m_src, m_expanded, m_collision));
        const std::vector<std::wstring> log = Log();
        ASSERT_EQ(2u, log.size());
        EXPECT_EQ(L"Model Decomp failed on 'm' chunk " + std::to_wstring(c.chunk) + L" size " +
                      std::to_wstring(c.bytes.size()) + L" flags 0",
                  log[0]);
        EXPECT_EQ(0u, log[1].find(L"checksum "));
        EXPECT_EQ((Bytes{ 'b', 0, 0, 0 }), Get(m_expanded, MODEL_CHUNK_SOUND_NAMES)) << "the others are written";
        for (uint32_t id : { MODEL_CHUNK_TEXTURE_NAMES, MODEL_CHUNK_MATERIAL_NAMES, MODEL_CHUNK_COMPRESSED_TAIL })
            EXPECT_EQ(Bytes{}, Get(m_expanded, id));
        EXPECT_EQ(Bytes{}, Get(m_collision, MODEL_CHUNK_OUTLINES));
        EXPECT_EQ(Bytes{}, Get(m_collision, MODEL_CHUNK_SOLIDS));
    }
}

// A compressed sound event: time, sequence id, variant (one byte, two when
// wide), sound name index, value bytes and position words.
Bytes SoundEvent (int32_t time, uint32_t seqId, uint16_t variant, uint8_t nameIndex, bool wide = false) {
    Bytes e;
    for (uint32_t v : { (uint32_t) time, seqId })
        for (unsigned b = 0; b < 4; ++b)
            e.push_back((uint8_t) (v >> (8 * b)));
    e.push_back((uint8_t) variant);
    if (wide)
        e.push_back((uint8_t) (variant >> 8));
    e.push_back(nameIndex);
    for (uint8_t b = 0; b < 10; ++b)
        e.push_back((uint8_t) (nameIndex + b));  // value and position
    return e;
}

// The expanded 18-byte event.
Bytes Expanded (int32_t time, uint8_t nameIndex) {
    Bytes e;
    for (uint32_t v : { (uint32_t) time, (uint32_t) nameIndex })
        for (unsigned b = 0; b < 4; ++b)
            e.push_back((uint8_t) (v >> (8 * b)));
    for (uint8_t b = 0; b < 10; ++b)
        e.push_back((uint8_t) (nameIndex + b));
    return e;
}

Bytes Block (uint32_t word, uint32_t records, const std::vector<Bytes> & events) {
    Bytes block;
    for (uint32_t v : { word, records })
        for (unsigned b = 0; b < 4; ++b)
            block.push_back((uint8_t) (v >> (8 * b)));
    for (const Bytes & e : events)
        block.insert(block.end(), e.begin(), e.end());
    for (unsigned b = 0; b < records * 12; ++b)
        block.push_back((uint8_t) (0xA0 + b));
    return block;
}

TEST_F(Tables, SoundEventsBindToFinalSequences) {
    const uint32_t    seqIds[] = { 3, 7, 7, 9 };
    const Bytes       block    = Block(6, 1,
                                       { SoundEvent(50, 7, 1, 1), SoundEvent(10, 7, 0, 2), SoundEvent(99, 0xD3BDF2C9, 0, 3),
                                         SoundEvent(1, 8, 0, 4), SoundEvent(1, 7, 2, 5), SoundEvent(-5, 7, 1, 6) });
    const uint8_t *   in       = block.data();
    TArray<uint8_t>   out;
    uint32_t          kept = 0, records = 0;
    ASSERT_TRUE(ModelExpandSoundEvents(L"m", seqIds, 4, &in, block.data() + block.size(), &out, &kept, &records));
    EXPECT_EQ(block.data() + block.size(), in);
    EXPECT_EQ(4u, kept) << "the two of missing sequences are not counted";
    EXPECT_EQ(1u, records);
    Bytes expected = { 1, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 1, 0 };
    for (const Bytes & e : { Expanded(10, 2), Expanded(-5, 6), Expanded(50, 1), Expanded(0, 3) })
        expected.insert(expected.end(), e.begin(), e.end());
    expected.insert(expected.end(), block.end() - 12, block.end());
    EXPECT_EQ(expected, Bytes(out.Ptr(), out.Ptr() + out.Count()));
    EXPECT_EQ((std::vector<std::wstring>{ L"Model (m): Sound effect missing sequence 8:0",
                                          L"Model (m): Sound effect missing sequence 7:2" }),
              Log());
}

TEST_F(Tables, SoundEventsWideAndTruncated) {
    const uint32_t seqIds[] = { 7, 7 };
    uint32_t       kept = 0, records = 0;
    {
        const Bytes     block = Block(0x10002, 0, { SoundEvent(4, 7, 1, 9, true), SoundEvent(4, 7, 0x100, 8, true) });
        const uint8_t * in    = block.data();
        TArray<uint8_t> out;
        ASSERT_TRUE(ModelExpandSoundEvents(L"m", seqIds, 2, &in, block.data() + block.size(), &out, &kept, &records));
        Bytes expected = { 1, 0, 0, 0 };
        const Bytes e  = Expanded(4, 9);
        expected.insert(expected.end(), e.begin(), e.end());
        EXPECT_EQ(expected, Bytes(out.Ptr(), out.Ptr() + out.Count()));
        EXPECT_EQ((std::vector<std::wstring>{ L"Model (m): Sound effect missing sequence 7:256" }), Log());
    }
    for (const Bytes & block : { Block(2, 0, { SoundEvent(4, 7, 0, 1) }), Block(1, 1, { SoundEvent(4, 7, 0, 1) }),
                                 Bytes{ 1, 0, 0, 0 } }) {
        Bytes           cut(block.begin(), block.end() - (block.size() > 8 ? 12 : 0));
        const uint8_t * in = cut.data();
        TArray<uint8_t> out;
        EXPECT_FALSE(ModelExpandSoundEvents(L"m", seqIds, 2, &in, cut.data() + cut.size(), &out, &kept, &records));
        EXPECT_EQ(cut.data(), in);
    }
}

// A 23-byte sequence record; its start tick is ten times its id.
Bytes Sequence (uint8_t bank, uint32_t id, uint8_t first, uint8_t end) {
    Bytes r = { bank };
    for (uint32_t v : { id, id * 10, id * 10 + 5 })
        for (unsigned b = 0; b < 4; ++b)
            r.push_back((uint8_t) (v >> (8 * b)));
    r.push_back(first);
    r.push_back(end);
    r.resize(23, 0x11);
    return r;
}

Bytes Concat (const std::vector<Bytes> & parts) {
    Bytes all;
    for (const Bytes & p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(ModelDecomp, MergedSequencesKeepTheEarliestSource) {
    const Bytes model      = Concat({ Sequence(0, 7, 0, 1), Sequence(0, 2, 1, 2) });
    const Bytes modelTimes = { 100, 0, 0, 0, 200, 0, 0, 0 }, modelKinds = { 1, 2 };
    const Bytes anim       = Concat({ Sequence(0, 7, 0, 1), Sequence(0, 5, 1, 3) });
    const Bytes animTimes = { 44, 1, 0, 0, 144, 1, 0, 0, 244, 1, 0, 0 }, animKinds = { 3, 4, 5 };
    ModelSeqSource sources[] = {
        { model.data(), 2, modelTimes.data(), modelKinds.data(), 2 },
        { anim.data(), 2, animTimes.data(), animKinds.data(), 3 },
    };
    TArray<uint8_t> seqs, times, kinds;
    ASSERT_TRUE(ModelMergeSequences(sources, 2, &seqs, &times, &kinds));
    EXPECT_EQ(Concat({ Sequence(0, 2, 0, 1), Sequence(1, 5, 1, 3), Sequence(0, 7, 3, 4) }),
              Bytes(seqs.Ptr(), seqs.Ptr() + seqs.Count()));
    EXPECT_EQ((Bytes{ 200, 0, 0, 0, 144, 1, 0, 0, 244, 1, 0, 0, 100, 0, 0, 0 }),
              Bytes(times.Ptr(), times.Ptr() + times.Count()));
    EXPECT_EQ((Bytes{ 2, 4, 5, 1 }), Bytes(kinds.Ptr(), kinds.Ptr() + kinds.Count()));

    // Event ranges that leave their source's events.
    for (const Bytes & bad : { Sequence(0, 1, 0, 3), Sequence(0, 1, 2, 1) }) {
        const ModelSeqSource one = { bad.data(), 1, modelTimes.data(), modelKinds.data(), 2 };
        TArray<uint8_t>      s, t, k;
        EXPECT_FALSE(ModelMergeSequences(&one, 1, &s, &t, &k));
    }
}

TEST(ModelDecomp, BonesPutRecordsBeforeTheirTracks) {
    Bytes bone0(16), bone1(16);
    for (uint8_t i = 0; i < 16; ++i) {
        bone0[i] = (uint8_t) (0x10 + i);
        bone1[i] = (uint8_t) (0x20 + i);
    }
    // Two positions at 1 and 3, one rotation at 0 of three mid-range angle words.
    Bytes in = Concat({ bone0, { 2, 0, 1, 0, 0, 0 }, { 0x41, 0x41 }, Bytes(24, 0x33), { 0x40 },
                        { 0x80, 0x80, 0x04, 0x80, 0x80, 0x04, 0x80, 0x80, 0x04 } });
    // One scale at 5.
    in = Concat({ in, bone1, { 0, 0, 0, 0, 1, 0 }, { 0x45 }, Bytes(12, 0x44) });
    const uint8_t * at = in.data();
    TArray<uint8_t> out;
    ASSERT_TRUE(ModelExpandBones(&at, in.data() + in.size(), 2, &out));
    EXPECT_EQ(in.data() + in.size(), at);
    const Bytes got(out.Ptr(), out.Ptr() + out.Count());
    const Bytes tracks0 = Concat({ { 2, 0, 1, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0 }, Bytes(24, 0x33), { 0, 0, 0, 0 } });
    const Bytes tracks1 = Concat({ { 0, 0, 0, 0, 1, 0, 5, 0, 0, 0 }, Bytes(12, 0x44) });
    ASSERT_EQ(32 + tracks0.size() + 16 + tracks1.size(), got.size());
    EXPECT_EQ(Concat({ bone0, bone1, tracks0 }), Bytes(got.begin(), got.begin() + 32 + (long) tracks0.size()));
    float quat[4];
    memcpy(quat, got.data() + 32 + tracks0.size(), 16);
    EXPECT_NEAR(0, quat[0], 1e-3f);
    EXPECT_NEAR(0, quat[1], 1e-3f);
    EXPECT_NEAR(0, quat[2], 1e-3f);
    EXPECT_NEAR(1, quat[3], 1e-3f);
    EXPECT_EQ(tracks1, Bytes(got.end() - (long) tracks1.size(), got.end()));

    // Every cut short of the end fails.
    for (size_t cut = 0; cut < in.size(); ++cut) {
        const uint8_t * short_at = in.data();
        TArray<uint8_t> ignored;
        EXPECT_FALSE(ModelExpandBones(&short_at, in.data() + cut, 2, &ignored)) << cut;
    }
}

TEST(ModelDecomp, TextureTracksPutRecordsBeforeTheirKeys) {
    const Bytes track0(20, 0x51), track1(20, 0x52);
    // One translation at 2; two scales at 1 and 2.
    const Bytes in = Concat({ track0, { 1, 0, 0, 0 }, { 0x42 }, Bytes(12, 0x61), track1, { 0, 0, 2, 0 }, { 0x41, 0x40 },
                              Bytes(24, 0x62) });
    const uint8_t * at = in.data();
    TArray<uint8_t> out;
    ASSERT_TRUE(ModelExpandTextureTracks(&at, in.data() + in.size(), 2, &out));
    EXPECT_EQ(in.data() + in.size(), at);
    EXPECT_EQ(Concat({ track0, track1, { 1, 0, 0, 0, 2, 0, 0, 0 }, Bytes(12, 0x61), { 0, 0, 2, 0, 1, 0, 0, 0, 2, 0, 0, 0 },
                       Bytes(24, 0x62) }),
              Bytes(out.Ptr(), out.Ptr() + out.Count()));
    for (size_t cut = 0; cut < in.size(); ++cut) {
        const uint8_t * short_at = in.data();
        TArray<uint8_t> ignored;
        EXPECT_FALSE(ModelExpandTextureTracks(&short_at, in.data() + cut, 2, &ignored)) << cut;
    }
}

TEST(ModelDecomp, KeyTablesCopiedWhole) {
    struct Case {
        Bytes    bytes;
        unsigned count, headerBytes, countAt, entryBytes;
        size_t   copied;  // 0: the tables run past the end
    };
    const Case cases[] = {
        { { 7, 0, 0, 0, 2, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 9 }, 1, 8, 4, 8, 24 },
        { { 0, 0, 0, 0, 1, 0, 0, 0, 5, 6 }, 2, 4, 0, 1, 9 },  // the count at the header's start
        { { 7, 0, 0, 0, 2, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1 }, 1, 8, 4, 8, 0 },
        { { 7, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF }, 1, 8, 4, 20, 0 },
        { { 7, 0, 0, 0, 0, 0, 0, 0 }, 2, 8, 4, 8, 0 },
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        const uint8_t * at = c.bytes.data();
        TArray<uint8_t> out;
        const bool      ok =
            ModelCopyTables(&at, c.bytes.data() + c.bytes.size(), c.count, c.headerBytes, c.countAt, c.entryBytes, &out);
        EXPECT_EQ(c.copied != 0, ok);
        EXPECT_EQ(c.copied, (size_t) (at - c.bytes.data()));
        EXPECT_EQ(Bytes(c.bytes.begin(), c.bytes.begin() + (long) c.copied), Bytes(out.Ptr(), out.Ptr() + out.Count()));
    }
}

TEST(ModelDecomp, AnimationFileLists) {
    struct Case {
        Bytes                     bytes;
        bool                      ok;
        std::vector<std::wstring> names;
    };
    const Case cases[] = {
        { {}, true, {} },
        { { 1, 0, 0, 0, 2, 0, 0, 0, 'a', 0, 'b', 0, 0, 0, '@', 0, 0, 0 }, true, { L"ab", L"@" } },
        { { 1, 0, 0, 0, 0, 0, 0, 0 }, true, {} },
        { { 2, 0, 0, 0, 0, 0, 0, 0 }, false, {} },                   // version 2
        { { 1, 0, 0, 0, 1, 0, 0, 0, 'a', 0 }, false, {} },           // no terminator
        { { 1, 0, 0, 0, 1, 0, 0, 0, 'a', 0, 0 }, false, {} },        // half a unit
        { { 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0 }, false, {} }, // count past the end
        { { 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 7 }, false, {} },          // bytes after the names
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        std::vector<std::wstring> names = { L"stale" };
        EXPECT_EQ(c.ok, ModelReadAnimFileList(c.bytes.data(), (unsigned) c.bytes.size(), &names));
        EXPECT_EQ(c.names, names);
    }
}

TEST(ModelDecomp, ChecksumOfHandComputedBytes) {
    const uint8_t version2[] = { 2, 0, 0, 0 };
    EXPECT_EQ(0x20B56FF0u, ModelDecompChecksum(version2, sizeof(version2)));
    EXPECT_EQ(0xA20B56F5u, ModelDecompChecksum(nullptr, 0));
}

} // namespace
