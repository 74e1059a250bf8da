// Input methods through IMM32, and the choice between IMM32 and the text
// services client.
//
// The game draws compositions, candidates and readings itself, so the IME's
// own windows must never appear: the window's input context is detached and
// replaced by one of ours, the IME messages that would make DefWindowProc
// show windows are consumed when they are queued (the filter), and their
// records are produced later when the queue is read (the translator). A
// payload the filter builds travels with the queued message, because the
// IME's data is only valid while the message is current.
//
// An IMM32 IME layout has the top three bits of its handle set; every other
// layout goes to the text services client when it could be started.

#include "base/os/win32/ime/imeinputlocal.h"
#include "base/os/win32/osinputime.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"

#include <new>

namespace {

ImeState  s_state;
ImeImmApi s_imm;
HMODULE   s_immLibrary;
HMODULE   s_imeFile;

struct HotKey {
    bool     ctrl;
    bool     shift;
    unsigned key;
};

// Keys the IME reserves for its own commands while it processes keystrokes.
constexpr HotKey s_hotKeys[] = {
    { true, false, VK_BACK },  { true, false, '8' },     { true, false, 'Y' },
    { true, false, VK_SPACE }, { true, false, VK_DELETE }, { false, false, VK_APPS },
    { false, false, VK_F2 },   { false, false, VK_F3 },  { false, false, VK_F4 },
    { false, false, VK_F5 },   { false, true, VK_F6 },   { true, false, VK_F7 },
    { false, true, VK_F7 },    { false, true, VK_F8 },   { true, false, VK_F9 },
    { true, false, VK_F10 },   { true, true, VK_F10 },   { true, false, VK_F11 },
    { true, false, VK_F12 },
};
STATIC_ASSERT(arrsize(s_hotKeys) == 19);

template <typename F>
void Resolve (F * entry, HMODULE module, const char name[]) {
    *entry = (F) (void *) GetProcAddress(module, name);
}

void ReadFileVersion (const char fileName[], OsFileVersion * version) {
    wchar_t name[MAX_PATH];
    if (!MultiByteToWideChar(CP_ACP, 0, fileName, -1, name, MAX_PATH)) {
        *version = {};
        return;
    }
    OsGetFileVersion(name, version);
}

void LoadImeFile (HKL layout) {
    char name[MAX_PATH] = {};
    if (!s_imm.getIMEFileNameA || !s_imm.getIMEFileNameA(layout, name, MAX_PATH) || !name[0])
        return;
    if (s_imeFile)
        FreeLibrary(s_imeFile);
    s_imeFile = LoadLibraryA(name);
    if (!s_imeFile)
        return;
    Resolve(&s_imm.getReadingString, s_imeFile, "GetReadingString");
    Resolve(&s_imm.showReadingWindow, s_imeFile, "ShowReadingWindow");
}

HWND Window (const OsQueuedMsg & queued) {
    return s_state.window ? s_state.window : (HWND) queued.window;
}

void Associate (HWND window, HIMC context) {
    if (window && s_imm.associateContext)
        s_imm.associateContext(window, context);
}

// Detaches the window's own context and makes sure ours exists.
void TakeWindowContext () {
    if (s_state.window && s_imm.associateContext)
        s_state.previousContext = s_imm.associateContext(s_state.window, nullptr);
    if (!s_state.createdContext && s_imm.createContext)
        s_state.createdContext = s_imm.createContext();
}

void GiveWindowContext () {
    Associate(s_state.window, s_state.previousContext);
    s_state.previousContext = nullptr;
    if (s_state.createdContext && s_imm.destroyContext)
        s_imm.destroyContext(s_state.createdContext);
    s_state.createdContext = nullptr;
}

void Notify (DWORD action, DWORD index, DWORD value) {
    if (s_state.createdContext && s_imm.notifyIME)
        s_imm.notifyIME(s_state.createdContext, action, index, value);
}

void FocusTextServices () {
    if (s_state.enabled)
        TsfFocusDocument();
    else
        TsfFocusEmpty();
}

// ---------------------------------------------------------------------------
// Hooks of the input layer
// ---------------------------------------------------------------------------

bool IsHotKey (unsigned key, bool ctrl, bool shift) {
    for (const HotKey & hotKey : s_hotKeys) {
        if (hotKey.key == key && hotKey.ctrl == ctrl && hotKey.shift == shift)
            return true;
    }
    return false;
}

bool ImePeekMessage (MSG * msg) {
    if (s_state.tsfMode)
        return TsfPeekMessage(msg);
    return PeekMessageA(msg, nullptr, 0, 0, PM_NOREMOVE) != FALSE;
}

BOOL ImePumpHook (MSG * msg, bool * swallowed) {
    if (s_state.tsfMode)
        return TsfGetMessage(msg, swallowed);
    BOOL result = GetMessageA(msg, nullptr, 0, 0);
    if (msg->wParam == VK_PROCESSKEY && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) &&
        s_imm.getVirtualKey) {
        unsigned key   = s_imm.getVirtualKey(s_state.window ? s_state.window : msg->hwnd);
        bool     ctrl  = GetKeyState(VK_CONTROL) < 0;
        bool     shift = GetKeyState(VK_SHIFT) < 0;
        *swallowed     = IsHotKey(key, ctrl, shift);
    }
    return result;
}

