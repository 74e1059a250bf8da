#include "engine/text/tests/textcachetest.h"

#include <cstdio>
#include <filesystem>
#include <thread>

std::vector<uint32_t> TextCacheTest::s_downloads;

namespace {

void OnResult (void * param, const wchar_t string[]) {
    ((std::vector<std::wstring> *) param)->push_back(string);
}

} // namespace

void TextCacheTest::SetUp () {
    TextTest::SetUp();
    s_downloads.clear();
    TextSetDownloadFunc([] (uint32_t fileId) { s_downloads.push_back(fileId); }, STRINGS_PER_FILE);
}

void TextCacheTest::TearDown () {
    TextTest::TearDown();
    std::error_code ignored;
    for (const std::wstring & path : m_files)
        std::filesystem::remove(path, ignored);
}

std::wstring TextCacheTest::Path (const std::wstring & name) const {
    return (std::filesystem::path(TestDataDir()) / name).wstring();
}

void TextCacheTest::WriteFile (const std::wstring & path, const TextBytes & bytes) {
    FILE * file = _wfopen(path.c_str(), L"wb");
    ASSERT_TRUE(file);
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    m_files.push_back(path);
}

void TextCacheTest::Register (unsigned language, const std::vector<std::wstring> & paths) {
    std::vector<const wchar_t *> pointers;
    for (const std::wstring & path : paths) {
        pointers.push_back(path.c_str());
        m_files.push_back(path);
    }
    TextSetLanguageFiles(language, (unsigned) pointers.size(), pointers.data());
}

TextDecodeRequest * TextCacheTest::Decode (CodedText text) {
    return TextDecode(text, OnResult, &results);
}

unsigned TextCacheTest::EntryCount () const {
    unsigned count = 0;
    const auto & entries = TextGetContext()->cacheEntries;
    for (TextCacheEntry * entry = entries.Head(); entry; entry = entries.Next(entry))
        ++count;
    return count;
}

void TextCacheTest::WaitForReads () {
    for (TExactArray<TextFileSet> & files : TextGetContext()->m_fileArray) {
        for (TextFileSet & set : files) {
            while (set.file && !FileIsReady(set.file))
                std::this_thread::yield();
        }
    }
}

void TextCacheTest::Pump () {
    for (unsigned step = 0; step < 100 && TextGetContext()->awaitedFiles.Head(); ++step) {
        WaitForReads();
        TextUpdate(32);
    }
}
