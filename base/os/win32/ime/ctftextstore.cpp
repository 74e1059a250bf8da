// The text store: the text services read and change the edit control's text
// here, under the store's own lock protocol. Requests that arrive during a
// lock are answered or queued, never nested; the edit control's own changes
// take the same lock, so they wait for nothing and are skipped while the
// text services hold it.

#include "base/os/win32/ime/ctflocal.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"

#include <algorithm>
#include <cstring>

namespace {

// {372E0716-974F-40AC-A088-08CDC92EBFBC}, {6BAB707F-8785-4C39-8B52-96F878303FFB},
// {6BBA8195-046F-4EA9-B311-97FD66C4274B}
const GUID s_attributeInputScope = { 0x372E0716, 0x974F, 0x40AC, { 0xA0, 0x88, 0x08, 0xCD, 0xC9, 0x2E, 0xBF, 0xBC } };
const GUID s_attributeFontStyle  = { 0x6BAB707F, 0x8785, 0x4C39, { 0x8B, 0x52, 0x96, 0xF8, 0x78, 0x30, 0x3F, 0xFB } };
const GUID s_attributeVertical   = { 0x6BBA8195, 0x046F, 0x4EA9, { 0xB3, 0x11, 0x97, 0xFD, 0x66, 0xC4, 0x27, 0x4B } };

bool PositionValid (LONG position, unsigned length) {
    return position >= 0 && (unsigned) position <= length;
}

} // namespace

TsfTextStore::TsfTextStore (HWND window) : m_window(window), m_text(64) {
    m_text.Add(0);
    const GUID * guids[ATTRIBUTES] = { &s_attributeInputScope, &s_attributeFontStyle, &s_attributeVertical };
    for (unsigned i = 0; i < ATTRIBUTES; ++i) {
        m_attributes[i].requested = false;
        m_attributes[i].guid      = guids[i];
        VariantInit(&m_attributes[i].value);
        VariantInit(&m_attributes[i].defaultValue);
    }
    TfGuidAtom atom          = 0;
    ITfCategoryMgr * manager = TsfGetState().categoryMgr;
    if (manager)
        manager->RegisterGUID(GUID_NULL, &atom);
    m_attributes[0].defaultValue.vt      = VT_I4;
    m_attributes[0].defaultValue.lVal    = (LONG) atom;
    m_attributes[1].defaultValue.vt      = VT_I4;
    m_attributes[1].defaultValue.lVal    = 0;
    m_attributes[2].defaultValue.vt      = VT_BOOL;
    m_attributes[2].defaultValue.boolVal = VARIANT_FALSE;
}

TsfTextStore::~TsfTextStore () {
    if (m_services)
        m_services->Release();
    if (m_sink)
        m_sink->Release();
    for (Attribute & attribute : m_attributes) {
        VariantClear(&attribute.value);
        VariantClear(&attribute.defaultValue);
    }
}

STDMETHODIMP TsfTextStore::QueryInterface (REFIID riid, void ** object) {
    if (!object)
        return E_INVALIDARG;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ITextStoreACP))
        *object = static_cast<ITextStoreACP *>(this);
    else if (IsEqualIID(riid, IID_ITfContextOwnerCompositionSink))
        *object = static_cast<ITfContextOwnerCompositionSink *>(this);
    else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) TsfTextStore::AddRef () {
    return m_refs.AddRefCount();
}

STDMETHODIMP_(ULONG) TsfTextStore::Release () {
    ULONG refs = m_refs.ReleaseCount();
    if (!refs)
        delete this;
    return refs;
}

// ---------------------------------------------------------------------------
// Sink and lock
// ---------------------------------------------------------------------------

