#include "client/pref/tests/prtest.h"

#include "base/services/bitio.h"
#include "client/const/constkey.h"
#include "client/net/cli/gcauth.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

using Bytes = std::vector<uint8_t>;

class PrefData : public PrefTest {
protected:
    void SetUp () override {
        PrefTest::SetUp();
        Init();
    }
    Bytes Build (unsigned location) {
        Bytes bytes;
        In(m_lastMs, [&] {
            TArray<uint8_t> blob;
            PrefDataBuild(location, &blob);
            bytes.assign(blob.Ptr(), blob.Ptr() + blob.Count());
        });
        return bytes;
    }
    void Load (unsigned location, const Bytes & blob) {
        In(m_lastMs, [&] {
            if (location == PREF_LOCATION_ACCT)
                PrefSetAccountData((unsigned) blob.size(), blob.data());
            else
                PrefSetCharacterData((unsigned) blob.size(), blob.data());
        });
    }
};

struct Chunk {
    uint8_t tag;
    Bytes   body;
};

// The chunks of a current-version blob, as the writer lays them out.
std::vector<Chunk> Chunks (const Bytes & blob) {
    std::vector<Chunk> chunks;
    size_t             pos = 2;
    while (pos + 3 <= blob.size()) {
        unsigned length = blob[pos + 1] | blob[pos + 2] << 8;
        EXPECT_LE(pos + 3 + length, blob.size());
        chunks.push_back({ blob[pos], Bytes(blob.begin() + pos + 3, blob.begin() + pos + 3 + length) });
        pos += 3 + length;
    }
    EXPECT_EQ(pos, blob.size());
    return chunks;
}

const Chunk * Find (const std::vector<Chunk> & chunks, uint8_t tag) {
    for (const Chunk & chunk : chunks)
        if (chunk.tag == tag)
            return &chunk;
    return nullptr;
}

// Width code and value of each key of a 'v' chunk.
std::map<unsigned, std::pair<unsigned, uint32_t>> Values (const Bytes & body) {
    std::map<unsigned, std::pair<unsigned, uint32_t>> values;
    unsigned n = body.at(0);
    BitReader bits;
    BitReaderInit(&bits, body.data() + 1 + n, (unsigned) body.size() - 1 - n);
    static const unsigned widths[] = { 4, 8, 16, 32 };
    for (unsigned key = 0; key < 8 * n; ++key) {
        if (!(body[1 + key / 8] >> (key % 8) & 1))
            continue;
        unsigned code = BitReaderRead(&bits, 2);
        values[key]   = { code, BitReaderRead(&bits, widths[code]) };
    }
    EXPECT_FALSE(bits.overrun);
    EXPECT_EQ(BitReaderBytesRead(&bits), body.size() - 1 - n);
    BitReaderClear(&bits);
    return values;
}

void Add16 (Bytes * b, unsigned v) {
    b->push_back((uint8_t) v);
    b->push_back((uint8_t) (v >> 8));
}

void AddChunk (Bytes * b, uint8_t tag, const Bytes & body) {
    b->push_back(tag);
    Add16(b, (unsigned) body.size());
    b->insert(b->end(), body.begin(), body.end());
}

// A current 'f' chunk body setting the flags of keys to on.
Bytes FlagBody (const std::map<unsigned, bool> & keys) {
    Bytes body(1 + 2 * 16);
    body[0] = 16;
    for (auto [key, on] : keys) {
        body[1 + key / 8] |= (uint8_t) (1 << key % 8);
        if (on)
            body[17 + key / 8] |= (uint8_t) (1 << key % 8);
    }
    return body;
}

Bytes Version (unsigned version) {
    Bytes b;
    Add16(&b, version);
    return b;
}

} // namespace