int FilterNotify (OsQueuedMsg * record) {
    HWND window = Window(*record);
    switch (record->wParam) {
        case IMN_CLOSESTATUSWINDOW:
        case IMN_OPENSTATUSWINDOW:
        case IMN_SETCONVERSIONMODE:
        case IMN_SETOPENSTATUS:
            return 0;
        case IMN_CHANGECANDIDATE:
        case IMN_OPENCANDIDATE:
            if (record->lParam != 1)
                return 0;
            s_state.candidateOpen = true;
            record->payload       = ImeCandidateRecord(window);
            return record->payload != nullptr;
        case IMN_CLOSECANDIDATE:
            if (record->lParam != 1)
                return 0;
            s_state.candidateOpen = false;
            return !(s_state.language == IME_LANG_CHS && ImeGetId(s_state.layout).subId == IME_SUB_ID_WINABC);
        case IMN_PRIVATE: {
            const ImeIdCache & id = ImeGetId(s_state.layout);
            if (!id.identified)
                return 0;
            if (!s_state.candidateOpen)
                record->payload = ImeReadingRecord(window);
            switch (id.id) {
                case 0x4010804:
                case 0x4020404:
                case 0x4020804:
                case 0x4030404:
                case 0x4040404:
                    return record->lParam == 1 || record->lParam == 2;
                case 0x5000404:
                case 0x5010404:
                case 0x5020404:
                case 0x5030804:
                case 0x6000404:
                case 0x6000804:
                    return record->lParam == 16 || record->lParam == 17 || (record->lParam >= 26 && record->lParam <= 28);
            }
            return 0;
        }
        default:
            return 1;
    }
}

int ImeFilterMessage (OsQueuedMsg * record) {
    if (s_state.tsfMode || !s_state.composition)
        return 0;
    HWND window = Window(*record);
    switch (record->message) {
        case WM_CHAR:
            if (s_state.language == IME_LANG_CHS && ImeIsChsFullWidth(window, (unsigned) record->wParam))
                PostMessageW((HWND) record->window, INPUT_MSG_IME_CHAR, record->wParam, record->lParam);
            return 0;
        case WM_IME_COMPOSITION:
            ImeComposeUpdate(window, record->lParam);
            return 1;
        case WM_INPUTLANGCHANGE:
        case WM_IME_STARTCOMPOSITION:
        case WM_IME_ENDCOMPOSITION:
            return 1;
        case WM_IME_SETCONTEXT:
            return (GetWindowLongW((HWND) record->window, GWL_STYLE) & WS_POPUP) != 0;
        case WM_IME_NOTIFY:
            return FilterNotify(record);
        default:
            return 0;
    }
}