STDMETHODIMP TsfTextStore::AdviseSink (REFIID riid, IUnknown * sink, DWORD mask) {
    if (!IsEqualIID(riid, IID_ITextStoreACPSink) || !sink)
        return E_INVALIDARG;
    IUnknown * identity = nullptr;
    if (FAILED(sink->QueryInterface(IID_IUnknown, (void **) &identity)))
        return E_INVALIDARG;
    if (m_sink) {
        IUnknown * current = nullptr;
        m_sink->QueryInterface(IID_IUnknown, (void **) &current);
        bool same = current == identity;
        if (current)
            current->Release();
        identity->Release();
        if (!same)
            return CONNECT_E_ADVISELIMIT;
        m_sinkMask = mask;
        return S_OK;
    }
    identity->Release();
    if (FAILED(sink->QueryInterface(IID_ITextStoreACPSink, (void **) &m_sink)))
        return E_NOINTERFACE;
    if (FAILED(sink->QueryInterface(IID_ITextStoreACPServices, (void **) &m_services)))
        m_services = nullptr;
    m_sinkMask = mask;
    return S_OK;
}

STDMETHODIMP TsfTextStore::UnadviseSink (IUnknown * sink) {
    if (!m_sink || !sink)
        return CONNECT_E_NOCONNECTION;
    IUnknown * identity = nullptr;
    IUnknown * current  = nullptr;
    sink->QueryInterface(IID_IUnknown, (void **) &identity);
    m_sink->QueryInterface(IID_IUnknown, (void **) &current);
    bool same = identity && identity == current;
    if (identity)
        identity->Release();
    if (current)
        current->Release();
    if (!same)
        return CONNECT_E_NOCONNECTION;
    m_sink->Release();
    m_sink = nullptr;
    if (m_services)
        m_services->Release();
    m_services = nullptr;
    m_sinkMask = 0;
    return S_OK;
}

STDMETHODIMP TsfTextStore::RequestLock (DWORD flags, HRESULT * result) {
    if (!m_sink)
        return E_UNEXPECTED;
    if (!result)
        return E_INVALIDARG;
    DWORD type = (flags & TS_LF_READWRITE) == TS_LF_READWRITE ? TS_LF_READWRITE : TS_LF_READ;
    if (m_locked) {
        if (flags & TS_LF_SYNC) {
            *result = TS_E_SYNCHRONOUS;
            return S_OK;
        }
        if (type == TS_LF_READWRITE && m_lockType == TS_LF_READ) {
            m_pendingWrite = true;
            *result        = TS_S_ASYNC;
            return S_OK;
        }
        *result = E_FAIL;
        return E_FAIL;
    }
    // The sink may release the store from inside its callback.
    AddRef();
    Lock(type);
    *result = m_sink->OnLockGranted(type);
    Unlock();
    Release();
    return S_OK;
}

void TsfTextStore::Lock (DWORD type) {
    m_locked   = true;
    m_lockType = type;
}

void TsfTextStore::Unlock () {
    m_locked   = false;
    m_lockType = 0;
    if (m_pendingWrite) {
        m_pendingWrite = false;
        HRESULT result;
        RequestLock(TS_LF_READWRITE, &result);
    }
    if (m_layoutChanged && m_sink) {
        m_layoutChanged = false;
        m_sink->OnLayoutChange(TS_LC_CHANGE, 0);
    }
}

// ---------------------------------------------------------------------------
// Text and selection
// ---------------------------------------------------------------------------

STDMETHODIMP TsfTextStore::GetStatus (TS_STATUS * status) {
    if (!status)
        return E_INVALIDARG;
    status->dwDynamicFlags = 0;
    status->dwStaticFlags  = TS_SS_REGIONS;
    return S_OK;
}

STDMETHODIMP TsfTextStore::QueryInsert (LONG start, LONG end, ULONG, LONG * resultStart, LONG * resultEnd) {
    if (!resultStart || !resultEnd)
        return E_INVALIDARG;
    if (start < 0 || start > end || !PositionValid(end, Length()))
        return E_INVALIDARG;
    *resultStart = start;
    *resultEnd   = end;
    return S_OK;
}

STDMETHODIMP TsfTextStore::GetSelection (ULONG index, ULONG count, TS_SELECTION_ACP * selection, ULONG * fetched) {
    if (!selection || !fetched)
        return E_INVALIDARG;
    *fetched = 0;
    if (!HasLock(TS_LF_READ))
        return TS_E_NOLOCK;
    if (index != (ULONG) TS_DEFAULT_SELECTION && index > 1)
        return E_INVALIDARG;
    if (!count)
        return S_OK;
    selection->acpStart = (LONG) m_selectionStart;
    selection->acpEnd   = (LONG) m_selectionEnd;
    if (m_interim)
        selection->style.ase = TS_AE_NONE;
    else
        selection->style.ase = m_caret == m_selectionStart ? TS_AE_START : TS_AE_END;
    selection->style.fInterimChar = m_interim;
    *fetched                      = 1;
    return S_OK;
}

