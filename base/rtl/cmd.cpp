// The command-line parser. Words are taken one at a time; an option word
// ("-name...") is read as sub-words split at '-', '/', '=', ':' and '+', and
// a sub-word may hold several run-together switch names. After a matched
// name the next name is first tried as a continuation of it ("nosound" then
// "ui" selects "noui"), sharing the longest possible prefix.

#include "base/rtl/cmd.h"

#include <cstdlib>
#include <cwchar>

#include "base/os/oscmd.h"
#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"
#include "base/rtl/textfile.h"

namespace {

constexpr uint32_t CMD_ACCESS_KEY = HandleKey("cmd");
constexpr unsigned NO_ENTRY       = (unsigned) -1;
constexpr wchar_t  UNICODE_BOM    = 0xFEFF;
// Response files may name response files; a file that names itself must not
// exhaust the stack.
constexpr unsigned MAX_RESPONSE_DEPTH = 16;

const wchar_t WORD_DELIMITERS[]   = L" \"\t\r\n\x1A";
const wchar_t OPTION_DELIMITERS[] = L" \"\t\r\n\x1A-/=:+";

const wchar_t * const s_errorFormats[] = {
    L"Invalid argument: %s",
    L"Invalid file: %s",
    L"Argument %s invalid value: %s",
    L"Too few arguments",
    L"Too many arguments: %s",
};

struct CmdEntry {
    unsigned        flags;
    const wchar_t * name;
    unsigned        id;
    CmdValue        value;
    wchar_t *       copy;  // owned text of a string value
    unsigned        nameLength;
    bool            given;
};

class CCmdParser : public RefObject {
public:
    ~CCmdParser () override {
        for (CmdEntry & entry : m_entries)
            MemFree(entry.copy);
    }