// Changes between IMM32 and the text services as the layout demands; true
// when IMM32 serves the new layout.
bool SwitchMode (HKL layout) {
    if (!s_state.tsfAvailable)
        return true;
    if (!ImeIsImeLayout(layout)) {
        if (!s_state.tsfMode) {
            GiveWindowContext();
            ImeUnloadImm();
            s_state.tsfMode = true;
        }
        FocusTextServices();
        return false;
    }
    if (s_state.tsfMode) {
        s_state.tsfMode = false;
        ImeLoadImm();
        TakeWindowContext();
    }
    Associate(s_state.window, s_state.enabled ? s_state.createdContext : nullptr);
    return true;
}

bool PayloadRecord (unsigned type, const OsQueuedMsg & queued, OsMsg * osMsg) {
    if (!queued.payload)
        return false;
    osMsg->type    = type;
    osMsg->payload = queued.payload;
    return true;
}

bool CompositionRecord (OsMsg * osMsg) {
    osMsg->type    = OS_MSG_IME_COMPOSITION;
    osMsg->payload = ImeCompositionRecord();
    return true;
}

bool ImeTranslate (const OsQueuedMsg & queued, OsMsg * osMsg) {
    ASSERT(osMsg);
    if (queued.message == WM_INPUTLANGCHANGE && !SwitchMode((HKL) queued.lParam))
        return false;
    if (s_state.tsfMode || !s_state.composition)
        return false;
    HWND window = Window(queued);
    switch (queued.message) {
        case WM_INPUTLANGCHANGE: {
            HKL layout = (HKL) queued.lParam;
            ImeLoadReadingDll(layout);
            if (s_imm.showReadingWindow && s_imm.getContext) {
                if (HIMC context = s_imm.getContext(window)) {
                    s_imm.showReadingWindow(context, FALSE);
                    s_imm.releaseContext(window, context);
                }
            }
            return ImeInputLanguage(layout, osMsg);
        }
        case WM_IME_ENDCOMPOSITION: {
            ImeCompositionState & composition = *s_state.composition;
            composition.end        = composition.start;
            composition.caret      = 0;
            composition.composing  = false;
            composition.blockCaret = false;
            composition.runCount   = 0;
            return CompositionRecord(osMsg);
        }
        case WM_IME_COMPOSITION:
            return CompositionRecord(osMsg);
        case WM_IME_SETCONTEXT:
            if (!queued.wParam)
                return false;
            return ImeInputLanguage(s_state.layout ? s_state.layout : GetKeyboardLayout(0), osMsg);
        case WM_IME_NOTIFY:
            switch (queued.wParam) {
                case IMN_CHANGECANDIDATE: return PayloadRecord(OS_MSG_IME_CANDIDATE_CHANGE, queued, osMsg);
                case IMN_OPENCANDIDATE:   return PayloadRecord(OS_MSG_IME_CANDIDATE_OPEN, queued, osMsg);
                case IMN_PRIVATE:         return PayloadRecord(OS_MSG_IME_READING, queued, osMsg);
                case IMN_CLOSECANDIDATE:
                    osMsg->type  = OS_MSG_IME_CANDIDATE_CLOSE;
                    osMsg->value = 0;
                    osMsg->flags = 0;
                    return true;
                case IMN_SETCONVERSIONMODE:
                case IMN_SETOPENSTATUS:
                    return ImeInputLanguage(s_state.layout ? s_state.layout : GetKeyboardLayout(0), osMsg);
            }
            return false;
        case INPUT_MSG_IME_READING:
            return PayloadRecord(OS_MSG_IME_READING, queued, osMsg);
        default:
            return false;
    }
}

