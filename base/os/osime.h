#pragma once
// Input methods for the game's own edit controls. Chinese, Japanese and
// Korean text is typed without the input method's own windows: compositions,
// candidate lists, reading strings, the on/off state and selection changes
// arrive as the input records OS_MSG_IME_* (osinput.h), and the game draws
// them itself. IMM32 serves IME layouts; on Vista and later the text services
// client serves every other layout.
//
// Everything runs on the thread that owns the game window, during its
// message pumping. The commands come from the UI through the graphics device.

#include <cstdint>

// IME languages: the flags of OS_MSG_IME_STATE.
enum : unsigned {
    IME_LANG_NONE = 0,
    IME_LANG_KOR  = 1,
    IME_LANG_CHT  = 2,
    IME_LANG_CHS  = 3,
    IME_LANG_JPN  = 4,
};

// Attribute classes of composition runs.
enum : unsigned {
    IME_ATTR_INPUT                 = 0,
    IME_ATTR_TARGET_CONVERTED      = 1,
    IME_ATTR_CONVERTED             = 2,
    IME_ATTR_TARGET_NOT_CONVERTED  = 3,
    IME_ATTR_INPUT_ERROR           = 4,
    IME_ATTR_FIXED_CONVERTED       = 5,
    IME_ATTR_OTHER                 = 6,
};

// Payload records, little-endian 32-bit words; the consumer frees them with
// MemFree.
//
// Composition (OS_MSG_IME_COMPOSITION): {start, end, caret, composing, block
// caret (text services: interim character), run count, text bytes, run
// bytes}, then the whole edit text in UTF-16 with its terminator, then the
// runs {start, end, attribute}.
constexpr unsigned IME_COMPOSITION_HEADER_BYTES = 32;
constexpr unsigned IME_RUN_BYTES                = 12;
constexpr unsigned IME_RUNS_MAX                 = 256;

// Candidate list (OS_MSG_IME_CANDIDATE_OPEN and _CHANGE), always 5,152 bytes:
// {vertical, total candidates, layout flag, selected index (-1 none), page
// start, page size, strings in the record, string bytes}, then the page's
// candidates as terminated UTF-16 strings, each cut before its first
// character of code 32 or below and at 255 characters.
constexpr unsigned IME_CANDIDATE_HEADER_BYTES = 32;
constexpr unsigned IME_CANDIDATE_PAGE_MAX     = 10;
constexpr unsigned IME_CANDIDATE_CHARS_MAX    = 255;
constexpr unsigned IME_CANDIDATE_RECORD_BYTES =
    IME_CANDIDATE_HEADER_BYTES + IME_CANDIDATE_PAGE_MAX * (IME_CANDIDATE_CHARS_MAX + 1) * 2;
static_assert(IME_CANDIDATE_RECORD_BYTES == 5152);

// Reading (OS_MSG_IME_READING): {horizontal, character count, cursor or
// error index (-1 none), bytes = count * 4}, then each character followed by
// a 0 unit.
constexpr unsigned IME_READING_HEADER_BYTES = 16;

// Hooks the input method into the input layer. On Vista and later the text
// services client is started first; IMM32 serves when it cannot start or the
// current layout is an IME.
void ImeInitialize ();
// The game window whose input the method serves.
void ImeSetWindow (void * window);
void ImeEnable (void * window);
void ImeDisable (void * window);
void ImeCandidateClose ();
void ImeCandidateSelect (unsigned list, unsigned index);
// IMM32 only: selects the candidate and makes its page the shown one.
void ImeCandidateSelectPage (unsigned list, unsigned index);
void ImeCompositionCancel ();
void ImeCompositionComplete ();
// With false the text services show their own candidate and reading windows.
void ImeSetTsfUiEnabled (bool enable);
// Gives the window back its own input context and unhooks from the input layer.
void ImeShutdown ();
