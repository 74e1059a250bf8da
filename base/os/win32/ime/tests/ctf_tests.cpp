// The text services client on the system's own thread manager. No CJK text
// service can run here, so the test plays one: its candidate and reading
// elements reach the client through a wrapper around the real UI-element
// manager, and its state through the real compartments.

#include "base/os/win32/ime/tests/imetest.h"
#include "base/os/win32/ime/ctflocal.h"

#include <map>

namespace {

template <typename T>
class TestUnknown : public T {
public:
    STDMETHODIMP_(ULONG) AddRef () override { return ++m_refs; }
    STDMETHODIMP_(ULONG) Release () override { return --m_refs; }
    ULONG Refs () const { return m_refs; }

private:
    ULONG m_refs = 1;
};

class TestCandidates final : public TestUnknown<ITfCandidateListUIElementBehavior> {
public:
    STDMETHODIMP QueryInterface (REFIID riid, void ** object) override {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ITfUIElement) ||
            IsEqualIID(riid, IID_ITfCandidateListUIElement) || IsEqualIID(riid, IID_ITfCandidateListUIElementBehavior)) {
            *object = static_cast<ITfCandidateListUIElementBehavior *>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP GetDescription (BSTR * text) override { *text = nullptr; return E_NOTIMPL; }
    STDMETHODIMP GetGUID (GUID * guid) override { *guid = GUID_NULL; return S_OK; }
    STDMETHODIMP Show (BOOL) override { return S_OK; }
    STDMETHODIMP IsShown (BOOL * shown) override { *shown = FALSE; return S_OK; }
    STDMETHODIMP GetUpdatedFlags (DWORD * out) override { *out = flags; return S_OK; }
    STDMETHODIMP GetDocumentMgr (ITfDocumentMgr ** out) override { *out = nullptr; return E_NOTIMPL; }
    STDMETHODIMP GetCount (UINT * count) override { *count = (UINT) strings.size(); return S_OK; }
    STDMETHODIMP GetSelection (UINT * index) override { *index = selection; return S_OK; }
    STDMETHODIMP GetString (UINT index, BSTR * text) override {
        if (index >= strings.size())
            return E_INVALIDARG;
        *text = SysAllocString(strings[index].c_str());
        return S_OK;
    }
    STDMETHODIMP GetPageIndex (UINT * index, UINT size, UINT * pageCount) override {
        *pageCount = (UINT) pages.size();
        if (!index)
            return S_OK;
        if (size < pages.size())
            return E_INVALIDARG;
        std::copy(pages.begin(), pages.end(), index);
        return S_OK;
    }
    STDMETHODIMP SetPageIndex (UINT * index, UINT pageCount) override {
        pages.assign(index, index + pageCount);
        return S_OK;
    }
    STDMETHODIMP GetCurrentPage (UINT * out) override { *out = page; return S_OK; }
    STDMETHODIMP SetSelection (UINT index) override { selected.push_back(index); return S_OK; }
    STDMETHODIMP Finalize () override { return S_OK; }
    STDMETHODIMP Abort () override { ++aborts; return S_OK; }

    DWORD                     flags     = 0;
    std::vector<std::wstring> strings;
    std::vector<UINT>         pages;
    UINT                      selection = 0;
    UINT                      page      = 0;
    std::vector<UINT>         selected;
    unsigned                  aborts    = 0;
};

class TestReading final : public TestUnknown<ITfReadingInformationUIElement> {
public:
    STDMETHODIMP QueryInterface (REFIID riid, void ** object) override {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ITfUIElement) ||
            IsEqualIID(riid, IID_ITfReadingInformationUIElement)) {
            *object = static_cast<ITfReadingInformationUIElement *>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP GetDescription (BSTR * text) override { *text = nullptr; return E_NOTIMPL; }
    STDMETHODIMP GetGUID (GUID * guid) override { *guid = GUID_NULL; return S_OK; }
    STDMETHODIMP Show (BOOL) override { return S_OK; }
    STDMETHODIMP IsShown (BOOL * shown) override { *shown = FALSE; return S_OK; }
    STDMETHODIMP GetUpdatedFlags (DWORD * flags) override { *flags = 0; return S_OK; }
    STDMETHODIMP GetContext (ITfContext ** context) override { *context = nullptr; return E_NOTIMPL; }
    STDMETHODIMP GetString (BSTR * text) override { *text = SysAllocString(L"ni"); return S_OK; }
    STDMETHODIMP GetMaxReadingStringLength (UINT * chars) override { *chars = 4; return S_OK; }
    STDMETHODIMP GetErrorIndex (UINT * index) override { *index = 1; return S_OK; }
    STDMETHODIMP IsVerticalOrderPreferred (BOOL * vertical) override { *vertical = TRUE; return S_OK; }
};

// The real UI-element manager, answering for the played text service's
// elements by their ids.
class PlayedElements final : public TestUnknown<ITfUIElementMgr> {
public:
    explicit PlayedElements (ITfUIElementMgr * real) : m_real(real) {}