TEST_F(PrefData, WidthCodesAndPresenceCounts) {
    const struct {
        uint32_t value;
        unsigned code;
    } cases[] = { { 0, 0 }, { 7, 0 }, { 8, 1 }, { 127, 1 }, { 128, 2 }, { 0x7FFF, 2 }, { 0x8000, 3 },
                  { 0xFFFFFFFF, 3 } };
    for (const auto & c : cases) {
        In(m_lastMs, [&] { PrefValueSet(29, c.value, false); });  // Vote, key 33
        Bytes              blob   = Build(PREF_LOCATION_ACCT);
        std::vector<Chunk> chunks = Chunks(blob);
        const Chunk *      values = Find(chunks, 'v');
        ASSERT_TRUE(values);
        auto decoded = Values(values->body);
        EXPECT_EQ(decoded[33], std::make_pair(c.code, c.value)) << c.value;
    }
    for (unsigned location : { PREF_LOCATION_ACCT, PREF_LOCATION_CHAR }) {
        std::vector<Chunk> chunks = Chunks(Build(location));
        std::string        tags;
        for (const Chunk & chunk : chunks) {
            tags += (char) chunk.tag;
            if (chunk.tag == 'f' || chunk.tag == 'v' || chunk.tag == 'w') {
                EXPECT_EQ(chunk.body.at(0) % 4, 0) << chunk.tag;
            }
        }
        EXPECT_EQ(tags, location == PREF_LOCATION_ACCT ? "fKsvw" : "fsvw");
    }
    // Highest account flag key 101: four words of presence bits.
    EXPECT_EQ(Find(Chunks(Build(PREF_LOCATION_ACCT)), 'f')->body.at(0), 16);
}

TEST_F(PrefData, AWindowWithoutAnchorsIsWrittenCompactAndReadBack) {
    In(m_lastMs, [] { PrefWindowSet(34, { PREF_WINDOW_VISIBLE, { 10, 20, 30, 40 } }, false); });  // key 1
    Bytes              blob   = Build(PREF_LOCATION_ACCT);
    std::vector<Chunk> chunks = Chunks(blob);
    const Chunk *      window = Find(chunks, 'w');
    ASSERT_TRUE(window);
    // Only the placed window: the others are visible or hidden defaults, and
    // the hidden defaults (ids 51 and up) are written too.
    ASSERT_GE(window->body.size(), 1u + window->body[0] + 5);
    EXPECT_EQ(window->body[1] & 0x3, 0x2);
    const uint8_t * record = window->body.data() + 1 + window->body[0];
    EXPECT_EQ(Bytes(record, record + 5), (Bytes{ 0x61, 10, 40, 20, 60 }));

    In(m_lastMs, [] { PrefWindowSetDefault(34, false); });
    Load(PREF_LOCATION_ACCT, blob);
    In(m_lastMs, [] {
        PrefWindow read;
        PrefGetWindow(34, &read);
        EXPECT_EQ(read.flags, PREF_WINDOW_VISIBLE);
        EXPECT_EQ(std::vector<float>(read.coords, read.coords + 4), (std::vector<float>{ 10, 20, 30, 40 }));
    });
}

TEST_F(PrefData, WindowPairsByAnchorWidthAndSign) {
    const struct {
        PrefWindow window;
        Bytes      record;
        PrefWindow read;
    } cases[] = {
        // Anchor bit 2: A = c1, B = c3 - c1; bit 5: A = c4, B = c2 - c4.
        { { 0x24, { 10, 50, 30, 20 } }, { 0x62 | 0x10, 10, 20, 20, 30 }, { 0x24, { 10, 50, 30, 20 } } },
        // Anchor bit 4: A = c3, B = c1 - c3; bit 3: A = c2, B = c4 - c2.
        { { 0x18, { 40, 5, 10, 25 } }, { 0x6C, 10, 30, 5, 20 }, { 0x18, { 40, 5, 10, 25 } } },
        // Large numbers take full pairs; a negative B is written as 0.
        { { 0x01, { 300, -200, 100, 50 } }, { 0x01, 44, 1, 144, 1, 56, 255, 0, 0 },
          { 0x01, { 300, -200, 100, 200 } } },
        // |A| of 127 is not compact.
        { { 0x00, { 127, -126, 0, 200 } }, { 0x40, 127, 0, 127, 0, 130, 74 }, { 0x00, { 127, -126, 0, 200 } } },
    };
    for (const auto & c : cases) {
        In(m_lastMs, [&] { PrefWindowSet(7, c.window, false); });  // key 0
        std::vector<Chunk> chunks = Chunks(Build(PREF_LOCATION_ACCT));
        const Chunk *      window = Find(chunks, 'w');
        ASSERT_TRUE(window);
        const uint8_t * record = window->body.data() + 1 + window->body[0];
        EXPECT_EQ(Bytes(record, record + c.record.size()), c.record);
        Bytes blob = Version(8);
        Bytes body = { 4, 1, 0, 0, 0 };
        body.insert(body.end(), c.record.begin(), c.record.end());
        AddChunk(&blob, 'w', body);
        In(m_lastMs, [] { PrefWindowSetDefault(7, false); });
        Load(PREF_LOCATION_ACCT, blob);
        In(m_lastMs, [&] {
            PrefWindow read;
            PrefGetWindow(7, &read);
            EXPECT_TRUE(PrefWindowEqual(read, c.read)) << read.flags << " " << read.coords[0] << " " << read.coords[1]
                                                       << " " << read.coords[2] << " " << read.coords[3];
        });
    }
}

