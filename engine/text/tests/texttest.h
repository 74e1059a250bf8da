#pragma once
// Shared by the text tests: a property context of the test's own, the log
// lines written while a test runs and coded texts shown as hexadecimal words.

#include "testing/qvtest.h"
#include "engine/text/textlocal.h"
#include "base/rtl/log.h"
#include "base/rtl/prop.h"

#include <string>
#include <vector>

class TextTest : public ::testing::Test {
protected:
    void SetUp () override;
    void TearDown () override;
    // The log lines written since SetUp or the last call.
    std::vector<std::wstring> LogLines ();

private:
    PropContext *    m_previous = nullptr;
    PropContext *    m_context  = nullptr;
    LogQueueReader * m_log      = nullptr;
};

// "0105 0000": the words of a coded text up to and including its TERM_FINAL.
std::string Hex (CodedText text);
std::string Hex (const std::vector<unsigned> & words);
std::string Hex (const TArray<wchar_t> & words);
std::vector<wchar_t> Words (const std::vector<unsigned> & words);