    STDMETHODIMP QueryInterface (REFIID riid, void ** object) override { return m_real->QueryInterface(riid, object); }
    STDMETHODIMP BeginUIElement (ITfUIElement * element, BOOL * show, DWORD * id) override {
        return m_real->BeginUIElement(element, show, id);
    }
    STDMETHODIMP UpdateUIElement (DWORD id) override { return m_real->UpdateUIElement(id); }
    STDMETHODIMP EndUIElement (DWORD id) override { return m_real->EndUIElement(id); }
    STDMETHODIMP GetUIElement (DWORD id, ITfUIElement ** element) override {
        auto found = elements.find(id);
        if (found == elements.end())
            return m_real->GetUIElement(id, element);
        found->second->AddRef();
        *element = found->second;
        return S_OK;
    }
    STDMETHODIMP EnumUIElements (IEnumTfUIElements ** elements) override { return m_real->EnumUIElements(elements); }

    std::map<DWORD, ITfUIElement *> elements;

private:
    ITfUIElementMgr * m_real;
};

class TextServicesTest : public ImeTest {
protected:
    void SetUp () override {
        ImeTest::SetUp();
        if (!ImeGetState().tsfAvailable)
            GTEST_SKIP() << "no text services on this system";
        TsfState & state   = TsfGetState();
        m_real             = state.uiElementMgr;
        m_played           = new PlayedElements(m_real);
        state.uiElementMgr = m_played;
        m_played->elements[7] = &m_candidates;
        m_played->elements[8] = &m_reading;
    }

    void TearDown () override {
        if (m_played) {
            TsfGetState().uiElementMgr = m_real;
            delete m_played;
        }
        ImeTest::TearDown();
        EXPECT_EQ(1u, m_candidates.Refs()) << "every element reference was released";
        EXPECT_EQ(1u, m_reading.Refs());
    }

    ITfUIElementSink * Sink () { return TsfGetState().uiElementSink; }

    // Sets a compartment of the thread manager as the text service would.
    void SetCompartment (REFGUID guid, const VARIANT & value) {
        ITfCompartmentMgr * manager = nullptr;
        ASSERT_EQ(S_OK, TsfGetState().threadMgr->QueryInterface(IID_ITfCompartmentMgr, (void **) &manager));
        ITfCompartment * compartment = nullptr;
        ASSERT_EQ(S_OK, manager->GetCompartment(guid, &compartment));
        EXPECT_EQ(S_OK, compartment->SetValue(TsfGetState().clientId, &value));
        compartment->Release();
        manager->Release();
    }

    void SetCompartment (REFGUID guid, LONG number) {
        VARIANT value;
        value.vt   = VT_I4;
        value.lVal = number;
        SetCompartment(guid, value);
    }

    ITfUIElementMgr * m_real   = nullptr;
    PlayedElements *  m_played = nullptr;
    TestCandidates   m_candidates;
    TestReading      m_reading;
};

} // namespace

