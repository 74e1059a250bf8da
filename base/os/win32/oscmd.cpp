#include "base/os/oscmd.h"
#include "base/os/osstr.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"

#include <windows.h>

namespace {

// The wide command line when the system has one, else a converted copy.
class CCommandLine {
public:
    CCommandLine () {
        const wchar_t * wide = GetCommandLineW();
        if (wide && *wide) {
            m_text = wide;
            return;
        }
        const char * ansi = GetCommandLineA();
        ASSERT(ansi);
        ASSERT(*ansi);
        unsigned chars = StrLenA(ansi) + 1;
        m_copy = (wchar_t *) MEM_ALLOC(chars * sizeof(wchar_t));
        StrAnsiToWide(m_copy, ansi, chars);
        m_text = m_copy;
    }
    ~CCommandLine () { MemFree(m_copy); }
    CCommandLine (const CCommandLine &) = delete;
    CCommandLine & operator= (const CCommandLine &) = delete;

    const wchar_t * Text () const { return m_text; }

private:
    const wchar_t * m_text = nullptr;
    wchar_t *       m_copy = nullptr;
};

const CCommandLine & CommandLine () {
    static const CCommandLine s_commandLine;
    return s_commandLine;
}

[[maybe_unused]] const CCommandLine & s_commandLineAtStart = CommandLine();

} // namespace

const wchar_t * CmdLineGet () {
    return CommandLine().Text();
}
