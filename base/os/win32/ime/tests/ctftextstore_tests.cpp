// The text store through its own COM interfaces, with a sink that plays the
// text services' side of the lock protocol.

#include "base/os/win32/ime/tests/imetest.h"
#include "base/os/win32/ime/ctflocal.h"

#include <functional>

namespace {

class TestSink final : public ITextStoreACPSink {
public:
    STDMETHODIMP QueryInterface (REFIID riid, void ** object) override {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ITextStoreACPSink)) {
            *object = static_cast<ITextStoreACPSink *>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef () override { return ++refs; }
    STDMETHODIMP_(ULONG) Release () override { return --refs; }
    STDMETHODIMP OnTextChange (DWORD, const TS_TEXTCHANGE *) override { return S_OK; }
    STDMETHODIMP OnSelectionChange () override { return S_OK; }
    STDMETHODIMP OnLayoutChange (TsLayoutCode code, TsViewCookie view) override {
        layoutChanges += code == TS_LC_CHANGE && view == 0;
        return S_OK;
    }
    STDMETHODIMP OnStatusChange (DWORD) override { return S_OK; }
    STDMETHODIMP OnAttrsChange (LONG, LONG, ULONG, const TS_ATTRID *) override { return S_OK; }
    STDMETHODIMP OnLockGranted (DWORD flags) override {
        grants.push_back(flags);
        if (onLock)
            onLock(flags);
        return S_OK;
    }
    STDMETHODIMP OnStartEditTransaction () override { return S_OK; }
    STDMETHODIMP OnEndEditTransaction () override { return S_OK; }

    ULONG                       refs          = 1;
    unsigned                    layoutChanges = 0;
    std::vector<DWORD>          grants;
    std::function<void (DWORD)> onLock;
};

class TextStoreTest : public ImeTest {
protected:
    void SetUp () override {
        ImeTest::SetUp();
        m_store = new TsfTextStore(m_window);
        ASSERT_EQ(S_OK, m_store->AdviseSink(IID_ITextStoreACPSink, &m_sink, TS_AS_ALL_SINKS));
        m_store->SetEditText(L"hello", 6);
    }

    void TearDown () override {
        m_store->UnadviseSink(&m_sink);
        EXPECT_EQ(0u, m_store->Release());
        EXPECT_EQ(1u, m_sink.refs) << "the store holds no reference once unadvised";
        ImeTest::TearDown();
    }

    // Runs body under a lock of type.
    void Locked (DWORD type, const std::function<void ()> & body) {
        m_sink.onLock = [&](DWORD) { body(); };
        HRESULT result = E_FAIL;
        EXPECT_EQ(S_OK, m_store->RequestLock(type, &result));
        m_sink.onLock = nullptr;
    }

    std::wstring Text () {
        wchar_t      buffer[64];
        std::wstring text;
        Locked(TS_LF_READ, [&] {
            ULONG got = 0, runs = 0;
            LONG  next = 0;
            m_store->GetText(0, -1, buffer, 64, &got, nullptr, 0, &runs, &next);
            text.assign(buffer, got);
        });
        return text;
    }

    void Select (LONG start, LONG end, TsActiveSelEnd activeEnd) {
        Locked(TS_LF_READWRITE, [&] {
            TS_SELECTION_ACP selection = { start, end, { activeEnd, FALSE } };
            EXPECT_EQ(S_OK, m_store->SetSelection(1, &selection));
        });
    }

    TsfTextStore * m_store = nullptr;
    TestSink       m_sink;
};

} // namespace