STDMETHODIMP TsfTextStore::SetSelection (ULONG count, const TS_SELECTION_ACP * selection) {
    if (!HasLock(TS_LF_READWRITE))
        return TS_E_NOLOCK;
    if (count > 1 || (count && !selection))
        return E_INVALIDARG;
    if (!count)
        return S_OK;
    unsigned length  = Length();
    m_selectionStart = (unsigned) std::clamp<LONG>(selection->acpStart, 0, (LONG) length);
    m_selectionEnd   = (unsigned) std::clamp<LONG>(selection->acpEnd, (LONG) m_selectionStart, (LONG) length);
    m_interim        = selection->style.fInterimChar != FALSE;
    m_caret = (!m_interim && selection->style.ase == TS_AE_START) ? m_selectionStart : m_selectionEnd;
    const TsfState & state = TsfGetState();
    if (!m_composing && state.documentFocused && !state.shuttingDown) {
        OsMsg osMsg = {};
        osMsg.type  = OS_MSG_IME_SELECTION;
        osMsg.x     = (int) m_caret;
        osMsg.value = m_selectionStart;
        osMsg.flags = m_selectionEnd;
        TsfPostOsMsg(osMsg);
    }
    return S_OK;
}

STDMETHODIMP TsfTextStore::GetText (LONG start, LONG end, WCHAR * text, ULONG textMax, ULONG * textGot,
                                    TS_RUNINFO * runs, ULONG runMax, ULONG * runGot, LONG * next) {
    if (!textGot || !runGot || !next)
        return E_INVALIDARG;
    *textGot = 0;
    *runGot  = 0;
    if (!HasLock(TS_LF_READ))
        return TS_E_NOLOCK;
    unsigned length = Length();
    if (!PositionValid(start, length))
        return TS_E_INVALIDPOS;
    unsigned last = end == -1 ? length : (unsigned) std::clamp<LONG>(end, start, (LONG) length);
    unsigned chars = last - (unsigned) start;
    if (text)
        chars = std::min(chars, (unsigned) textMax);
    else
        chars = 0;
    if (chars)
        MemCopy(text, m_text.Ptr() + start, chars * sizeof(wchar_t));
    *textGot = chars;
    if (runs && runMax && chars) {
        runs[0].uCount = chars;
        runs[0].type   = TS_RT_PLAIN;
        *runGot        = 1;
    }
    *next = start + (LONG) chars;
    return S_OK;
}

STDMETHODIMP TsfTextStore::SetText (DWORD, LONG start, LONG end, const WCHAR * text, ULONG chars,
                                    TS_TEXTCHANGE * change) {
    if (!HasLock(TS_LF_READWRITE))
        return TS_E_NOLOCK;
    unsigned length  = Length();
    m_selectionStart = (unsigned) std::clamp<LONG>(start, 0, (LONG) length);
    m_selectionEnd   = (unsigned) std::clamp<LONG>(end, (LONG) m_selectionStart, (LONG) length);
    m_interim        = false;
    LONG insertStart, insertEnd;
    return InsertTextAtSelection(TS_IAS_NOQUERY, text, chars, &insertStart, &insertEnd, change);
}

void TsfTextStore::Replace (unsigned start, unsigned end, const wchar_t text[], unsigned chars) {
    unsigned tail  = m_text.Count() - end;  // with the terminator
    unsigned count = start + chars + tail;
    if (count > m_text.Count()) {
        m_text.SetCount(count);
        memmove(m_text.Ptr() + start + chars, m_text.Ptr() + end, tail * sizeof(wchar_t));
    } else {
        memmove(m_text.Ptr() + start + chars, m_text.Ptr() + end, tail * sizeof(wchar_t));
        m_text.SetCount(count);
    }
    if (chars)
        MemCopy(m_text.Ptr() + start, text, chars * sizeof(wchar_t));
}