    TExactArray<CmdEntry> m_entries;
    TExactArray<unsigned> m_idIndex;
    unsigned              m_requiredCount = 0;
    TExactArray<unsigned> m_positional;
};

struct ParseState {
    CCmdParser * parser;
    FCmdExtraArg extraArg;
    FCmdError    error;
    void *       param;
    unsigned     pending;
    unsigned     positionalTaken;
    unsigned     depth;
};

bool IsOptionDelimiter (wchar_t ch) {
    return ch && StrChr(OPTION_DELIMITERS, ch);
}

void ReportError (const ParseState & state, unsigned code, const wchar_t first[], const wchar_t second[]) {
    if (!state.error)
        return;
    first  = first ? first : L"";
    second = second ? second : L"";
    unsigned chars   = StrLen(first) + StrLen(second) + 256;
    wchar_t * message = (wchar_t *) MEM_ALLOC(chars * sizeof(wchar_t));
    StrPrintf(message, chars, s_errorFormats[code], first, second);
    state.error(message, code, first, second, state.param);
    MemFree(message);
}

CmdEntry * FindEntry (CCmdParser * parser, unsigned id) {
    if (id < parser->m_idIndex.Count()) {
        unsigned index = parser->m_idIndex[id];
        return index == NO_ENTRY ? nullptr : &parser->m_entries[index];
    }
    for (CmdEntry & entry : parser->m_entries)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

bool NameEquals (const CmdEntry & entry, unsigned nameOffset, const wchar_t text[], unsigned chars) {
    if (entry.flags & CMD_FLAG_CASE_SENSITIVE)
        return !StrCmp(entry.name + nameOffset, text, chars);
    return !StrCmpI(entry.name + nameOffset, text, chars);
}

// The named row whose name, after its first skip characters, is the longest
// that begins text (of chars characters); null when none.
CmdEntry * MatchName (CCmdParser * parser, const wchar_t * shared, unsigned skip, const wchar_t text[], unsigned chars) {
    CmdEntry * best = nullptr;
    for (CmdEntry & entry : parser->m_entries) {
        if (!entry.name || entry.nameLength <= skip)
            continue;
        unsigned rest = entry.nameLength - skip;
        if (rest > chars || (best && rest <= best->nameLength - skip))
            continue;
        if (skip && !NameEquals(entry, 0, shared, skip))
            continue;
        if (!NameEquals(entry, skip, text, rest))
            continue;
        best = &entry;
        if (rest == chars)
            break;
    }
    return best;
}

// Matches at text; after a previous match, first as a continuation of the
// previous name. *consumed receives the characters of text the name covers.
CmdEntry * MatchAt (CCmdParser * parser, const CmdEntry * previous, const wchar_t text[], unsigned chars, unsigned * consumed) {
    unsigned skip = previous ? previous->nameLength : 0;
    for (;; --skip) {
        CmdEntry * entry = MatchName(parser, previous ? previous->name : nullptr, skip, text, chars);
        if (entry) {
            *consumed = entry->nameLength - skip;
            return entry;
        }
        if (!skip)
            return nullptr;
    }
}

void SetValue (ParseState & state, CmdEntry * entry, const wchar_t text[]) {
    const wchar_t * end     = text;
    unsigned        argType = entry->flags & CMD_TYPE_MASK;
    switch (argType) {
        case CMD_TYPE_BOOL:
            if (!text[0])
                entry->value.u = (entry->flags & CMD_FLAG_INVERTED) ? 0 : 1;
            else if (!StrCmp(text, L"+"))
                entry->value.u = 1;
            else if (!StrCmp(text, L"-"))
                entry->value.u = 0;
            else
                ReportError(state, CMD_ERROR_INVALID_VALUE, entry->name, text);
            break;

        case CMD_TYPE_FLOAT:
            entry->value.f = (float) wcstod(text, (wchar_t **) &end);
            break;

        case CMD_TYPE_INT:
            entry->value.i = (int) wcstol(text, (wchar_t **) &end, 0);
            break;

        case CMD_TYPE_UNSIGNED:
            entry->value.u = (unsigned) wcstoul(text, (wchar_t **) &end, 0);
            break;

        case CMD_TYPE_STRING:
            MemFree(entry->copy);
            entry->copy      = StrDup(text);
            entry->value.str = entry->copy;
            break;

        default:
            ASSERT_SWITCH(argType);
    }
    if ((argType == CMD_TYPE_FLOAT || argType == CMD_TYPE_INT || argType == CMD_TYPE_UNSIGNED) && *end)
        ReportError(state, CMD_ERROR_INVALID_VALUE, entry->name, text);
    entry->given = true;
}

// A terminated copy of the first chars characters of text.
void CopyPart (TArray<wchar_t> * dest, const wchar_t text[], unsigned chars) {
    dest->SetCount(chars + 1);
    StrCopy(dest->Ptr(), text, chars + 1);
}

void SetValue (ParseState & state, CmdEntry * entry, const wchar_t text[], unsigned chars) {
    TArray<wchar_t> value(64);
    CopyPart(&value, text, chars);
    SetValue(state, entry, value.Ptr());
}

bool IsSwitch (const CmdEntry * entry) {
    return (entry->flags & CMD_TYPE_MASK) == CMD_TYPE_BOOL;
}

// Reads the text after the '-' or '/' of an option word. False when a name
// could not be matched: the word is then handled as a stray word.
bool ParseOption (ParseState & state, const wchar_t option[]) {
    const wchar_t * p = option;
    while (*p) {
        const wchar_t * subEnd = p;
        while (*subEnd && !IsOptionDelimiter(*subEnd))
            ++subEnd;
        if (subEnd == p) {
            ++p;
            continue;
        }

        CmdEntry * entry = nullptr;
        for (;;) {
            unsigned consumed;
            entry = MatchAt(state.parser, entry, p, (unsigned) (subEnd - p), &consumed);
            if (!entry) {
                TArray<wchar_t> unmatched(64);
                CopyPart(&unmatched, p, (unsigned) (subEnd - p));
                ReportError(state, CMD_ERROR_INVALID_ARGUMENT, unmatched.Ptr(), nullptr);
                return false;
            }
            p += consumed;
            if (!IsSwitch(entry) || p == subEnd)
                break;
            SetValue(state, entry, L"");
        }

        wchar_t terminator = *subEnd;
        if (terminator == L'=' || terminator == L':') {
            SetValue(state, entry, subEnd + 1);
            return true;
        }
        if (!IsSwitch(entry)) {
            if (p != subEnd)
                SetValue(state, entry, p, (unsigned) (subEnd - p));
            else
                state.pending = (unsigned) (entry - state.parser->m_entries.Ptr());
            p = subEnd;
        } else if (terminator == L'+' || terminator == L'-') {
            SetValue(state, entry, terminator == L'+' ? L"+" : L"-");
            p = subEnd + 1;
        } else {
            SetValue(state, entry, L"");
            p = subEnd;
        }
    }
    return true;
}

bool ParseText (ParseState & state, const wchar_t text[]);

// False ends the parse.
bool ParseResponseFile (ParseState & state, const wchar_t path[]) {
    TArray<wchar_t> text(64);
    if (state.depth >= MAX_RESPONSE_DEPTH || !TextFileLoad(path, &text)) {
        ReportError(state, CMD_ERROR_INVALID_FILE, path, nullptr);
        return false;
    }
    const wchar_t * data = text.Ptr();
    ASSERT(*data == UNICODE_BOM);
    ++state.depth;
    bool result = ParseText(state, data + 1);
    --state.depth;
    return result;
}

bool ParseText (ParseState & state, const wchar_t text[]) {
    CCmdParser *    parser = state.parser;
    const wchar_t * cursor = text;
    TArray<wchar_t> word(64);
    for (;;) {
        word.SetCount(0);
        if (!StrTokenizeArray(&cursor, &word, WORD_DELIMITERS))
            return true;
        const wchar_t * w = word.Ptr();

        if (state.pending != NO_ENTRY) {
            CmdEntry * entry = &parser->m_entries[state.pending];
            state.pending = NO_ENTRY;
            SetValue(state, entry, w);
            continue;
        }
        if ((w[0] == L'-' || w[0] == L'/') && ParseOption(state, w + 1))
            continue;
        if (w[0] == L'@') {
            if (!ParseResponseFile(state, w + 1))
                return false;
            continue;
        }
        if (state.positionalTaken < parser->m_positional.Count()) {
            CmdEntry * entry = &parser->m_entries[parser->m_positional[state.positionalTaken++]];
            SetValue(state, entry, w);
            continue;
        }
        if (state.extraArg && state.extraArg(w, state.param))
            continue;
        ReportError(state, CMD_ERROR_TOO_MANY, w, nullptr);
        return false;
    }
}

CCmdParser * GetParser (HCmdParser parser) {
    CCmdParser * ptr = static_cast<CCmdParser *>(HandleGet(parser, CMD_ACCESS_KEY));
    ASSERT(ptr);
    return ptr;
}

// The process's command line after the program name.
const wchar_t * SkipProgramName (const wchar_t commandLine[]) {
    const wchar_t * cursor = commandLine;
    TArray<wchar_t> program(64);
    StrTokenizeArray(&cursor, &program, WORD_DELIMITERS);
    return cursor;
}

} // namespace

HCmdParser CmdParserCreate (const CmdArgDef def[], unsigned count) {
    CCmdParser * parser = new CCmdParser;
    parser->m_entries.SetAlloc(count, count);
    unsigned maxId = 0;
    for (unsigned loop = 0; loop < count; ++loop) {
        bool flagged = (def[loop].flags & CMD_KIND_MASK) == CMD_KIND_NAMED;
        ASSERT(flagged || !def[loop].name);
        CmdEntry & entry = parser->m_entries[loop];
        entry.flags      = def[loop].flags;
        entry.name       = def[loop].name;
        entry.id         = def[loop].id;
        entry.copy       = nullptr;
        entry.nameLength = entry.name ? StrLen(entry.name) : 0;
        entry.given      = false;
        if ((entry.flags & CMD_TYPE_MASK) == CMD_TYPE_STRING)
            entry.value.str = L"";
        else
            entry.value.u = (entry.flags & CMD_TYPE_MASK) == CMD_TYPE_BOOL && (entry.flags & CMD_FLAG_INVERTED) ? 1 : 0;
        if (entry.id > maxId)
            maxId = entry.id;
        if ((entry.flags & CMD_KIND_MASK) == CMD_KIND_REQUIRED)
            ++parser->m_requiredCount;
    }

    unsigned indexCount = count ? (maxId + 1 < 2 * count ? maxId + 1 : 2 * count) : 0;
    parser->m_idIndex.SetAlloc(indexCount, indexCount);
    for (unsigned & index : parser->m_idIndex)
        index = NO_ENTRY;
    for (unsigned loop = 0; loop < count; ++loop) {
        unsigned id = parser->m_entries[loop].id;
        if (id < indexCount && parser->m_idIndex[id] == NO_ENTRY)
            parser->m_idIndex[id] = loop;
    }

    TArray<unsigned> positional(16);
    for (unsigned pass = 0; pass < 2; ++pass) {
        for (unsigned loop = 0; loop < count; ++loop) {
            unsigned kind = parser->m_entries[loop].flags & CMD_KIND_MASK;
            if (kind != CMD_KIND_NAMED && (kind == CMD_KIND_REQUIRED) == (pass == 0))
                positional.Add(loop);
        }
    }
    parser->m_positional.SetAlloc(positional.Count(), positional.Count());
    for (unsigned i = 0; i < positional.Count(); ++i)
        parser->m_positional[i] = positional[i];

    return (HCmdParser) HandleCreate(parser, "HCmdParser", CMD_ACCESS_KEY, nullptr, nullptr);
}

bool CmdParserParse (HCmdParser parser, FCmdExtraArg extraArg, FCmdError error, const wchar_t text[], void * param) {
    ParseState state = {GetParser(parser), extraArg, error, param, NO_ENTRY, 0, 0};
    if (!text)
        text = SkipProgramName(CmdLineGet());
    if (!ParseText(state, text))
        return false;
    if (state.positionalTaken < state.parser->m_requiredCount) {
        ReportError(state, CMD_ERROR_TOO_FEW, nullptr, nullptr);
        return false;
    }
    return true;
}

CmdValue CmdParserGetValue (HCmdParser parser, unsigned id) {
    CmdEntry * arg = FindEntry(GetParser(parser), id);
    ASSERT(arg);
    return arg->value;
}
