#pragma once
// Shared by the input-method files: the IMM32 path's state, its entry-point
// table and the record builders both paths use.

#include <windows.h>
#include <imm.h>

#include "base/os/osime.h"
#include "base/os/osinput.h"
#include "base/os/ossysteminfo.h"
#include "base/rtl/array.h"

// The input context's layout as the IME keeps it; only hPrivate is read.
struct ImeInputContext {
    HWND            hWnd;
    BOOL            fOpen;
    POINT           ptStatusWndPos;
    POINT           ptSoftKbdPos;
    DWORD           fdwConversion;
    DWORD           fdwSentence;
    LOGFONTW        lfFont;
    COMPOSITIONFORM cfCompForm;
    CANDIDATEFORM   cfCandForm[4];
    HIMCC           hCompStr;
    HIMCC           hCandInfo;
    HIMCC           hGuideLine;
    HIMCC           hPrivate;
    DWORD           dwNumMsgBuf;
    HIMCC           hMsgBuf;
    DWORD           fdwInit;
    DWORD           dwReserve[3];
};

// The IMM32 entry points and the IME file's exports. Every entry may be null
// (the library or the export is missing); the feature that needs it is then
// skipped. Tests replace entries to play an IME that the system lacks.
struct ImeImmApi {
    HIMC    (WINAPI * getContext) (HWND);
    ImeInputContext * (WINAPI * lockIMC) (HIMC);
    BOOL    (WINAPI * unlockIMC) (HIMC);
    BOOL    (WINAPI * releaseContext) (HWND, HIMC);
    HIMC    (WINAPI * associateContext) (HWND, HIMC);
    HIMC    (WINAPI * createContext) ();
    BOOL    (WINAPI * destroyContext) (HIMC);
    void *  (WINAPI * lockIMCC) (HIMCC);
    BOOL    (WINAPI * unlockIMCC) (HIMCC);
    DWORD   (WINAPI * getIMCCSize) (HIMCC);
    BOOL    (WINAPI * getConversionStatus) (HIMC, DWORD *, DWORD *);
    BOOL    (WINAPI * getOpenStatus) (HIMC);
    LONG    (WINAPI * getCompositionStringW) (HIMC, DWORD, void *, DWORD);
    DWORD   (WINAPI * getCandidateListW) (HIMC, DWORD, CANDIDATELIST *, DWORD);
    UINT    (WINAPI * getIMEFileNameA) (HKL, char *, UINT);
    UINT    (WINAPI * getVirtualKey) (HWND);
    BOOL    (WINAPI * notifyIME) (HIMC, DWORD, DWORD, DWORD);
    BOOL    (WINAPI * disableTextFrameService) (DWORD);
    void    (WINAPI * ctfRestoreToolbarWnd) (DWORD);
    DWORD   (WINAPI * ctfHideToolbarWnd) ();
    // Loads layout's IME file and fills the two exports below.
    void    (* loadImeFile) (HKL layout);
    UINT    (WINAPI * getReadingString) (HIMC, UINT, wchar_t *, INT *, BOOL *, UINT *);
    BOOL    (WINAPI * showReadingWindow) (HIMC, BOOL);
    // The IME file's version resource.
    void    (* getFileVersion) (const char fileName[], OsFileVersion * version);
};

// The live table; null entries until IMM32 is loaded.
ImeImmApi * ImeImm ();
// Loads IMM32 once and, without text services, hides the language bar.
void ImeLoadImm ();
void ImeUnloadImm ();
// Forgets the previous IME file's exports and identification, then loads
// the IME file of layout.
void ImeLoadReadingDll (HKL layout);

constexpr unsigned IME_SUB_ID_WINABC   = 16;
constexpr unsigned IME_SUB_ID_CHENHU   = 32;
constexpr unsigned IME_SUB_ID_PYJJ     = 33;
constexpr unsigned IME_SUB_ID_UNISPIM  = 34;

struct ImeIdCache {
    HKL      layout;
    uint32_t id;          // (major << 24) | (minor << 16) | language id
    unsigned versionLow;  // low word of the file version's build and revision
    unsigned subId;
    bool     identified;
};

struct ImeRun {
    unsigned start;
    unsigned end;
    unsigned attribute;
};

struct ImeCompositionState {
    ImeCompositionState () : text(256) { text.Add(0); }
    unsigned         start      = 0;
    unsigned         end        = 0;
    unsigned         caret      = 0;
    bool             composing  = false;
    bool             blockCaret = false;
    unsigned         runCount   = 0;
    TArray<wchar_t>  text;  // always terminated
    ImeRun           runs[IME_RUNS_MAX];
};

