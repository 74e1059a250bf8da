// The sinks of the text services client: UI elements (candidate lists and
// readings drawn by the game), input-processor activations and edits of the
// context (display attributes of the composition).

#include "base/os/win32/ime/ctflocal.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"

#include <algorithm>

namespace {

// The element with id as the interface riid; null when it is another kind.
template <typename T>
T * ElementAs (DWORD id, REFIID riid) {
    ITfUIElementMgr * manager = TsfGetState().uiElementMgr;
    ITfUIElement *    element = nullptr;
    if (!manager || FAILED(manager->GetUIElement(id, &element)) || !element)
        return nullptr;
    T * result = nullptr;
    if (FAILED(element->QueryInterface(riid, (void **) &result)))
        result = nullptr;
    element->Release();
    return result;
}

unsigned CandidateVertical (ITfCandidateListUIElement * element) {
    ITfInputProcessorProfiles * profiles = TsfGetState().profiles;
    LANGID                      langId   = 0;
    if (!profiles || FAILED(profiles->GetCurrentLanguage(&langId)))
        return 0;
    switch (ImeLangFromLangId(langId)) {
        case IME_LANG_JPN:
        case IME_LANG_CHT:
            return 1;
        case IME_LANG_CHS: {
            GUID guid = GUID_NULL;
            return !(SUCCEEDED(element->GetGUID(&guid)) && IsEqualGUID(guid, TSF_CANDIDATE_HORIZONTAL_CHS));
        }
        default:
            return PRIMARYLANGID(langId) == LANG_CHINESE;
    }
}

void PostCandidates (ITfCandidateListUIElement * element) {
    TsfState & state = TsfGetState();
    DWORD      flags = 0;
    element->GetUpdatedFlags(&flags);
    if (flags & TF_CLUF_PAGEINDEX)
        TsfRepaginate(element);
    UINT count = 0, selection = 0, page = 0, pages = 0;
    element->GetCount(&count);
    int selected = SUCCEEDED(element->GetSelection(&selection)) ? (int) selection : -1;
    element->GetCurrentPage(&page);
    TArray<UINT> starts;
    if (SUCCEEDED(element->GetPageIndex(nullptr, 0, &pages)) && pages) {
        starts.SetCount(pages);
        if (FAILED(element->GetPageIndex(starts.Ptr(), pages, &pages)))
            pages = 0;
        pages = std::min(pages, starts.Count());
    }
    unsigned first = (page < pages) ? std::min(starts[page], count) : 0;
    unsigned last  = (page + 1 < pages) ? std::clamp(starts[page + 1], first, count) : count;
    last           = std::min(last, first + IME_CANDIDATE_PAGE_MAX);

    BSTR            texts[IME_CANDIDATE_PAGE_MAX] = {};
    const wchar_t * strings[IME_CANDIDATE_PAGE_MAX];
    unsigned        lengths[IME_CANDIDATE_PAGE_MAX];
    unsigned        shown = 0;
    for (unsigned index = first; index < last; ++index, ++shown) {
        if (FAILED(element->GetString(index, &texts[shown])))
            texts[shown] = nullptr;
        strings[shown] = texts[shown] ? texts[shown] : L"";
        lengths[shown] = texts[shown] ? SysStringLen(texts[shown]) : 0;
    }
    if (!state.shuttingDown) {
        ImeCandidateHead head = { state.vertical, count, state.layoutFlag, selected, first,
                                  std::max(9u, shown) };
        unsigned message = state.candidateShown ? INPUT_MSG_TSF_CANDIDATE_CHANGE : INPUT_MSG_TSF_CANDIDATE_OPEN;
        ImePostPrivate(state.window, message, ImeBuildCandidateList(head, strings, lengths, shown));
        state.candidateShown = true;
    }
    for (unsigned i = 0; i < shown; ++i)
        SysFreeString(texts[i]);
}

void PostReading (ITfReadingInformationUIElement * element) {
    const TsfState & state = TsfGetState();
    BSTR text     = nullptr;
    BOOL vertical = FALSE;
    UINT error    = 0;
    if (FAILED(element->GetString(&text)))
        text = nullptr;
    element->IsVerticalOrderPreferred(&vertical);
    bool known     = SUCCEEDED(element->GetErrorIndex(&error));
    unsigned chars = text ? std::min(SysStringLen(text), 255u) : 0;
    int cursor     = (known && error < chars) ? (int) error : -1;
    if (!state.shuttingDown)
        ImePostPrivate(state.window, INPUT_MSG_TSF_READING, ImeBuildReading(!vertical, text ? text : L"", chars, cursor));
    SysFreeString(text);
}

template <typename T>
HRESULT AdviseOn (ITfThreadMgr * threadMgr, REFIID riid, T * sink, ITfThreadMgr ** held, DWORD * cookie) {
    ITfSource * source = nullptr;
    HRESULT result     = threadMgr->QueryInterface(IID_ITfSource, (void **) &source);
    if (FAILED(result))
        return result;
    result = source->AdviseSink(riid, sink, cookie);
    source->Release();
    if (FAILED(result))
        return result;
    *held = threadMgr;
    threadMgr->AddRef();
    return S_OK;
}

void UnadviseFrom (ITfThreadMgr ** held, DWORD * cookie) {
    if (!*held)
        return;
    ITfSource * source = nullptr;
    if (SUCCEEDED((*held)->QueryInterface(IID_ITfSource, (void **) &source))) {
        source->UnadviseSink(*cookie);
        source->Release();
    }
    (*held)->Release();
    *held   = nullptr;
    *cookie = TF_INVALID_COOKIE;
}

template <typename T, typename I>
HRESULT QuerySink (T * self, REFIID riid, REFIID own, void ** object) {
    if (!object)
        return E_INVALIDARG;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, own)) {
        *object = static_cast<I *>(self);
        self->AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

} // namespace

