// The container engine on an in-memory disk: the bytes of a new archive,
// table validity, links, the save protocol under crashes and I/O errors, and
// repair of damaged files.

#include "testing/qvtest.h"
#include "base/rtl/exe/tests/archivefixture.h"
#include "base/rtl/exe/tests/memdisk.h"
#include "base/rtl/log.h"

#include <algorithm>
#include <functional>
#include <map>

namespace {

using State = std::map<std::pair<uint32_t, unsigned>, std::string>;

constexpr uint32_t FIRST_ID = 100;
constexpr uint32_t LAST_ID  = 110;

// Every stream 0 to 3 of the ids of the tests, as stored.
State ReadState (MemDisk & disk) {
    State state;
    for (uint32_t id = FIRST_ID; id <= LAST_ID; ++id) {
        for (unsigned stream = 0; stream < 4; ++stream) {
            std::string data = disk.ReadStored(id, stream);
            if (data != "<missing>")
                state[{id, stream}] = data;
        }
    }
    return state;
}

std::string Pattern (size_t bytes, unsigned seed) {
    std::string data(bytes, 0);
    for (size_t i = 0; i < bytes; ++i)
        data[i] = (char) ((i * 131 + seed * 7 + (i >> 7)) & 0xFF);
    return data;
}

void Write (ArchiveEngine * engine, uint32_t id, unsigned stream, const std::string & data) {
    engine->Write(id, stream, data.data(), (unsigned) data.size(), 0);
}

std::vector<uint8_t> Bytes (std::initializer_list<unsigned> values) {
    std::vector<uint8_t> bytes;
    for (unsigned v : values)
        bytes.push_back((uint8_t) v);
    return bytes;
}

std::vector<uint8_t> Slice (const std::vector<uint8_t> & bytes, size_t offset, size_t count) {
    return std::vector<uint8_t>(bytes.begin() + offset, bytes.begin() + offset + count);
}

unsigned s_progressCalls;
void CountProgress (unsigned, unsigned) {
    ++s_progressCalls;
}

// The first rule of the strict form that the header's table breaks, or "":
// each used entry but a first one is reached by one chain, once, with a
// stream new to that chain; unused entries are zero; extra bytes fit.
std::string StrictTableFault (const MemDisk & disk) {
    uint64_t offset = disk.Get64(16);
    unsigned count  = disk.Get32(24) / ARCHIVE_ENTRY_BYTES;
    std::vector<ArchiveEntry> entries(count);
    for (unsigned i = 0; i < count; ++i)
        ArchiveEntryParse(disk.bytes.data() + offset + i * ARCHIVE_ENTRY_BYTES, &entries[i]);
    std::vector<bool> reached(count);
    for (unsigned i = INDEX_FIRST_FILE; i < count; ++i) {
        const ArchiveEntry & e = entries[i];
        if (e.extraBytes > e.size)
            return "extra bytes of entry " + std::to_string(i);
        if (e.flags != 0 && e.flags != FLAG_ENTRY_USED && e.flags != (FLAG_ENTRY_USED | FLAG_FIRST_STREAM))
            return "flags of entry " + std::to_string(i);
        if (!e.flags && (e.size || e.extraBytes || e.stream || e.nextStream || e.crc))
            return "unused entry " + std::to_string(i) + " not zero";
        if (!(e.flags & FLAG_FIRST_STREAM))
            continue;
        std::vector<bool> streams(256);
        for (unsigned index = i;; index = entries[index].nextStream) {
            if (streams[entries[index].stream])
                return "stream repeated at entry " + std::to_string(index);
            streams[entries[index].stream] = true;
            unsigned next = entries[index].nextStream;
            if (!next)
                break;
            if (next < INDEX_FIRST_FILE || next >= count || entries[next].flags != FLAG_ENTRY_USED || reached[next])
                return "link of entry " + std::to_string(index);
            reached[next] = true;
        }
    }
    for (unsigned i = INDEX_FIRST_FILE; i < count; ++i) {
        if (entries[i].flags == FLAG_ENTRY_USED && !reached[i])
            return "entry " + std::to_string(i) + " in no chain";
    }
    return "";
}

std::string ReadLog (LogQueueReader * reader) {
    std::string text;
    unsigned    severity;
    while (const wchar_t * line = LogQueueRead(reader, &severity)) {
        for (; *line; ++line)
            text += (char) *line;
        text += '\n';
    }
    return text;
}

} // namespace

