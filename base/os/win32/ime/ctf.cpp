// The text services client: hosts the text services in the game window in
// UI-less mode, so candidate lists and readings reach the game as records
// instead of system windows.
//
// Two document managers take turns holding the focus: the one with the text
// store while input is enabled, an empty one while it is not, so a text
// service never composes into a control that does not take text.

#include "base/os/win32/ime/ctflocal.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"

const IID IID_ITfCandidateListUIElement =
    { 0xEA1EA138, 0x19DF, 0x11D7, { 0xA6, 0xD2, 0x00, 0x06, 0x5B, 0x84, 0x43, 0x5C } };
const IID IID_ITfCandidateListUIElementBehavior =
    { 0x85FAD185, 0x58CE, 0x497A, { 0x94, 0x60, 0x35, 0x53, 0x66, 0xB6, 0x4B, 0x9A } };
const IID IID_ITfReadingInformationUIElement =
    { 0xEA1EA139, 0x19DF, 0x11D7, { 0xA6, 0xD2, 0x00, 0x06, 0x5B, 0x84, 0x43, 0x5C } };
const GUID TSF_COMPARTMENT_KOREAN_OPEN =
    { 0x91656349, 0x4BA9, 0x4143, { 0xA1, 0xAE, 0x7F, 0xBC, 0x20, 0xB6, 0x31, 0xBC } };
const GUID TSF_PROFILE_NO_LAYOUT_FLAG =
    { 0x037B2C25, 0x480C, 0x4D7F, { 0xB0, 0x27, 0xD6, 0xCA, 0x6B, 0x69, 0x78, 0x8A } };
const GUID TSF_CANDIDATE_HORIZONTAL_CHS =
    { 0x414AC301, 0x8D95, 0x43C8, { 0x99, 0xD0, 0x3F, 0x25, 0xE4, 0x07, 0x69, 0x45 } };

namespace {

TsfState s_tsf;

template <typename T>
void ReleaseOf (T ** object) {
    if (*object) {
        (*object)->Release();
        *object = nullptr;
    }
}

void WatchCompartments () {
    if (!s_tsf.watcher || !s_tsf.threadMgr)
        return;
    s_tsf.watcher->UnwatchAll();
    ITfCompartmentMgr * manager = nullptr;
    if (FAILED(s_tsf.threadMgr->QueryInterface(IID_ITfCompartmentMgr, (void **) &manager)))
        return;
    s_tsf.watcher->Watch(manager, GUID_COMPARTMENT_KEYBOARD_OPENCLOSE);
    s_tsf.watcher->Watch(manager, TSF_COMPARTMENT_KOREAN_OPEN);
    manager->Release();
}

// The compartment's value; a value the system stores in another form counts
// as off.
bool CompartmentValue (REFGUID compartment, LONG * value) {
    *value = 0;
    ITfCompartmentMgr * manager = nullptr;
    if (!s_tsf.threadMgr || FAILED(s_tsf.threadMgr->QueryInterface(IID_ITfCompartmentMgr, (void **) &manager)))
        return false;
    ITfCompartment * item = nullptr;
    HRESULT result        = manager->GetCompartment(compartment, &item);
    manager->Release();
    if (FAILED(result))
        return false;
    VARIANT variant;
    VariantInit(&variant);
    result = item->GetValue(&variant);
    item->Release();
    bool known = SUCCEEDED(result) && variant.vt == VT_I4;
    if (known)
        *value = variant.lVal;
    else if (SUCCEEDED(result) && variant.vt != VT_EMPTY)
        LogPrintf(1, "Text services: compartment value of type %u taken as off", (unsigned) variant.vt);
    VariantClear(&variant);
    return known;
}

void Focus (ITfDocumentMgr * document) {
    if (s_tsf.threadMgr && document)
        s_tsf.threadMgr->SetFocus(document);
}

} // namespace

TsfState & TsfGetState () {
    return s_tsf;
}

void TsfPostOsMsg (const OsMsg & osMsg) {
    auto * copy = (OsMsg *) MEM_ALLOC(sizeof(OsMsg));
    *copy       = osMsg;
    ImePostPrivate(s_tsf.window, INPUT_MSG_OS_MSG, copy);
}

void TsfReportOpenState (LANGID langId) {
    LONG value = 0;
    bool on;
    if (PRIMARYLANGID(langId) == LANG_KOREAN)
        on = CompartmentValue(TSF_COMPARTMENT_KOREAN_OPEN, &value) && value == 1;
    else
        on = CompartmentValue(GUID_COMPARTMENT_KEYBOARD_OPENCLOSE, &value) && value != 0;
    if (!s_tsf.documentFocused || s_tsf.shuttingDown)
        return;
    OsMsg osMsg = {};
    osMsg.type  = OS_MSG_IME_STATE;
    osMsg.x     = 1;
    osMsg.value = on;
    osMsg.flags = ImeLangFromLangId(langId);
    TsfPostOsMsg(osMsg);
}

