#pragma once
// The stand-ins' call log as lines, for tests.

#include "engine/standin/standin.h"

#include <string>
#include <vector>

inline std::vector<std::string> StandInLines () {
    std::vector<std::string> lines;
    for (unsigned i = 0; i < StandInLogCount(); ++i)
        lines.emplace_back(StandInLogLine(i));
    return lines;
}

// The lines, after which the log is empty.
inline std::vector<std::string> StandInTake () {
    std::vector<std::string> lines = StandInLines();
    StandInLogClear();
    return lines;
}