void ImeFocusGained (HWND window) {
    if (s_state.tsfMode)
        FocusTextServices();
    else if (s_state.toolbarHidden && s_imm.ctfHideToolbarWnd)
        s_imm.ctfHideToolbarWnd();
}

void ImeFocusLost (HWND window) {
    if (!s_state.tsfMode && s_state.toolbarHidden && s_imm.ctfRestoreToolbarWnd)
        s_imm.ctfRestoreToolbarWnd(s_state.toolbarState);
}

void ImeSetText (const wchar_t text[], unsigned chars) {
    if (s_state.tsfMode)
        TsfSetText(text, chars);
    else
        ImeCompositionSetText(text, chars);
}

void ImeSetSelection (unsigned caret, unsigned start, unsigned end) {
    if (s_state.tsfMode)
        TsfSetSelection(caret, start, end);
    else
        ImeCompositionSetSelection(caret, start, end);
}

void ImeSetRect (int left, int top, int right, int bottom) {
    if (s_state.tsfAvailable)
        TsfSetRect(left, top, right, bottom);
}

const InputMethod s_method = {
    ImeFilterMessage, ImePeekMessage, ImePumpHook, ImeTranslate, ImeFocusGained,
    ImeFocusLost,     ImeSetText,     ImeSetRect,  ImeSetSelection,
};

} // namespace

ImeState & ImeGetState () {
    return s_state;
}

ImeImmApi * ImeImm () {
    return &s_imm;
}

void ImeLoadImm () {
    if (s_immLibrary)
        return;
    s_immLibrary = LoadLibraryW(L"imm32.dll");
    if (!s_immLibrary)
        return;
    HMODULE imm = s_immLibrary;
    Resolve(&s_imm.getContext, imm, "ImmGetContext");
    Resolve(&s_imm.lockIMC, imm, "ImmLockIMC");
    Resolve(&s_imm.unlockIMC, imm, "ImmUnlockIMC");
    Resolve(&s_imm.releaseContext, imm, "ImmReleaseContext");
    Resolve(&s_imm.associateContext, imm, "ImmAssociateContext");
    Resolve(&s_imm.createContext, imm, "ImmCreateContext");
    Resolve(&s_imm.destroyContext, imm, "ImmDestroyContext");
    Resolve(&s_imm.lockIMCC, imm, "ImmLockIMCC");
    Resolve(&s_imm.unlockIMCC, imm, "ImmUnlockIMCC");
    Resolve(&s_imm.getIMCCSize, imm, "ImmGetIMCCSize");
    Resolve(&s_imm.getConversionStatus, imm, "ImmGetConversionStatus");
    Resolve(&s_imm.getOpenStatus, imm, "ImmGetOpenStatus");
    Resolve(&s_imm.getCompositionStringW, imm, "ImmGetCompositionStringW");
    Resolve(&s_imm.getCandidateListW, imm, "ImmGetCandidateListW");
    Resolve(&s_imm.getIMEFileNameA, imm, "ImmGetIMEFileNameA");
    Resolve(&s_imm.getVirtualKey, imm, "ImmGetVirtualKey");
    Resolve(&s_imm.notifyIME, imm, "ImmNotifyIME");
    Resolve(&s_imm.disableTextFrameService, imm, "ImmDisableTextFrameService");
    Resolve(&s_imm.ctfRestoreToolbarWnd, imm, "CtfImmRestoreToolbarWnd");
    Resolve(&s_imm.ctfHideToolbarWnd, imm, "CtfImmHideToolbarWnd");
    s_imm.loadImeFile    = LoadImeFile;
    s_imm.getFileVersion = ReadFileVersion;
    if (s_state.tsfAvailable)
        return;
    if (s_imm.disableTextFrameService)
        s_imm.disableTextFrameService((DWORD) -1);
    if (s_imm.ctfHideToolbarWnd && s_imm.ctfRestoreToolbarWnd) {
        s_state.toolbarState = s_imm.ctfHideToolbarWnd();
        if (s_state.toolbarState & 1)
            s_state.toolbarHidden = true;
        else
            s_imm.ctfRestoreToolbarWnd(s_state.toolbarState);
    }
}