void TsfOnCompartmentChange (REFGUID) {
    LANGID langId = 0;
    if (s_tsf.profiles)
        s_tsf.profiles->GetCurrentLanguage(&langId);
    TsfReportOpenState(langId);
}

bool TsfInitialize () {
    ASSERT(!s_tsf.threadMgr);
    HRESULT result = CoInitialize(nullptr);
    if (FAILED(result))
        return false;
    s_tsf.comInitialized = true;
    s_tsf.layoutFlag     = 1;
    bool ok =
        SUCCEEDED(CoCreateInstance(CLSID_TF_ThreadMgr, nullptr, CLSCTX_INPROC_SERVER, IID_ITfThreadMgr,
                                   (void **) &s_tsf.threadMgr)) &&
        SUCCEEDED(s_tsf.threadMgr->QueryInterface(IID_ITfThreadMgrEx, (void **) &s_tsf.threadMgrEx)) &&
        SUCCEEDED(s_tsf.threadMgr->QueryInterface(IID_ITfUIElementMgr, (void **) &s_tsf.uiElementMgr)) &&
        SUCCEEDED(CoCreateInstance(CLSID_TF_CategoryMgr, nullptr, CLSCTX_INPROC_SERVER, IID_ITfCategoryMgr,
                                   (void **) &s_tsf.categoryMgr)) &&
        SUCCEEDED(s_tsf.threadMgr->QueryInterface(IID_ITfKeystrokeMgr, (void **) &s_tsf.keystrokeMgr)) &&
        SUCCEEDED(s_tsf.threadMgr->QueryInterface(IID_ITfMessagePump, (void **) &s_tsf.messagePump)) &&
        SUCCEEDED(CoCreateInstance(CLSID_TF_DisplayAttributeMgr, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_ITfDisplayAttributeMgr, (void **) &s_tsf.displayAttributeMgr)) &&
        SUCCEEDED(s_tsf.threadMgr->CreateDocumentMgr(&s_tsf.documentMgr)) &&
        SUCCEEDED(s_tsf.threadMgr->CreateDocumentMgr(&s_tsf.emptyMgr));
    if (ok) {
        s_tsf.uiElementSink = new TsfUiElementSink;
        ok                  = SUCCEEDED(s_tsf.uiElementSink->Advise(s_tsf.threadMgr));
    }
    ok = ok && SUCCEEDED(CoCreateInstance(CLSID_TF_InputProcessorProfiles, nullptr, CLSCTX_INPROC_SERVER,
                                          IID_ITfInputProcessorProfiles, (void **) &s_tsf.profiles));
    if (ok) {
        s_tsf.profileSink = new TsfProfileSink;
        ok                = SUCCEEDED(s_tsf.profileSink->Advise(s_tsf.threadMgr));
    }
    if (!ok) {
        LogPrintf(1, "Text services unavailable; input methods use IMM32 only");
        TsfShutdown();
    }
    return ok;
}

void TsfCreateTextStore (HWND window) {
    if (!s_tsf.threadMgrEx || s_tsf.store)
        return;
    s_tsf.window = window;
    if (FAILED(s_tsf.threadMgrEx->ActivateEx(&s_tsf.clientId, TF_TMAE_UIELEMENTENABLEDONLY)))
        return;
    s_tsf.store             = new TsfTextStore(window);
    ITfContext * context    = nullptr;
    TfEditCookie editCookie = 0;
    if (FAILED(s_tsf.documentMgr->CreateContext(s_tsf.clientId, 0, static_cast<ITextStoreACP *>(s_tsf.store),
                                                &context, &editCookie)))
        return;
    s_tsf.store->SetContext(context);
    s_tsf.documentMgr->Push(context);
    s_tsf.editSink = new TsfEditSink(s_tsf.store);
    if (FAILED(s_tsf.editSink->Advise(context)))
        ReleaseOf(&s_tsf.editSink);
    s_tsf.watcher = new TsfCompartmentWatcher(TsfOnCompartmentChange);
    WatchCompartments();
}

