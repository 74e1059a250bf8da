#pragma once
// What the edit box's files share: the instance records of both variants.
// ctledit.cpp holds the text model, keys, mouse, focus and clipboard,
// ctleditdraw.cpp the layout, drawing and scrolling, ctleditime.cpp the
// input-method side.

#include "engine/controls/ctledit.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "base/rtl/mem.h"

struct CtlEditClause {
    uint32_t min;
    uint32_t max;
    uint32_t attribute;
};

struct CtlEditRange {
    uint32_t min;
    uint32_t max;
};

// What the caret and the selection look like (the hint and a composition
// move them away from the stored indices).
struct CtlEditVisualFocus {
    uint32_t cursor;
    uint32_t selection;
    uint32_t primary;
    uint32_t secondary;
    bool     blinkSelection;
    bool     showCaret;
};

class CCtlEdit {
public:
    explicit CCtlEdit (FrameId frameId) : m_frameId(frameId) { m_text.Add(0); }
    // Typed text may be a secret: it is zeroed when replaced and with the edit.
    virtual ~CCtlEdit () { Wipe(); }

    virtual uint32_t HitTest (const FrameMsgHdr & hdr, MathVec2 point);
    virtual void     SetText (const FrameMsgHdr & hdr, const wchar_t text[]);
    virtual void     Paint (const FrameMsgHdr & hdr, const FrameMsgPaint & paint);
    virtual void     Created (const FrameMsgHdr & hdr);
    // False when the edit was destroyed meanwhile.
    virtual bool     KeyDown (const FrameMsgHdr & hdr, const FrameKeyMsg & key);
    virtual void     MouseWheel (const FrameMsgHdr &, const FrameMouseMsg &) {}
    virtual void     ChildNotify (const FrameMsgHdr &, const FrameNotifyMsg &) {}

    unsigned Length () const { return m_text.Count() - 1; }
    void     Wipe () { MemZeroSecure(m_text.Ptr(), m_text.Count() * sizeof(wchar_t)); }
    bool     HasSelection () const { return m_cursorIndex != m_selectionTermIndex; }
    bool     HintShown () const { return Length() == 0 && !m_composing && m_hintMark != NO_MARK; }
    const wchar_t * Hint () const { return m_hint.Ptr() + m_hintMark; }

    static constexpr unsigned NO_MARK = ~0u;

    FrameId                 m_frameId;
    uint32_t                m_cursorIndex        = 0;
    uint32_t                m_selectionTermIndex = 0;
    TArray<CtlEditClause>   m_clauses{ 21 };
    bool                    m_composing     = false;
    bool                    m_imeActive     = false;
    bool                    m_reverseTarget = false;
    uint32_t                m_imeOpen       = 0;
    uint32_t                m_imeLanguage   = 0;
    MathVec2                m_imeAnchor     = {};
    float                   m_offset        = 0;
    uint32_t                m_maxCharCount  = 0xffff;
    bool                    m_readOnly      = false;
    TArray<wchar_t>         m_text{ 128 };
    TArray<wchar_t>         m_hint{ 128 };
    unsigned                m_hintMark      = NO_MARK;
    TArray<uint32_t>        m_marks{ 64 };
    MathVec2                m_downPoint     = {};
};

class CCtlEditMultiLine : public CCtlEdit {
public:
    using CCtlEdit::CCtlEdit;

    uint32_t HitTest (const FrameMsgHdr & hdr, MathVec2 point) override;
    void     SetText (const FrameMsgHdr & hdr, const wchar_t text[]) override;
    void     Paint (const FrameMsgHdr & hdr, const FrameMsgPaint & paint) override;
    void     Created (const FrameMsgHdr & hdr) override;
    bool     KeyDown (const FrameMsgHdr & hdr, const FrameKeyMsg & key) override;
    void     MouseWheel (const FrameMsgHdr & hdr, const FrameMouseMsg & mouse) override;
    void     ChildNotify (const FrameMsgHdr & hdr, const FrameNotifyMsg & note) override;

    // Makes window the one the next draw shows; false when it was already.
    bool     TakeWindow (const CtlEditRange & window);
    void     KeepCaretVisible ();

    enum { WINDOW_LINE_UP, WINDOW_LINE_DOWN, WINDOW_PAGE_UP, WINDOW_PAGE_DOWN, WINDOW_CARET, WINDOWS };

    CtlEditRange          m_displayedChars   = {};
    CtlEditRange          m_windows[WINDOWS] = {};
    CtlEditRange          m_lineCurrent      = {};
    CtlEditRange          m_lineAbove        = {};
    CtlEditRange          m_lineBelow        = {};
    int32_t               m_pendingTopLine   = -1;
    float                 m_desiredX         = 0;
    bool                  m_takeCaretX       = false;
    MathRect              m_textRect         = {};
    // The layout of the last draw: what hit tests and vertical moves use.
    TArray<FrameTextLine> m_lines{ 32 };
    unsigned              m_firstShown       = 0;
    unsigned              m_endShown         = 0;
    // How far the shown lines move up from where the layout put them.
    float                 m_shift            = 0;
};

// ctledit.cpp
bool CtlEditIsWhiteSpace (wchar_t ch);
void CtlEditGetDisplayText (const FrameMsgHdr & hdr, const CCtlEdit & edit, TArray<wchar_t> * text);
void CtlEditValidate (const FrameMsgHdr & hdr, CCtlEdit * edit, bool refilter, bool report);
void CtlEditChanged (FrameId frameId);
// Types the character as the user would; false when it was refused.
bool CtlEditInsertChar (const FrameMsgHdr & hdr, CCtlEdit * edit, wchar_t ch);
void CtlEditSetCaret (CCtlEdit * edit, uint32_t caret, uint32_t modifiers);
uint32_t CtlEditWordStart (const CCtlEdit & edit, uint32_t index);
uint32_t CtlEditWordEnd (const CCtlEdit & edit, uint32_t index);
FrameId CtlEditFocused ();

// ctleditdraw.cpp
CtlEditVisualFocus CtlEditGetVisualFocus (const FrameMsgHdr & hdr, const CCtlEdit & edit);
float CtlEditTextWidth (FrameId frameId, const wchar_t text[], unsigned chars);
// The index in text[0 .. chars) nearest to x.
uint32_t CtlEditHitChars (FrameId frameId, const wchar_t text[], unsigned chars, float x);
void CtlEditMeasure (const FrameMsgHdr & hdr, const CCtlEdit & edit, const FrameMsgMeasure & measure);
bool CtlEditDrawElement (const FrameMsgHdr & hdr, const CCtlEdit & edit, const FrameMsgDraw & draw);

// ctleditime.cpp
bool CtlEditImeMessage (const FrameMsgHdr & hdr, CCtlEdit * edit, void * msg);
void CtlEditImeActivate (const FrameMsgHdr & hdr, CCtlEdit * edit);
void CtlEditImeDeactivate (const FrameMsgHdr & hdr, CCtlEdit * edit, bool notify);
// Completes a running composition of the focused, active edit.
void CtlEditImeComplete (const CCtlEdit & edit);
void CtlEditImeReportText (const CCtlEdit & edit);
void CtlEditImeReportSelection (const CCtlEdit & edit);
void CtlEditPlaceImeWindows (const FrameMsgHdr & hdr, CCtlEdit * edit);
CtlEditChildProcs CtlEditQueryChildProcs (FrameId frameId);
