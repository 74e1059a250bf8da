// The compressor: hash-chained match finding over a 32 KB window and, in
// delta mode, over the whole old data; one-step lazy matching; symbols
// collected in blocks of at most 65536 that carry their own Huffman tables.
//
// Delta copies name their old position relative to a running delta position
// that the decoder tracks the same way, so a file that changed only here and
// there is mostly copies with offset 0.

#include "base/compress/cmplocal.h"
#include "base/rtl/crc.h"
#include "base/rtl/mem.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr unsigned CMP_WINDOW_HASH_MASK  = 0x7FFF;
constexpr unsigned CMP_OLD_HASH_SIZE     = 0x40000;
constexpr int32_t  CMP_WINDOW_HEAD_EMPTY = -32769;  // farther back than any window copy reaches
constexpr int32_t  CMP_OLD_HEAD_EMPTY    = -1;
constexpr unsigned CMP_MAX_WINDOW_MATCH  = MIN_LENGTH + CMP_MAX_LENGTH_INDEX;        // 258
constexpr unsigned CMP_MAX_DELTA_MATCH   = MIN_LENGTH_DELTA + CMP_MAX_LENGTH_INDEX;  // 261
constexpr unsigned CMP_CHAIN_CHECK       = 64;   // chain walks reconsider every this many candidates
constexpr unsigned CMP_CHAIN_LIMIT       = 256;
constexpr unsigned CMP_GOOD_WINDOW_MATCH = 9;    // a longer match stops the walk at a check
constexpr unsigned CMP_GOOD_DELTA_MATCH  = 12;
constexpr unsigned CMP_FLUSH_COPIES      = 0x1400;
constexpr unsigned CMP_LONG_KEY          = 8;    // bytes that key the second chain
constexpr unsigned CMP_LONG_HASH_BITS    = 15;
// Chains keyed on a position's first 7, 6, 5 and 4 bytes, for sources of
// 8 KiB or more: a walk that finds no match of 8 keeps the longest shorter
// one, the nearest of the longest length those chains name at once. Below
// that the hash chains are short and keeping four more costs about as much
// as it saves (more on repetitive data, less on varied text).
constexpr unsigned CMP_LEVELS            = 4;
constexpr unsigned CMP_LEVEL_MIN_BYTES   = 8 << 10;
constexpr unsigned CMP_LEVEL_HASH_BITS   = 13;

// Large plain sources are parsed in segments on threads of their own, each
// from a fresh state at its start; the parse coming from the segment before
// runs on until both reach the same position with no match pending, where
// they go on alike (the parse depends on nothing else there), and takes the
// segment's symbols from there.
constexpr unsigned CMP_SEGMENT_MIN_BYTES = 1 << 20;
constexpr unsigned CMP_SEGMENT_OVERLAP   = 1 << 14;
constexpr uint32_t CMP_ITEM_COPY         = 0x80000000;  // length index << 16 | window distance minus 1

constexpr unsigned CMP_SYMBOL_WINDOW = 256;  // block buffer: 256 + length index
constexpr unsigned CMP_SYMBOL_DELTA  = 512;  // block buffer: 512 + length index

// Scratch memory kept between calls: under Wine a fresh block of this size
// is fresh pages on every call, which costs a small source far more than
// compressing it does.
class CmpScratch {
public:
    CmpScratch () = default;
    CmpScratch (const CmpScratch &) = delete;
    CmpScratch & operator= (const CmpScratch &) = delete;
    ~CmpScratch () { MemFree(m_block); }

    // Uninitialized room for count items.
    template <typename T>
    T * Get (size_t count) {
        size_t bytes = count * sizeof(T);
        if (bytes > m_bytes) {
            MemFree(m_block);
            m_block = MEM_ALLOC(bytes);
            m_bytes = bytes;
        }
        return (T *)m_block;
    }
    // Gives back a block that only an unusually large call needed.
    void Trim (size_t keepBytes) {
        if (m_bytes <= keepBytes)
            return;
        MemFree(m_block);
        m_block = nullptr;
        m_bytes = 0;
    }

private:
    void * m_block = nullptr;
    size_t m_bytes = 0;
};

// One per call in progress, lent by CmpWorkspaces.
struct CmpWorkspace {
    CmpScratch head;
    CmpScratch prev;
    CmpScratch rank;
    CmpScratch longHead;
    CmpScratch longPrev;
    CmpScratch levelHead;
    CmpScratch levelPrev;
    CmpScratch symbols;
    CmpScratch windowBack;
    CmpScratch deltaOffset;
    CmpScratch oldHead;
    CmpScratch oldPrev;

    // The fixed tables and those of a full window stay; the tables that
    // grow with a large source or old data do not.
    void Trim () {
        constexpr size_t KEEP_BYTES = CMP_OLD_HASH_SIZE * sizeof(int32_t);
        for (CmpScratch * scratch : { &head, &prev, &rank, &longHead, &longPrev, &levelHead, &levelPrev, &symbols,
                                      &windowBack, &deltaOffset, &oldHead, &oldPrev })
            scratch->Trim(KEEP_BYTES);
    }
};

