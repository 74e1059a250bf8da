#pragma once
// A string file of a capture test's own, so that coded texts decode and
// show: the given texts by id and "-" for every other id below the end.

#include "engine/text/tests/textrecordbuild.h"
#include "engine/text/text.h"
#include "testing/qvtest.h"

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

struct GmCapStrings {
    std::wstring path;
    unsigned     count;
};

// Written below the test's folder as name, at least minCount ids long.
inline GmCapStrings GmCapWriteStrings (const char name[], const std::map<unsigned, std::wstring> & strings,
                                       unsigned minCount) {
    std::vector<TextBytes> records(minCount, TextRecordRaw(L"-"));
    for (const auto & [id, text] : strings) {
        if (id >= records.size())
            records.resize(id + 1, TextRecordRaw(L"-"));
        records[id] = TextRecordRaw(text);
    }
    const std::wstring path = (std::filesystem::path(TestDataDir()) / name).wstring();
    const TextBytes    file = TextFileBuild(records);
    std::ofstream(std::filesystem::path(path), std::ios::binary)
        .write((const char *) file.data(), (std::streamsize) file.size());
    return { path, (unsigned) records.size() };
}

// Until the string id has decoded, in the context run by run (the capture
// fixture's In): the strings arrive from the text system's own thread, the
// whole file at once, so a string asked after a window's own comes after
// them. False after 30 seconds.
template <class RunIn>
bool GmCapAwaitString (unsigned stringId, RunIn run) {
    bool                    arrived = false;
    const FTextDecodeResult mark = [] (void * param, const wchar_t[]) { *(bool *) param = true; };
    run([&] { TextDecode(TextEncode(stringId), mark, &arrived); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!arrived && std::chrono::steady_clock::now() < deadline) {
        run([] { TextUpdate(32); });
        Sleep(1);
    }
    run([&] { TextCancelDecode(mark, &arrived); });
    for (int frame = 0; frame < 4 && arrived; ++frame)
        run([] { TextUpdate(32); });
    return arrived;
}

// The file becomes the current language's only one; inside the context.
inline void GmCapUseStrings (const GmCapStrings & strings) {
    const wchar_t * files[] = { strings.path.c_str() };
    TextSetDownloadFunc(nullptr, strings.count);
    TextSetLanguageFiles(TextGetLanguage(), 1, files);
}

// The world's string source, "id=text" and "first-last=text" lines.
inline std::map<unsigned, std::wstring> GmCapWorldStrings (const std::wstring & path) {
    std::map<unsigned, std::wstring> strings;
    std::ifstream                    source{ std::filesystem::path(path) };
    std::string                      line;
    while (std::getline(source, line)) {
        const size_t equal = line.find('=');
        if (line.empty() || line[0] == ';' || equal == std::string::npos)
            continue;
        const size_t   dash  = line.find('-');
        const unsigned first = (unsigned) std::stoul(line.substr(0, equal));
        const unsigned last  = dash < equal ? (unsigned) std::stoul(line.substr(dash + 1, equal - dash - 1)) : first;
        std::wstring   text;
        for (size_t i = equal + 1; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) {
                text.push_back(line[++i] == 'n' ? L'\n' : (wchar_t) line[i]);
                continue;
            }
            text.push_back((wchar_t) (unsigned char) line[i]);
        }
        for (unsigned id = first; id <= last; ++id)
            strings[id] = text;
    }
    return strings;
}
