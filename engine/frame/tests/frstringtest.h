#pragma once
// What the tests of frame strings share: frames with a text context of their own,
// whose one string file (string 0 "zero", string 1 "one") appears when the
// test writes it.

#include "testing/frametest.h"
#include "base/rtl/prop.h"
#include "engine/text/text.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>

class FrameStringFixture : public FrameTestFixture {
protected:
    static constexpr unsigned STRINGS_PER_FILE = 2;

    void SetUp () override {
        m_previous = PropContextGet();
        m_context  = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
        PropContextSet(m_context);
        FrameTestFixture::SetUp();

        m_path = (std::filesystem::path(TestDataDir()) / "frtext.dat").wstring();
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
        const wchar_t * paths[] = { m_path.c_str() };
        TextSetDownloadFunc(nullptr, STRINGS_PER_FILE);
        TextSetLanguageFiles(TEXT_LANGUAGE_ENGLISH, 1, paths);
    }
    void TearDown () override {
        FrameTestFixture::TearDown();
        PropContextSet(m_previous);
        PropContextDestroy(m_context);
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }

    // Writes the file and updates the text system until done answers true.
    void ArriveUntil (const std::function<bool ()> & done) {
        FILE * file = _wfopen(m_path.c_str(), L"wb");
        ASSERT_TRUE(file);
        const unsigned char records[] = { 14, 0, 0, 0, 16, 0, 'z', 0, 'e', 0, 'r', 0, 'o', 0,
                                          12, 0, 0, 0, 16, 0, 'o', 0, 'n', 0, 'e', 0 };
        fwrite(records, 1, sizeof(records), file);
        fclose(file);
        for (unsigned step = 0; step < 100000 && !done(); ++step) {
            TextUpdate(32);
            std::this_thread::yield();
        }
    }

private:
    PropContext * m_previous = nullptr;
    PropContext * m_context  = nullptr;
    std::wstring  m_path;
};