// Workspaces kept between calls, one taken by each call. Not one per thread:
// a thread that compresses once and ends would leave its workspace behind,
// and the runtime of the 64-bit build runs a thread-local object's
// destructor after it has freed the object's storage.
class CmpWorkspaces {
public:
    CmpWorkspace * Take () {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (!m_free.empty()) {
                CmpWorkspace * workspace = m_free.back();
                m_free.pop_back();
                return workspace;
            }
        }
        return new CmpWorkspace;
    }
    void Give (CmpWorkspace * workspace) {
        workspace->Trim();
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_free.size() < KEEP) {
                m_free.push_back(workspace);
                return;
            }
        }
        delete workspace;
    }

private:
    // As many as the processors of most machines run at once; more calls at
    // once (a large source's segments) take fresh ones.
    static constexpr size_t KEEP = 8;

    std::mutex                  m_lock;
    std::vector<CmpWorkspace *> m_free;
};

// Never destroyed: a thread may still compress while the process ends.
CmpWorkspaces & Workspaces () {
    static CmpWorkspaces * s_workspaces = new CmpWorkspaces;
    return *s_workspaces;
}

// Length of the common prefix of a and b, known to be at least start, up to max.
inline unsigned CmpMatchLength (const uint8_t * a, const uint8_t * b, unsigned start, unsigned max) {
    unsigned n = start;
    while (n + sizeof(uintptr_t) <= max) {
        uintptr_t x, y;
        memcpy(&x, a + n, sizeof(x));
        memcpy(&y, b + n, sizeof(y));
        if (x != y)
            return n + unsigned(std::countr_zero(x ^ y)) / 8;
        n += sizeof(uintptr_t);
    }
    while (n < max && a[n] == b[n])
        ++n;
    return n;
}

inline uint64_t CmpLoad64 (const uint8_t * p) {
    uint64_t x;
    memcpy(&x, p, sizeof(x));
    return x;
}

// The first 7 - level bytes of a CmpLoad64 word.
inline uint64_t LevelMask (unsigned level) {
    return ~uint64_t(0) >> (8 * (level + 1));
}

inline unsigned CmpDeltaDistanceCode (int32_t offset) {
    uint32_t magnitude = offset < 0 ? uint32_t(-int64_t(offset)) : uint32_t(offset);
    return 2 * CmpMagnitudeCode(magnitude) + (offset <= 0 ? 1 : 0);
}

// A segment's parse: its symbols as items (a literal's byte or a copy) and
// the positions near its ends where it had no match pending, with the items
// before each.
struct CmpSegment {
    unsigned                                  start = 0;
    unsigned                                  next = 0;  // the next segment's start
    unsigned                                  stop = 0;  // parsed on to a position of no match pending from here
    std::vector<uint32_t>                     items;
    std::vector<std::pair<unsigned, unsigned>> syncs;
    size_t                                    first = 0;  // the stitched parse's items
    size_t                                    last = 0;
};

class CmpDict {
public:
    CmpDict (CmpBitWriter * writer, const uint8_t * source, unsigned sourceBytes, const uint8_t * oldData, unsigned oldBytes);
    ~CmpDict ();
    CmpDict (const CmpDict &) = delete;
    CmpDict & operator= (const CmpDict &) = delete;

    void CompressPlain ();
    void CompressDelta ();
    void ParseSegment (CmpSegment * segment);
    void EncodeSegments (const std::vector<CmpSegment> & segments);

private:
    // One-step lazy matching from t with no match pending, as long as
    // sink.Next(t, pending) agrees: each symbol goes to sink.Literal or
    // sink.Window.
    template <typename Sink>
    void ParsePlain (unsigned t, Sink * sink);
    void OldIndexInit ();
    void WindowInsert (unsigned start, unsigned count);
    unsigned WindowFindMatch (unsigned pos, unsigned * back) const;
    unsigned WindowFindFirstLong (unsigned pos, unsigned slot, unsigned * back) const;
    unsigned WindowFindLonger (unsigned pos, int32_t candidate, unsigned count, unsigned best, unsigned * back) const;
    unsigned LongSlot (unsigned pos) const { return KeySlot(CmpLoad64(m_source + pos)); }
    unsigned KeySlot (uint64_t key) const { return unsigned((key * 0x9E3779B97F4A7C15ull) >> (64 - m_longBits)); }
    unsigned LevelSlot (unsigned level, uint64_t key) const {
        return (level << CMP_LEVEL_HASH_BITS) + unsigned((key * 0x9E3779B97F4A7C15ull) >> (64 - CMP_LEVEL_HASH_BITS));
    }
    unsigned WindowFindShort (unsigned pos, unsigned slot, unsigned * back) const;
    unsigned DeltaFindMatch (unsigned pos, unsigned * oldPos) const;

    void EmitLiteral (uint8_t byte);
    void EmitWindow (unsigned length, unsigned back);
    void EmitDelta (unsigned length, int64_t offset);
    void SymbolAdded ();
    void BlockFlush ();
    void WriteCode (const CmpHuffCode & code);
    void WriteLength (const CmpHuffCode litLen[], unsigned firstSymbol, unsigned index);
    void WriteWindowDistance (const CmpHuffCode distWindow[], unsigned back);
    void WriteDeltaDistance (const CmpHuffCode distDelta[], int32_t offset);