TEST(ArchiveEngine, NewArchiveHasTheDocumentedBytes) {
    MemDisk disk;
    ArchiveEngine * engine = disk.Open(true);
    ASSERT_TRUE(engine);
    disk.Pump();
    // The table's block ends the logical file; closing a changed archive
    // cuts or extends the file to it.
    EXPECT_EQ(engine->LogicalEnd(), 1024u);
    ASSERT_EQ(disk.bytes.size(), 512u + 384u);

    uint32_t headerCrc = CrcCompute(0, disk.bytes.data(), 12);
    std::vector<uint8_t> header = Bytes({0x33, 0x4B, 0x4D, 0x1A, 32, 0, 0, 0, 0, 2, 0, 0,
                                         headerCrc & 0xFF, headerCrc >> 8 & 0xFF, headerCrc >> 16 & 0xFF, headerCrc >> 24,
                                         0, 2, 0, 0, 0, 0, 0, 0,  // table at 512
                                         0x80, 1, 0, 0,           // 384 bytes
                                         0, 0, 0, 0});            // flags clear once saved
    EXPECT_EQ(Slice(disk.bytes, 0, 32), header);

    const size_t table = 512;
    EXPECT_EQ(Slice(disk.bytes, table, 24), Bytes({0x4D, 0x66, 0x74, 0x1A, 1, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0,
                                                   0, 0, 0, 0, 0, 0, 0, 0}));
    // Entry 1: the header itself; entry 2: the empty directory; entry 3: the table.
    EXPECT_EQ(Slice(disk.bytes, table + 24, 24), Bytes({0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0, 0, 0, 0, 3, 0,
                                                        0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Slice(disk.bytes, table + 48, 24), Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0,
                                                        0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Slice(disk.bytes, table + 72, 20), Bytes({0, 2, 0, 0, 0, 0, 0, 0, 0x80, 1, 0, 0, 0, 0, 3, 0,
                                                        0, 0, 0, 0}));
    EXPECT_EQ(Slice(disk.bytes, table + 96, 288), std::vector<uint8_t>(288, 0));

    // The checksum skips entry 3 and nothing else.
    uint32_t expected = CrcCompute(CrcCompute(0, disk.bytes.data() + table, 72), disk.bytes.data() + table + 96, 288);
    EXPECT_EQ(disk.Get32(table + 72 + 20), expected);
    disk.Close();

    for (size_t damaged : {table + 71, table + 96, table + 383}) {
        MemDisk copy;
        copy.bytes = disk.bytes;
        copy.bytes[damaged] ^= 1;
        EXPECT_FALSE(copy.Open(false)) << "byte " << damaged - table;
        copy.Close();
    }
}

TEST(ArchiveEngine, TableValidityLimits) {
    struct Case {
        const char * name;
        int          entryDelta;   // entries added to or removed from the descriptor's table
        uint32_t     headerSizeDelta;
        bool         opens;
    };
    const Case cases[] = {
        {"16 entries", 0, 0, true},
        {"15 entries", -1, 0, false},
        {"size not a multiple of 24", 0, 8, true},  // the header is wrong; repair finds the table
    };
    for (const Case & c : cases) {
        ArchiveFixture fixture;
        auto table = fixture.AddTable(3, {}, [&] (std::vector<ArchiveEntry> & entries, std::vector<FixtureRecord> &) {
            if (c.entryDelta < 0)
                entries.pop_back();
        });
        fixture.SetHeader(table.first, table.second + c.headerSizeDelta, 0);
        MemDisk disk;
        disk.bytes      = fixture.bytes;
        s_progressCalls = 0;
        ArchiveEngine * engine = disk.Open(false, CountProgress);
        EXPECT_EQ(engine != nullptr, c.opens) << c.name;
        EXPECT_EQ(s_progressCalls != 0, c.headerSizeDelta != 0 || !c.opens) << c.name << ": repair ran";
        disk.Close();
    }
}

TEST(ArchiveEngine, ShortOrForeignFileIsReplacedOnlyWhenWritable) {
    for (size_t size : {0, 31, 32, 600}) {
        MemDisk disk;
        disk.bytes.assign(size, 'x');
        EXPECT_FALSE(disk.Open(false)) << size;
        ASSERT_TRUE(disk.Open(true)) << size;
        disk.Pump();
        Write(disk.engine, 100, 0, "kept");
        disk.Pump();
        disk.Close();
        ASSERT_TRUE(disk.Open(false));
        EXPECT_EQ(disk.ReadStored(100, 0), "kept");
        disk.Close();
    }
}

TEST(ArchiveEngine, LinkedIdsShareDataUntilTheLastGoes) {
    MemDisk disk;
    ArchiveEngine * engine = disk.Open(true);
    Write(engine, 100, 0, "shared");
    Write(engine, 100, 1, "second stream");
    EXPECT_TRUE(engine->Link(101, 100));
    EXPECT_TRUE(engine->Link(102, 101));
    EXPECT_TRUE(engine->Link(102, 102));
    EXPECT_FALSE(engine->Link(103, 999));
    EXPECT_EQ(engine->FindStream(103, 0), 0u);
    disk.Pump();

    unsigned entry = engine->FindStream(100, 0);
    EXPECT_EQ(engine->FindStream(101, 0), entry);
    EXPECT_EQ(engine->FindStream(102, 0), entry);
    uint32_t lowest, highest;
    ASSERT_TRUE(engine->GetLinkedIds(101, &lowest, &highest));
    EXPECT_EQ(lowest, 100u);
    EXPECT_EQ(highest, 102u);

    TArray<ArchiveEnumRecord> records;
    engine->Enumerate(&records);
    ASSERT_EQ(records.Count(), 2u);  // one file of two streams, listed once
    EXPECT_EQ(records[0].lowestId, 100u);
    EXPECT_EQ(records[0].highestId, 102u);

    EXPECT_TRUE(engine->Delete(100));
    EXPECT_TRUE(engine->Delete(102));
    EXPECT_FALSE(engine->Delete(102));
    disk.Pump();
    disk.Close();

    engine = disk.Open(true);
    EXPECT_EQ(disk.ReadStored(101, 0), "shared");
    EXPECT_EQ(disk.ReadStored(101, 1), "second stream");
    EXPECT_EQ(disk.ReadStored(100, 0), "<missing>");
    EXPECT_TRUE(engine->Delete(101));
    EXPECT_FALSE(engine->GetLinkedIds(101, &lowest, &highest));
    EXPECT_EQ(lowest, 0u);
    EXPECT_EQ(engine->FindStream(101, 0), 0u);
    disk.Pump();
    disk.Close();
}

TEST(ArchiveEngine, EmptyStreamKeepsItsEntryWithoutData) {
    MemDisk disk;
    ArchiveEngine * engine = disk.Open(true);
    Write(engine, 100, 7, "");
    disk.Pump();
    disk.Close();
    engine = disk.Open(false);
    ArchiveStreamInfo info;
    ASSERT_TRUE(engine->GetStreamInfo(100, 7, &info));
    EXPECT_EQ(info.bytes, 0u);
    EXPECT_EQ(info.crc, 0u);
    disk.Close();
}

TEST(ArchiveEngine, ChangesDuringASaveGoIntoTheNextSave) {
    MemDisk disk;
    ArchiveEngine * engine = disk.Open(true);
    disk.Pump();
    uint32_t generation = engine->Generation();
    Write(engine, 100, 0, "first");
    EXPECT_TRUE(engine->IsSaving());
    Write(engine, 101, 0, "during");
    EXPECT_TRUE(engine->IsDirty());
    disk.Pump();
    EXPECT_FALSE(engine->IsSaving());
    EXPECT_FALSE(engine->IsDirty());
    EXPECT_EQ(engine->Generation(), generation + 2);
    EXPECT_EQ(disk.Get32(28), 0u) << "modification flag cleared";
    disk.Close();

    // Unsaved changes show in the header's modification flag.
    disk.Open(true);
    disk.engine->SetAutoFlush(false);
    Write(disk.engine, 102, 0, "unsaved");
    disk.Pump();
    EXPECT_EQ(disk.Get32(28), HEADER_FLAG_MODIFYING);
    disk.engine->SetAutoFlush(true);
    disk.Pump();
    EXPECT_EQ(disk.Get32(28), 0u);
    disk.Close();

    disk.Open(false);
    EXPECT_EQ(disk.ReadStored(101, 0), "during");
    EXPECT_EQ(disk.ReadStored(102, 0), "unsaved");
    disk.Close();
}

TEST(ArchiveEngine, CrashWhileCreatingLeavesNoArchiveOrAnEmptyOne) {
    MemDisk whole;
    ASSERT_TRUE(whole.Open(true));
    whole.Pump();
    whole.Close();
    for (unsigned k = 0; k <= whole.writes; ++k) {
        MemDisk disk;
        disk.writeLimit = k;
        ASSERT_TRUE(disk.Open(true));
        disk.Pump();
        disk.Close();
        disk.writeLimit = ~0u;
        if (disk.Open(false)) {
            EXPECT_EQ(ReadState(disk), State{}) << k;
            disk.Close();
        }
        ASSERT_TRUE(disk.Open(true)) << k;
        Write(disk.engine, 100, 0, "after");
        disk.Pump();
        disk.Close();
        ASSERT_TRUE(disk.Open(false)) << k;
        EXPECT_EQ(ReadState(disk), (State{{{100, 0}, "after"}})) << k;
        disk.Close();
    }
}

TEST(ArchiveEngine, FreedBlocksAtTheEndShrinkTheFile) {
    MemDisk disk;
    ArchiveEngine * engine = disk.Open(true);
    disk.Pump();
    uint64_t start = engine->LogicalEnd();
    Write(engine, 100, 0, Pattern(40000, 1));
    disk.Pump();
    uint64_t peak = engine->LogicalEnd();
    EXPECT_GE(peak, start + 40000);
    engine->Delete(100);
    disk.Pump();
    // Old tables are released one save later.
    for (uint32_t id : {101, 102}) {
        Write(engine, id, 0, "");
        disk.Pump();
    }
    // What is left: a few blocks of directory and tables.
    EXPECT_LE(engine->LogicalEnd(), start + 4 * 512);
    disk.Close();
}

// Everything a save writes before the header must be flushed, and the header
// must never point at a table whose write or flush failed.
TEST(ArchiveEngine, FailedTableWriteOrFlushKeepsTheLastSavedState) {
    for (int failFlush = 0; failFlush < 2; ++failFlush) {
        MemDisk disk;
        ArchiveEngine * engine = disk.Open(true);
        Write(engine, 100, 0, "old");
        disk.Pump();
        std::vector<uint8_t> header = Slice(disk.bytes, 0, 32);

        engine->SetAutoFlush(false);
        Write(engine, 101, 0, "new");  // header flag, data
        if (failFlush)
            disk.failFlushes = true;
        else
            disk.failWrite = disk.writes + 3;  // flag, data, directory, table
        engine->SetAutoFlush(true);
        disk.Pump();
        EXPECT_TRUE(engine->HasFailed());
        EXPECT_FALSE(engine->IsSaving());
        EXPECT_EQ(Slice(disk.bytes, 16, 12), Slice(header, 16, 12)) << "header moved";

        disk.failFlushes = false;
        Write(engine, 102, 0, "later");
        engine->Delete(100);
        disk.Pump();
        EXPECT_EQ(Slice(disk.bytes, 16, 12), Slice(header, 16, 12)) << "commit after failure";
        disk.Close();

        disk.Open(false);
        EXPECT_EQ(ReadState(disk), (State{{{100, 0}, "old"}}));
        disk.Close();
    }
}

// A kill after any write of a save leaves the old or the new state.
TEST(ArchiveEngine, CrashAfterEveryWriteLeavesOldOrNewState) {
    MemDisk base;
    ArchiveEngine * engine = base.Open(true);
    Write(engine, 100, 0, Pattern(700, 1));
    Write(engine, 100, 1, "beta");
    engine->Link(101, 100);
    Write(engine, 102, 0, Pattern(3000, 2));
    Write(engine, 103, 0, "gamma");
    base.Pump();
    base.Close();
    const std::vector<uint8_t> snapshot = base.bytes;

    struct Step {
        const char * name;
        std::function<void(ArchiveEngine *)> run;
    };
    const std::vector<Step> steps = {
        {"replace", [] (ArchiveEngine * e) { Write(e, 100, 0, Pattern(900, 3)); }},
        {"add file", [] (ArchiveEngine * e) { Write(e, 104, 0, Pattern(1500, 4)); }},
        {"delete", [] (ArchiveEngine * e) { e->Delete(103); }},
        {"link", [] (ArchiveEngine * e) { e->Link(105, 102); }},
        {"unlink", [] (ArchiveEngine * e) { e->Delete(101); }},
        {"new stream", [] (ArchiveEngine * e) { Write(e, 102, 2, Pattern(600, 5)); }},
        {"shrink", [] (ArchiveEngine * e) { Write(e, 102, 0, "short"); }},
    };

    auto run = [&] (MemDisk & disk, bool batched) {
        ArchiveEngine * e = disk.Open(true);
        ASSERT_TRUE(e);
        if (batched)
            e->SetAutoFlush(false);
        for (const Step & step : steps)
            step.run(e);
        e->SetAutoFlush(true);
        disk.Pump();
        disk.Close();
    };

    for (int batched = 0; batched < 2; ++batched) {
        // The states a reader may find: before, and after any prefix of the steps.
        std::vector<State> legal;
        MemDisk reference;
        reference.bytes = snapshot;
        engine = reference.Open(true);
        legal.push_back(ReadState(reference));
        for (const Step & step : steps) {
            step.run(engine);
            reference.Pump();
            legal.push_back(ReadState(reference));
        }
        reference.Close();

        MemDisk whole;
        whole.bytes = snapshot;
        run(whole, batched);
        ASSERT_GT(whole.writes, 5u);

        for (unsigned k = 0; k <= whole.writes; ++k) {
            MemDisk disk;
            disk.bytes      = snapshot;
            disk.writeLimit = k;
            run(disk, batched);

            ASSERT_TRUE(disk.Open(false)) << "k=" << k;
            State state = ReadState(disk);
            bool found = false;
            for (const State & s : legal)
                found |= s == state;
            EXPECT_TRUE(found) << (batched ? "one save" : "saves as they come") << ", killed after write " << k;
            if (k == whole.writes) {
                EXPECT_EQ(state, legal.back());
            }
            disk.Close();
        }
    }
}

TEST(ArchiveEngine, RepairKeepsTheNewestGeneration) {
    struct Case {
        uint32_t older, newer;
    };
    for (Case c : {Case{5, 7}, Case{0xFFFFFFFF, 1}}) {
        for (int newerFirst = 0; newerFirst < 2; ++newerFirst) {
            ArchiveFixture fixture;
            auto addOlder = [&] { return fixture.AddTable(c.older, {{{100}, {{0, "older"}}}}); };
            auto addNewer = [&] { return fixture.AddTable(c.newer, {{{100}, {{0, "newer"}}}, {{101}, {{0, "x"}}}}); };
            if (newerFirst) {
                addNewer();
                addOlder();
            }
            else {
                addOlder();
                addNewer();
            }
            // The header points past the end, as after a lost write.
            fixture.SetHeader(fixture.bytes.size() + 512, 384, 0);

            MemDisk disk;
            disk.bytes = fixture.bytes;
            ArchiveEngine * engine = disk.Open(true);
            ASSERT_TRUE(engine);
            EXPECT_EQ(disk.ReadStored(100, 0), "newer") << c.older << " vs " << c.newer;
            EXPECT_EQ(disk.ReadStored(101, 0), "x");
            disk.Pump();
            disk.Close();

            // Saved: the next open needs no repair.
            s_progressCalls = 0;
            ASSERT_TRUE(disk.Open(false, CountProgress));
            EXPECT_EQ(s_progressCalls, 0u);
            EXPECT_EQ(disk.ReadStored(100, 0), "newer");
            disk.Close();
        }
    }
}

TEST(ArchiveEngine, RepairDeletesEveryFileWithABadStream) {
    ArchiveFixture fixture;
    auto table = fixture.AddTable(9, {
        {{100, 101}, {{0, "good zero"}, {1, "bad one"}}},
        {{102}, {{0, "intact"}}},
        {{103}, {{3, "also intact"}}},
    });
    fixture.SetHeader(table.first, table.second, HEADER_FLAG_REPAIR);
    // Damage the second stream of the linked file 100/101 after its crc was taken.
    std::string bad = "bad one";
    auto it = std::search(fixture.bytes.begin(), fixture.bytes.end(), bad.begin(), bad.end());
    ASSERT_NE(it, fixture.bytes.end());
    *it = 'B';

    MemDisk disk;
    disk.bytes = fixture.bytes;
    ASSERT_TRUE(disk.Open(true));
    const State repaired = {{{102, 0}, "intact"}, {{103, 3}, "also intact"}};
    EXPECT_EQ(ReadState(disk), repaired);
    disk.Pump();
    EXPECT_EQ(ReadState(disk), repaired);
    disk.Close();
    ASSERT_TRUE(disk.Open(false));
    EXPECT_EQ(ReadState(disk), repaired);
    EXPECT_EQ(disk.Get32(28), 0u) << "repair flag cleared by the save";
    disk.Close();
}

TEST(ArchiveEngine, DamagedArchivesAreRepairedOrRefusedCleanly) {
    auto files = [] {
        return std::vector<FixtureFile>{
            {{100}, {{0, "one"}, {1, "one b"}}},
            {{101}, {{0, "two"}}},
        };
    };
    struct Case {
        const char *   name;
        FFixtureDamage damage;
    };
    const Case cases[] = {
        {"overlapping entries", [] (auto & e, auto &) { e[18].offset = e[16].offset; }},
        {"unaligned entry", [] (auto & e, auto &) { e[18].offset += 4; }},
        {"chain to itself", [] (auto & e, auto &) { e[17].nextStream = 17; }},
        {"chain cycle", [] (auto & e, auto &) { e[17].nextStream = 16; }},
        {"chain out of range", [] (auto & e, auto &) { e[17].nextStream = 99; }},
        {"duplicate file id", [] (auto &, auto & r) { r.push_back({101, 18}); }},
        {"reserved entry moved", [] (auto & e, auto &) { e[INDEX_HEADER].offset = 512; }},
    };
    for (const Case & c : cases) {
        ArchiveFixture fixture;
        auto good = fixture.AddTable(1, files());
        auto bad  = fixture.AddTable(2, files(), c.damage);
        fixture.SetHeader(bad.first, bad.second, 0);
        (void) good;

        MemDisk disk;
        disk.bytes = fixture.bytes;
        ASSERT_TRUE(disk.Open(false)) << c.name;
        EXPECT_EQ(disk.engine->Generation(), 1u) << c.name << ": the damaged table was used";
        EXPECT_EQ(disk.ReadStored(101, 0), "two") << c.name;
        disk.Close();
    }
}

// Tables whose oddities the format allows are loaded at their own
// generation and mended, never replaced by an older table.
TEST(ArchiveEngine, TablesTheFormatAcceptsAreMendedNotRepaired) {
    auto files = [] (const char * last) {
        return std::vector<FixtureFile>{
            {{100}, {{0, "one"}, {1, "one b"}}},
            {{101}, {{0, last}}},
        };
    };
    struct Case {
        const char *   name;
        FFixtureDamage damage;
        const char *   logged;
        State          state;  // of file 100
    };
    auto unused = [] (auto & e) { e.push_back(ArchiveEntry{}); };
    const State both = {{{100, 0}, "one"}, {{100, 1}, "one b"}};
    const State first = {{{100, 0}, "one"}};
    const Case cases[] = {
        {"chain reaches a first entry", [] (auto & e, auto &) { e[17].nextStream = 18; }, "reached a first entry", both},
        {"chain reaches an unused entry", [&] (auto & e, auto &) { unused(e); e[17].nextStream = 19; },
         "reached an unused entry", both},
        {"two chains share an entry", [] (auto & e, auto &) { e[18].nextStream = 17; }, "reached another chain", both},
        {"repeated stream", [] (auto & e, auto &) { e[17].stream = 0; }, "repeated stream", first},
        {"used entry in no chain", [] (auto & e, auto &) { e[16].nextStream = 0; }, "in no chain", first},
        {"extra bytes beyond the size", [] (auto & e, auto &) { e[17].extraBytes = 100; }, "extra bytes clamped",
         {{{100, 0}, "one"}, {{100, 1}, "one b"}}},
        {"entry flags 5", [] (auto & e, auto &) { e[17].flags = 5; }, "unknown entry flags", both},
        {"unused entry with fields", [&] (auto & e, auto &) { unused(e); e[19].crc = 7; e[19].stream = 3; },
         "unused entry cleared", both},
    };
    for (const Case & c : cases) {
        ArchiveFixture fixture;
        fixture.AddTable(1, files("old two"));
        auto table = fixture.AddTable(2, files("two"), c.damage);
        fixture.SetHeader(table.first, table.second, 0);

        MemDisk disk;
        disk.bytes = fixture.bytes;
        EXPECT_NE(StrictTableFault(disk), "") << c.name << ": the fixture is not odd";
        LogQueueReader * reader = LogQueueCreate(0);
        s_progressCalls = 0;
        ASSERT_TRUE(disk.Open(true, CountProgress)) << c.name;
        EXPECT_EQ(s_progressCalls, 0u) << c.name << ": repaired";
        EXPECT_THAT(ReadLog(reader), testing::HasSubstr(c.logged)) << c.name;
        LogQueueDestroy(reader);
        disk.Pump();
        EXPECT_EQ(disk.ReadStored(101, 0), "two") << c.name;
        State state = ReadState(disk);
        state.erase({101, 0});
        EXPECT_EQ(state, c.state) << c.name;
        // Saved at once in the strict form; the mended entries' blocks
        // stay reserved until then and are free afterwards.
        EXPECT_EQ(disk.engine->Generation(), 3u) << c.name;
        EXPECT_EQ(StrictTableFault(disk), "") << c.name;
        Write(disk.engine, 102, 0, Pattern(3000, 1));
        disk.Pump();
        disk.Close();

        ASSERT_TRUE(disk.Open(false)) << c.name;
        EXPECT_EQ(disk.ReadStored(101, 0), "two") << c.name;
        EXPECT_EQ(disk.ReadStored(102, 0), Pattern(3000, 1)) << c.name;
        EXPECT_EQ(StrictTableFault(disk), "") << c.name;
        disk.Close();
    }
}

TEST(ArchiveEngine, DirectoryAndTableDisagreementsAreMended) {
    ArchiveFixture fixture;
    auto table = fixture.AddTable(4, {{{100}, {{0, "named"}}}, {{101}, {{0, "orphan"}}}},
                                  [] (auto & e, auto & r) {
                                      r.pop_back();             // entry 17 in the table only
                                      r.push_back({102, 20});   // an id naming no entry
                                      (void) e;
                                  });
    fixture.SetHeader(table.first, table.second, 0);
    MemDisk disk;
    disk.bytes = fixture.bytes;
    ArchiveEngine * engine = disk.Open(true);
    ASSERT_TRUE(engine);
    EXPECT_EQ(ReadState(disk), (State{{{100, 0}, "named"}}));
    uint32_t lowest, highest;
    EXPECT_FALSE(engine->GetLinkedIds(102, &lowest, &highest));
    disk.Close();
}

// An id that names a second stream while the file's first entry has no id:
// both sides of the disagreement go, without tripping over each other.
TEST(ArchiveEngine, IdNamingASecondStreamOfAnUnnamedFileIsMended) {
    ArchiveFixture fixture;
    auto table = fixture.AddTable(4, {{{100}, {{0, "named"}}}, {{101}, {{0, "first"}, {1, "second"}}}},
                                  [] (auto &, auto & r) { r.back().entry = 18; });
    fixture.SetHeader(table.first, table.second, 0);
    MemDisk disk;
    disk.bytes = fixture.bytes;
    ArchiveEngine * engine = disk.Open(true);
    ASSERT_TRUE(engine);
    EXPECT_EQ(ReadState(disk), (State{{{100, 0}, "named"}}));
    EXPECT_FALSE(engine->IsEntryUsed(17));
    EXPECT_FALSE(engine->IsEntryUsed(18));
    disk.Pump();
    disk.Close();
}

TEST(ArchiveEngine, TruncatedArchiveKeepsTheFilesStillInside) {
    ArchiveFixture fixture;
    uint64_t moved = 0;
    auto table = fixture.AddTable(7, {{{100}, {{0, "inside"}}}, {{101}, {{0, std::string(2000, 'z')}}}},
                                  [&] (auto & e, auto &) {
                                      // File 101's data lies after the table, and the file ends in its middle.
                                      moved        = fixture.bytes.size() + 8192;
                                      e[17].offset = moved;
                                  });
    fixture.SetHeader(table.first, table.second, 0);
    fixture.bytes.resize(moved + 1024);

    MemDisk disk;
    disk.bytes = fixture.bytes;
    ASSERT_TRUE(disk.Open(true));
    EXPECT_GE(disk.engine->Generation(), 7u);
    EXPECT_EQ(ReadState(disk), (State{{{100, 0}, "inside"}}));
    disk.Close();
}

// Past the end of the file an entry checksums to 0 like an empty one: with
// a stored crc of 0 it would pass the check and then read as gigabytes.
TEST(ArchiveEngine, RepairDeletesEntriesBeyondTheEndWhateverTheirCrc) {
    for (uint32_t size : {16u, 0x90000000u}) {
        ArchiveFixture fixture;
        auto table = fixture.AddTable(7, {{{100}, {{0, "inside"}}}, {{101}, {{0, "beyond"}}}},
                                      [&] (auto & e, auto &) {
                                          e[17].offset = fixture.bytes.size() + 8192;
                                          e[17].size   = size;
                                          e[17].crc    = 0;
                                      });
        fixture.SetHeader(table.first, table.second, 0);

        MemDisk disk;
        disk.bytes = fixture.bytes;
        ASSERT_TRUE(disk.Open(true)) << size;
        EXPECT_EQ(ReadState(disk), (State{{{100, 0}, "inside"}})) << size;
        EXPECT_FALSE(disk.engine->IsEntryUsed(17)) << size;
        disk.Close();
    }
}

TEST(ArchiveEngine, RepairReportsProgressUpToItsTotal) {
    ArchiveFixture fixture;
    fixture.AddTable(1, {{{100}, {{0, "a"}}}});
    fixture.SetHeader(1u << 20, 384, 0);
    MemDisk disk;
    disk.bytes = fixture.bytes;
    static std::vector<std::pair<unsigned, unsigned>> calls;
    calls.clear();
    ASSERT_TRUE(disk.Open(false, [] (unsigned done, unsigned total) { calls.push_back({done, total}); }));
    disk.Close();
    // One piece searched, then ten steps of the entry check.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), std::make_pair(11u, 11u));
    for (size_t i = 1; i < calls.size(); ++i)
        EXPECT_LE(calls[i - 1].first, calls[i].first);
}

TEST(ArchiveEngine, UnreadableHeaderFailsTheOpenAndKeepsTheFile) {
    MemDisk disk;
    ASSERT_TRUE(disk.Open(true));
    disk.Pump();
    disk.Close();
    std::vector<uint8_t> saved = disk.bytes;

    disk.failReads = true;
    EXPECT_EQ(disk.Open(true), nullptr);
    disk.Pump();
    EXPECT_EQ(disk.bytes, saved);

    // Once the disk reads again the archive opens as it was.
    disk.failReads = false;
    EXPECT_NE(disk.Open(true), nullptr);
    disk.Close();
}