TEST_F(PrefData, BlobsRoundTripEveryLocationAndKind) {
    In(m_lastMs, [] {
        PrefFlagSet(0, 1, false);
        PrefFlagSet(23, 0, false);
        PrefFlagSet(92, 1, false);
        PrefFlagSet(11, 0, false);
        PrefFlagSet(49, 1, false);
        PrefValueSet(3, 0x12345, false);
        PrefValueSet(PREF_VALUE_CLOCK_MODE, 2, false);
        PrefStringSet(PREF_STRING_SLOT_ORDER, L"b,a,\u00e9", false);
        PrefWindowSet(93, { PREF_WINDOW_VISIBLE | 0x04, { 1, 2, 3, 4 } }, false);
        PrefWindowSet(60, { 0, { 700, 800, 900, 1000 } }, false);
        uint32_t keys[KEYS];
        memcpy(keys, PrefGetKeys(), sizeof(keys));
        keys[3]  = 250;
        keys[99] = 0;
        PrefKeysSet(keys, false);
    });
    Bytes acct = Build(PREF_LOCATION_ACCT), chr = Build(PREF_LOCATION_CHAR);
    PrefState saved;
    memcpy(&saved, &PrefStateGet(), sizeof(saved));
    In(m_lastMs, [] {
        PrefResetRemote();
        PrefSetCharacterData(0, nullptr);
    });
    Load(PREF_LOCATION_ACCT, acct);
    Load(PREF_LOCATION_CHAR, chr);
    In(m_lastMs, [&] {
        for (unsigned id = 0; id < PREF_FLAGS; ++id)
            EXPECT_EQ(PrefGetFlag(id), saved.flags[id]) << id;
        for (unsigned id = 0; id < PREF_VALUES; ++id)
            EXPECT_EQ(PrefGetValue(id), saved.values[id]) << id;
        EXPECT_STREQ(PrefGetString(PREF_STRING_SLOT_ORDER), L"b,a,\u00e9");
        EXPECT_EQ(0, memcmp(PrefGetKeys(), saved.keys, sizeof(saved.keys)));
        for (unsigned id = 0; id < PREF_WINDOWS; ++id) {
            // The default-placement bit is not stored; the local window is
            // in neither blob.
            PrefWindow expected = saved.windows[id];
            if ((expected.flags & 3) != 3 && s_windowInfo[id].location != PREF_LOCATION_LOCAL)
                expected.flags &= ~PREF_WINDOW_DEFAULT;
            PrefWindow read;
            PrefGetWindow(id, &read);
            EXPECT_TRUE(PrefWindowEqual(read, expected)) << id;
        }
    });
    EXPECT_EQ(Build(PREF_LOCATION_ACCT), acct);
    EXPECT_EQ(Build(PREF_LOCATION_CHAR), chr);
    EXPECT_FALSE(PrefIsDirty(PREF_LOCATION_ACCT));
}

// The one-byte count holds at most 254 units and the terminator.
TEST_F(PrefData, ALongStringIsCutToWhatTheCountHolds) {
    In(m_lastMs, [] {
        wchar_t text[PREF_STRING_CHARS];
        for (unsigned i = 0; i < 255; ++i)
            text[i] = L'A' + i % 26;
        text[255] = 0;
        PrefStringSet(PREF_STRING_SLOT_ORDER, text, false);
    });
    Bytes         blob    = Build(PREF_LOCATION_ACCT);
    std::vector<Chunk> chunks  = Chunks(blob);
    const Chunk *      strings = Find(chunks, 's');
    ASSERT_TRUE(strings);
    ASSERT_EQ(strings->body.size(), 1u + 2 * 255);
    EXPECT_EQ(strings->body[0], 255);
    EXPECT_EQ(strings->body[1 + 2 * 254], 0);
    Load(PREF_LOCATION_ACCT, blob);
    In(m_lastMs, [] { EXPECT_EQ(wcslen(PrefGetString(PREF_STRING_SLOT_ORDER)), 254u); });
}