void TsfShutdown () {
    s_tsf.shuttingDown = true;
    if (s_tsf.editSink)
        s_tsf.editSink->Unadvise();
    ReleaseOf(&s_tsf.editSink);
    if (s_tsf.store) {
        ITfContext * context = s_tsf.store->Context();
        s_tsf.store->SetContext(nullptr);
        ReleaseOf(&context);
    }
    ReleaseOf(&s_tsf.candidates);
    ReleaseOf(&s_tsf.displayAttributeMgr);
    ReleaseOf(&s_tsf.emptyMgr);
    if (s_tsf.documentMgr)
        s_tsf.documentMgr->Pop(TF_POPF_ALL);
    ReleaseOf(&s_tsf.documentMgr);
    ReleaseOf(&s_tsf.store);
    ReleaseOf(&s_tsf.messagePump);
    ReleaseOf(&s_tsf.keystrokeMgr);
    ReleaseOf(&s_tsf.categoryMgr);
    if (s_tsf.uiElementSink)
        s_tsf.uiElementSink->Unadvise();
    ReleaseOf(&s_tsf.uiElementSink);
    if (s_tsf.profileSink)
        s_tsf.profileSink->Unadvise();
    ReleaseOf(&s_tsf.profileSink);
    if (s_tsf.watcher)
        s_tsf.watcher->UnwatchAll();
    ReleaseOf(&s_tsf.watcher);
    ReleaseOf(&s_tsf.profiles);
    ReleaseOf(&s_tsf.uiElementMgr);
    ReleaseOf(&s_tsf.threadMgrEx);
    if (s_tsf.threadMgr)
        s_tsf.threadMgr->Deactivate();
    ReleaseOf(&s_tsf.threadMgr);
    if (s_tsf.comInitialized)
        CoUninitialize();
    s_tsf = {};
}

void TsfFocusDocument () {
    s_tsf.documentFocused = true;
    Focus(s_tsf.documentMgr);
}

void TsfFocusEmpty () {
    s_tsf.documentFocused = false;
    Focus(s_tsf.emptyMgr);
}

bool TsfPeekMessage (MSG * msg) {
    BOOL result = FALSE;
    if (!s_tsf.messagePump)
        return PeekMessageA(msg, nullptr, 0, 0, PM_NOREMOVE) != FALSE;
    if (FAILED(s_tsf.messagePump->PeekMessageA(msg, nullptr, 0, 0, PM_NOREMOVE, &result)))
        return false;
    return result != FALSE;
}

BOOL TsfGetMessage (MSG * msg, bool * swallowed) {
    BOOL result = FALSE;
    if (!s_tsf.messagePump)
        result = GetMessageA(msg, nullptr, 0, 0);
    else if (FAILED(s_tsf.messagePump->GetMessageA(msg, nullptr, 0, 0, &result)))
        result = GetMessageA(msg, nullptr, 0, 0);
    ITfKeystrokeMgr * keys = s_tsf.keystrokeMgr;
    if (!keys || (msg->message != WM_KEYDOWN && msg->message != WM_KEYUP))
        return result;
    BOOL eaten = FALSE;
    if (msg->message == WM_KEYDOWN) {
        if (SUCCEEDED(keys->TestKeyDown(msg->wParam, msg->lParam, &eaten)) && eaten)
            *swallowed = SUCCEEDED(keys->KeyDown(msg->wParam, msg->lParam, &eaten)) && eaten;
    } else {
        if (SUCCEEDED(keys->TestKeyUp(msg->wParam, msg->lParam, &eaten)) && eaten)
            *swallowed = SUCCEEDED(keys->KeyUp(msg->wParam, msg->lParam, &eaten)) && eaten;
    }
    return result;
}

void TsfCandidateClose () {
    if (s_tsf.candidates)
        s_tsf.candidates->Abort();
}

void TsfCandidateSelect (unsigned index) {
    if (s_tsf.candidates)
        s_tsf.candidates->SetSelection(index);
}

void TsfCompositionEnd () {
    if (!s_tsf.store)
        return;
    s_tsf.store->ClearComposing();
    ITfContext * context = s_tsf.store->Context();
    ITfContextOwnerCompositionServices * services = nullptr;
    if (!context ||
        FAILED(context->QueryInterface(IID_ITfContextOwnerCompositionServices, (void **) &services)))
        return;
    services->TerminateComposition(nullptr);
    services->Release();
}

void TsfSetUiEnabled (bool enable) {
    if (s_tsf.uiLessOff == !enable)
        return;
    TsfCompositionEnd();
    s_tsf.uiLessOff = !enable;
}

void TsfSetText (const wchar_t text[], unsigned chars) {
    if (s_tsf.store)
        s_tsf.store->SetEditText(text, chars);
}

void TsfSetSelection (unsigned caret, unsigned start, unsigned end) {
    if (s_tsf.store)
        s_tsf.store->SetEditSelection(caret, start, end);
}

void TsfSetRect (int left, int top, int right, int bottom) {
    if (s_tsf.store)
        s_tsf.store->SetRect({ left, top, right, bottom });
}
