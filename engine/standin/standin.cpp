#include "engine/standin/standin.h"

#include <cstdarg>

#include "base/os/oslock.h"
#include "base/rtl/log.h"
#include "base/rtl/str.h"

namespace {

struct StandInState {
    CCritSect lock;
    char      lines[STANDIN_LOG_LINES][STANDIN_LINE_CHARS];
    unsigned  first = 0;  // ring position of the oldest line
    unsigned  count = 0;
};

StandInState & StandIn () {
    static StandInState state;
    return state;
}

}  // namespace

void StandInLog (const char format[], ...) {
    char line[STANDIN_LINE_CHARS];
    va_list args;
    va_start(args, format);
    StrPrintfVA(line, STANDIN_LINE_CHARS, format, args);
    va_end(args);
    LogPrintf(LOG_DEBUG, "stand-in: %s", line);

    StandInState & state = StandIn();
    CLockGuard guard(state.lock);
    if (state.count == STANDIN_LOG_LINES) {
        state.first = (state.first + 1) % STANDIN_LOG_LINES;
        --state.count;
    }
    StrCopyA(state.lines[(state.first + state.count) % STANDIN_LOG_LINES], line, STANDIN_LINE_CHARS);
    ++state.count;
}

unsigned StandInLogCount () {
    StandInState & state = StandIn();
    CLockGuard guard(state.lock);
    return state.count;
}

const char * StandInLogLine (unsigned index) {
    StandInState & state = StandIn();
    CLockGuard guard(state.lock);
    if (index >= state.count)
        return nullptr;
    return state.lines[(state.first + index) % STANDIN_LOG_LINES];
}

void StandInLogClear () {
    StandInState & state = StandIn();
    CLockGuard guard(state.lock);
    state.first = 0;
    state.count = 0;
}