TEST_F(PrefData, UnknownChunksAreSkippedByTheirLength) {
    Bytes blob = Version(8);
    AddChunk(&blob, 'z', { 1, 2, 3 });
    AddChunk(&blob, 'f', FlagBody({ { 72, true }, { 17, true } }));
    Load(PREF_LOCATION_ACCT, blob);
    In(m_lastMs, [] {
        EXPECT_EQ(PrefGetFlag(0), 1u);
        EXPECT_EQ(PrefGetFlag(2), 1u);
    });
}

TEST_F(PrefData, FlagsOfOtherLocationsInABlobAreIgnored) {
    Bytes blob = Version(8);
    AddChunk(&blob, 'f', FlagBody({ { 36, false }, { 2, false }, { 72, true } }));  // character, local, account
    Load(PREF_LOCATION_ACCT, blob);
    In(m_lastMs, [] {
        EXPECT_EQ(PrefGetFlag(11), 1u);
        EXPECT_EQ(PrefGetFlag(46), 1u);
        EXPECT_EQ(PrefGetFlag(0), 1u);
    });
}

TEST_F(PrefData, ABadKeyIndexAppliesThePairsBeforeItAndStopsWithoutFixUps) {
    In(m_lastMs, [] { PrefWindowSet(73, { 0, { 1, 2, 3, 4 } }, false); });
    for (unsigned version : { 8u, 6u }) {
        Bytes blob = Version(version);
        Bytes keys;
        Add16(&keys, 3);
        for (unsigned pair : { 4u, 117u, 5u }) {
            Add16(&keys, pair);
            Add16(&keys, 200 + pair);
        }
        AddChunk(&blob, 'K', keys);
        AddChunk(&blob, 'f', FlagBody({ { 72, true } }));
        Load(PREF_LOCATION_ACCT, blob);
        In(m_lastMs, [&] {
            EXPECT_EQ(PrefGetKeys()[4], 204u) << version;
            EXPECT_EQ(PrefGetKeys()[5], ConstKeyGetDefaultBindings()[5]) << version;
            EXPECT_EQ(PrefGetFlag(0), 0u) << version;
            EXPECT_FALSE(PrefIsWindowDefault(73)) << version;
        });
    }
}

// A chunk's body is read against the end of the blob; one that runs past it
// stops the parse, and the version's fix-ups are skipped.
TEST_F(PrefData, TruncatedChunksStopTheParseAndKeepWhatWasSet) {
    const uint8_t cut[] = { 'v', 'w', 's', 'f', 'K', 'k' };
    for (uint8_t tag : cut) {
        Bytes blob = Version(6);
        AddChunk(&blob, 'f', FlagBody({ { 72, true } }));
        Bytes body;
        switch (tag) {
            case 'v': body = { 8, 0, 0, 0, 0, 2, 0, 0, 0 }; break;  // key 33 present, no bits
            case 'w': body = { 4, 1, 0, 0, 0, 0x00, 1, 0 }; break;
            case 's': body = { 9, 'a', 0 }; break;
            case 'f': body = { 16, 0 }; break;
            case 'K': body = { 2, 0, 1, 0 }; break;
            case 'k': body = { 2, 1, 0 }; break;
        }
        AddChunk(&blob, tag, body);
        In(m_lastMs, [] {
            PrefFlagSet(0, 0, false);
            PrefWindowSet(73, { 0, { 1, 2, 3, 4 } }, false);
        });
        Load(PREF_LOCATION_ACCT, blob);
        In(m_lastMs, [&] {
            EXPECT_EQ(PrefGetFlag(0), 1u) << tag;
            EXPECT_FALSE(PrefIsWindowDefault(73)) << tag;
        });
    }
    // The same blob without the cut chunk ends normally.
    Bytes blob = Version(6);
    AddChunk(&blob, 'f', FlagBody({ { 72, true } }));
    Load(PREF_LOCATION_ACCT, blob);
    In(m_lastMs, [] { EXPECT_TRUE(PrefIsWindowDefault(73)); });
}

