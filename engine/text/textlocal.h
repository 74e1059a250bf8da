#pragma once
// What only the text folder uses: the per-thread text context, its buffer
// pool and the coded-text parser.

#include "engine/text/text.h"

#include "base/rtl/array.h"
#include "base/rtl/file.h"
#include "base/rtl/hash.h"
#include "base/rtl/list.h"

STATIC_ASSERT(sizeof(wchar_t) == 2);

constexpr unsigned TEXT_BUFFER_GROWTH   = 128;
constexpr unsigned TEXT_BUFFERS_IDLE_MAX = 16;

// A growable array of coded-text words that lives in the in-use or the free
// list of its context.
struct TextBuffer {
    TArray<wchar_t> words{ TEXT_BUFFER_GROWTH };
    TLink           link;
};

// One nesting level of a parser walk: the reference whose nested parameter
// the level below is walking.
struct TextParserLevel {
    unsigned        stringId;
    bool            ready;        // no nested parameter holds a reference
    bool            substituted;  // a nested reference was substituted in this walk
    bool            unresolved;   // a nested reference was left as it was
    unsigned        outStart;     // where the reference begins in the output
    const wchar_t * params;       // its first parameter word
};

// ---------------------------------------------------------------------------
// String cache
// ---------------------------------------------------------------------------

// The 6-byte header of a string record; payload bytes follow.
constexpr unsigned TEXT_RECORD_HEADER_BYTES = 6;
constexpr unsigned TEXT_CACHE_UNLOAD_MAX    = 128;  // entries deleted per TextUpdate
constexpr unsigned TEXT_POLL_FAST_MS        = 256;  // polled per 32 ms up to here, then per 128 ms

// One file of a language's set.
struct TextFileSet {
    bool      downloadRequested;
    unsigned  waitedMs;
    wchar_t * path;
    HFile     file;
    unsigned  language;
    unsigned  firstString;
    unsigned  endString;
    TLink     pendingLink;
};

struct TextCacheKey {
    unsigned index;
    unsigned language;

    uint32_t GetHash () const { return index; }
    bool     operator== (const TextCacheKey & key) const { return index == key.index && language == key.language; }
};

struct TextCacheEntry : TextCacheKey {
    TArray<TextDecodeRequest *> waiters{ 64 };
    uint8_t *                   data;  // the whole record, or null while its file is unread
    unsigned                    lastUse;
    THashLink                   hashLink;  // the table's full list runs least to most recently used
    TLink                       readyLink;
};

// ---------------------------------------------------------------------------
// Decode requests
// ---------------------------------------------------------------------------

struct TextDecodeKey {
    FTextDecodeResult result;
    void *            param;

    uint32_t GetHash () const { return (uint32_t) ((uintptr_t) result ^ (uintptr_t) param); }
    bool     operator== (const TextDecodeKey & key) const { return result == key.result && param == key.param; }
};

struct TextDecodeRequest : TextDecodeKey {
    unsigned        current;  // which buffer holds the text; a step writes the other
    TArray<wchar_t> words[2]{ TArray<wchar_t>(128), TArray<wchar_t>(128) };
    unsigned        language;
    unsigned        option;
    unsigned        pending;  // deliveries awaited, plus one while a step runs
    THashLink       hashLink;
    TLink           listLink;
};

// ---------------------------------------------------------------------------
// Grammar fix-ups
// ---------------------------------------------------------------------------

enum : unsigned {
    FIXUP_TYPE_BOUNDARY  = 0,
    FIXUP_TYPE_ESCAPE    = 1,
    FIXUP_TYPE_GENDER    = 2,
    FIXUP_TYPE_PLURAL    = 3,
    FIXUP_TYPE_ATTRIBUTE = 4,
    FIXUP_TYPE_ARTICLE   = 5,
    FIXUP_TYPE_PARTICLE  = 6,
};

constexpr unsigned FIXUP_LANGUAGE_ANY = 18;
enum : unsigned {
    FIXUP_POS_AFTER_WORD = 0,
    FIXUP_POS_NOT_AFTER_WORD = 1,
    FIXUP_POS_ANY = 2,
};

struct TextFixupEntry {
    uint32_t language;
    uint32_t type;
    uint32_t hash;  // StrHashI of the tag name
    uint32_t position;
};

enum : unsigned {
    SPAN_TYPE_FIXUP  = 0,
    SPAN_TYPE_MARKUP = 1,
    SPAN_TYPE_WORD   = 2,
    SPAN_TYPE_TEXT   = 3,
};

struct TextFixupSpan {
    unsigned               first;  // character indexes, end exclusive
    unsigned               end;
    unsigned               spanType;
    const TextFixupEntry * fixupData;
};

// Property slot 6.
struct TextContext {
    // Parser diagnostics of the one walk running on this thread.
    const wchar_t * parserDebugDataStart;
    const wchar_t * parserDebugDataTerm;
    unsigned        parserSubstituteId;
    const wchar_t * parserSubstituteString;

    // Buffer pool.
    TList<TextBuffer> usedBuffers{ &TextBuffer::link };
    unsigned          usedCount;
    TList<TextBuffer> freeBuffers{ &TextBuffer::link };
    unsigned          m_freeCount;

    // String cache.
    FTextDownload                       m_downloadFunc;
    THash<TextCacheEntry, TextCacheKey> cacheEntries{ &TextCacheEntry::hashLink };
    TList<TextCacheEntry>               cacheReady{ &TextCacheEntry::readyLink };
    TExactArray<TextFileSet>            m_fileArray[LANGUAGES];
    TList<TextFileSet>                  awaitedFiles{ &TextFileSet::pendingLink };
    unsigned                            m_stringsPerFile;
    unsigned                            cacheClock;

