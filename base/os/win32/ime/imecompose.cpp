// IMM32 compositions: the composition replaces the text between start and
// end of the edit control's own text, so the game draws the edit text with
// the composition in place.

#include "base/os/win32/ime/imeinputlocal.h"
#include "base/rtl/error.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr unsigned COMPOSITION_CHARS_MAX = 255;

unsigned ReadString (const ImeImmApi & imm, HIMC context, DWORD index, wchar_t buffer[COMPOSITION_CHARS_MAX]) {
    if (!imm.getCompositionStringW)
        return 0;
    LONG bytes = imm.getCompositionStringW(context, index, buffer, COMPOSITION_CHARS_MAX * sizeof(wchar_t));
    if (bytes <= 0)
        return 0;
    return std::min((unsigned) bytes / 2, COMPOSITION_CHARS_MAX);
}

// Replaces the text between start and end by chars units; start and end
// are first clamped to the text.
void Replace (ImeCompositionState * state, const wchar_t text[], unsigned chars) {
    TArray<wchar_t> & edit   = state->text;
    unsigned          length = edit.Count() - 1;
    state->start             = std::min(state->start, length);
    state->end               = std::clamp(state->end, state->start, length);
    unsigned tail            = length + 1 - state->end;
    unsigned count           = state->start + chars + tail;
    if (count > edit.Count()) {
        edit.SetCount(count);
        memmove(edit.Ptr() + state->start + chars, edit.Ptr() + state->end, tail * sizeof(wchar_t));
    } else {
        memmove(edit.Ptr() + state->start + chars, edit.Ptr() + state->end, tail * sizeof(wchar_t));
        edit.SetCount(count);
    }
    if (chars)
        memcpy(edit.Ptr() + state->start, text, chars * sizeof(wchar_t));
}

// Each clause of a Japanese composition becomes a run with the attribute of
// its first character.
void ClauseRuns (const ImeImmApi & imm, HIMC context, ImeCompositionState * state, unsigned chars) {
    state->runCount = 0;
    DWORD clauses[IME_RUNS_MAX + 1];
    BYTE  attributes[COMPOSITION_CHARS_MAX];
    LONG  clauseBytes    = imm.getCompositionStringW(context, GCS_COMPCLAUSE, clauses, sizeof(clauses));
    LONG  attributeBytes = imm.getCompositionStringW(context, GCS_COMPATTR, attributes, sizeof(attributes));
    if (clauseBytes < 8)
        return;
    unsigned boundaries = std::min((unsigned) clauseBytes / 4, IME_RUNS_MAX + 1);
    unsigned known      = attributeBytes > 0 ? std::min((unsigned) attributeBytes, COMPOSITION_CHARS_MAX) : 0;
    for (unsigned i = 0; i + 1 < boundaries; ++i) {
        DWORD first = clauses[i];
        DWORD last  = clauses[i + 1];
        if (first > last || last > chars)
            break;
        unsigned attribute = first < known ? attributes[first] : IME_ATTR_INPUT;
        state->runs[state->runCount++] = { state->start + first, state->start + last,
                                           std::min(attribute, (unsigned) IME_ATTR_OTHER) };
    }
}

} // namespace

void ImeComposeUpdate (HWND window, LPARAM flags) {
    const ImeImmApi & imm   = *ImeImm();
    ImeState &        state = ImeGetState();
    if (!imm.getContext)
        return;
    HIMC context = imm.getContext(window);
    if (!context)
        return;
    ImeCompositionState * composition = state.composition;
    wchar_t               text[COMPOSITION_CHARS_MAX];

    if (flags & GCS_RESULTSTR) {
        unsigned chars = ReadString(imm, context, GCS_RESULTSTR, text);
        Replace(composition, text, chars);
        composition->start     = composition->start + chars;
        composition->end       = composition->start;
        composition->composing = false;
    }
    bool readingOnly = state.language == IME_LANG_CHT && !ImeGetId(state.layout).identified;
    if ((flags & GCS_COMPSTR) && !readingOnly) {
        unsigned chars  = ReadString(imm, context, GCS_COMPSTR, text);
        LONG     cursor = imm.getCompositionStringW ? imm.getCompositionStringW(context, GCS_CURSORPOS, nullptr, 0) : 0;
        Replace(composition, text, chars);
        composition->end        = composition->start + chars;
        composition->caret      = composition->start + std::clamp<LONG>(cursor, 0, (LONG) chars);
        composition->composing  = true;
        composition->blockCaret = state.language == IME_LANG_KOR;
        composition->runCount   = 0;
        if (state.language == IME_LANG_JPN)
            ClauseRuns(imm, context, composition, chars);
    }
    if ((flags & GCS_COMPSTR) && readingOnly) {
        unsigned chars = ReadString(imm, context, GCS_COMPSTR, text);
        ImePostPrivate(window, INPUT_MSG_IME_READING, ImeBuildReading(1, text, chars, -1));
    }
    imm.releaseContext(window, context);
}

void * ImeCompositionRecord () {
    const ImeCompositionState & state = *ImeGetState().composition;
    ImeCompositionHead head = { state.start, state.end, state.caret, state.composing, state.blockCaret };
    return ImeBuildComposition(head, state.text.Ptr(), state.text.Count(), state.runs, state.runCount);
}

void ImeCompositionSetText (const wchar_t text[], unsigned chars) {
    ImeCompositionState * state = ImeGetState().composition;
    if (!state)
        return;
    while (chars && !text[chars - 1])
        --chars;
    state->text.SetCount(chars + 1);
    if (chars)
        memcpy(state->text.Ptr(), text, chars * sizeof(wchar_t));
    state->text[chars] = 0;
}

void ImeCompositionSetSelection (unsigned caret, unsigned start, unsigned end) {
    ImeCompositionState * state = ImeGetState().composition;
    if (!state)
        return;
    state->caret = caret;
    state->start = start;
    state->end   = end;
}
