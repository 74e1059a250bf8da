#pragma once
// The text services client's objects, shared by the ctf*.cpp files and
// their tests.

#include <windows.h>
#include <ole2.h>
#include <olectl.h>
#include <msctf.h>
#include <textstor.h>

#include "base/os/win32/ime/imeinputlocal.h"

// UI-element interfaces the system headers here lack.
constexpr DWORD TF_TMAE_UIELEMENTENABLEDONLY = 4;
enum : DWORD {
    TF_CLUF_SELECTION   = 1,
    TF_CLUF_COUNT       = 2,
    TF_CLUF_CURRENTPAGE = 4,
    TF_CLUF_PAGEINDEX   = 8,
    TF_CLUF_STRING      = 16,
};

extern const IID IID_ITfCandidateListUIElement;
extern const IID IID_ITfCandidateListUIElementBehavior;
extern const IID IID_ITfReadingInformationUIElement;

struct ITfCandidateListUIElement : public ITfUIElement {
    virtual HRESULT STDMETHODCALLTYPE GetUpdatedFlags (DWORD * flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDocumentMgr (ITfDocumentMgr ** documentMgr) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCount (UINT * count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSelection (UINT * index) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetString (UINT index, BSTR * text) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPageIndex (UINT * index, UINT size, UINT * pageCount) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPageIndex (UINT * index, UINT pageCount) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPage (UINT * page) = 0;
};

struct ITfCandidateListUIElementBehavior : public ITfCandidateListUIElement {
    virtual HRESULT STDMETHODCALLTYPE SetSelection (UINT index) = 0;
    virtual HRESULT STDMETHODCALLTYPE Finalize () = 0;
    virtual HRESULT STDMETHODCALLTYPE Abort () = 0;
};

struct ITfReadingInformationUIElement : public ITfUIElement {
    virtual HRESULT STDMETHODCALLTYPE GetUpdatedFlags (DWORD * flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetContext (ITfContext ** context) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetString (BSTR * text) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMaxReadingStringLength (UINT * chars) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetErrorIndex (UINT * index) = 0;
    virtual HRESULT STDMETHODCALLTYPE IsVerticalOrderPreferred (BOOL * vertical) = 0;
};

extern const GUID TSF_COMPARTMENT_KOREAN_OPEN;      // {91656349-4BA9-4143-A1AE-7FBC20B631BC}
extern const GUID TSF_PROFILE_NO_LAYOUT_FLAG;       // {037B2C25-480C-4D7F-B027-D6CA6B69788A}
extern const GUID TSF_CANDIDATE_HORIZONTAL_CHS;     // {414AC301-8D95-43C8-99D0-3F25E4076945}

// The reference count every object of this client shares: starts at 1.
class CTsfRefCount {
public:
    ULONG AddRefCount () { return ++m_refs; }
    ULONG ReleaseCount () { return --m_refs; }

private:
    ULONG m_refs = 1;
};

using FTsfCompartmentChange = void (*)(REFGUID compartment);

// Watches compartments of one compartment manager for changes.
class TsfCompartmentWatcher final : public ITfCompartmentEventSink {
public:
    explicit TsfCompartmentWatcher (FTsfCompartmentChange callback);
    ~TsfCompartmentWatcher ();

    HRESULT Watch (ITfCompartmentMgr * manager, REFGUID compartment);
    void    UnwatchAll ();

    STDMETHODIMP QueryInterface (REFIID riid, void ** object) override;
    STDMETHODIMP_(ULONG) AddRef () override;
    STDMETHODIMP_(ULONG) Release () override;
    STDMETHODIMP OnChange (REFGUID compartment) override;

private:
    static constexpr unsigned WATCHED_MAX = 4;
    struct Watched {
        ITfSource * source;
        DWORD       cookie;
    };
    CTsfRefCount          m_refs;
    FTsfCompartmentChange m_callback;
    Watched               m_watched[WATCHED_MAX] = {};
    unsigned              m_count                = 0;
};

// One format: CF_UNICODETEXT as a fixed global memory block.
class TsfDataObject final : public IDataObject {
public:
    TsfDataObject (const wchar_t text[], unsigned chars);
    ~TsfDataObject ();

    STDMETHODIMP QueryInterface (REFIID riid, void ** object) override;
    STDMETHODIMP_(ULONG) AddRef () override;
    STDMETHODIMP_(ULONG) Release () override;
    STDMETHODIMP GetData (FORMATETC * format, STGMEDIUM * medium) override;
    STDMETHODIMP GetDataHere (FORMATETC * format, STGMEDIUM * medium) override;
    STDMETHODIMP QueryGetData (FORMATETC * format) override;
    STDMETHODIMP GetCanonicalFormatEtc (FORMATETC * in, FORMATETC * out) override;
    STDMETHODIMP SetData (FORMATETC * format, STGMEDIUM * medium, BOOL release) override;
    STDMETHODIMP EnumFormatEtc (DWORD direction, IEnumFORMATETC ** formats) override;
    STDMETHODIMP DAdvise (FORMATETC * format, DWORD flags, IAdviseSink * sink, DWORD * connection) override;
    STDMETHODIMP DUnadvise (DWORD connection) override;
    STDMETHODIMP EnumDAdvise (IEnumSTATDATA ** advise) override;

private:
    HRESULT Check (const FORMATETC * format) const;

    CTsfRefCount m_refs;
    HGLOBAL      m_text;
    SIZE_T       m_bytes;
};

constexpr unsigned TSF_COMPOSITION_CHARS_MAX = 255;
constexpr unsigned TSF_ATTRIBUTE_CHARS       = 256;

// Mirrors the focused edit control's text for the text services.
class TsfTextStore final : public ITextStoreACP, public ITfContextOwnerCompositionSink {
public:
    explicit TsfTextStore (HWND window);
    ~TsfTextStore ();

    // IUnknown
    STDMETHODIMP QueryInterface (REFIID riid, void ** object) override;
    STDMETHODIMP_(ULONG) AddRef () override;
    STDMETHODIMP_(ULONG) Release () override;

    // ITextStoreACP
    STDMETHODIMP AdviseSink (REFIID riid, IUnknown * sink, DWORD mask) override;
    STDMETHODIMP UnadviseSink (IUnknown * sink) override;
    STDMETHODIMP RequestLock (DWORD flags, HRESULT * result) override;
    STDMETHODIMP GetStatus (TS_STATUS * status) override;
    STDMETHODIMP QueryInsert (LONG start, LONG end, ULONG chars, LONG * resultStart, LONG * resultEnd) override;
    STDMETHODIMP GetSelection (ULONG index, ULONG count, TS_SELECTION_ACP * selection, ULONG * fetched) override;
    STDMETHODIMP SetSelection (ULONG count, const TS_SELECTION_ACP * selection) override;
    STDMETHODIMP GetText (LONG start, LONG end, WCHAR * text, ULONG textMax, ULONG * textGot, TS_RUNINFO * runs,
                          ULONG runMax, ULONG * runGot, LONG * next) override;
    STDMETHODIMP SetText (DWORD flags, LONG start, LONG end, const WCHAR * text, ULONG chars,
                          TS_TEXTCHANGE * change) override;
    STDMETHODIMP GetFormattedText (LONG start, LONG end, IDataObject ** object) override;
    STDMETHODIMP GetEmbedded (LONG position, REFGUID service, REFIID riid, IUnknown ** object) override;
    STDMETHODIMP QueryInsertEmbedded (const GUID * service, const FORMATETC * format, BOOL * insertable) override;
    STDMETHODIMP InsertEmbedded (DWORD flags, LONG start, LONG end, IDataObject * object,
                                 TS_TEXTCHANGE * change) override;
    STDMETHODIMP InsertTextAtSelection (DWORD flags, const WCHAR * text, ULONG chars, LONG * start, LONG * end,
                                        TS_TEXTCHANGE * change) override;
    STDMETHODIMP InsertEmbeddedAtSelection (DWORD flags, IDataObject * object, LONG * start, LONG * end,
                                            TS_TEXTCHANGE * change) override;
    STDMETHODIMP RequestSupportedAttrs (DWORD flags, ULONG count, const TS_ATTRID * attributes) override;
    STDMETHODIMP RequestAttrsAtPosition (LONG position, ULONG count, const TS_ATTRID * attributes,
                                         DWORD flags) override;
    STDMETHODIMP RequestAttrsTransitioningAtPosition (LONG position, ULONG count, const TS_ATTRID * attributes,
                                                      DWORD flags) override;
    STDMETHODIMP FindNextAttrTransition (LONG start, LONG halt, ULONG count, const TS_ATTRID * attributes,
                                         DWORD flags, LONG * next, BOOL * found, LONG * foundOffset) override;
    STDMETHODIMP RetrieveRequestedAttrs (ULONG count, TS_ATTRVAL * values, ULONG * fetched) override;
    STDMETHODIMP GetEndACP (LONG * end) override;
    STDMETHODIMP GetActiveView (TsViewCookie * view) override;
    STDMETHODIMP GetACPFromPoint (TsViewCookie view, const POINT * point, DWORD flags, LONG * position) override;
    STDMETHODIMP GetTextExt (TsViewCookie view, LONG start, LONG end, RECT * rect, BOOL * clipped) override;
    STDMETHODIMP GetScreenExt (TsViewCookie view, RECT * rect) override;
    STDMETHODIMP GetWnd (TsViewCookie view, HWND * window) override;

    // ITfContextOwnerCompositionSink
    STDMETHODIMP OnStartComposition (ITfCompositionView * view, BOOL * ok) override;
    STDMETHODIMP OnUpdateComposition (ITfCompositionView * view, ITfRange * range) override;
    STDMETHODIMP OnEndComposition (ITfCompositionView * view) override;

    // From the edit control; nothing while a lock is held.
    void SetEditText (const wchar_t text[], unsigned chars);
    void SetEditSelection (unsigned caret, unsigned start, unsigned end);
    void SetRect (const RECT & rect) { m_rect = rect; }

    // The context the store serves, for the edit sink and composition ends.
    void           SetContext (ITfContext * context) { m_context = context; }
    ITfContext *   Context () const { return m_context; }
    void           ClearComposing () { m_composing = false; }
    // Records the display-attribute class of the characters of a range.
    void           SetAttributeClass (unsigned start, unsigned chars, unsigned attributeClass);
    // Posts the composition record of the edit text.
    void           PostComposition ();
    unsigned       Length () const { return m_text.Count() - 1; }

private:
    struct Attribute {
        bool        requested;
        const GUID *guid;
        VARIANT     value;
        VARIANT     defaultValue;
    };
    static constexpr unsigned ATTRIBUTES = 3;

    bool    HasLock (DWORD type) const { return m_locked && (m_lockType & type) == type; }
    void    Lock (DWORD type);
    void    Unlock ();
    void    Replace (unsigned start, unsigned end, const wchar_t text[], unsigned chars);
    HRESULT RequestAttributes (ULONG count, const TS_ATTRID * attributes, DWORD flags);
    bool    RangeExtent (ITfRange * range, LONG * start, LONG * length);
    HRESULT GetClientScreenRect (RECT * rect);

    CTsfRefCount            m_refs;
    HWND                    m_window;
    ITextStoreACPSink *     m_sink     = nullptr;
    ITextStoreACPServices * m_services = nullptr;
    DWORD                   m_sinkMask = 0;

    bool  m_locked        = false;
    DWORD m_lockType      = 0;
    bool  m_pendingWrite  = false;
    bool  m_layoutChanged = false;

    Attribute    m_attributes[ATTRIBUTES];
    ITfContext * m_context = nullptr;

    bool     m_composing = false;
    wchar_t  m_compositionText[TSF_COMPOSITION_CHARS_MAX];
    unsigned m_compositionChars = 0;
    unsigned m_compositionStart = 0;
    unsigned m_compositionEnd   = 0;

    uint8_t m_attributeClass[TSF_ATTRIBUTE_CHARS] = {};
    bool    m_hasAttributes                       = false;

    TArray<wchar_t> m_text;  // always terminated
    unsigned        m_selectionStart = 0;
    unsigned        m_selectionEnd   = 0;
    unsigned        m_caret          = 0;
    bool            m_interim        = false;
    RECT            m_rect           = {};
};

// Tracks the display attributes of every edit and posts the composition.
class TsfEditSink final : public ITfTextEditSink {
public:
    explicit TsfEditSink (TsfTextStore * store);
    ~TsfEditSink ();

    HRESULT Advise (ITfContext * context);
    void    Unadvise ();

    STDMETHODIMP QueryInterface (REFIID riid, void ** object) override;
    STDMETHODIMP_(ULONG) AddRef () override;
    STDMETHODIMP_(ULONG) Release () override;
    STDMETHODIMP OnEndEdit (ITfContext * context, TfEditCookie cookie, ITfEditRecord * record) override;

private:
    CTsfRefCount   m_refs;
    TsfTextStore * m_store;
    ITfContext *   m_pic    = nullptr;
    DWORD          m_cookie = TF_INVALID_COOKIE;
};

class TsfUiElementSink final : public ITfUIElementSink {
public:
    ~TsfUiElementSink ();

    HRESULT Advise (ITfThreadMgr * threadMgr);
    void    Unadvise ();

    STDMETHODIMP QueryInterface (REFIID riid, void ** object) override;
    STDMETHODIMP_(ULONG) AddRef () override;
    STDMETHODIMP_(ULONG) Release () override;
    STDMETHODIMP BeginUIElement (DWORD id, BOOL * show) override;
    STDMETHODIMP UpdateUIElement (DWORD id) override;
    STDMETHODIMP EndUIElement (DWORD id) override;

private:
    CTsfRefCount   m_refs;
    ITfThreadMgr * m_ptm    = nullptr;
    DWORD          m_cookie = TF_INVALID_COOKIE;
};

class TsfProfileSink final : public ITfInputProcessorProfileActivationSink {
public:
    ~TsfProfileSink ();

    HRESULT Advise (ITfThreadMgr * threadMgr);
    void    Unadvise ();

    STDMETHODIMP QueryInterface (REFIID riid, void ** object) override;
    STDMETHODIMP_(ULONG) AddRef () override;
    STDMETHODIMP_(ULONG) Release () override;
    STDMETHODIMP OnActivated (DWORD profileType, LANGID langId, REFCLSID clsid, REFGUID category,
                              REFGUID profile, HKL layout, DWORD flags) override;

private:
    CTsfRefCount   m_refs;
    ITfThreadMgr * m_ptm    = nullptr;
    DWORD          m_cookie = TF_INVALID_COOKIE;
};

// The client's process-wide state.
struct TsfState {
    ITfThreadMgr *              threadMgr;
    ITfThreadMgrEx *            threadMgrEx;
    ITfKeystrokeMgr *           keystrokeMgr;
    ITfMessagePump *            messagePump;
    ITfUIElementMgr *           uiElementMgr;
    ITfCategoryMgr *            categoryMgr;
    ITfDisplayAttributeMgr *    displayAttributeMgr;
    ITfInputProcessorProfiles * profiles;
    ITfDocumentMgr *            documentMgr;
    ITfDocumentMgr *            emptyMgr;
    TfClientId                  clientId;
    TsfUiElementSink *          uiElementSink;
    TsfProfileSink *            profileSink;
    TsfCompartmentWatcher *     watcher;
    TsfTextStore *              store;
    TsfEditSink *               editSink;
    HWND                        window;
    bool                        comInitialized;
    bool                        documentFocused;
    bool                        uiLessOff;
    bool                        shuttingDown;
    unsigned                    layoutFlag;
    // The candidate element last seen by UpdateUIElement.
    ITfCandidateListUIElementBehavior * candidates;
    unsigned                    openCandidates;
    bool                        candidateShown;  // the open record was posted
    unsigned                    vertical;
};
TsfState & TsfGetState ();

// Reports the open state for a language id as OS_MSG_IME_STATE.
void TsfReportOpenState (LANGID langId);
void TsfOnCompartmentChange (REFGUID compartment);
// Re-cuts the element's pages into pages of 9, or of 10 where a page held 10.
void TsfRepaginate (ITfCandidateListUIElement * element);
// Posts an OsMsg as INPUT_MSG_OS_MSG.
void TsfPostOsMsg (const OsMsg & osMsg);
