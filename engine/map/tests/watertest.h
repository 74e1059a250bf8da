#pragma once
// The map writer's Water and Shore records for the tests, and dependency
// lists as the map hands them over: names one after another, ended by an
// empty one.

#include "testing/qvtest.h"
#include "testing/world/worldmapwater.h"

#include <string>
#include <vector>

inline void WaterTestWrite (const std::vector<std::string> & lines, WorldMapWater * writer) {
    std::string error;
    for (const std::string & line : lines) {
        ASSERT_TRUE(WorldReadRecords(line, [&](const std::string & keyword, WorldRecordFields & fields,
                                               std::string * fault) { writer->Write(keyword, fields, fault); },
                                     &error)) << error;
    }
}

inline std::wstring WaterTestDeps (const std::vector<std::string> & names) {
    std::wstring deps;
    for (const std::string & name : names)
        deps += std::wstring(name.begin(), name.end()) + L'\0';
    return deps + L'\0';
}