TEST_F(TextServicesTest, HostedOnTheSystemsThreadManager) {
    TsfState & state = TsfGetState();
    EXPECT_TRUE(ImeGetState().tsfMode);
    ASSERT_TRUE(state.store);
    HRESULT result = E_FAIL;
    EXPECT_EQ(S_OK, state.store->RequestLock(TS_LF_READ | TS_LF_SYNC, &result))
        << "the system's context advised its sink on the store";
    ITfDocumentMgr * focus = nullptr;
    ASSERT_EQ(S_OK, state.threadMgr->GetFocus(&focus));
    EXPECT_EQ(state.documentMgr, focus) << "enabled input focuses the text store's document";
    focus->Release();
    ImeDisable(m_window);
    ASSERT_EQ(S_OK, state.threadMgr->GetFocus(&focus));
    EXPECT_EQ(state.emptyMgr, focus);
    focus->Release();
    EXPECT_FALSE(state.documentFocused);

    // The pump runs through the text services' own message pump.
    PostMessageW(m_window, WM_APP + 1, 0, 0);
    MSG msg = {};
    EXPECT_TRUE(TsfPeekMessage(&msg));
    EXPECT_EQ((UINT) WM_APP + 1, msg.message);
    bool swallowed = false;
    EXPECT_TRUE(TsfGetMessage(&msg, &swallowed));
    EXPECT_EQ((UINT) WM_APP + 1, msg.message);
    EXPECT_FALSE(swallowed);
}

TEST_F(TextServicesTest, CandidatePagesOfEightAreRecutIntoPagesOfNine) {
    m_candidates.strings.clear();
    for (unsigned i = 0; i < 23; ++i)
        m_candidates.strings.push_back(L"c" + std::to_wstring(i));
    m_candidates.pages     = { 0, 8, 16 };
    m_candidates.flags     = TF_CLUF_PAGEINDEX | TF_CLUF_COUNT;
    m_candidates.selection = 2;
    BOOL show              = TRUE;
    EXPECT_EQ(S_OK, Sink()->BeginUIElement(7, &show));
    EXPECT_FALSE(show) << "UI-less: the game draws the list";
    EXPECT_EQ(S_OK, Sink()->UpdateUIElement(7));
    EXPECT_EQ((std::vector<UINT>{ 0, 9, 18 }), m_candidates.pages);
    std::vector<OsMsg> records = Drain();
    ASSERT_EQ(1u, records.size());
    ASSERT_EQ((unsigned) OS_MSG_IME_CANDIDATE_OPEN, records[0].type);
    const void * open = records[0].payload;
    EXPECT_EQ(23u, RecordWord(open, 1));
    EXPECT_EQ(2u, RecordWord(open, 3));
    EXPECT_EQ(0u, RecordWord(open, 4));
    EXPECT_EQ(9u, RecordWord(open, 5));
    EXPECT_EQ(9u, RecordWord(open, 6));

    m_candidates.flags = TF_CLUF_CURRENTPAGE;
    m_candidates.page  = 2;
    EXPECT_EQ(S_OK, Sink()->UpdateUIElement(7));
    records = Drain();
    ASSERT_EQ(1u, records.size());
    ASSERT_EQ((unsigned) OS_MSG_IME_CANDIDATE_CHANGE, records[0].type);
    EXPECT_EQ(18u, RecordWord(records[0].payload, 4));
    EXPECT_EQ(9u, RecordWord(records[0].payload, 5)) << "never below 9";
    EXPECT_EQ(5u, RecordWord(records[0].payload, 6));
    EXPECT_EQ(std::wstring(L"c18", 3), RecordText(records[0].payload, IME_CANDIDATE_HEADER_BYTES, 3));

    ImeCandidateSelect(0, 4);
    ImeCandidateClose();
    EXPECT_EQ(std::vector<UINT>{ 4 }, m_candidates.selected);
    EXPECT_EQ(1u, m_candidates.aborts);

    EXPECT_EQ(S_OK, Sink()->EndUIElement(7));
    records = Drain();
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ((unsigned) OS_MSG_IME_CANDIDATE_CLOSE, records[0].type);

    // A page that held ten keeps pages of ten.
    m_candidates.pages = { 0, 10, 20 };
    m_candidates.flags = TF_CLUF_PAGEINDEX;
    Sink()->BeginUIElement(7, &show);
    Sink()->UpdateUIElement(7);
    EXPECT_EQ((std::vector<UINT>{ 0, 10, 20 }), m_candidates.pages);
    Sink()->EndUIElement(7);
    Drain();
}

