#include "base/os/win32/ime/tests/imetest.h"
#include "base/os/win32/ime/ctflocal.h"

#include <cstring>

ImePlay   g_play;
ImeImmApi g_realImm;
unsigned  g_processKeys;

namespace {

LRESULT CALLBACK TestImeProc (HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && wParam == VK_PROCESSKEY)
        ++g_processKeys;
    if (InputPostMessage(window, message, wParam, lParam))
        return 0;
    switch (message) {
        case WM_INPUTLANGCHANGE:  // played: DefWindowProc would make the layout current

        case WM_CLOSE:
        case WM_SYSCOMMAND:
        case WM_ACTIVATE:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            return 0;
    }
    if (message >= WM_USER || (message >= WM_KEYFIRST && message <= WM_KEYLAST))
        return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

bool Played (HIMC context) {
    return context && context == ImeGetState().createdContext;
}

LONG CopyOut (const void * data, size_t bytes, void * buffer, DWORD bufferBytes) {
    if (!buffer || !bufferBytes)
        return (LONG) bytes;
    size_t copied = bytes < bufferBytes ? bytes : bufferBytes;
    memcpy(buffer, data, copied);
    return (LONG) copied;
}

LONG WINAPI PlayCompositionString (HIMC context, DWORD index, void * buffer, DWORD bytes) {
    if (!Played(context))
        return g_realImm.getCompositionStringW(context, index, buffer, bytes);
    switch (index) {
        case GCS_RESULTSTR:  return CopyOut(g_play.result.data(), g_play.result.size() * 2, buffer, bytes);
        case GCS_COMPSTR:    return CopyOut(g_play.composition.data(), g_play.composition.size() * 2, buffer, bytes);
        case GCS_CURSORPOS:  return g_play.cursor;
        case GCS_COMPCLAUSE: return CopyOut(g_play.clauses.data(), g_play.clauses.size() * 4, buffer, bytes);
        case GCS_COMPATTR:   return CopyOut(g_play.attributes.data(), g_play.attributes.size(), buffer, bytes);
    }
    return IMM_ERROR_NODATA;
}

DWORD WINAPI PlayCandidateList (HIMC context, DWORD list, CANDIDATELIST * out, DWORD bytes) {
    if (!Played(context) || g_play.candidates.empty())
        return g_realImm.getCandidateListW(context, list, out, bytes);
    DWORD count  = (DWORD) g_play.candidates.size();
    DWORD header = (DWORD) offsetof(CANDIDATELIST, dwOffset) + count * sizeof(DWORD);
    DWORD size   = header;
    for (const std::wstring & text : g_play.candidates)
        size += (DWORD) (text.size() + 1) * 2;
    if (!out || bytes < size)
        return size;
    out->dwSize      = size;
    out->dwStyle     = IME_CAND_READ;
    out->dwCount     = count;
    out->dwSelection = g_play.selection;
    out->dwPageStart = g_play.pageStart;
    out->dwPageSize  = g_play.pageSize;
    DWORD at         = header;
    for (DWORD i = 0; i < count; ++i) {
        out->dwOffset[i] = at;
        memcpy((uint8_t *) out + at, g_play.candidates[i].c_str(), (g_play.candidates[i].size() + 1) * 2);
        at += (DWORD) (g_play.candidates[i].size() + 1) * 2;
    }
    return size;
}

UINT WINAPI PlayFileName (HKL layout, char * name, UINT chars) {
    if (g_play.fileName.empty())
        return g_realImm.getIMEFileNameA(layout, name, chars);
    if (!name || !chars)
        return (UINT) g_play.fileName.size();
    snprintf(name, chars, "%s", g_play.fileName.c_str());
    return (UINT) strlen(name);
}

UINT WINAPI PlayVirtualKey (HWND window) {
    return g_play.virtualKey ? g_play.virtualKey : g_realImm.getVirtualKey(window);
}

BOOL WINAPI PlayNotify (HIMC context, DWORD action, DWORD index, DWORD value) {
    g_play.notices.push_back({ context, action, index, value });
    return g_realImm.notifyIME(context, action, index, value);
}

UINT WINAPI PlayReadingString (HIMC, UINT chars, wchar_t * text, INT * error, BOOL * vertical, UINT * maxChars) {
    *error    = g_play.readingError;
    *vertical = g_play.readingVertical;
    *maxChars = 8;
    if (!text)
        return (UINT) g_play.reading.size();
    UINT copied = chars < g_play.reading.size() ? chars : (UINT) g_play.reading.size();
    memcpy(text, g_play.reading.data(), copied * 2);
    return copied;
}

void PlayImeFile (HKL layout) {
    g_realImm.loadImeFile(layout);
    if (g_play.readingExport)
        ImeImm()->getReadingString = PlayReadingString;
}

void PlayVersion (const char fileName[], OsFileVersion * version) {
    if (g_play.fileName.empty())
        g_realImm.getFileVersion(fileName, version);
    else
        *version = g_play.version;
}

} // namespace