TEST_F(TextStoreTest, LockRequestsDuringALockAreRefusedOrQueued) {
    std::vector<HRESULT> inner;
    m_sink.onLock = [&](DWORD flags) {
        if (flags != TS_LF_READ)
            return;
        HRESULT result = S_OK;
        EXPECT_EQ(S_OK, m_store->RequestLock(TS_LF_READ | TS_LF_SYNC, &result));
        inner.push_back(result);
        EXPECT_EQ(S_OK, m_store->RequestLock(TS_LF_READWRITE, &result));
        inner.push_back(result);
        EXPECT_EQ(1u, m_sink.grants.size()) << "nothing is granted inside a lock";
    };
    HRESULT result = E_FAIL;
    EXPECT_EQ(S_OK, m_store->RequestLock(TS_LF_READ, &result));
    EXPECT_EQ(S_OK, result);
    EXPECT_EQ((std::vector<HRESULT>{ TS_E_SYNCHRONOUS, TS_S_ASYNC }), inner);
    EXPECT_EQ((std::vector<DWORD>{ TS_LF_READ, TS_LF_READWRITE }), m_sink.grants)
        << "the queued write lock follows the read lock at once";

    // During a write lock nothing more can be queued.
    Locked(TS_LF_READWRITE, [&] {
        HRESULT nested = S_OK;
        EXPECT_EQ(E_FAIL, m_store->RequestLock(TS_LF_READWRITE, &nested));
        EXPECT_EQ(E_FAIL, nested);
    });
    EXPECT_EQ(E_INVALIDARG, m_store->RequestLock(TS_LF_READ, nullptr));
}

TEST_F(TextStoreTest, OneSinkAtATime) {
    TestSink other;
    EXPECT_EQ(CONNECT_E_ADVISELIMIT, m_store->AdviseSink(IID_ITextStoreACPSink, &other, TS_AS_ALL_SINKS));
    EXPECT_EQ(S_OK, m_store->AdviseSink(IID_ITextStoreACPSink, &m_sink, TS_AS_TEXT_CHANGE));
    EXPECT_EQ(2u, m_sink.refs) << "advising the same sink again adds no reference";
    EXPECT_EQ(E_INVALIDARG, m_store->AdviseSink(IID_ITfTextEditSink, &other, TS_AS_ALL_SINKS));
    EXPECT_EQ(CONNECT_E_NOCONNECTION, m_store->UnadviseSink(&other));
    EXPECT_EQ(1u, other.refs);

    EXPECT_EQ(S_OK, m_store->UnadviseSink(&m_sink));
    HRESULT result;
    EXPECT_EQ(E_UNEXPECTED, m_store->RequestLock(TS_LF_READ, &result)) << "no sink, no lock";
    EXPECT_EQ(S_OK, m_store->AdviseSink(IID_ITextStoreACPSink, &m_sink, TS_AS_ALL_SINKS));
}

TEST_F(TextStoreTest, GetTextChecksPositionsAndNeedsALock) {
    wchar_t buffer[8];
    ULONG   got = 99, runs = 99;
    LONG    next = -1;
    TS_RUNINFO run[2];
    EXPECT_EQ(TS_E_NOLOCK, m_store->GetText(0, -1, buffer, 8, &got, run, 2, &runs, &next));
    Locked(TS_LF_READ, [&] {
        EXPECT_EQ(S_OK, m_store->GetText(5, -1, buffer, 8, &got, run, 2, &runs, &next));
        EXPECT_EQ(0u, got);
        EXPECT_EQ(5, next);
        EXPECT_EQ(TS_E_INVALIDPOS, m_store->GetText(6, -1, buffer, 8, &got, run, 2, &runs, &next));
        EXPECT_EQ(TS_E_INVALIDPOS, m_store->GetText(-1, -1, buffer, 8, &got, run, 2, &runs, &next));
        EXPECT_EQ(S_OK, m_store->GetText(1, 3, buffer, 8, &got, run, 2, &runs, &next));
        EXPECT_EQ(L"el", std::wstring(buffer, got));
        EXPECT_EQ(3, next);
        ASSERT_EQ(1u, runs);
        EXPECT_EQ(2u, run[0].uCount);
        EXPECT_EQ(TS_RT_PLAIN, run[0].type);
        EXPECT_EQ(S_OK, m_store->GetText(0, -1, buffer, 3, &got, run, 2, &runs, &next));
        EXPECT_EQ(L"hel", std::wstring(buffer, got)) << "at most the buffer";
        LONG end = 0;
        EXPECT_EQ(S_OK, m_store->GetEndACP(&end));
        EXPECT_EQ(5, end);
    });
}

