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

void AddWords (TArray<wchar_t> * out, const wchar_t * first, const wchar_t * term) {
    unsigned count = (unsigned) (term - first);
    out->Reserve(count);
    for (; first < term; ++first)
        out->Add(*first);
}

} // namespace

void TextLogWords (const wchar_t * first, const wchar_t * term) {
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
}

namespace {

void DumpWords (const wchar_t * first, const wchar_t * term) {
    TextLogWords(first, term);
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
    const wchar_t * FillTemplate (const wchar_t * params, const wchar_t * paramsTerm, const wchar_t templ[],
                                  TArray<wchar_t> * out) const;

    TextContext * Context () const { return m_context; }

private:
    const wchar_t * Fail (const char expression[], int line) const;
    const wchar_t * ReadValue (const wchar_t * data, uint64_t * result) const;
    const wchar_t * SkipLiteral (const wchar_t * data) const;
    const wchar_t * SkipParam (const wchar_t * data) const;
    const wchar_t * FillPlaceholder (const wchar_t * data, const wchar_t * paramsTerm, unsigned kind,
                                     TArray<wchar_t> * out) const;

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
//   ParamsEnd (depth, data)                 the end of a reference's parameter list at data;
//                                           false fails the walk (a violation it has reported)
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
                if (!visitor.ParamsEnd(depth, data))
                    return nullptr;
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

// The parameter kind a placeholder stands for, 0 for none. Its name is the
// five characters after the opening '%', closing '%' included.
unsigned PlaceholderKind (const wchar_t * name) {
    static const wchar_t * const s_names[] = {
        L"num1%", L"num2%", L"num3%", L"num4%", L"num5%", L"num6%", L"str1%", L"str2%", L"str3%",
    };
    static const struct CHashes {
        uint32_t values[arrsize(s_names)];
        CHashes () {
            for (unsigned i = 0; i < arrsize(s_names); ++i)
                values[i] = StrHashI(s_names[i], 5);
        }
    } s_hashes;
    uint32_t hash = StrHashI(name, 5);
    for (unsigned i = 0; i < arrsize(s_names); ++i)
        if (s_hashes.values[i] == hash)
            return TEXT_PARAM_NUMBER_FIRST + i;
    return 0;
}

void AddDigits (TArray<wchar_t> * out, uint32_t value) {
    wchar_t  digits[10];
    unsigned count = 0;
    uint32_t rest  = value;
    do {
        digits[count++] = (wchar_t) (L'0' + rest % 10);
        rest /= 10;
    } while (rest);
    static const wchar_t s_sep[] = L"[sep]";
    while (count--) {
        out->Add(digits[count]);
        if (count && !(count % 3))
            AddWords(out, s_sep, s_sep + arrsize(s_sep) - 1);
    }
    const wchar_t * tag = value == 1 ? L"[sing]" : L"[plur]";
    AddWords(out, tag, tag + 6);
}

// The first parameter of the kind (nested kinds count as literal ones) from
// data on, when there is one.
const wchar_t * CWalk::FillPlaceholder (const wchar_t * data, const wchar_t * paramsTerm, unsigned kind,
                                        TArray<wchar_t> * out) const {
    while (data < paramsTerm) {
        PARSER_CHECK(IsParam(data));
        unsigned paramKind = *data - WORD_VALUE_BASE;
        if (IsParamSegment(data)) {
            // A ready reference's nested texts hold literal parts only.
            bool match = paramKind - (TEXT_PARAM_CODED_FIRST - TEXT_PARAM_LITERAL_FIRST) == kind;
            for (++data;;) {
                PARSER_CHECK(data < paramsTerm);
                if (*data == TERM_INTERMEDIATE)
                    break;
                PARSER_CHECK(*data == CONCAT_LITERAL);
                const wchar_t * end = SkipLiteral(data + 1);
                if (!end)
                    return nullptr;
                if (match)
                    AddWords(out, data + 1, end - 1);
                data = end;
            }
            ++data;
            if (match)
                return data;
        } else if (IsParamLiteral(data)) {
            const wchar_t * end = SkipLiteral(data + 1);
            if (!end)
                return nullptr;
            if (paramKind == kind) {
                AddWords(out, data + 1, end - 1);
                return end;
            }
            data = end;
        } else {
            PARSER_CHECK(IsParamNumeric(data));
            uint64_t        value;
            const wchar_t * end = ReadValue(data + 1, &value);
            if (!end)
                return nullptr;
            if (paramKind == kind) {
                AddDigits(out, (uint32_t) value);
                return end;
            }
            data = end;
        }
    }
    return paramsTerm;
}

const wchar_t * CWalk::FillTemplate (const wchar_t * params, const wchar_t * paramsTerm, const wchar_t templ[],
                                     TArray<wchar_t> * out) const {
    for (const wchar_t * ch = templ; *ch;) {
        if (*ch != L'%') {
            out->Add(*ch++);
            continue;
        }
        if (ch[1] == L'%') {
            out->Add(L'%');
            ch += 2;
            continue;
        }
        const wchar_t * close = StrChr(ch + 1, L'%');
        if (!close)
            break;
        if (unsigned kind = PlaceholderKind(ch + 1))
            if (!FillPlaceholder(params, paramsTerm, kind, out))
                return nullptr;
        ch = close + 1;
    }
    return paramsTerm;
}

#undef PARSER_CHECK

struct CVisitor {
    void Reference (const wchar_t *, const wchar_t *, unsigned, uint32_t, uint64_t) {}
    void Literal (const wchar_t *, const wchar_t *) {}
    void Param (const wchar_t *, const wchar_t *) {}
    void NestedBegin (const wchar_t *, unsigned) {}
    bool ParamsEnd (unsigned, const wchar_t *) { return true; }
    void End (const wchar_t *) {}
};

// Starts the level of a reference; a nested one makes its enclosing
// reference not ready.
TextParserLevel * EnterReference (TArray<TextParserLevel> * levels, unsigned depth, uint32_t id) {
    if (depth)
        (*levels)[depth - 1].ready = false;
    if (depth >= levels->Count())
        levels->SetCount(depth + 1);
    TextParserLevel * level = &(*levels)[depth];
    *level          = {};
    level->stringId = id;
    level->ready    = true;
    return level;
}

struct CCollectVisitor : CVisitor {
    TArray<TextParserLevel> * levels;
    TArray<unsigned> *        ids;

    void Reference (const wchar_t *, const wchar_t *, unsigned depth, uint32_t id, uint64_t) {
        EnterReference(levels, depth, id);
    }
    bool ParamsEnd (unsigned depth, const wchar_t *) {
        if ((*levels)[depth].ready)
            ids->Add((*levels)[depth].stringId);
        return true;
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

struct CSubstituteVisitor : CVisitor {
    const CWalk *             walk;
    unsigned                  stringId;
    const wchar_t *           templ;
    TArray<wchar_t> *         out;
    TArray<unsigned> *        ids;
    TArray<TextParserLevel> * levels;

    void Reference (const wchar_t * first, const wchar_t * end, unsigned depth, uint32_t id, uint64_t) {
        TextParserLevel * level = EnterReference(levels, depth, id);
        level->outStart         = out->Count();
        level->params           = end;
        AddWords(out, first, end);
    }
    void Literal (const wchar_t * first, const wchar_t * end) { AddWords(out, first, end); }
    void Param (const wchar_t * tag, const wchar_t * end) { AddWords(out, tag, end); }
    void NestedBegin (const wchar_t * tag, unsigned) { out->Add(*tag); }
    void End (const wchar_t * word) { out->Add(*word); }

    bool ParamsEnd (unsigned depth, const wchar_t * data) {
        TextParserLevel &  level     = (*levels)[depth];
        TextParserLevel *  enclosing = depth ? &(*levels)[depth - 1] : nullptr;
        if (level.stringId == stringId && level.ready) {
            // The copy of the reference, its CONCAT_CODED included, gives way.
            out->ShrinkCount(level.outStart);
            out->Add(CONCAT_LITERAL);
            if (!walk->FillTemplate(level.params, data, templ, out))
                return false;
            out->Add(TERM_INTERMEDIATE);
            if (enclosing)
                enclosing->substituted = true;
            return true;
        }
        if (enclosing)
            enclosing->unresolved = true;
        if (level.substituted && !level.unresolved)
            ids->Add(level.stringId);
        return true;
    }
};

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

const wchar_t * CParser::Substitute (const wchar_t * first, const wchar_t * term, bool strict,
                                     unsigned stringId, const wchar_t templ[], TArray<wchar_t> * out,
                                     TArray<unsigned> * ids) {
    ASSERT(templ && out && ids);
    CWalk         walk(first, term, strict);
    TextContext * context = walk.Context();
    ASSERT(!context->parserSubstituteString);
    context->parserSubstituteId     = stringId;
    context->parserSubstituteString = templ;

    CSubstituteVisitor visitor;
    visitor.walk     = &walk;
    visitor.stringId = stringId;
    visitor.templ    = templ;
    visitor.out      = out;
    visitor.ids      = ids;
    visitor.levels   = &context->parserLevels;
    visitor.levels->ShrinkCount(0);
    const wchar_t * end = walk.Walk(first, visitor);

    context->parserSubstituteId     = 0;
    context->parserSubstituteString = nullptr;
    return end;
}

const wchar_t * CParser::FillTemplate (const wchar_t * params, const wchar_t * paramsTerm, bool strict,
                                       const wchar_t templ[], TArray<wchar_t> * out) {
    ASSERT(templ && out);
    CWalk walk(params, paramsTerm, strict);
    return walk.FillTemplate(params, paramsTerm, templ, out);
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