TEST_F(TextServicesTest, WithUiLessModeOffTheSystemShowsItsOwnWindows) {
    m_candidates.strings = { L"a", L"b" };
    m_candidates.pages   = { 0 };
    ImeSetTsfUiEnabled(false);
    BOOL show = FALSE;
    EXPECT_EQ(S_OK, Sink()->BeginUIElement(7, &show));
    EXPECT_TRUE(show);
    Sink()->UpdateUIElement(7);
    Sink()->EndUIElement(7);
    show = FALSE;
    Sink()->BeginUIElement(8, &show);
    EXPECT_TRUE(show);
    Sink()->UpdateUIElement(8);
    EXPECT_TRUE(Drain().empty()) << "no candidate or reading records";
    ImeSetTsfUiEnabled(true);
}

TEST_F(TextServicesTest, ReadingElementsBecomeReadingRecords) {
    BOOL show = TRUE;
    EXPECT_EQ(S_OK, Sink()->BeginUIElement(8, &show));
    EXPECT_FALSE(show);
    Sink()->UpdateUIElement(8);
    Sink()->EndUIElement(8);
    std::vector<OsMsg> records = Drain();
    ASSERT_EQ(2u, records.size());
    ASSERT_EQ((unsigned) OS_MSG_IME_READING, records[0].type);
    EXPECT_EQ(0u, RecordWord(records[0].payload, 0)) << "vertical order";
    EXPECT_EQ(2u, RecordWord(records[0].payload, 1));
    EXPECT_EQ(1u, RecordWord(records[0].payload, 2));
    EXPECT_EQ(std::wstring(L"n\0i\0", 4), RecordText(records[0].payload, IME_READING_HEADER_BYTES, 4));
    EXPECT_EQ((unsigned) OS_MSG_IME_READING_CLOSE, records[1].type);
}

TEST_F(TextServicesTest, KoreanTextServicesReportTheirOwnCompartment) {
    const GUID profile = { 0x12345678, 0, 0, { 1, 2, 3, 4, 5, 6, 7, 8 } };
    SetCompartment(TSF_COMPARTMENT_KOREAN_OPEN, 1);
    SetCompartment(GUID_COMPARTMENT_KEYBOARD_OPENCLOSE, 0);
    Drain();
    ITfInputProcessorProfileActivationSink * sink = TsfGetState().profileSink;
    sink->OnActivated(TF_PROFILETYPE_INPUTPROCESSOR, 0x412, CLSID_NULL, GUID_TFCAT_TIP_KEYBOARD, profile, nullptr,
                      TF_IPSINK_FLAG_ACTIVE);
    OsMsg state = Last(Drain(), OS_MSG_IME_STATE);
    EXPECT_EQ(1, state.x);
    EXPECT_EQ(1u, state.value);
    EXPECT_EQ((unsigned) IME_LANG_KOR, state.flags);
    EXPECT_EQ(1u, TsfGetState().layoutFlag);

    sink->OnActivated(TF_PROFILETYPE_INPUTPROCESSOR, 0x411, CLSID_NULL, GUID_TFCAT_TIP_KEYBOARD,
                      TSF_PROFILE_NO_LAYOUT_FLAG, nullptr, TF_IPSINK_FLAG_ACTIVE);
    state = Last(Drain(), OS_MSG_IME_STATE);
    EXPECT_EQ(0u, state.value) << "Japanese reads the open/close compartment";
    EXPECT_EQ((unsigned) IME_LANG_JPN, state.flags);
    EXPECT_EQ(0u, TsfGetState().layoutFlag);

    sink->OnActivated(TF_PROFILETYPE_INPUTPROCESSOR, 0x412, CLSID_NULL, GUID_TFCAT_TIP_KEYBOARD, profile, nullptr, 0);
    sink->OnActivated(TF_PROFILETYPE_INPUTPROCESSOR, 0x412, CLSID_NULL, GUID_TFCAT_TIP_SPEECH, profile,
                      nullptr, TF_IPSINK_FLAG_ACTIVE);
    EXPECT_EQ((unsigned) OS_MSG_TYPES, Last(Drain(), OS_MSG_IME_STATE).type) << "inactive or not a keyboard";

    // A value of another type comes from the system: it counts as off.
    VARIANT text;
    text.vt      = VT_BSTR;
    text.bstrVal = SysAllocString(L"1");
    SetCompartment(TSF_COMPARTMENT_KOREAN_OPEN, text);
    SysFreeString(text.bstrVal);
    Drain();
    sink->OnActivated(TF_PROFILETYPE_INPUTPROCESSOR, 0x412, CLSID_NULL, GUID_TFCAT_TIP_KEYBOARD, profile, nullptr,
                      TF_IPSINK_FLAG_ACTIVE);
    state = Last(Drain(), OS_MSG_IME_STATE);
    EXPECT_EQ(0u, state.value);
    EXPECT_EQ((unsigned) IME_LANG_KOR, state.flags);
}