    CmpWorkspace *  m_work;
    CmpBitWriter *  m_writer;
    const uint8_t * m_source;
    unsigned        m_sourceBytes;
    const uint8_t * m_old;
    unsigned        m_oldBytes;
    bool            m_delta;

    // Window index and the ring of running sums S(j) = T[b0] + ... + T[b(j-1)].
    int32_t * m_head;
    int32_t * m_prev;
    // Each position's place in its hash chain, counting up from the chain's
    // oldest entry in the window: the gap between two entries is the number
    // of steps a walk takes from one to the other.
    uint32_t * m_rank;
    // A second chain per position keyed on its first 8 bytes: once a match
    // of 8 is known only these positions can beat it, and their ranks tell
    // where the walk of the hash chain would have stopped.
    int32_t * m_longHead;
    int32_t * m_longPrev;
    unsigned  m_longBits;
    // The chains of CMP_LEVELS, or null: heads level by level, links
    // position by position.
    int32_t * m_levelHead = nullptr;
    int32_t * m_levelPrev = nullptr;
    uint32_t  m_sum[8];
    unsigned  m_offset = 0;  // next position to insert

    int32_t * m_oldHead = nullptr;
    int32_t * m_oldPrev = nullptr;

    // Block buffer.
    uint16_t * m_symbols;
    uint16_t * m_windowBack;    // window distance minus 1 of each window copy
    int32_t *  m_deltaOffset;   // offset of each delta copy
    unsigned   m_symbolCount = 0;
    unsigned   m_windowCount = 0;
    unsigned   m_deltaCount = 0;
    unsigned   m_checkMark = 0;
    uint32_t   m_litLenFreq[CMP_LITLEN_SYMBOLS_DELTA] = {};
    uint32_t   m_distWindowFreq[CMP_DIST_WINDOW_SLOTS] = {};
    uint32_t   m_distDeltaFreq[CMP_DIST_DELTA_CODES] = {};
};

CmpDict::CmpDict (CmpBitWriter * writer, const uint8_t * source, unsigned sourceBytes, const uint8_t * oldData, unsigned oldBytes)
    : m_work(Workspaces().Take())
    , m_writer(writer)
    , m_source(source)
    , m_sourceBytes(sourceBytes)
    , m_old(oldData)
    , m_oldBytes(oldBytes)
    , m_delta(oldData != nullptr)
{
    // Small sources need only part of the previous-link table and the
    // block buffer: positions and symbols never exceed the source size.
    // Every cell a search reads is written by this call first, so what an
    // earlier call left in the workspace never shows in the output.
    size_t links = std::min(sourceBytes, CMP_WINDOW_SIZE);
    size_t symbols = std::min(sourceBytes, CMP_MAX_BLOCK_SYMBOLS);
    m_head = m_work->head.Get<int32_t>(CMP_WINDOW_SIZE);
    m_prev = m_work->prev.Get<int32_t>(links);
    m_rank = m_work->rank.Get<uint32_t>(links);
    std::fill_n(m_head, CMP_WINDOW_SIZE, CMP_WINDOW_HEAD_EMPTY);
    m_longBits = std::min<unsigned>(std::bit_width(std::max<size_t>(links, 2) - 1), CMP_LONG_HASH_BITS);
    m_longHead = m_work->longHead.Get<int32_t>(size_t(1) << m_longBits);
    m_longPrev = m_work->longPrev.Get<int32_t>(links);
    std::fill_n(m_longHead, size_t(1) << m_longBits, CMP_WINDOW_HEAD_EMPTY);
    if (sourceBytes >= CMP_LEVEL_MIN_BYTES) {
        m_levelHead = m_work->levelHead.Get<int32_t>(CMP_LEVELS << CMP_LEVEL_HASH_BITS);
        m_levelPrev = m_work->levelPrev.Get<int32_t>(CMP_LEVELS * links);
        std::fill_n(m_levelHead, CMP_LEVELS << CMP_LEVEL_HASH_BITS, CMP_WINDOW_HEAD_EMPTY);
    }
    m_sum[0] = 0;
    for (unsigned j = 1; j < 8; ++j)
        m_sum[j] = j <= sourceBytes ? m_sum[j - 1] + HASH32_TABLE[source[j - 1]] : 0;

    m_symbols = m_work->symbols.Get<uint16_t>(symbols);
    m_windowBack = m_work->windowBack.Get<uint16_t>(symbols);
    m_deltaOffset = m_delta ? m_work->deltaOffset.Get<int32_t>(symbols) : nullptr;
    if (m_delta)
        OldIndexInit();
}

CmpDict::~CmpDict () {
    Workspaces().Give(m_work);
}

// Every old position with 7 bytes from it, under the hash of its first 6.
void CmpDict::OldIndexInit () {
    m_oldHead = m_work->oldHead.Get<int32_t>(CMP_OLD_HASH_SIZE);
    std::fill_n(m_oldHead, CMP_OLD_HASH_SIZE, CMP_OLD_HEAD_EMPTY);
    if (m_oldBytes < 7)
        return;
    m_oldPrev = m_work->oldPrev.Get<int32_t>(m_oldBytes);
    uint32_t hash = 0;
    for (unsigned i = 0; i < 6; ++i)
        hash += HASH32_TABLE[m_old[i]];
    for (unsigned i = 0; i + 7 <= m_oldBytes; ++i) {
        unsigned slot = hash & (CMP_OLD_HASH_SIZE - 1);
        m_oldPrev[i] = m_oldHead[slot];
        m_oldHead[slot] = int32_t(i);
        hash += HASH32_TABLE[m_old[i + 6]] - HASH32_TABLE[m_old[i]];
    }
}