TEST_F(TextStoreTest, InsertingReplacesTheSelectionAndReportsTheChange) {
    Select(1, 3, TS_AE_END);
    Locked(TS_LF_READWRITE, [&] {
        LONG start = -1, end = -1;
        TS_TEXTCHANGE change = {};
        EXPECT_EQ(E_INVALIDARG, m_store->InsertTextAtSelection(TS_IAS_NOQUERY, nullptr, 0, &start, &end, &change));
        EXPECT_EQ(E_INVALIDARG, m_store->InsertTextAtSelection(TS_IAS_NOQUERY | TS_IAS_QUERYONLY, L"x", 1, &start,
                                                               &end, &change));
        EXPECT_EQ(S_OK, m_store->InsertTextAtSelection(0, L"XYZ", 3, &start, &end, &change));
        EXPECT_EQ(1, change.acpStart);
        EXPECT_EQ(3, change.acpOldEnd);
        EXPECT_EQ(4, change.acpNewEnd);
        EXPECT_EQ(1, start);
        EXPECT_EQ(4, end);
        EXPECT_EQ(S_OK, m_store->InsertTextAtSelection(TS_IAS_QUERYONLY, nullptr, 0, &start, &end, nullptr));
        EXPECT_EQ(1, start);
        EXPECT_EQ(4, end);
        EXPECT_EQ(0u, m_sink.layoutChanges) << "the layout change waits for the unlock";
    });
    EXPECT_EQ(1u, m_sink.layoutChanges);
    EXPECT_EQ(L"hXYZlo", Text());

    Locked(TS_LF_READWRITE, [&] {
        TS_TEXTCHANGE change = {};
        EXPECT_EQ(S_OK, m_store->SetText(0, 4, 99, L"!", 1, &change));
        EXPECT_EQ(4, change.acpStart);
        EXPECT_EQ(6, change.acpOldEnd) << "the end is clamped to the text";
        EXPECT_EQ(5, change.acpNewEnd);
    });
    EXPECT_EQ(L"hXYZ!", Text());
    Locked(TS_LF_READ, [&] {
        TS_TEXTCHANGE change;
        EXPECT_EQ(TS_E_NOLOCK, m_store->SetText(0, 0, 1, L"a", 1, &change)) << "a read lock cannot write";
    });
}

TEST_F(TextStoreTest, EditControlChangesWaitForNoLockAndKeepTheSelectionInside) {
    Select(2, 5, TS_AE_START);
    Locked(TS_LF_READ, [&] { m_store->SetEditText(L"changed", 8); });
    EXPECT_EQ(L"hello", Text()) << "skipped while the text services hold the lock";
    m_store->SetEditText(L"hi", 3);
    EXPECT_EQ(L"hi", Text());
    Locked(TS_LF_READ, [&] {
        TS_SELECTION_ACP selection;
        ULONG            fetched = 0;
        EXPECT_EQ(S_OK, m_store->GetSelection(TS_DEFAULT_SELECTION, 1, &selection, &fetched));
        ASSERT_EQ(1u, fetched);
        EXPECT_EQ(2, selection.acpStart);
        EXPECT_EQ(2, selection.acpEnd);
        EXPECT_EQ(E_INVALIDARG, m_store->GetSelection(2, 1, &selection, &fetched));
    });
}