TEST_F(TextServicesTest, CompartmentChangesReportTheState) {
    SetCompartment(GUID_COMPARTMENT_KEYBOARD_OPENCLOSE, 1);
    OsMsg state = Last(Drain(), OS_MSG_IME_STATE);
    ASSERT_EQ((unsigned) OS_MSG_IME_STATE, state.type) << "the watcher heard the change";
    EXPECT_EQ(1u, state.value);
    SetCompartment(GUID_COMPARTMENT_KEYBOARD_OPENCLOSE, 0);
    EXPECT_EQ(0u, Last(Drain(), OS_MSG_IME_STATE).value);
}

TEST_F(TextServicesTest, SinksAssertThatTheyWereUnadvised) {
    ITfThreadMgr * threadMgr = TsfGetState().threadMgr;
    EXPECT_ASSERT(
        {
            TsfUiElementSink sink;
            sink.Advise(threadMgr);
        },
        "m_ptm == NULL");
    EXPECT_ASSERT(
        {
            TsfProfileSink sink;
            sink.Advise(threadMgr);
        },
        "m_ptm == NULL");
    ITfContext * context = TsfGetState().store->Context();
    EXPECT_ASSERT(
        {
            TsfEditSink sink(nullptr);
            sink.Advise(context);
        },
        "m_pic == NULL");
}

namespace {

// A text service's edit of the context; the system's ranges cannot change
// text here, so the session only reads.
class TestEditSession final : public TestUnknown<ITfEditSession> {
public:
    explicit TestEditSession (ITfContext * context) : m_context(context) {}
    STDMETHODIMP QueryInterface (REFIID riid, void ** object) override {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ITfEditSession)) {
            *object = static_cast<ITfEditSession *>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP DoEditSession (TfEditCookie cookie) override {
        ITfRange * range = nullptr;
        HRESULT result   = m_context->GetStart(cookie, &range);
        if (SUCCEEDED(result))
            range->Release();
        return result;
    }

private:
    ITfContext * m_context;
};

} // namespace

TEST_F(TextServicesTest, EditsOfTheContextPostTheComposition) {
    InputImeSetText(L"hello", 6);
    InputImeSetSelection(4, 1, 4);
    Drain();
    ITfContext *    context = TsfGetState().store->Context();
    TestEditSession session(context);
    HRESULT         result = E_FAIL;
    ASSERT_EQ(S_OK, context->RequestEditSession(TsfGetState().clientId, &session, TF_ES_SYNC | TF_ES_READWRITE, &result));
    EXPECT_EQ(S_OK, result);
    OsMsg record = Last(Drain(), OS_MSG_IME_COMPOSITION);
    ASSERT_TRUE(record.payload) << "the edit sink saw the end of the edit";
    const uint32_t head[] = { 1, 4, 4, 0, 0, 0, 12, 0 };
    for (unsigned i = 0; i < arrsize(head); ++i)
        EXPECT_EQ(head[i], RecordWord(record.payload, i)) << i;
    EXPECT_EQ(std::wstring(L"hello\0", 6), RecordText(record.payload, IME_COMPOSITION_HEADER_BYTES, 6));
    EXPECT_EQ(1u, session.Refs());
}