    // Work arrays.
    TArray<uint8_t>  workBytes{ 256 };
    TArray<unsigned> decodeIdArray{ 64 };
    TArray<wchar_t>  decodedString{ 128 };

    // Decoder.
    TList<TextDecodeRequest>                        liveRequests{ &TextDecodeRequest::listLink };
    TList<TextDecodeRequest>                        freeRequests{ &TextDecodeRequest::listLink };
    THash<TextDecodeRequest, TextDecodeKey>         requestTable{ &TextDecodeRequest::hashLink };

    TArray<TextFixupSpan> m_spanArray{ 16 };

    // Nesting levels of the walks that track them, kept for reuse.
    TArray<TextParserLevel> parserLevels{ 16 };

    unsigned        option;
    unsigned        language;
    unsigned        strCount;
    const uint32_t * stringSecurity;
};

// The calling thread's context; asserts that its property context has one.
TextContext * TextGetContext ();

// An empty buffer from the pool, in use until TextReleaseBuffers.
TArray<wchar_t> * TextTakeBuffer ();

// Value words: string ids, numbers and keys.
inline bool TextIsValueWord (unsigned word) {
    return (word & ~WORD_BIT_MORE) >= WORD_VALUE_BASE;
}
void TextWriteValue (TArray<wchar_t> * out, uint32_t value);

// ---------------------------------------------------------------------------
// Parser
// ---------------------------------------------------------------------------

// Every walk covers [first, term) and runs strict or lenient. Strict walks
// are for texts the program built itself or already checked: a violation
// writes the diagnostic dump and asserts. Lenient walks never read at or past
// term and return null on a violation, leaving their outputs in an undefined
// but valid state. Nesting is tracked by counting, never by recursion, so no
// text can exhaust the stack. One top-level walk at a time per thread.
class CParser {
public:
    // Just past the end word of the text starting at first (== term when the
    // range is exactly one well-formed text); null when not well formed.
    static const wchar_t * Validate (const wchar_t * first, const wchar_t * term, bool strict);

    // Appends the id of every ready reference: one none of whose nested
    // parameters, at any depth, holds a reference.
    static const wchar_t * CollectReadyIds (const wchar_t * first, const wchar_t * term, bool strict,
                                            TArray<unsigned> * ids);

    // The key of the last reference to stringId, 0 when it has none.
    static const wchar_t * FindKey (const wchar_t * first, const wchar_t * term, bool strict,
                                    unsigned stringId, uint64_t * key);

    // Appends the text with every ready reference to stringId replaced by a
    // literal part holding the filled template, and appends to ids every
    // reference that this made ready: all its nested references were
    // substituted and none is left.
    static const wchar_t * Substitute (const wchar_t * first, const wchar_t * term, bool strict,
                                       unsigned stringId, const wchar_t templ[], TArray<wchar_t> * out,
                                       TArray<unsigned> * ids);

    // Appends templ with its placeholders filled from the parameter words
    // [params, paramsTerm) of one ready reference: %num1%..%num6% by numeric
    // kinds 1..6 (digits with [sep] tags, then [sing] or [plur]), %str1%..
    // %str3% by literal kinds 7..9 or nested kinds 10..12; "%%" gives '%'.
    // Returns paramsTerm, or null when lenient and the words are malformed.
    static const wchar_t * FillTemplate (const wchar_t * params, const wchar_t * paramsTerm, bool strict,
                                         const wchar_t templ[], TArray<wchar_t> * out);

    // Appends the text with its numeric parameters of kinds firstKind..
    // lastKind rewritten through the resolver (TextResolveParams).
    static const wchar_t * Resolve (const wchar_t * first, const wchar_t * term, bool strict,
                                    unsigned firstKind, unsigned lastKind, FTextResolve resolver,
                                    TArray<wchar_t> * out);
};

// ---------------------------------------------------------------------------
// Cache, decoder and fix-ups
// ---------------------------------------------------------------------------

// Registers request as a waiter of the string; it is delivered from
// TextUpdate through TextDecodeReceive.
void TextCacheRequest (TextContext * context, unsigned language, unsigned index, TextDecodeRequest * request);
void TextCacheDestroy (TextContext * context);
// Stores every record of a file of the set; false, with the log line, at the
// first damaged record, whose predecessors stay stored.
bool TextCacheReadRecords (TextContext * context, const TextFileSet & set, const uint8_t data[], unsigned size);

// The characters of a record, deciphered with key when it is nonzero, in
// the context's decoded-string buffer. Words that a coded-text literal may
// not hold come out as U+001A, which the decoder's final check rejects.
const wchar_t * TextRecordToChars (TextContext * context, const uint8_t record[], uint64_t key);

void TextDecodeReceive (TextDecodeRequest * request, unsigned index, const uint8_t record[]);
void TextDecodeDestroy (TextContext * context);

// The display string of an all-literal coded text, ended by a 0 word.
void TextFixup (TArray<wchar_t> * dest, const wchar_t source[], unsigned language, unsigned option);
// The entry for the tag, or null.
const TextFixupEntry * TextFixupFind (uint32_t hash, unsigned language, unsigned position);

// Words in lines of "%04x " each, eight to a line.
void TextLogWords (const wchar_t * first, const wchar_t * term);