// Positions are inserted in order, each once; the last 3 never are.
void CmpDict::WindowInsert (unsigned start, unsigned count) {
    unsigned stop = std::min(start + count, m_sourceBytes - 3);
    for (unsigned offset = start; offset < stop; ++offset) {
        ASSERT(offset == m_offset);
        unsigned slot = (m_sum[(offset + 3) & 7] - m_sum[offset & 7]) & CMP_WINDOW_HASH_MASK;
        int32_t head = m_head[slot];
        unsigned link = offset & (CMP_WINDOW_SIZE - 1);
        m_rank[link] = uint32_t(offset - head) <= CMP_WINDOW_SIZE ? m_rank[head & (CMP_WINDOW_SIZE - 1)] + 1 : 0;
        m_prev[link] = head;
        m_head[slot] = int32_t(offset);
        if (offset + CMP_LONG_KEY <= m_sourceBytes) {
            uint64_t word = CmpLoad64(m_source + offset);
            unsigned longSlot = KeySlot(word);
            m_longPrev[link] = m_longHead[longSlot];
            m_longHead[longSlot] = int32_t(offset);
            if (m_levelHead) {
                for (unsigned level = 0; level < CMP_LEVELS; ++level) {
                    int32_t * head = m_levelHead + LevelSlot(level, word & LevelMask(level));
                    m_levelPrev[link * CMP_LEVELS + level] = *head;
                    *head = int32_t(offset);
                }
            }
        }
        ++m_offset;
        if (offset + 7 < m_sourceBytes)
            m_sum[(offset + 8) & 7] = m_sum[(offset + 7) & 7] + HASH32_TABLE[m_source[offset + 7]];
    }
}

// Longest window match at pos (0 or 3 to 258); ties keep the nearer one.
// The walk ends early once a match reaches the end of the data.
unsigned CmpDict::WindowFindMatch (unsigned pos, unsigned * back) const {
    if (pos + MIN_LENGTH > m_sourceBytes)
        return 0;
    ASSERT(pos == m_offset);
    const uint8_t * current = m_source + pos;
    unsigned maxLength = std::min(m_sourceBytes - pos, CMP_MAX_WINDOW_MATCH);
    unsigned slot = (m_sum[(pos + 3) & 7] - m_sum[pos & 7]) & CMP_WINDOW_HASH_MASK;
    unsigned best = MIN_LENGTH - 1;
    int32_t candidate = m_head[slot];
    if (uint32_t(pos - candidate) > CMP_WINDOW_SIZE)
        return 0;
    if (maxLength >= CMP_LONG_KEY) {
        unsigned length = WindowFindFirstLong(pos, slot, back);
        if (length)
            return length;
        if (m_levelHead)
            return WindowFindShort(pos, slot, back);
    }
    for (unsigned count = 1; uint32_t(pos - candidate) <= CMP_WINDOW_SIZE; ++count) {
        if (!(count % CMP_CHAIN_CHECK) && (best > CMP_GOOD_WINDOW_MATCH || count == CMP_CHAIN_LIMIT))
            break;
        const uint8_t * match = m_source + candidate;
        if (match[best] == current[best] && match[0] == current[0] && match[1] == current[1] && match[2] == current[2]) {
            unsigned length = CmpMatchLength(match, current, MIN_LENGTH, maxLength);
            if (length > best) {
                best = length;
                *back = pos - unsigned(candidate) - 1;
                if (length == CMP_MAX_WINDOW_MATCH || pos + length >= m_sourceBytes)
                    break;
                if (length >= CMP_LONG_KEY)
                    return WindowFindLonger(pos, candidate, count, best, back);
            }
        }
        candidate = m_prev[candidate & (CMP_WINDOW_SIZE - 1)];
    }
    return best >= MIN_LENGTH ? best : 0;
}

// The walk below until its first match of 8 or more, found without it: until
// then the walk keeps no shorter match (the match ends the walk or hands it
// to WindowFindLonger) and no stop rule applies but its step limit, so the
// nearest position sharing the first 8 bytes, if the hash chain reaches it,
// is where the walk would go on from. 0 when there is none or the walk would
// stop first; then the walk finds only shorter matches.
unsigned CmpDict::WindowFindFirstLong (unsigned pos, unsigned slot, unsigned * back) const {
    constexpr unsigned MASK = CMP_WINDOW_SIZE - 1;
    const uint8_t * current = m_source + pos;
    uint64_t key = CmpLoad64(current);
    uint32_t headRank = m_rank[m_head[slot] & MASK];
    for (int32_t candidate = m_longHead[LongSlot(pos)]; uint32_t(pos - candidate) <= CMP_WINDOW_SIZE;
         candidate = m_longPrev[candidate & MASK]) {
        const uint8_t * match = m_source + candidate;
        if (CmpLoad64(match) != key)
            continue;
        unsigned step = headRank - m_rank[candidate & MASK] + 1;
        if (step >= CMP_CHAIN_LIMIT)
            return 0;
        unsigned maxLength = std::min(m_sourceBytes - pos, CMP_MAX_WINDOW_MATCH);
        unsigned length = CmpMatchLength(match, current, CMP_LONG_KEY, maxLength);
        *back = pos - unsigned(candidate) - 1;
        if (length == CMP_MAX_WINDOW_MATCH || pos + length >= m_sourceBytes)
            return length;
        return WindowFindLonger(pos, candidate, step, length, back);
    }
    return 0;
}