void TsfRepaginate (ITfCandidateListUIElement * element) {
    UINT count = 0, pages = 0;
    if (FAILED(element->GetCount(&count)) || FAILED(element->GetPageIndex(nullptr, 0, &pages)) || !pages || !count)
        return;
    TArray<UINT> starts;
    starts.SetCount(pages);
    if (FAILED(element->GetPageIndex(starts.Ptr(), pages, &pages)))
        return;
    pages         = std::min(pages, starts.Count());
    UINT pageSize = 9;
    for (UINT page = 0; page < pages; ++page) {
        UINT end = page + 1 < pages ? starts[page + 1] : count;
        if (end >= starts[page] && end - starts[page] >= 10)
            pageSize = 10;
    }
    TArray<UINT> cut;
    for (UINT start = 0; start < count; start += pageSize)
        cut.Add(start);
    element->SetPageIndex(cut.Ptr(), cut.Count());
}

// ---------------------------------------------------------------------------
// UI elements
// ---------------------------------------------------------------------------

TsfUiElementSink::~TsfUiElementSink () {
    ASSERT(m_ptm == NULL);
}

HRESULT TsfUiElementSink::Advise (ITfThreadMgr * threadMgr) {
    return AdviseOn(threadMgr, IID_ITfUIElementSink, static_cast<ITfUIElementSink *>(this), &m_ptm, &m_cookie);
}

void TsfUiElementSink::Unadvise () {
    UnadviseFrom(&m_ptm, &m_cookie);
}

STDMETHODIMP TsfUiElementSink::QueryInterface (REFIID riid, void ** object) {
    return QuerySink<TsfUiElementSink, ITfUIElementSink>(this, riid, IID_ITfUIElementSink, object);
}

STDMETHODIMP_(ULONG) TsfUiElementSink::AddRef () {
    return m_refs.AddRefCount();
}

STDMETHODIMP_(ULONG) TsfUiElementSink::Release () {
    ULONG refs = m_refs.ReleaseCount();
    if (!refs)
        delete this;
    return refs;
}

STDMETHODIMP TsfUiElementSink::BeginUIElement (DWORD id, BOOL * show) {
    if (!show)
        return E_INVALIDARG;
    TsfState & state = TsfGetState();
    *show            = TRUE;
    if (state.uiLessOff)
        return S_OK;
    if (auto * candidates = ElementAs<ITfCandidateListUIElement>(id, IID_ITfCandidateListUIElement)) {
        *show = FALSE;
        ++state.openCandidates;
        state.vertical       = CandidateVertical(candidates);
        state.candidateShown = false;
        candidates->Release();
    } else if (auto * reading = ElementAs<ITfReadingInformationUIElement>(id, IID_ITfReadingInformationUIElement)) {
        *show = FALSE;
        reading->Release();
    }
    return S_OK;
}