TEST_F(PrefData, BlobsOfUnknownOrUnconvertibleVersionsAreIgnored) {
    const struct {
        unsigned location, version;
    } cases[] = { { PREF_LOCATION_ACCT, 9 }, { PREF_LOCATION_ACCT, 0 }, { PREF_LOCATION_CHAR, 6 },
                  { PREF_LOCATION_CHAR, 0 }, { PREF_LOCATION_CHAR, 1 } };
    for (const auto & c : cases) {
        Bytes blob = Version(c.version);
        AddChunk(&blob, 'f', FlagBody({ { 72, true }, { 36, false } }));
        Load(c.location, blob);
        In(m_lastMs, [&] {
            EXPECT_EQ(PrefGetFlag(0), 0u) << c.version;
            EXPECT_EQ(PrefGetFlag(11), 1u) << c.version;
        });
    }
    Load(PREF_LOCATION_ACCT, { 8 });
    In(m_lastMs, [] { PrefSetAccountData(0, nullptr); });
}

TEST_F(PrefData, AccountVersionsFourToSevenRestoreTheirWindows) {
    const struct {
        unsigned              version;
        std::vector<unsigned> reset;
    } cases[] = { { 4, { 18, 56 } }, { 5, { 7 } }, { 6, { 73 } }, { 7, { 55 } } };
    const unsigned placed[] = { 7, 18, 55, 56, 73 };
    for (const auto & c : cases) {
        Bytes blob = Version(c.version);
        Bytes body(1 + 16);
        body[0] = 16;
        for (unsigned id : placed)
            body[1 + s_windowInfo[id].key / 8] |= (uint8_t) (1 << s_windowInfo[id].key % 8);
        for (unsigned i = 0; i < 5; ++i)
            body.insert(body.end(), { 0x60, 1, 2, 3, 4 });
        AddChunk(&blob, 'w', body);
        Load(PREF_LOCATION_ACCT, blob);
        In(m_lastMs, [&] {
            for (unsigned id : placed) {
                bool reset = std::find(c.reset.begin(), c.reset.end(), id) != c.reset.end();
                EXPECT_EQ(PrefIsWindowDefault(id), reset) << c.version << " " << id;
                PrefWindowSetDefault(id, false);
            }
        });
    }
}

TEST_F(PrefData, CharacterVersionFourConvertsAndItsFlagsAreRead) {
    Bytes blob = Version(4);
    blob.push_back('f');
    Add16(&blob, 0x24C0);  // keys 6, 7, 10, 13
    Add16(&blob, 0x0480);  // 7 and 10 on
    blob.insert(blob.end(), { 'k', 1, 3, 9 });
    blob.insert(blob.end(), { 'w', 1, 94, 0x61, 1, 2, 3, 4 });
    Load(PREF_LOCATION_CHAR, blob);
    In(m_lastMs, [] {
        EXPECT_EQ(PrefGetFlag(48), 0u);
        EXPECT_EQ(PrefGetFlag(49), 1u);
        EXPECT_EQ(PrefGetFlag(13), 1u);
        EXPECT_EQ(PrefGetFlag(16), 0u);
        EXPECT_EQ(PrefGetFlag(14), 1u);  // not present: unchanged
        EXPECT_TRUE(PrefIsWindowDefault(93));
    });
}