// The walk below when WindowFindFirstLong found no match of 8 it would
// reach: the longest match is shorter, and the nearest position sharing the
// most bytes of 7 to 4 that the walk reaches is the one it keeps; else the
// nearest sharing 3.
unsigned CmpDict::WindowFindShort (unsigned pos, unsigned slot, unsigned * back) const {
    constexpr unsigned MASK = CMP_WINDOW_SIZE - 1;
    uint64_t word = CmpLoad64(m_source + pos);
    uint32_t headRank = m_rank[m_head[slot] & MASK];
    for (unsigned level = 0; level < CMP_LEVELS; ++level) {
        uint64_t mask = LevelMask(level);
        uint64_t key = word & mask;
        for (int32_t candidate = m_levelHead[LevelSlot(level, key)];
             uint32_t(pos - candidate) <= CMP_WINDOW_SIZE;
             candidate = m_levelPrev[(candidate & MASK) * CMP_LEVELS + level]) {
            if ((CmpLoad64(m_source + candidate) & mask) != key)
                continue;
            // Farther ones sharing as much lie farther down the chain.
            if (headRank - m_rank[candidate & MASK] + 1 >= CMP_CHAIN_LIMIT)
                break;
            *back = pos - unsigned(candidate) - 1;
            return CMP_LONG_KEY - 1 - level;
        }
    }
    const uint8_t * current = m_source + pos;
    int32_t candidate = m_head[slot];
    for (unsigned count = 1; count < CMP_CHAIN_LIMIT && uint32_t(pos - candidate) <= CMP_WINDOW_SIZE; ++count) {
        const uint8_t * match = m_source + candidate;
        if (match[0] == current[0] && match[1] == current[1] && match[2] == current[2]) {
            *back = pos - unsigned(candidate) - 1;
            return MIN_LENGTH;
        }
        candidate = m_prev[candidate & MASK];
    }
    return 0;
}

// The rest of the walk once candidate, step count of the hash chain, gave a
// match of at least 8: only the positions sharing its first 8 bytes are
// visited, and each stop rule of the hash chain's walk is applied at the
// step where that walk would have met it, so the result is the same.
unsigned CmpDict::WindowFindLonger (unsigned pos, int32_t candidate, unsigned count, unsigned best, unsigned * back) const {
    constexpr unsigned MASK = CMP_WINDOW_SIZE - 1;
    const uint8_t * current = m_source + pos;
    unsigned maxLength = std::min(m_sourceBytes - pos, CMP_MAX_WINDOW_MATCH);
    uint64_t key = CmpLoad64(current);
    unsigned slot = (m_sum[(pos + 3) & 7] - m_sum[pos & 7]) & CMP_WINDOW_HASH_MASK;
    uint32_t headRank = m_rank[m_head[slot] & MASK];
    for (candidate = m_longPrev[candidate & MASK]; uint32_t(pos - candidate) <= CMP_WINDOW_SIZE;
         candidate = m_longPrev[candidate & MASK]) {
        const uint8_t * match = m_source + candidate;
        if (CmpLoad64(match) != key)
            continue;
        unsigned step = headRank - m_rank[candidate & MASK] + 1;
        bool passedCheck = step >= (count / CMP_CHAIN_CHECK + 1) * CMP_CHAIN_CHECK;
        if (passedCheck && (best > CMP_GOOD_WINDOW_MATCH || step >= CMP_CHAIN_LIMIT))
            break;
        count = step;
        if (match[best] != current[best])
            continue;
        unsigned length = CmpMatchLength(match, current, CMP_LONG_KEY, maxLength);
        if (length > best) {
            best = length;
            *back = pos - unsigned(candidate) - 1;
            if (length == CMP_MAX_WINDOW_MATCH || pos + length >= m_sourceBytes)
                break;
        }
    }
    return best;
}

// Longest old-data match at pos (0 or 6 to 261); ties keep the highest old position.
unsigned CmpDict::DeltaFindMatch (unsigned pos, unsigned * oldPos) const {
    if (pos + MIN_LENGTH_DELTA > m_sourceBytes)
        return 0;
    const uint8_t * current = m_source + pos;
    unsigned limit = std::min(m_oldBytes, m_sourceBytes);
    unsigned slot = (m_sum[(pos + 6) & 7] - m_sum[pos & 7]) & (CMP_OLD_HASH_SIZE - 1);
    unsigned best = MIN_LENGTH_DELTA - 1;
    int32_t candidate = m_oldHead[slot];
    for (unsigned count = 1; candidate != CMP_OLD_HEAD_EMPTY; ++count) {
        if (!(count % CMP_CHAIN_CHECK) && (best > CMP_GOOD_DELTA_MATCH || count == CMP_CHAIN_LIMIT))
            break;
        if (unsigned(candidate) + best < limit) {
            const uint8_t * match = m_old + candidate;
            if (match[best] == current[best] && !memcmp(match, current, MIN_LENGTH_DELTA)) {
                unsigned maxLength = std::min({ m_oldBytes - unsigned(candidate), m_sourceBytes - pos, CMP_MAX_DELTA_MATCH });
                unsigned length = CmpMatchLength(match, current, MIN_LENGTH_DELTA, maxLength);
                if (length > best) {
                    best = length;
                    *oldPos = unsigned(candidate);
                    if (length == CMP_MAX_DELTA_MATCH || pos + length >= m_sourceBytes)
                        break;
                }
            }
        }
        candidate = m_oldPrev[candidate];
    }
    return best >= MIN_LENGTH_DELTA ? best : 0;
}

