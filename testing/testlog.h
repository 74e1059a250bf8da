#pragma once
// The log lines written while a reader lives, for tests that check what a
// module logged.

#include "base/rtl/log.h"

#include <cwchar>

class CTestLogLines {
public:
    CTestLogLines () : m_reader(LogQueueCreate(0)) {}
    ~CTestLogLines () { LogQueueDestroy(m_reader); }
    CTestLogLines (const CTestLogLines &) = delete;
    CTestLogLines & operator= (const CTestLogLines &) = delete;

    // Lines read since the last call that contain text.
    unsigned Count (const wchar_t text[]) {
        unsigned severity, count = 0;
        while (const wchar_t * line = LogQueueRead(m_reader, &severity))
            count += wcsstr(line, text) != nullptr;
        return count;
    }

private:
    LogQueueReader * m_reader;
};