std::wstring RecordText (const void * record, size_t at, unsigned count) {
    std::wstring text;
    const uint8_t * bytes = (const uint8_t *) record + at;
    for (unsigned i = 0; i < count; ++i)
        text += (wchar_t) (bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return text;
}

uint32_t RecordWord (const void * record, unsigned index) {
    const uint8_t * at = (const uint8_t *) record + 4 * index;
    return at[0] | (at[1] << 8) | (at[2] << 16) | ((uint32_t) at[3] << 24);
}

void ImeTest::SetUp () {
    g_play        = {};
    g_processKeys = 0;
    WNDCLASSW windowClass     = {};
    windowClass.lpfnWndProc   = TestImeProc;
    windowClass.hInstance     = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"QvImeTest";
    RegisterClassW(&windowClass);
    // Hidden: without a window manager Wine waits for a shown window.
    m_window = CreateWindowExW(0, L"QvImeTest", L"ime", WS_POPUP, 100, 100, 400, 300, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(m_window) << GetLastError();
    ImeInitialize();
    ImeSetWindow(m_window);
    ImeEnable(m_window);
    Drain();
}

void ImeTest::TearDown () {
    ImeShutdown();
    if (IsWindow(m_window))
        DestroyWindow(m_window);
    Drain();
    for (void * payload : m_payloads)
        MemFree(payload);
    g_realImm = {};
}

std::vector<OsMsg> ImeTest::Drain () {
    bool quit = false;
    while (InputPumpMessage(&quit) && !quit) {}
    std::vector<OsMsg> records;
    OsMsg              osMsg = {};
    while (InputGetNext(&osMsg)) {
        records.push_back(osMsg);
        if (osMsg.payload)
            m_payloads.push_back(osMsg.payload);
        osMsg = {};
    }
    return records;
}

std::vector<OsMsg> ImeTest::Send (UINT message, WPARAM wParam, LPARAM lParam) {
    SendMessageW(m_window, message, wParam, lParam);
    return Drain();
}

void ImePlayInstall () {
    ImeLoadImm();
    ImeImmApi * imm = ImeImm();
    if (imm->notifyIME != PlayNotify) {
        g_realImm                  = *imm;
        imm->getCompositionStringW = PlayCompositionString;
        imm->getCandidateListW     = PlayCandidateList;
        imm->getIMEFileNameA       = PlayFileName;
        imm->getVirtualKey         = PlayVirtualKey;
        imm->notifyIME             = PlayNotify;
        imm->loadImeFile           = PlayImeFile;
        imm->getFileVersion        = PlayVersion;
    }
}

std::vector<OsMsg> ImeTest::PlayLayout (uint32_t layout) {
    ImePlayInstall();
    return Send(WM_INPUTLANGCHANGE, 0, (LPARAM) (uintptr_t) layout);
}

void ImeTest::SetImeState (bool open, DWORD conversion) {
    HIMC context = ImmGetContext(m_window);
    ASSERT_TRUE(context);
    ImmSetOpenStatus(context, open);
    ImmSetConversionStatus(context, conversion, 0);
    ImmReleaseContext(m_window, context);
    Drain();
}

OsMsg ImeTest::Last (const std::vector<OsMsg> & records, unsigned type) {
    OsMsg found = {};
    found.type  = OS_MSG_TYPES;
    for (const OsMsg & osMsg : records) {
        if (osMsg.type == type)
            found = osMsg;
    }
    return found;
}
