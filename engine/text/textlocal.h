#pragma once
// What only the text folder uses: the per-thread text context, its buffer
// pool and the coded-text parser.

#include "engine/text/text.h"

#include "base/rtl/array.h"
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

    // The string cache, its work arrays, the decoder and the fix-up spans of
    // the localized strings take their places here.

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