// The IMM32 path's process-wide state.
struct ImeState {
    bool                  tsfAvailable;
    bool                  tsfMode;
    bool                  enabled;
    HWND                  window;
    HIMC                  previousContext;
    HIMC                  createdContext;
    bool                  toolbarHidden;
    DWORD                 toolbarState;
    HKL                   layout;
    unsigned              language;
    unsigned              codePage;
    bool                  leadBytes[256];
    unsigned              vertical;
    unsigned              layoutFlag;
    bool                  candidateOpen;
    ImeIdCache            idCache;
    ImeCompositionState * composition;
};
ImeState & ImeGetState ();

// Language of a layout's language id.
unsigned ImeLangFromLangId (unsigned langId);
// Bits 16 to 28 of a layout handle.
inline unsigned ImeDeviceId (HKL layout) {
    return (unsigned) (((uintptr_t) layout >> 16) & 0x1FFF);
}
// An IMM32 IME layout has the top three bits of its handle set.
inline bool ImeIsImeLayout (HKL layout) {
    return ((uint32_t) (uintptr_t) layout >> 29) == 7;
}

// Identifies the IME of layout (languages 0x404 and 0x804 only); cached.
const ImeIdCache & ImeGetId (HKL layout);
unsigned ImeChtIndicator (unsigned deviceId);
unsigned ImeChsIndicator (unsigned subId);
// Whether a WM_CHAR from a simplified-Chinese IME is a full-width character
// of its own.
bool ImeIsChsFullWidth (HWND window, unsigned character);
// The state after a layout change or a state notification; false without an
// input context.
bool ImeInputLanguage (HKL layout, OsMsg * osMsg);

// Reads a WM_IME_COMPOSITION's strings into the composition state.
void ImeComposeUpdate (HWND window, LPARAM flags);
void * ImeCompositionRecord ();
void ImeCompositionSetText (const wchar_t text[], unsigned chars);
void ImeCompositionSetSelection (unsigned caret, unsigned start, unsigned end);
// Null without an input context or a candidate list.
void * ImeCandidateRecord (HWND window);
// Null without an input context or an identified IME.
void * ImeReadingRecord (HWND window);

// Record builders shared with the text services client.
struct ImeCompositionHead {
    unsigned start;
    unsigned end;
    unsigned caret;
    unsigned composing;
    unsigned blockCaret;
};
// text holds chars units including the terminator.
void * ImeBuildComposition (const ImeCompositionHead & head, const wchar_t text[], unsigned chars,
                            const ImeRun runs[], unsigned runCount);
struct ImeCandidateHead {
    unsigned vertical;
    unsigned total;
    unsigned layoutFlag;
    int      selected;
    unsigned pageStart;
    unsigned pageSize;
};
// At most IME_CANDIDATE_PAGE_MAX strings; each string holds lengths[i] units.
void * ImeBuildCandidateList (const ImeCandidateHead & head, const wchar_t * const strings[],
                              const unsigned lengths[], unsigned count);
// The shown length of a candidate: up to its first character of code 32 or
// below, at most IME_CANDIDATE_CHARS_MAX.
unsigned ImeCandidateChars (const wchar_t text[], unsigned length);
void * ImeBuildReading (unsigned horizontal, const wchar_t text[], unsigned chars, int cursor);

// Queues a private message with its payload for the input layer.
void ImePostPrivate (HWND window, unsigned message, void * payload);

// The text services client (ctf*.cpp), active in text-services mode.
bool TsfInitialize ();
void TsfCreateTextStore (HWND window);
void TsfShutdown ();
void TsfFocusDocument ();
void TsfFocusEmpty ();
bool TsfPeekMessage (MSG * msg);
// GetMessageA's result; *swallowed when the keystroke manager ate the key.
BOOL TsfGetMessage (MSG * msg, bool * swallowed);
void TsfCandidateClose ();
void TsfCandidateSelect (unsigned index);
// Clears the composing flag and terminates the context's composition.
void TsfCompositionEnd ();
void TsfSetUiEnabled (bool enable);
void TsfSetText (const wchar_t text[], unsigned chars);
void TsfSetSelection (unsigned caret, unsigned start, unsigned end);
void TsfSetRect (int left, int top, int right, int bottom);
