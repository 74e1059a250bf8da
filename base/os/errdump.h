#pragma once
// Crash-report pieces that modules outside the crash reporter call.

struct ExeThreadHandle;

struct ErrDumpThread {
    const wchar_t *   name;
    ExeThreadHandle * handle;
};

// Appends a "Check Deadlock" report of the threads to the crash log: the
// registers, code, trace and stack of each. Every thread except the calling
// one is suspended while its context is read. No dialog, no dump; returns.
void ErrDumpDeadlock (const ErrDumpThread threads[], unsigned count);

// The crash dialog's ten texts (start-up puts the localized ones there):
// send, don't send, two paragraphs, notes label, reply check box, success,
// failure, "Cancel send:%u" while sending, details. Indexes from
// ERR_DUMP_STRINGS on are ignored. The text must live for the whole process.
constexpr unsigned ERR_DUMP_STRINGS = 10;
void ErrDumpSetString (unsigned index, const char text[]);
// The player's e-mail address (at most 128 characters in the system code
// page), mailed as the reply address when the player leaves it included.
void ErrDumpSetReplyAddress (const wchar_t address[]);

// Where the crash report is mailed. Deployments set their own; the defaults
// are reserved example names. Texts are copied.
struct ErrDumpMailSettings {
    const char * server;       // "host:port"; without a port 25
    unsigned     timeLimitMs;  // for the whole send, counted down on the button
    const char * sender;       // also the reply address when the player gives none
    const char * recipients;   // several separated by ';'
    const char * domain;       // of the greeting
};
void ErrDumpSetMailSettings (const ErrDumpMailSettings & settings);