void CmpDict::EmitLiteral (uint8_t byte) {
    ++m_litLenFreq[byte];
    m_symbols[m_symbolCount++] = byte;
    SymbolAdded();
}

void CmpDict::EmitWindow (unsigned length, unsigned back) {
    unsigned index = length - MIN_LENGTH;
    ASSERT(index <= CMP_MAX_LENGTH_INDEX && back < CMP_WINDOW_SIZE);
    ++m_litLenFreq[CMP_LITERALS + s_codeLength[index]];
    ++m_distWindowFreq[CmpMagnitudeCode(back)];
    m_symbols[m_symbolCount++] = uint16_t(CMP_SYMBOL_WINDOW + index);
    m_windowBack[m_windowCount++] = uint16_t(back);
    SymbolAdded();
}

void CmpDict::EmitDelta (unsigned length, int64_t offset) {
    unsigned index = length - MIN_LENGTH_DELTA;
    ASSERT(index <= CMP_MAX_LENGTH_INDEX && offset >= -INT32_MAX && offset <= INT32_MAX);
    ++m_litLenFreq[CMP_LITERALS + CMP_LENGTH_CODES + s_codeLength[index]];
    ++m_distDeltaFreq[CmpDeltaDistanceCode(int32_t(offset))];
    m_symbols[m_symbolCount++] = uint16_t(CMP_SYMBOL_DELTA + index);
    m_deltaOffset[m_deltaCount++] = int32_t(offset);
    SymbolAdded();
}

// A block closes at 65536 symbols, or at a 4096-symbol mark once its copies
// plus the copies of its latest 4096 symbols reach 5120.
void CmpDict::SymbolAdded () {
    if (m_symbolCount % CMP_BLOCK_UNIT)
        return;
    unsigned copies = m_windowCount + m_deltaCount;
    if (m_symbolCount == CMP_MAX_BLOCK_SYMBOLS || 2 * copies - m_checkMark >= CMP_FLUSH_COPIES)
        BlockFlush();
    else
        m_checkMark = copies;
}

void CmpDict::WriteCode (const CmpHuffCode & code) {
    m_writer->Write(code.code, code.bits);
}

// The length code's symbol counts from firstSymbol; the extra bits are the
// low bits of the length index.
void CmpDict::WriteLength (const CmpHuffCode litLen[], unsigned firstSymbol, unsigned index) {
    unsigned k = s_codeLength[index];
    WriteCode(litLen[firstSymbol + k]);
    m_writer->Write(index - s_lengthBase[k], s_extraBitsLength[k]);
}

void CmpDict::WriteWindowDistance (const CmpHuffCode distWindow[], unsigned back) {
    unsigned code = CmpMagnitudeCode(back);
    WriteCode(distWindow[code]);
    m_writer->Write(back - s_magnitudeBase[code], s_extraBitsDistance[code]);
}

void CmpDict::WriteDeltaDistance (const CmpHuffCode distDelta[], int32_t offset) {
    uint32_t magnitude = offset < 0 ? uint32_t(-int64_t(offset)) : uint32_t(offset);
    unsigned code = CmpDeltaDistanceCode(offset);
    WriteCode(distDelta[code]);
    m_writer->Write(magnitude - s_magnitudeBase[code / 2], s_extraBitsDistanceDelta[code]);
}

