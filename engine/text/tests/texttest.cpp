#include "engine/text/tests/texttest.h"

#include "base/rtl/log.h"
#include "base/rtl/prop.h"

#include <cstdio>

void TextTest::SetUp () {
    m_previous = PropContextGet();
    m_context  = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
    PropContextSet(m_context);
    m_log = LogQueueCreate(0);
}

void TextTest::TearDown () {
    LogQueueDestroy(m_log);
    PropContextSet(m_previous);
    PropContextDestroy(m_context);
}

std::vector<std::wstring> TextTest::LogLines () {
    std::vector<std::wstring> lines;
    unsigned severity;
    while (const wchar_t * text = LogQueueRead(m_log, &severity))
        lines.emplace_back(text);
    return lines;
}

std::string Hex (const std::vector<unsigned> & words) {
    std::string text;
    char word[8];
    for (unsigned value : words) {
        snprintf(word, sizeof(word), "%04x", value);
        if (!text.empty())
            text += ' ';
        text += word;
    }
    return text;
}

std::string Hex (CodedText text) {
    std::vector<unsigned> words;
    do
        words.push_back(*text);
    while (*text++);
    return Hex(words);
}

std::string Hex (const TArray<wchar_t> & words) {
    return Hex(std::vector<unsigned>(words.begin(), words.end()));
}

std::vector<wchar_t> Words (const std::vector<unsigned> & words) {
    return std::vector<wchar_t>(words.begin(), words.end());
}