STDMETHODIMP TsfTextStore::InsertTextAtSelection (DWORD flags, const WCHAR * text, ULONG chars, LONG * start,
                                                  LONG * end, TS_TEXTCHANGE * change) {
    if ((flags & (TS_IAS_NOQUERY | TS_IAS_QUERYONLY)) == (TS_IAS_NOQUERY | TS_IAS_QUERYONLY))
        return E_INVALIDARG;
    if (flags & TS_IAS_QUERYONLY) {
        if (!HasLock(TS_LF_READ))
            return TS_E_NOLOCK;
        if (!start || !end)
            return E_INVALIDARG;
        *start = (LONG) m_selectionStart;
        *end   = (LONG) m_selectionEnd;
        return S_OK;
    }
    if (!text && (chars || (flags & TS_IAS_NOQUERY)))
        return E_INVALIDARG;
    if (!HasLock(TS_LF_READWRITE))
        return TS_E_NOLOCK;
    unsigned first  = m_selectionStart;
    unsigned oldEnd = m_selectionEnd;
    Replace(first, oldEnd, text, chars);
    m_selectionStart = first;
    m_selectionEnd   = first + chars;
    if (change) {
        change->acpStart  = (LONG) first;
        change->acpOldEnd = (LONG) oldEnd;
        change->acpNewEnd = (LONG) (first + chars);
    }
    if (start)
        *start = (LONG) m_selectionStart;
    if (end)
        *end = (LONG) m_selectionEnd;
    m_layoutChanged = true;
    return S_OK;
}

STDMETHODIMP TsfTextStore::GetFormattedText (LONG start, LONG end, IDataObject ** object) {
    if (!object)
        return E_INVALIDARG;
    *object = nullptr;
    if (!HasLock(TS_LF_READ))
        return TS_E_NOLOCK;
    unsigned length = Length();
    if (!PositionValid(start, length))
        return TS_E_INVALIDPOS;
    unsigned last = end == -1 ? length : (unsigned) std::clamp<LONG>(end, start, (LONG) length);
    *object = new TsfDataObject(m_text.Ptr() + start, last - (unsigned) start);
    return S_OK;
}

STDMETHODIMP TsfTextStore::GetEndACP (LONG * end) {
    if (!end)
        return E_INVALIDARG;
    if (!HasLock(TS_LF_READ))
        return TS_E_NOLOCK;
    *end = (LONG) Length();
    return S_OK;
}

void TsfTextStore::SetEditText (const wchar_t text[], unsigned chars) {
    if (m_locked)
        return;
    Lock(TS_LF_READWRITE);
    while (chars && !text[chars - 1])
        --chars;
    m_text.SetCount(chars + 1);
    if (chars)
        MemCopy(m_text.Ptr(), text, chars * sizeof(wchar_t));
    m_text[chars]    = 0;
    m_selectionStart = std::min(m_selectionStart, chars);
    m_selectionEnd   = std::clamp(m_selectionEnd, m_selectionStart, chars);
    m_caret          = std::min(m_caret, chars);
    Unlock();
}

void TsfTextStore::SetEditSelection (unsigned caret, unsigned start, unsigned end) {
    if (m_locked)
        return;
    Lock(TS_LF_READWRITE);
    unsigned length  = Length();
    m_selectionStart = std::min(start, length);
    m_selectionEnd   = std::clamp(end, m_selectionStart, length);
    m_caret          = std::min(caret, length);
    Unlock();
}

// ---------------------------------------------------------------------------
// Embedded objects and attributes
// ---------------------------------------------------------------------------

STDMETHODIMP TsfTextStore::GetEmbedded (LONG, REFGUID, REFIID, IUnknown **) {
    return E_NOTIMPL;
}

STDMETHODIMP TsfTextStore::QueryInsertEmbedded (const GUID *, const FORMATETC *, BOOL * insertable) {
    if (!insertable)
        return E_INVALIDARG;
    *insertable = FALSE;
    return S_OK;
}

STDMETHODIMP TsfTextStore::InsertEmbedded (DWORD, LONG, LONG, IDataObject *, TS_TEXTCHANGE *) {
    return E_NOTIMPL;
}