void CmpDict::BlockFlush () {
    if (!m_symbolCount)
        return;

    CmpHuffCode litLen[CMP_LITLEN_SYMBOLS_DELTA];
    CmpHuffCode distWindow[CMP_DIST_WINDOW_SLOTS];
    CmpHuffCode distDelta[CMP_DIST_DELTA_CODES];
    CmpHuffBuildCodes(m_litLenFreq, m_delta ? CMP_LITLEN_SYMBOLS_DELTA : CMP_LITLEN_SYMBOLS_PLAIN, litLen, m_writer);
    CmpHuffBuildCodes(m_distWindowFreq, CMP_DIST_WINDOW_SLOTS, distWindow, m_writer);
    if (m_delta)
        CmpHuffBuildCodes(m_distDeltaFreq, CMP_DIST_DELTA_CODES, distDelta, m_writer);
    unsigned totalCode = (m_symbolCount + CMP_BLOCK_UNIT - 1) / CMP_BLOCK_UNIT - 1;
    ASSERT(totalCode < 0x10);
    m_writer->Write(totalCode, 4);

    unsigned window = 0;
    unsigned delta = 0;
    for (unsigned i = 0; i < m_symbolCount; ++i) {
        unsigned symbol = m_symbols[i];
        if (symbol < CMP_LITERALS) {
            WriteCode(litLen[symbol]);
        }
        else if (symbol < CMP_SYMBOL_DELTA) {
            WriteLength(litLen, CMP_LITERALS, symbol - CMP_SYMBOL_WINDOW);
            WriteWindowDistance(distWindow, m_windowBack[window++]);
        }
        else {
            WriteLength(litLen, CMP_LITERALS + CMP_LENGTH_CODES, symbol - CMP_SYMBOL_DELTA);
            WriteDeltaDistance(distDelta, m_deltaOffset[delta++]);
        }
    }

    m_symbolCount = 0;
    m_windowCount = 0;
    m_deltaCount = 0;
    m_checkMark = 0;
    std::fill(std::begin(m_litLenFreq), std::end(m_litLenFreq), 0u);
    std::fill(std::begin(m_distWindowFreq), std::end(m_distWindowFreq), 0u);
    std::fill(std::begin(m_distDeltaFreq), std::end(m_distDeltaFreq), 0u);
}

// One-step lazy matching: a match waits one position and gives way to a
// strictly longer match at the next byte.
template <typename Sink>
void CmpDict::ParsePlain (unsigned t, Sink * sink) {
    unsigned pending = 0;
    unsigned pendingBack = 0;
    while (t < m_sourceBytes && sink->Next(t, pending)) {
        unsigned back = 0;
        unsigned length = WindowFindMatch(t, &back);
        if (pending && pending >= length) {
            sink->Window(pending, pendingBack);
            WindowInsert(t, pending - 1);
            t += pending - 1;
            pending = 0;
            continue;
        }
        if (pending)
            sink->Literal(m_source[t - 1]);
        else if (!length)
            sink->Literal(m_source[t]);
        pending = length;
        pendingBack = back;
        WindowInsert(t, 1);
        ++t;
    }
}

// A full output ends the work early: the data will be stored.
void CmpDict::CompressPlain () {
    struct Emitter {
        CmpDict * dict;
        bool Next (unsigned, unsigned) { return !dict->m_writer->Full(); }
        void Literal (uint8_t byte) { dict->EmitLiteral(byte); }
        void Window (unsigned length, unsigned back) { dict->EmitWindow(length, back); }
    } emitter{ this };
    m_writer->Write(MIN_LENGTH - 1, 4);
    ParsePlain(0, &emitter);
    BlockFlush();
}

// The window index starts a window before the segment, as the whole
// parse's holds it there; the hash sums count from that point, which only
// their differences make no matter.
void CmpDict::ParseSegment (CmpSegment * segment) {
    struct Recorder {
        CmpSegment * segment;
        bool Next (unsigned t, unsigned pending) {
            if (pending)
                return true;
            if (t > segment->stop)
                return false;
            if (t < segment->start + CMP_SEGMENT_OVERLAP || t >= segment->next)
                segment->syncs.emplace_back(t, unsigned(segment->items.size()));
            return true;
        }
        void Literal (uint8_t byte) { segment->items.push_back(byte); }
        void Window (unsigned length, unsigned back) {
            segment->items.push_back(CMP_ITEM_COPY | (length - MIN_LENGTH) << 16 | back);
        }
    } recorder{ segment };
    // Text takes about a symbol for every three bytes.
    segment->items.reserve((segment->stop - segment->start) / 3);
    unsigned base = segment->start > CMP_WINDOW_SIZE ? segment->start - CMP_WINDOW_SIZE : 0;
    m_offset = base;
    m_sum[base & 7] = 0;
    for (unsigned j = 1; j < 8; ++j)
        m_sum[(base + j) & 7] = base + j <= m_sourceBytes ? m_sum[(base + j - 1) & 7] + HASH32_TABLE[m_source[base + j - 1]] : 0;
    WindowInsert(base, segment->start - base);
    ParsePlain(segment->start, &recorder);
}

void CmpDict::EncodeSegments (const std::vector<CmpSegment> & segments) {
    m_writer->Write(MIN_LENGTH - 1, 4);
    for (const CmpSegment & segment : segments) {
        for (size_t i = segment.first; i < segment.last; ++i) {
            uint32_t item = segment.items[i];
            if (item & CMP_ITEM_COPY)
                EmitWindow(MIN_LENGTH + ((item >> 16) & 0xFF), item & 0xFFFF);
            else
                EmitLiteral(uint8_t(item));
        }
    }
    BlockFlush();
}

// Where each segment's parse takes over from the one before: the first
// position of no match pending both reach, at or after the later one's start
// and where the earlier one took over. False when a pair never meets.
bool CmpStitch (std::vector<CmpSegment> * segments) {
    unsigned joined = 0;
    for (size_t k = 1; k < segments->size(); ++k) {
        CmpSegment & before = (*segments)[k - 1];
        CmpSegment & after = (*segments)[k];
        unsigned from = std::max(after.start, joined);
        auto a = before.syncs.begin();
        auto b = after.syncs.begin();
        while (a != before.syncs.end() && b != after.syncs.end() && (a->first != b->first || a->first < from)) {
            if (a->first < b->first || a->first < from)
                ++a;
            else
                ++b;
        }
        if (a == before.syncs.end() || b == after.syncs.end())
            return false;
        before.last = a->second;
        after.first = b->second;
        joined = a->first;
    }
    segments->back().last = segments->back().items.size();
    return true;
}