void ImeUnloadImm () {
    if (s_imeFile)
        FreeLibrary(s_imeFile);
    if (s_immLibrary)
        FreeLibrary(s_immLibrary);
    s_imeFile    = nullptr;
    s_immLibrary = nullptr;
    s_imm        = {};
}

void ImeLoadReadingDll (HKL layout) {
    s_imm.getReadingString  = nullptr;
    s_imm.showReadingWindow = nullptr;
    s_state.idCache         = {};
    if (s_imm.loadImeFile)
        s_imm.loadImeFile(layout);
}

// ---------------------------------------------------------------------------
// Commands
// ---------------------------------------------------------------------------

void ImeInitialize () {
    ASSERT(!s_state.composition);
    unsigned major = 0, minor = 0;
    OsGetVersion(&major, &minor);
    if (major >= 6)
        s_state.tsfAvailable = TsfInitialize();
    HKL layout      = GetKeyboardLayout(0);
    s_state.tsfMode = s_state.tsfAvailable && !ImeIsImeLayout(layout);
    if (!s_state.tsfMode) {
        ImeLoadImm();
        ImeLoadReadingDll(layout);
    }
    s_state.composition = new (MEM_ALLOC(sizeof(ImeCompositionState))) ImeCompositionState;
    InputSetMethod(&s_method);
}

void ImeSetWindow (void * window) {
    s_state.window = (HWND) window;
    if (s_state.tsfAvailable)
        TsfCreateTextStore(s_state.window);
    if (!s_state.tsfMode)
        TakeWindowContext();
}

void ImeEnable (void * window) {
    if (s_state.tsfMode)
        TsfFocusDocument();
    else
        Associate((HWND) window, s_state.createdContext);
    s_state.enabled = true;
}

void ImeDisable (void * window) {
    if (s_state.tsfMode)
        TsfFocusEmpty();
    else
        Associate((HWND) window, nullptr);
    s_state.enabled = false;
}

void ImeCandidateClose () {
    if (s_state.tsfMode)
        TsfCandidateClose();
    else
        Notify(NI_CLOSECANDIDATE, 0, 0);
}

void ImeCandidateSelect (unsigned list, unsigned index) {
    if (s_state.tsfMode)
        TsfCandidateSelect(index);
    else
        Notify(NI_SELECTCANDIDATESTR, list, index);
}

void ImeCandidateSelectPage (unsigned list, unsigned index) {
    if (s_state.tsfMode)
        return;
    Notify(NI_SELECTCANDIDATESTR, list, index);
    Notify(NI_SETCANDIDATE_PAGESTART, list, index);
}

void ImeCompositionCancel () {
    if (s_state.tsfMode)
        TsfCompositionEnd();
    else
        Notify(NI_COMPOSITIONSTR, CPS_CANCEL, 0);
}

void ImeCompositionComplete () {
    if (s_state.tsfMode)
        TsfCompositionEnd();
    else
        Notify(NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
}

void ImeSetTsfUiEnabled (bool enable) {
    if (s_state.tsfAvailable)
        TsfSetUiEnabled(enable);
}

void ImeShutdown () {
    InputSetMethod(nullptr);
    GiveWindowContext();
    if (s_state.tsfAvailable)
        TsfShutdown();
    if (s_state.composition) {
        s_state.composition->~ImeCompositionState();
        MemFree(s_state.composition);
    }
    if (s_state.toolbarHidden && s_imm.ctfRestoreToolbarWnd)
        s_imm.ctfRestoreToolbarWnd(s_state.toolbarState);
    ImeUnloadImm();
    s_state = {};
}