STDMETHODIMP TsfTextStore::InsertEmbeddedAtSelection (DWORD, IDataObject *, LONG *, LONG *, TS_TEXTCHANGE *) {
    return E_NOTIMPL;
}

HRESULT TsfTextStore::RequestAttributes (ULONG count, const TS_ATTRID * attributes, DWORD flags) {
    if (count && !attributes)
        return E_INVALIDARG;
    for (Attribute & attribute : m_attributes) {
        attribute.requested = false;
        VariantClear(&attribute.value);
    }
    for (ULONG i = 0; i < count; ++i) {
        for (Attribute & attribute : m_attributes) {
            if (!IsEqualGUID(attributes[i], *attribute.guid))
                continue;
            attribute.requested = true;
            if (!(flags & TS_ATTR_FIND_WANT_VALUE))
                VariantCopy(&attribute.value, &attribute.defaultValue);
        }
    }
    return S_OK;
}

STDMETHODIMP TsfTextStore::RequestSupportedAttrs (DWORD flags, ULONG count, const TS_ATTRID * attributes) {
    return RequestAttributes(count, attributes, flags);
}

STDMETHODIMP TsfTextStore::RequestAttrsAtPosition (LONG position, ULONG count, const TS_ATTRID * attributes,
                                                   DWORD flags) {
    if (!PositionValid(position, Length()))
        return TS_E_INVALIDPOS;
    return RequestAttributes(count, attributes, flags);
}

STDMETHODIMP TsfTextStore::RequestAttrsTransitioningAtPosition (LONG, ULONG, const TS_ATTRID *, DWORD) {
    return E_NOTIMPL;
}

STDMETHODIMP TsfTextStore::FindNextAttrTransition (LONG, LONG, ULONG, const TS_ATTRID *, DWORD, LONG *, BOOL *,
                                                   LONG *) {
    return E_NOTIMPL;
}

STDMETHODIMP TsfTextStore::RetrieveRequestedAttrs (ULONG count, TS_ATTRVAL * values, ULONG * fetched) {
    if (!fetched || (count && !values))
        return E_INVALIDARG;
    ULONG got = 0;
    for (Attribute & attribute : m_attributes) {
        if (!attribute.requested || got >= count)
            continue;
        values[got].idAttr      = *attribute.guid;
        values[got].dwOverlapId = 0;
        VariantInit(&values[got].varValue);
        VariantCopy(&values[got].varValue, &attribute.value);
        attribute.requested = false;
        ++got;
    }
    *fetched = got;
    return S_OK;
}

// ---------------------------------------------------------------------------
// Views
// ---------------------------------------------------------------------------

STDMETHODIMP TsfTextStore::GetActiveView (TsViewCookie * view) {
    if (!view)
        return E_INVALIDARG;
    *view = 0;
    return S_OK;
}

STDMETHODIMP TsfTextStore::GetACPFromPoint (TsViewCookie, const POINT *, DWORD, LONG *) {
    return E_NOTIMPL;
}

HRESULT TsfTextStore::GetClientScreenRect (RECT * rect) {
    if (!m_window)
        return TS_E_NOLAYOUT;
    GetClientRect(m_window, rect);
    MapWindowPoints(m_window, nullptr, (POINT *) rect, 2);
    return S_OK;
}

STDMETHODIMP TsfTextStore::GetTextExt (TsViewCookie, LONG, LONG, RECT * rect, BOOL * clipped) {
    if (!rect || !clipped)
        return E_INVALIDARG;
    RECT    client;
    HRESULT result = GetClientScreenRect(&client);
    if (FAILED(result))
        return result;
    *rect = m_rect;
    MapWindowPoints(m_window, nullptr, (POINT *) rect, 2);
    *clipped = !(rect->left >= client.left && rect->top >= client.top && rect->right <= client.right &&
                 rect->bottom <= client.bottom);
    return S_OK;
}

STDMETHODIMP TsfTextStore::GetScreenExt (TsViewCookie, RECT * rect) {
    if (!rect)
        return E_INVALIDARG;
    return GetClientScreenRect(rect);
}

STDMETHODIMP TsfTextStore::GetWnd (TsViewCookie, HWND * window) {
    if (!window)
        return E_INVALIDARG;
    *window = m_window;
    return S_OK;
}

