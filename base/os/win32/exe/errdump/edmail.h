#pragma once
// Private to the crash reporter: the mail that carries a crash report to the
// maker, one short SMTP conversation on a thread of its own. Nothing here
// takes memory from the heap, which may be what failed.

#include "base/rtl/error.h"

#include <windows.h>

constexpr unsigned ERR_MAIL_ADDRESS_CHARS = 128;
constexpr unsigned ERR_MAIL_NOTES_UNITS   = 512;   // UTF-16 units the player may type
constexpr unsigned ERR_MAIL_NOTES_BYTES   = 1536;  // their UTF-8 form

// Lives in the last bytes of the report's own area, so that a crash with an
// exhausted heap can still send.
struct ErrMailRequest {
    const char * report;
    unsigned     port;
    char         host[128];
    char         reply[ERR_MAIL_ADDRESS_CHARS];
    char         subject[512];
    char         notes[1554];  // "User notes:\r\n%s\r\n", or empty
};
#if defined(__i386__)
STATIC_ASSERT(sizeof(ErrMailRequest) == 2332);
#endif

// The request at the end of text's area of capacity bytes (aligned down to 8,
// a terminating zero just before it), over whatever report text was there.
ErrMailRequest * ErrMailPlaceRequest (char text[], unsigned capacity);

struct ErrMailFacts {
    const char * label;       // "Assertion" or "Exception"
    const char * exeName;
    const char * sourceFile;  // directories are dropped
    unsigned     line;
    bool         includeReply;
    const char * notesUtf8;   // "" for none
};
void ErrMailFillRequest (ErrMailRequest * request, const char report[], const ErrMailFacts & facts);

// Thread procedure on an ErrMailRequest: exit code 0 when the message went
// out, 1 otherwise.
DWORD WINAPI ErrMailThread (void * request);
// Ends a conversation that is still running: its socket is closed, so every
// wait of the thread returns.
void ErrMailAbort ();

// The time limit of the mail server entry.
unsigned ErrMailTimeLimitMs ();
