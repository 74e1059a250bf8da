#pragma once
// The call log of the stand-ins. Modules that are not built yet answer
// through small stand-ins in their own folders; each records its calls here,
// one line per call, so a test can check what reached them and in what order.
// The lines also go to the log at debug severity.

constexpr unsigned STANDIN_LOG_LINES  = 256;  // the oldest lines give way
constexpr unsigned STANDIN_LINE_CHARS = 160;  // longer lines are cut

void StandInLog (const char format[], ...);
// Lines kept, oldest first.
unsigned     StandInLogCount ();
// Null past the last line. The text stays valid until the log changes.
const char * StandInLogLine (unsigned index);
void         StandInLogClear ();
