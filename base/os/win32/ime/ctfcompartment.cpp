// Watches compartments (open state, the Korean mode) for changes.

#include "base/os/win32/ime/ctflocal.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"

TsfCompartmentWatcher::TsfCompartmentWatcher (FTsfCompartmentChange callback) : m_callback(callback) {
    ASSERT(callback);
}

TsfCompartmentWatcher::~TsfCompartmentWatcher () {
    ASSERT(!m_count);
}

HRESULT TsfCompartmentWatcher::Watch (ITfCompartmentMgr * manager, REFGUID compartment) {
    if (!manager || m_count >= WATCHED_MAX)
        return E_INVALIDARG;
    ITfCompartment * item = nullptr;
    HRESULT result        = manager->GetCompartment(compartment, &item);
    if (FAILED(result))
        return result;
    ITfSource * source = nullptr;
    result             = item->QueryInterface(IID_ITfSource, (void **) &source);
    item->Release();
    if (FAILED(result))
        return result;
    DWORD cookie = TF_INVALID_COOKIE;
    result       = source->AdviseSink(IID_ITfCompartmentEventSink, static_cast<ITfCompartmentEventSink *>(this), &cookie);
    if (FAILED(result)) {
        source->Release();
        return result;
    }
    m_watched[m_count++] = { source, cookie };
    return S_OK;
}

void TsfCompartmentWatcher::UnwatchAll () {
    while (m_count) {
        Watched & watched = m_watched[--m_count];
        watched.source->UnadviseSink(watched.cookie);
        watched.source->Release();
        watched = {};
    }
}

STDMETHODIMP TsfCompartmentWatcher::QueryInterface (REFIID riid, void ** object) {
    if (!object)
        return E_INVALIDARG;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ITfCompartmentEventSink)) {
        *object = static_cast<ITfCompartmentEventSink *>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) TsfCompartmentWatcher::AddRef () {
    return m_refs.AddRefCount();
}

STDMETHODIMP_(ULONG) TsfCompartmentWatcher::Release () {
    ULONG refs = m_refs.ReleaseCount();
    if (!refs)
        delete this;
    return refs;
}

STDMETHODIMP TsfCompartmentWatcher::OnChange (REFGUID compartment) {
    m_callback(compartment);
    return S_OK;
}
