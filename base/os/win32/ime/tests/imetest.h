#pragma once
// A game-like window with the input method hooked in, and an IME player:
// wrappers around the real IMM32 entry points that answer, for the IME the
// system lacks, what a Chinese, Japanese or Korean IME would, and pass
// everything else to IMM32.

#include "testing/qvtest.h"
#include "base/os/win32/ime/imeinputlocal.h"
#include "base/rtl/mem.h"

#include <string>
#include <vector>

// What the played IME answers; reset for every test.
struct ImePlay {
    std::string                  fileName;         // ImmGetIMEFileNameA
    OsFileVersion                version = {};     // of that file
    bool                         readingExport = false;
    std::wstring                 reading;          // GetReadingString
    int                          readingError = -1;
    BOOL                         readingVertical = FALSE;
    std::wstring                 result;           // GCS_RESULTSTR
    std::wstring                 composition;      // GCS_COMPSTR
    LONG                         cursor = 0;       // GCS_CURSORPOS
    std::vector<DWORD>           clauses;          // GCS_COMPCLAUSE
    std::vector<BYTE>            attributes;       // GCS_COMPATTR
    std::vector<std::wstring>    candidates;
    DWORD                        selection = 0;
    DWORD                        pageStart = 0;
    DWORD                        pageSize  = 0;
    unsigned                     virtualKey = 0;   // ImmGetVirtualKey
    struct Notice {
        HIMC  context;
        DWORD action;
        DWORD index;
        DWORD value;
    };
    std::vector<Notice>          notices;          // ImmNotifyIME
};
extern ImePlay g_play;
// WM_KEYDOWN messages with VK_PROCESSKEY that reached the window procedure.
extern unsigned g_processKeys;

// The real entry points the wrappers pass on to.
extern ImeImmApi g_realImm;

// Loads IMM32 and puts the wrappers in place of its entry points; they play
// g_play for the input context the input method made.
void ImePlayInstall ();

// The record as UTF-16 text: count units from byte offset at.
std::wstring RecordText (const void * record, size_t at, unsigned count);
uint32_t RecordWord (const void * record, unsigned index);

class ImeTest : public ::testing::Test {
protected:
    void SetUp () override;
    void TearDown () override;

    // Everything waiting, pumped and translated.
    std::vector<OsMsg> Drain ();
    std::vector<OsMsg> Send (UINT message, WPARAM wParam, LPARAM lParam);
    // Plays an IME for layout: IMM32 serves it from now on.
    std::vector<OsMsg> PlayLayout (uint32_t layout);
    // Turns the window's IME on or off through IMM32.
    void SetImeState (bool open, DWORD conversion);
    // The last record of type; type OS_MSG_TYPES when there is none.
    static OsMsg Last (const std::vector<OsMsg> & records, unsigned type);

    HWND m_window = nullptr;
    std::vector<void *> m_payloads;  // freed after the test
};