STDMETHODIMP TsfUiElementSink::UpdateUIElement (DWORD id) {
    TsfState & state = TsfGetState();
    if (state.uiLessOff)
        return S_OK;
    if (auto * candidates = ElementAs<ITfCandidateListUIElement>(id, IID_ITfCandidateListUIElement)) {
        ITfCandidateListUIElementBehavior * behavior = nullptr;
        if (SUCCEEDED(candidates->QueryInterface(IID_ITfCandidateListUIElementBehavior, (void **) &behavior))) {
            if (state.candidates)
                state.candidates->Release();
            state.candidates = behavior;
        }
        PostCandidates(candidates);
        candidates->Release();
    } else if (auto * reading = ElementAs<ITfReadingInformationUIElement>(id, IID_ITfReadingInformationUIElement)) {
        PostReading(reading);
        reading->Release();
    }
    return S_OK;
}

STDMETHODIMP TsfUiElementSink::EndUIElement (DWORD id) {
    TsfState & state = TsfGetState();
    if (state.uiLessOff)
        return S_OK;
    if (auto * candidates = ElementAs<ITfCandidateListUIElement>(id, IID_ITfCandidateListUIElement)) {
        candidates->Release();
        if (state.openCandidates)
            --state.openCandidates;
        if (!state.openCandidates) {
            if (state.candidates)
                state.candidates->Release();
            state.candidates     = nullptr;
            state.candidateShown = false;
            if (!state.shuttingDown)
                ImePostPrivate(state.window, INPUT_MSG_TSF_CANDIDATE_CLOSE, nullptr);
        }
    } else if (auto * reading = ElementAs<ITfReadingInformationUIElement>(id, IID_ITfReadingInformationUIElement)) {
        reading->Release();
        if (!state.shuttingDown)
            ImePostPrivate(state.window, INPUT_MSG_TSF_READING_CLOSE, nullptr);
    }
    return S_OK;
}

// ---------------------------------------------------------------------------
// Input-processor activations
// ---------------------------------------------------------------------------

TsfProfileSink::~TsfProfileSink () {
    ASSERT(m_ptm == NULL);
}

HRESULT TsfProfileSink::Advise (ITfThreadMgr * threadMgr) {
    return AdviseOn(threadMgr, IID_ITfInputProcessorProfileActivationSink,
                    static_cast<ITfInputProcessorProfileActivationSink *>(this), &m_ptm, &m_cookie);
}

void TsfProfileSink::Unadvise () {
    UnadviseFrom(&m_ptm, &m_cookie);
}

STDMETHODIMP TsfProfileSink::QueryInterface (REFIID riid, void ** object) {
    return QuerySink<TsfProfileSink, ITfInputProcessorProfileActivationSink>(
        this, riid, IID_ITfInputProcessorProfileActivationSink, object);
}

STDMETHODIMP_(ULONG) TsfProfileSink::AddRef () {
    return m_refs.AddRefCount();
}

STDMETHODIMP_(ULONG) TsfProfileSink::Release () {
    ULONG refs = m_refs.ReleaseCount();
    if (!refs)
        delete this;
    return refs;
}

STDMETHODIMP TsfProfileSink::OnActivated (DWORD profileType, LANGID langId, REFCLSID, REFGUID category,
                                          REFGUID profile, HKL, DWORD flags) {
    if (!(flags & TF_IPSINK_FLAG_ACTIVE) || !IsEqualGUID(category, GUID_TFCAT_TIP_KEYBOARD))
        return S_OK;
    if (profileType != TF_PROFILETYPE_INPUTPROCESSOR) {
        TsfReportOpenState(0);
        return S_OK;
    }
    TsfReportOpenState(langId);
    TsfState & state = TsfGetState();
    state.layoutFlag = !IsEqualGUID(profile, TSF_PROFILE_NO_LAYOUT_FLAG);
    if (state.watcher && state.threadMgr) {
        state.watcher->UnwatchAll();
        ITfCompartmentMgr * manager = nullptr;
        if (SUCCEEDED(state.threadMgr->QueryInterface(IID_ITfCompartmentMgr, (void **) &manager))) {
            state.watcher->Watch(manager, GUID_COMPARTMENT_KEYBOARD_OPENCLOSE);
            state.watcher->Watch(manager, TSF_COMPARTMENT_KOREAN_OPEN);
            manager->Release();
        }
    }
    return S_OK;
}