TEST(PrefConvert, EachStageConvertsTheLayoutOfItsVersion) {
    // Account 1: chunks without lengths, 'f' a single word.
    Bytes v1 = Version(1);
    v1.insert(v1.end(), { 'f', 0x58, 0x00, 'k', 1, 7, 9 });
    Bytes v2 = Version(2);
    v2.insert(v2.end(), { 'f', 0x78, 0, 0x18, 0, 'k', 1, 7, 9 });
    Bytes v3 = Version(3);
    v3.insert(v3.end(), { 'f', 2, 0x78, 0, 0x18, 0, 'k', 1, 7, 9 });
    // Version 3 adds strings and windows; window 54 (key 31) loses its
    // visible bit at version 4, window 7 (key 0) keeps it.
    Bytes v3full = v3;
    v3full.insert(v3full.end(), { 's', 2, 'a', 0, 0, 0 });
    v3full.insert(v3full.end(), { 'w', 4, 0x01, 0, 0, 0x80, 0x61, 1, 2, 3, 4, 0x01, 1, 0, 2, 0, 3, 0, 4, 0 });
    Bytes v8 = Version(8);
    v8.insert(v8.end(), { 'f', 5, 0, 2, 0x78, 0, 0x18, 0, 'k', 3, 0, 1, 7, 9, 's', 5, 0, 2, 'a', 0, 0, 0 });
    v8.insert(v8.end(), { 'w', 19, 0, 4, 0x01, 0, 0, 0x80, 0x61, 1, 2, 3, 4, 0x00, 1, 0, 2, 0, 3, 0, 4, 0 });
    Bytes v8short = Version(8);
    v8short.insert(v8short.end(), { 'f', 5, 0, 2, 0x78, 0, 0x18, 0, 'k', 3, 0, 1, 7, 9 });

    const struct {
        const Bytes * from;
        const Bytes * to;
    } cases[] = { { &v1, &v8short }, { &v2, &v8short }, { &v3, &v8short }, { &v3full, &v8 } };
    for (const auto & c : cases) {
        TArray<uint8_t> out;
        ASSERT_TRUE(PrefDataConvert(PREF_LOCATION_ACCT, (unsigned) c.from->size(), c.from->data(), &out))
            << (int) (*c.from)[0];
        EXPECT_EQ(Bytes(out.Ptr(), out.Ptr() + out.Count()), *c.to) << (int) (*c.from)[0];
    }

    // Character 2: a flag byte and key pairs.
    Bytes c2 = Version(2);
    c2.insert(c2.end(), { 0x05, 3, 9 });
    Bytes c5 = Version(5);
    c5.insert(c5.end(), { 'f', 5, 0, 2, 0x28, 0, 0x28, 0 });
    TArray<uint8_t> out;
    ASSERT_TRUE(PrefDataConvert(PREF_LOCATION_CHAR, (unsigned) c2.size(), c2.data(), &out));
    EXPECT_EQ(Bytes(out.Ptr(), out.Ptr() + out.Count()), c5);

    // A tag a stage does not know, or a cut body, fails the chain.
    const struct {
        unsigned location;
        Bytes    blob;
    } bad[] = { { PREF_LOCATION_ACCT, { 1, 0, 'x', 0 } },
                { PREF_LOCATION_ACCT, { 2, 0, 'f', 1 } },
                { PREF_LOCATION_ACCT, { 3, 0, 'w', 4, 1, 0, 0, 0 } },
                { PREF_LOCATION_ACCT, { 3, 0, 'v', 0 } },
                { PREF_LOCATION_CHAR, { 2, 0, 1, 2 } },
                { PREF_LOCATION_CHAR, { 3, 0, 'f', 1 } },
                { PREF_LOCATION_CHAR, { 4, 0, 'w', 1, 5, 0x00, 1 } } };
    for (const auto & b : bad)
        EXPECT_FALSE(PrefDataConvert(b.location, (unsigned) b.blob.size(), b.blob.data(), &out)) << (int) b.blob[0];
}

// The authentication server keeps at most GC_ACCOUNT_DATA_MAX bytes.
TEST_F(PrefData, TheLargestAccountBlobFitsWhatTheServerKeeps) {
    In(m_lastMs, [] {
        for (unsigned id = 0; id < PREF_WINDOWS; ++id)
            PrefWindowSet(id, { PREF_WINDOW_VISIBLE, { 1000, -1000, 30000, 20000 } }, false);
        uint32_t keys[KEYS];
        for (unsigned i = 0; i < KEYS; ++i)
            keys[i] = ConstKeyGetDefaultBindings()[i] ^ 0x8000;
        PrefKeysSet(keys, false);
        wchar_t text[PREF_STRING_CHARS];
        for (unsigned i = 0; i < 255; ++i)
            text[i] = L'x';
        text[255] = 0;
        PrefStringSet(PREF_STRING_SLOT_ORDER, text, false);
        for (unsigned id = 0; id < PREF_VALUES; ++id)
            if (s_valueInfo[id].location == PREF_LOCATION_ACCT && !s_valueInfo[id].getMappingProc)
                PrefValueSet(id, 0xFFFFFFFF, false);
    });
    EXPECT_LE(Build(PREF_LOCATION_ACCT).size(), GC_ACCOUNT_DATA_MAX);
    EXPECT_LE(Build(PREF_LOCATION_CHAR).size(), 256u);
}