TEST_F(TextStoreTest, SelectionsAreReportedOutsideCompositions) {
    TsfState & state     = TsfGetState();
    TsfState   saved     = state;
    state.documentFocused = true;
    state.window          = m_window;
    Select(4, 1, TS_AE_START);
    Locked(TS_LF_READ, [&] {
        TS_SELECTION_ACP selection;
        ULONG            fetched = 0;
        EXPECT_EQ(S_OK, m_store->GetSelection(0, 1, &selection, &fetched));
        EXPECT_EQ(4, selection.acpStart);
        EXPECT_EQ(4, selection.acpEnd) << "an end before the start is raised to it";
        EXPECT_EQ(TS_AE_START, selection.style.ase);
    });
    Select(1, 3, TS_AE_END);
    std::vector<OsMsg> records = Drain();
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ((unsigned) OS_MSG_IME_SELECTION, records[1].type);
    EXPECT_EQ(3, records[1].x) << "caret at the active end";
    EXPECT_EQ(1u, records[1].value);
    EXPECT_EQ(3u, records[1].flags);

    BOOL ok = FALSE;
    EXPECT_EQ(S_OK, m_store->OnStartComposition(nullptr, &ok));
    EXPECT_TRUE(ok);
    Select(0, 1, TS_AE_END);
    EXPECT_TRUE(Drain().empty()) << "no selection records while composing";
    EXPECT_EQ(S_OK, m_store->OnEndComposition(nullptr));
    Select(0, 2, TS_AE_END);
    EXPECT_EQ(1u, Drain().size());

    state.documentFocused = false;
    Select(0, 1, TS_AE_END);
    EXPECT_TRUE(Drain().empty()) << "nothing while input is disabled";
    state = saved;
}

TEST_F(TextStoreTest, RequestedAttributesComeBackOnceWithTheirDefaults) {
    const TS_ATTRID wanted[] = {
        { 0x372E0716, 0x974F, 0x40AC, { 0xA0, 0x88, 0x08, 0xCD, 0xC9, 0x2E, 0xBF, 0xBC } },
        { 0x6BBA8195, 0x046F, 0x4EA9, { 0xB3, 0x11, 0x97, 0xFD, 0x66, 0xC4, 0x27, 0x4B } },
        GUID_PROP_ATTRIBUTE,  // not supported
    };
    TS_ATTRVAL values[4];
    ULONG      fetched = 0;
    EXPECT_EQ(S_OK, m_store->RequestSupportedAttrs(0, 3, wanted));
    EXPECT_EQ(S_OK, m_store->RetrieveRequestedAttrs(4, values, &fetched));
    ASSERT_EQ(2u, fetched);
    EXPECT_TRUE(IsEqualGUID(wanted[0], values[0].idAttr));
    EXPECT_EQ(VT_I4, values[0].varValue.vt);
    EXPECT_TRUE(IsEqualGUID(wanted[1], values[1].idAttr));
    EXPECT_EQ(VT_BOOL, values[1].varValue.vt);
    EXPECT_EQ(VARIANT_FALSE, values[1].varValue.boolVal);
    EXPECT_EQ(S_OK, m_store->RetrieveRequestedAttrs(4, values, &fetched));
    EXPECT_EQ(0u, fetched) << "the marks are cleared";

    EXPECT_EQ(S_OK, m_store->RequestAttrsAtPosition(5, 1, wanted, TS_ATTR_FIND_WANT_VALUE));
    EXPECT_EQ(S_OK, m_store->RetrieveRequestedAttrs(4, values, &fetched));
    ASSERT_EQ(1u, fetched);
    EXPECT_EQ(VT_EMPTY, values[0].varValue.vt) << "flag 8 asks for the presence only";
    EXPECT_EQ(TS_E_INVALIDPOS, m_store->RequestAttrsAtPosition(6, 1, wanted, 0));
}