// False when the segments' parses did not meet.
bool CmpCompressSegments (CmpBitWriter * writer, const uint8_t * source, unsigned sourceBytes, unsigned count) {
    std::vector<CmpSegment> segments(count);
    for (unsigned k = 0; k < count; ++k) {
        segments[k].start = unsigned(uint64_t(sourceBytes) * k / count);
        segments[k].next  = unsigned(uint64_t(sourceBytes) * (k + 1) / count);
        segments[k].stop  = k + 1 < count ? segments[k].next + CMP_SEGMENT_OVERLAP : sourceBytes;
    }
    auto parse = [source, sourceBytes] (CmpSegment * segment) {
        CmpBitWriter unused(nullptr, 0);
        CmpDict(&unused, source, sourceBytes, nullptr, 0).ParseSegment(segment);
    };
    // A segment whose thread cannot start is parsed here after the first.
    std::vector<std::thread> threads;
    std::vector<CmpSegment *> here = { &segments[0] };
    for (unsigned k = 1; k < count; ++k) {
        try {
            threads.emplace_back(parse, &segments[k]);
        }
        catch (const std::system_error &) {
            here.push_back(&segments[k]);
        }
    }
    for (CmpSegment * segment : here)
        parse(segment);
    for (std::thread & thread : threads)
        thread.join();
    if (!CmpStitch(&segments))
        return false;
    CmpDict(writer, source, sourceBytes, nullptr, 0).EncodeSegments(segments);
    return true;
}

// As the plain method, with copies from the old data competing; ties go to
// the window. deltaPos, nextDeltaPos and lastSource follow the decoder's
// delta position and last delta source.
void CmpDict::CompressDelta () {
    m_writer->Write(MIN_LENGTH - 1, 4);
    m_writer->Write(MIN_LENGTH_DELTA - 1, 4);
    int64_t deltaPos = 0;
    int64_t nextDeltaPos = 0;  // the delta position after the pending match
    int64_t lastSource = 0;
    unsigned pending = 0;
    bool pendingDelta = false;
    unsigned pendingBack = 0;
    unsigned pendingSource = 0;
    int64_t pendingOffset = 0;
    for (unsigned t = 0; t < m_sourceBytes && !m_writer->Full();) {
        unsigned back = 0;
        unsigned windowLength = WindowFindMatch(t, &back);
        unsigned source = 0;
        unsigned deltaLength = m_oldPrev ? DeltaFindMatch(t, &source) : 0;
        if (pending && pending >= std::max(windowLength, deltaLength)) {
            if (pendingDelta) {
                EmitDelta(pending, pendingOffset);
                lastSource = pendingSource;
            }
            else {
                EmitWindow(pending, pendingBack);
            }
            WindowInsert(t, pending - 1);
            t += pending - 1;
            deltaPos = nextDeltaPos;
            pending = 0;
            continue;
        }
        if (pending)
            EmitLiteral(m_source[t - 1]);
        else if (!windowLength && !deltaLength)
            EmitLiteral(m_source[t]);
        WindowInsert(t, 1);
        if (windowLength >= deltaLength) {
            pending = windowLength;
            pendingDelta = false;
            pendingBack = back;
            nextDeltaPos = deltaPos + windowLength;
        }
        else {
            pending = deltaLength;
            pendingDelta = true;
            pendingSource = source;
            pendingOffset = int64_t(source) - deltaPos;
            int64_t jump = int64_t(source) - lastSource;
            bool nearLast = jump >= -int64_t(CMP_MAX_DELTA_MATCH) && jump <= int64_t(CMP_MAX_DELTA_MATCH);
            nextDeltaPos = nearLast ? int64_t(source) + deltaLength : deltaPos + deltaLength;
        }
        ++deltaPos;
        ++t;
    }
    BlockFlush();
}

} // namespace

// Items take 4 bytes a symbol, up to four times the source: too much for a
// 32-bit address space beside the data of a download.
void CmpCompressPlain (CmpBitWriter * writer, const uint8_t * source, unsigned sourceBytes) {
    // Asking the system costs a round trip under Wine: once.
    static const unsigned s_processors = std::thread::hardware_concurrency();
    unsigned count = 1;
    if (sizeof(void *) >= 8)
        count = std::min(s_processors, sourceBytes / CMP_SEGMENT_MIN_BYTES);
    CmpCompressPlainSegments(writer, source, sourceBytes, count);
}

bool CmpCompressPlainSegments (CmpBitWriter * writer, const uint8_t * source, unsigned sourceBytes, unsigned count) {
    if (count >= 2 && CmpCompressSegments(writer, source, sourceBytes, count))
        return true;
    CmpDict(writer, source, sourceBytes, nullptr, 0).CompressPlain();
    return false;
}

void CmpCompressDelta (CmpBitWriter * writer, const uint8_t * source, unsigned sourceBytes, const uint8_t * oldData, unsigned oldBytes) {
    CmpDict(writer, source, sourceBytes, oldData, oldBytes).CompressDelta();
}
