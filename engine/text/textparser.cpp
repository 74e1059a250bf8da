// The one walk over coded texts that every parser operation shares. The
// grammar: a text is a sequence of parts and an end word; a part is a string
// reference (optionally after CONCAT_CODED) or CONCAT_LITERAL with a literal;
// a reference is a string id, an optional key and its parameters; a nested
// parameter holds a whole text ended by TERM_INTERMEDIATE.
//
// The walk keeps the nesting depth in a counter instead of recursing: after
// a nested text's end word it simply goes on with the enclosing reference's
// parameter list. Each reader checks the position against term before it
// reads, so a lenient walk never looks past the range it was given.

#include "engine/text/textlocal.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"

namespace {

constexpr unsigned TEXT_DUMP_WORDS_PER_LINE = 8;

bool IsParam (const wchar_t * data) {
    return *data >= WORD_VALUE_BASE + 1 && *data <= WORD_VALUE_BASE + TEXT_PARAM_KIND_LAST;
}
bool IsParamSegment (const wchar_t * data) {
    return *data >= WORD_VALUE_BASE + TEXT_PARAM_CODED_FIRST && *data < WORD_VALUE_BASE + TEXT_PARAM_HIDDEN_FIRST;
}
bool IsParamLiteral (const wchar_t * data) {
    return *data >= WORD_VALUE_BASE + TEXT_PARAM_LITERAL_FIRST && *data < WORD_VALUE_BASE + TEXT_PARAM_CODED_FIRST;
}
bool IsParamNumeric (const wchar_t * data) {
    return IsParam(data) && !IsParamLiteral(data) && !IsParamSegment(data);
}

// Words in lines of "%04x " each, then an empty line.
void DumpWords (const wchar_t * first, const wchar_t * term) {
    char     line[TEXT_DUMP_WORDS_PER_LINE * 5 + 1];
    unsigned used  = 0;
    unsigned words = 0;
    for (const wchar_t * word = first; word < term; ++word) {
        used += StrPrintfA(line + used, arrsize(line) - used, "%04x ", (unsigned) *word);
        if (++words == TEXT_DUMP_WORDS_PER_LINE) {
            LogPrintf(LOG_ERROR, "%s", line);
            used  = 0;
            words = 0;
        }
    }
    if (words)
        LogPrintf(LOG_ERROR, "%s", line);
    LogPrintf(LOG_ERROR, "");
}

// One top-level walk: holds the thread's parser diagnostics while it runs
// and turns violations into a null result or, when strict, an assertion.
class CWalk {
public:
    CWalk (const wchar_t * first, const wchar_t * term, bool strict)
        : m_context(TextGetContext()), m_term(term), m_strict(strict) {
        ASSERT(first && first <= term);
        ASSERT(!m_context->parserDebugDataStart && !m_context->parserDebugDataTerm);
        m_context->parserDebugDataStart = first;
        m_context->parserDebugDataTerm  = term;
    }
    ~CWalk () {
        ASSERT(m_context->parserDebugDataStart && m_context->parserDebugDataTerm);
        m_context->parserDebugDataStart = nullptr;
        m_context->parserDebugDataTerm  = nullptr;
    }
    CWalk (const CWalk &) = delete;
    CWalk & operator= (const CWalk &) = delete;

    template <class Visitor>
    const wchar_t * Walk (const wchar_t * data, Visitor & visitor);

    TextContext * Context () const { return m_context; }

private:
    const wchar_t * Fail (const char expression[], int line) const;
    const wchar_t * ReadValue (const wchar_t * data, uint64_t * result) const;
    const wchar_t * SkipLiteral (const wchar_t * data) const;
    const wchar_t * SkipParam (const wchar_t * data) const;