TEST_F(TextStoreTest, FormattedTextIsADataObjectOfUnicodeText) {
    IDataObject * object = nullptr;
    EXPECT_EQ(TS_E_NOLOCK, m_store->GetFormattedText(1, 3, &object));
    Locked(TS_LF_READ, [&] { EXPECT_EQ(S_OK, m_store->GetFormattedText(1, 3, &object)); });
    ASSERT_TRUE(object);
    FORMATETC format = { CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL };
    STGMEDIUM medium = {};
    ASSERT_EQ(S_OK, object->GetData(&format, &medium));
    EXPECT_EQ(L"el", std::wstring((const wchar_t *) GlobalLock(medium.hGlobal)));
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
    EXPECT_EQ(S_OK, object->QueryGetData(&format));

    FORMATETC bad   = format;
    bad.cfFormat    = CF_TEXT;
    EXPECT_EQ(DV_E_CLIPFORMAT, object->QueryGetData(&bad));
    bad             = format;
    bad.tymed       = TYMED_ISTREAM;
    EXPECT_EQ(DV_E_TYMED, object->GetData(&bad, &medium));
    bad             = format;
    bad.dwAspect    = DVASPECT_ICON;
    EXPECT_EQ(DV_E_DVASPECT, object->GetData(&bad, &medium));

    STGMEDIUM small = { TYMED_HGLOBAL };
    small.hGlobal   = GlobalAlloc(GMEM_FIXED, 2);
    EXPECT_EQ(STG_E_MEDIUMFULL, object->GetDataHere(&format, &small));
    GlobalFree(small.hGlobal);
    FORMATETC canonical;
    EXPECT_EQ(DATA_S_SAMEFORMATETC, object->GetCanonicalFormatEtc(&format, &canonical));
    EXPECT_EQ(E_NOTIMPL, object->SetData(&format, &medium, FALSE));

    IUnknown * unknown = nullptr;
    EXPECT_EQ(S_OK, object->QueryInterface(IID_IUnknown, (void **) &unknown));
    EXPECT_EQ(1u, unknown->Release());
    EXPECT_EQ(0u, object->Release());
}

TEST_F(TextStoreTest, InterfacesShareOneReferenceCount) {
    ITfContextOwnerCompositionSink * sink = nullptr;
    ASSERT_EQ(S_OK, m_store->QueryInterface(IID_ITfContextOwnerCompositionSink, (void **) &sink));
    ITextStoreACP * store = nullptr;
    ASSERT_EQ(S_OK, sink->QueryInterface(IID_ITextStoreACP, (void **) &store));
    EXPECT_EQ(static_cast<ITextStoreACP *>(m_store), store);
    void * none = nullptr;
    EXPECT_EQ(E_NOINTERFACE, m_store->QueryInterface(IID_IDataObject, &none));
    EXPECT_EQ(2u, store->Release());
    EXPECT_EQ(1u, sink->Release());
}

TEST_F(TextStoreTest, TextExtentsAreInScreenCoordinates) {
    RECT client, rect;
    BOOL clipped = TRUE;
    ASSERT_EQ(S_OK, m_store->GetScreenExt(0, &client));
    EXPECT_EQ(400, client.right - client.left);
    m_store->SetRect({ 10, 20, 50, 40 });
    ASSERT_EQ(S_OK, m_store->GetTextExt(0, 0, 1, &rect, &clipped));
    EXPECT_EQ(client.left + 10, rect.left);
    EXPECT_EQ(client.top + 40, rect.bottom);
    EXPECT_FALSE(clipped);
    m_store->SetRect({ -5, 20, 50, 40 });
    ASSERT_EQ(S_OK, m_store->GetTextExt(0, 0, 1, &rect, &clipped));
    EXPECT_TRUE(clipped);
    HWND window = nullptr;
    EXPECT_EQ(S_OK, m_store->GetWnd(0, &window));
    EXPECT_EQ(m_window, window);

    TsfTextStore * detached = new TsfTextStore(nullptr);
    EXPECT_EQ(TS_E_NOLAYOUT, detached->GetScreenExt(0, &rect));
    EXPECT_EQ(TS_E_NOLAYOUT, detached->GetTextExt(0, 0, 1, &rect, &clipped));
    EXPECT_EQ(0u, detached->Release());
}