// ---------------------------------------------------------------------------
// Compositions
// ---------------------------------------------------------------------------

bool TsfTextStore::RangeExtent (ITfRange * range, LONG * start, LONG * length) {
    ITfRangeACP * rangeAcp = nullptr;
    if (!range || FAILED(range->QueryInterface(IID_ITfRangeACP, (void **) &rangeAcp)))
        return false;
    HRESULT result = rangeAcp->GetExtent(start, length);
    rangeAcp->Release();
    return SUCCEEDED(result) && *start >= 0 && *length >= 0;
}

STDMETHODIMP TsfTextStore::OnStartComposition (ITfCompositionView *, BOOL * ok) {
    if (!ok)
        return E_INVALIDARG;
    if (!m_composing) {
        m_composing     = true;
        m_hasAttributes = false;
        m_interim       = false;
    }
    *ok = TRUE;
    return S_OK;
}

STDMETHODIMP TsfTextStore::OnUpdateComposition (ITfCompositionView * view, ITfRange * range) {
    ITfRange * current = nullptr;
    if (!view || FAILED(view->GetRange(&current)))
        return S_OK;
    LONG currentStart = 0, currentLength = 0, newStart = 0, newLength = 0;
    bool known = RangeExtent(current, &currentStart, &currentLength) && RangeExtent(range, &newStart, &newLength);
    current->Release();
    if (!known)
        return S_OK;
    if (newStart > currentStart && newLength < currentLength)
        m_selectionEnd = std::max(m_selectionEnd, (unsigned) newStart);
    unsigned length = Length();
    unsigned first  = std::min((unsigned) newStart, length);
    unsigned chars  = std::min({ (unsigned) newLength, length - first, TSF_COMPOSITION_CHARS_MAX });
    if ((unsigned) newLength == m_compositionChars && chars == m_compositionChars &&
        !MemCompare(m_compositionText, m_text.Ptr() + first, chars * sizeof(wchar_t)))
        return S_OK;
    MemCopy(m_compositionText, m_text.Ptr() + first, chars * sizeof(wchar_t));
    m_compositionChars = chars;
    m_compositionStart = first;
    m_compositionEnd   = first + chars;
    return S_OK;
}

STDMETHODIMP TsfTextStore::OnEndComposition (ITfCompositionView * view) {
    ITfRange * range = nullptr;
    if (view && SUCCEEDED(view->GetRange(&range))) {
        LONG start = 0, length = 0;
        if (RangeExtent(range, &start, &length) && length > 0)
            m_caret = m_selectionEnd;
        range->Release();
    }
    m_compositionStart += m_compositionChars;
    m_compositionEnd   = m_compositionStart;
    m_compositionChars = 0;
    m_composing        = false;
    m_hasAttributes    = false;
    m_interim          = false;
    return S_OK;
}

void TsfTextStore::SetAttributeClass (unsigned start, unsigned chars, unsigned attributeClass) {
    for (unsigned i = start; i < start + chars && i < TSF_ATTRIBUTE_CHARS; ++i)
        m_attributeClass[i] = (uint8_t) std::min(attributeClass, (unsigned) IME_ATTR_OTHER);
    m_hasAttributes = true;
}

void TsfTextStore::PostComposition () {
    if (TsfGetState().shuttingDown)
        return;
    ImeRun   runs[IME_RUNS_MAX];
    unsigned runCount = 0;
    unsigned last     = std::min({ m_compositionEnd, Length(), TSF_ATTRIBUTE_CHARS });
    if (m_hasAttributes) {
        for (unsigned i = m_compositionStart; i < last && runCount < IME_RUNS_MAX;) {
            unsigned end = i + 1;
            while (end < last && m_attributeClass[end] == m_attributeClass[i])
                ++end;
            runs[runCount++] = { i, end, m_attributeClass[i] };
            i                = end;
        }
    }
    ImeCompositionHead head = { m_selectionStart, m_selectionEnd, m_caret, m_composing, m_interim };
    ImePostPrivate(m_window, INPUT_MSG_TSF_COMPOSITION,
                   ImeBuildComposition(head, m_text.Ptr(), m_text.Count(), runs, runCount));
}