    TextContext *   m_context;
    const wchar_t * m_term;
    bool            m_strict;
};

// The failure path of a reader: the condition's text names the violation.
// Returns null from the reader when the walk is lenient.
#define PARSER_CHECK(expr) \
    if (!(expr))           \
    return Fail(#expr, __LINE__)

const wchar_t * CWalk::Fail (const char expression[], int line) const {
    if (!m_strict)
        return nullptr;
    LogPrintf(LOG_ERROR, "Text parser data string:");
    DumpWords(m_context->parserDebugDataStart, m_context->parserDebugDataTerm);
    if (const wchar_t * substitute = m_context->parserSubstituteString) {
        LogPrintf(LOG_ERROR, "Text parser substitute string %u:", m_context->parserSubstituteId);
        DumpWords(substitute, substitute + StrLen(substitute));
    }
    ErrorAssert(expression, __FILE__, line);
}

// Accumulates in 64 bits; the low 32 bits equal a 32-bit accumulation.
const wchar_t * CWalk::ReadValue (const wchar_t * data, uint64_t * result) const {
    const wchar_t * term  = m_term;
    uint64_t        accum = 0;
    for (const wchar_t * checkData = data;; ++checkData) {
        PARSER_CHECK(checkData < term);
        unsigned value = *checkData;
        PARSER_CHECK((value & ~WORD_BIT_MORE) >= WORD_VALUE_BASE);
        if (!(value & WORD_BIT_MORE)) {
            *result = accum + value - WORD_VALUE_BASE;
            return checkData + 1;
        }
        accum = (accum + (value & ~WORD_BIT_MORE) - WORD_VALUE_BASE) * WORD_VALUE_RADIX;
    }
}

// Past the TERM_INTERMEDIATE that ends the literal at data.
const wchar_t * CWalk::SkipLiteral (const wchar_t * data) const {
    const wchar_t * term = m_term;
    for (;; ++data) {
        PARSER_CHECK(data < term);
        PARSER_CHECK((*data == TERM_INTERMEDIATE) || (*data >= STRING_CHAR_FIRST));
        if (*data == TERM_INTERMEDIATE)
            return data + 1;
    }
}

// A literal or numeric parameter; nested ones are walked by the caller.
const wchar_t * CWalk::SkipParam (const wchar_t * data) const {
    PARSER_CHECK(IsParam(data));
    PARSER_CHECK(!IsParamSegment(data));
    if (IsParamLiteral(data))
        return SkipLiteral(data + 1);
    uint64_t value;
    return ReadValue(data + 1, &value);
}

// The visitor sees every piece of the text in order, with the ranges of
// words that make it up:
//   Reference (first, end, depth, id, key)  CONCAT_CODED (when present) to the end of the key
//   Literal (first, end)                    CONCAT_LITERAL to its TERM_INTERMEDIATE
//   Param (tag, end)                        a literal or numeric parameter
//   NestedBegin (tag, depth)                the tag of a nested parameter of the reference at depth
//   ParamsEnd (depth)                       the end of a reference's parameter list
//   End (word)                              the end word of a text (nested or not)
template <class Visitor>
const wchar_t * CWalk::Walk (const wchar_t * data, Visitor & visitor) {
    const wchar_t * term     = m_term;
    unsigned        depth    = 0;
    bool            inParams = false;
    for (;;) {
        PARSER_CHECK(data < term);
        if (inParams) {
            if (*data <= CONCAT_LITERAL) {
                visitor.ParamsEnd(depth);
                inParams = false;
            } else if (IsParamSegment(data)) {
                visitor.NestedBegin(data, depth);
                ++depth;
                ++data;
                inParams = false;
            } else {
                const wchar_t * end = SkipParam(data);
                if (!end)
                    return nullptr;
                visitor.Param(data, end);
                data = end;
            }
            continue;
        }

        if (*data == TERM_FINAL) {
            PARSER_CHECK(data + 1 == term);
        } else if (*data == TERM_INTERMEDIATE) {
            PARSER_CHECK(data + 1 < term);
        } else if (*data == CONCAT_LITERAL) {
            const wchar_t * end = SkipLiteral(data + 1);
            if (!end)
                return nullptr;
            visitor.Literal(data, end);
            data = end;
            continue;
        } else {
            uint64_t        id;
            uint64_t        key = 0;
            const wchar_t * end = ReadValue(*data == CONCAT_CODED ? data + 1 : data, &id);
            if (end && end < term && (*end & WORD_BIT_MORE))
                end = ReadValue(end, &key);
            if (!end)
                return nullptr;
            visitor.Reference(data, end, depth, (uint32_t) id, key);
            data     = end;
            inParams = true;
            continue;
        }

        visitor.End(data);
        ++data;
        if (!depth)
            return data;
        --depth;
        inParams = true;
    }
}

#undef PARSER_CHECK

struct CVisitor {
    void Reference (const wchar_t *, const wchar_t *, unsigned, uint32_t, uint64_t) {}
    void Literal (const wchar_t *, const wchar_t *) {}
    void Param (const wchar_t *, const wchar_t *) {}
    void NestedBegin (const wchar_t *, unsigned) {}
    void ParamsEnd (unsigned) {}
    void End (const wchar_t *) {}
};

struct CCollectVisitor : CVisitor {
    TArray<TextParserLevel> * levels;
    TArray<unsigned> *        ids;

    void Reference (const wchar_t *, const wchar_t *, unsigned depth, uint32_t id, uint64_t) {
        if (depth)
            (*levels)[depth - 1].ready = false;
        if (depth >= levels->Count())
            levels->SetCount(depth + 1);
        (*levels)[depth] = { id, true };
    }
    void ParamsEnd (unsigned depth) {
        if ((*levels)[depth].ready)
            ids->Add((*levels)[depth].stringId);
    }
};

struct CFindKeyVisitor : CVisitor {
    unsigned   stringId;
    uint64_t * key;

    void Reference (const wchar_t *, const wchar_t *, unsigned, uint32_t id, uint64_t idKey) {
        if (id == stringId)
            *key = idKey;
    }
};

void AddWords (TArray<wchar_t> * out, const wchar_t * first, const wchar_t * term) {
    unsigned count = (unsigned) (term - first);
    out->Reserve(count);
    for (; first < term; ++first)
        out->Add(*first);
}

struct CResolveVisitor : CVisitor {
    unsigned          firstKind;
    unsigned          lastKind;
    FTextResolve      resolver;
    TArray<wchar_t> * out;

    void Reference (const wchar_t * first, const wchar_t * end, unsigned, uint32_t, uint64_t) { AddWords(out, first, end); }
    void Literal (const wchar_t * first, const wchar_t * end) { AddWords(out, first, end); }
    void NestedBegin (const wchar_t * tag, unsigned) { out->Add(*tag); }
    void End (const wchar_t * word) { out->Add(*word); }

    void Param (const wchar_t * tag, const wchar_t * end) {
        unsigned kind = *tag - WORD_VALUE_BASE;
        if (!IsParamNumeric(tag) || kind < firstKind || kind > lastKind) {
            AddWords(out, tag, end);
            return;
        }
        // The walk has checked the value's words.
        uint32_t value = 0;
        for (const wchar_t * word = tag + 1; word < end; ++word)
            value = (word + 1 < end) ? (value + (*word & ~WORD_BIT_MORE) - WORD_VALUE_BASE) * WORD_VALUE_RADIX
                                     : value + *word - WORD_VALUE_BASE;
        if (CodedText name = resolver(value)) {
            out->Add((wchar_t) (WORD_VALUE_BASE + TEXT_PARAM_CODED_FIRST + kind - firstKind));
            AddWords(out, name, name + StrLen(name));
        } else {
            out->Add((wchar_t) (WORD_VALUE_BASE + TEXT_PARAM_LITERAL_FIRST + kind - firstKind));
        }
        out->Add(TERM_INTERMEDIATE);
    }
};

} // namespace

const wchar_t * CParser::Validate (const wchar_t * first, const wchar_t * term, bool strict) {
    CWalk    walk(first, term, strict);
    CVisitor visitor;
    return walk.Walk(first, visitor);
}

const wchar_t * CParser::CollectReadyIds (const wchar_t * first, const wchar_t * term, bool strict,
                                          TArray<unsigned> * ids) {
    ASSERT(ids);
    CWalk           walk(first, term, strict);
    CCollectVisitor visitor;
    visitor.levels = &walk.Context()->parserLevels;
    visitor.ids    = ids;
    visitor.levels->ShrinkCount(0);
    return walk.Walk(first, visitor);
}

const wchar_t * CParser::FindKey (const wchar_t * first, const wchar_t * term, bool strict,
                                  unsigned stringId, uint64_t * key) {
    ASSERT(key);
    *key = 0;
    CWalk           walk(first, term, strict);
    CFindKeyVisitor visitor;
    visitor.stringId = stringId;
    visitor.key      = key;
    return walk.Walk(first, visitor);
}

const wchar_t * CParser::Resolve (const wchar_t * first, const wchar_t * term, bool strict,
                                  unsigned firstKind, unsigned lastKind, FTextResolve resolver,
                                  TArray<wchar_t> * out) {
    ASSERT(resolver && out);
    CWalk           walk(first, term, strict);
    CResolveVisitor visitor;
    visitor.firstKind = firstKind;
    visitor.lastKind  = lastKind;
    visitor.resolver  = resolver;
    visitor.out       = out;
    return walk.Walk(first, visitor);
}