// ---------------------------------------------------------------------------
// Edits of the context
// ---------------------------------------------------------------------------

TsfEditSink::TsfEditSink (TsfTextStore * store) : m_store(store) {}

TsfEditSink::~TsfEditSink () {
    ASSERT(m_pic == NULL);
}

HRESULT TsfEditSink::Advise (ITfContext * context) {
    ITfSource * source = nullptr;
    HRESULT result     = context->QueryInterface(IID_ITfSource, (void **) &source);
    if (FAILED(result))
        return result;
    result = source->AdviseSink(IID_ITfTextEditSink, static_cast<ITfTextEditSink *>(this), &m_cookie);
    source->Release();
    if (FAILED(result))
        return result;
    m_pic = context;
    context->AddRef();
    return S_OK;
}

void TsfEditSink::Unadvise () {
    if (!m_pic)
        return;
    ITfSource * source = nullptr;
    if (SUCCEEDED(m_pic->QueryInterface(IID_ITfSource, (void **) &source))) {
        source->UnadviseSink(m_cookie);
        source->Release();
    }
    m_pic->Release();
    m_pic    = nullptr;
    m_cookie = TF_INVALID_COOKIE;
}

STDMETHODIMP TsfEditSink::QueryInterface (REFIID riid, void ** object) {
    return QuerySink<TsfEditSink, ITfTextEditSink>(this, riid, IID_ITfTextEditSink, object);
}

STDMETHODIMP_(ULONG) TsfEditSink::AddRef () {
    return m_refs.AddRefCount();
}

STDMETHODIMP_(ULONG) TsfEditSink::Release () {
    ULONG refs = m_refs.ReleaseCount();
    if (!refs)
        delete this;
    return refs;
}

STDMETHODIMP TsfEditSink::OnEndEdit (ITfContext * context, TfEditCookie cookie, ITfEditRecord * record) {
    const TsfState & state = TsfGetState();
    ITfProperty *    property = nullptr;
    IEnumTfRanges *  ranges   = nullptr;
    const GUID *     tracked[] = { &GUID_PROP_ATTRIBUTE };
    if (context && record && state.categoryMgr && state.displayAttributeMgr &&
        SUCCEEDED(context->GetProperty(GUID_PROP_ATTRIBUTE, &property)) &&
        SUCCEEDED(record->GetTextAndPropertyUpdates(TF_GTP_INCL_TEXT, tracked, 1, &ranges))) {
        ITfRange * range = nullptr;
        while (ranges->Next(1, &range, nullptr) == S_OK) {
            VARIANT value;
            VariantInit(&value);
            ITfRangeACP * rangeAcp = nullptr;
            LONG start = 0, chars = 0;
            if (SUCCEEDED(property->GetValue(cookie, range, &value)) && value.vt == VT_I4 &&
                SUCCEEDED(range->QueryInterface(IID_ITfRangeACP, (void **) &rangeAcp)) &&
                SUCCEEDED(rangeAcp->GetExtent(&start, &chars)) && start >= 0 && chars >= 0) {
                GUID                      guid;
                ITfDisplayAttributeInfo * info = nullptr;
                TF_DISPLAYATTRIBUTE       attribute;
                if (SUCCEEDED(state.categoryMgr->GetGUID((TfGuidAtom) value.lVal, &guid)) &&
                    SUCCEEDED(state.displayAttributeMgr->GetDisplayAttributeInfo(guid, &info, nullptr)) &&
                    SUCCEEDED(info->GetAttributeInfo(&attribute))) {
                    unsigned attributeClass = (attribute.bAttr >= TF_ATTR_INPUT && attribute.bAttr <= TF_ATTR_FIXEDCONVERTED)
                                                  ? (unsigned) attribute.bAttr
                                                  : IME_ATTR_OTHER;
                    m_store->SetAttributeClass((unsigned) start, (unsigned) chars, attributeClass);
                }
                if (info)
                    info->Release();
            }
            if (rangeAcp)
                rangeAcp->Release();
            VariantClear(&value);
            range->Release();
        }
    }
    if (ranges)
        ranges->Release();
    if (property)
        property->Release();
    m_store->PostComposition();
    return S_OK;
}
