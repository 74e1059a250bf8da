#pragma once
// A text context with string files on disk: each test registers files of
// STRINGS_PER_FILE strings and decodes with results collected in order.

#include "engine/text/tests/texttest.h"
#include "engine/text/tests/textrecordbuild.h"

#include <string>
#include <vector>

class TextCacheTest : public TextTest {
protected:
    static constexpr unsigned STRINGS_PER_FILE = 4;

    void SetUp () override;
    void TearDown () override;

    std::wstring Path (const std::wstring & name) const;
    void         WriteFile (const std::wstring & path, const TextBytes & bytes);
    void         Register (unsigned language, const std::vector<std::wstring> & paths);
    // Starts a decode whose result is appended to results.
    TextDecodeRequest * Decode (CodedText text);
    unsigned            EntryCount () const;
    // Runs TextUpdate in 32 ms steps until no file is awaited, waiting for
    // each read that has started to complete.
    void                Pump ();
    // Waits until every file being read has its data.
    static void         WaitForReads ();

    std::vector<std::wstring> results;
    static std::vector<uint32_t> s_downloads;

private:
    std::vector<std::wstring> m_files;
};
