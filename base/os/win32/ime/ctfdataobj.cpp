// The formatted text the text services ask for: plain UTF-16 in a fixed
// global memory block, the one format every text service reads.

#include "base/os/win32/ime/ctflocal.h"
#include "base/rtl/mem.h"

TsfDataObject::TsfDataObject (const wchar_t text[], unsigned chars) {
    m_bytes = ((SIZE_T) chars + 1) * sizeof(wchar_t);
    m_text  = GlobalAlloc(GMEM_FIXED, m_bytes);
    if (m_text) {
        auto * copy = (wchar_t *) m_text;
        if (chars)
            MemCopy(copy, text, chars * sizeof(wchar_t));
        copy[chars] = 0;
    }
}

TsfDataObject::~TsfDataObject () {
    if (m_text)
        GlobalFree(m_text);
}

STDMETHODIMP TsfDataObject::QueryInterface (REFIID riid, void ** object) {
    if (!object)
        return E_INVALIDARG;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject)) {
        *object = static_cast<IDataObject *>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) TsfDataObject::AddRef () {
    return m_refs.AddRefCount();
}

STDMETHODIMP_(ULONG) TsfDataObject::Release () {
    ULONG refs = m_refs.ReleaseCount();
    if (!refs)
        delete this;
    return refs;
}

HRESULT TsfDataObject::Check (const FORMATETC * format) const {
    if (!format)
        return E_INVALIDARG;
    if (format->cfFormat != CF_UNICODETEXT)
        return DV_E_CLIPFORMAT;
    if (!(format->tymed & TYMED_HGLOBAL))
        return DV_E_TYMED;
    if (format->dwAspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    if (format->lindex != -1)
        return DV_E_LINDEX;
    return S_OK;
}

STDMETHODIMP TsfDataObject::GetData (FORMATETC * format, STGMEDIUM * medium) {
    HRESULT result = Check(format);
    if (FAILED(result))
        return result;
    if (!medium)
        return E_INVALIDARG;
    if (!m_text)
        return E_OUTOFMEMORY;
    HGLOBAL copy = GlobalAlloc(GMEM_FIXED, m_bytes);
    if (!copy)
        return E_OUTOFMEMORY;
    MemCopy((void *) copy, (const void *) m_text, m_bytes);
    medium->tymed          = TYMED_HGLOBAL;
    medium->hGlobal        = copy;
    medium->pUnkForRelease = nullptr;
    return S_OK;
}

STDMETHODIMP TsfDataObject::GetDataHere (FORMATETC * format, STGMEDIUM * medium) {
    HRESULT result = Check(format);
    if (FAILED(result))
        return result;
    if (!medium || medium->tymed != TYMED_HGLOBAL || !medium->hGlobal)
        return DV_E_TYMED;
    if (!m_text)
        return E_OUTOFMEMORY;
    if (GlobalSize(medium->hGlobal) < m_bytes)
        return STG_E_MEDIUMFULL;
    void * dest = GlobalLock(medium->hGlobal);
    if (!dest)
        return E_OUTOFMEMORY;
    MemCopy(dest, (const void *) m_text, m_bytes);
    GlobalUnlock(medium->hGlobal);
    return S_OK;
}

STDMETHODIMP TsfDataObject::QueryGetData (FORMATETC * format) {
    return Check(format);
}

STDMETHODIMP TsfDataObject::GetCanonicalFormatEtc (FORMATETC *, FORMATETC * out) {
    if (out)
        out->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
}

STDMETHODIMP TsfDataObject::SetData (FORMATETC *, STGMEDIUM *, BOOL) {
    return E_NOTIMPL;
}

STDMETHODIMP TsfDataObject::EnumFormatEtc (DWORD, IEnumFORMATETC **) {
    return E_NOTIMPL;
}

STDMETHODIMP TsfDataObject::DAdvise (FORMATETC *, DWORD, IAdviseSink *, DWORD *) {
    return E_NOTIMPL;
}

STDMETHODIMP TsfDataObject::DUnadvise (DWORD) {
    return E_NOTIMPL;
}

STDMETHODIMP TsfDataObject::EnumDAdvise (IEnumSTATDATA **) {
    return E_NOTIMPL;
}
