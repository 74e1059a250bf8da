#pragma once
// A string file of a capture test's own, so that coded texts decode and
// show: the given texts by id and "-" for every other id below the end.

#include "engine/text/tests/textrecordbuild.h"
#include "engine/text/text.h"
#include "testing/qvtest.h"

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
