#pragma once
// The list control's record, shared by its row operations (ctllist.cpp),
// its layout and painting (ctllistdraw.cpp) and its input (ctllistinput.cpp).

#include "engine/controls/ctllist.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

constexpr unsigned CTLLIST_LAYER         = 6;
constexpr uint32_t CTLLIST_CACHE_MODELS  = 0x1;
constexpr uint32_t CTLLIST_CACHE_SIZE    = 0x2;
constexpr unsigned CTLLIST_UNRESOLVED    = (unsigned) -1;
constexpr int32_t  CTLLIST_NONE          = -1;

struct CCtlListCell {
    MathVec2          pos         = {};
    MathVec2          size        = {};
    float             pitch       = 0;
    uint32_t          cache       = 0;
    uint32_t          flags       = 0;
    uint32_t          param       = 0;
    uint32_t          color1      = 0;
    uint32_t          color2      = 0;
    uint32_t          fieldMask   = 0;
    uintptr_t         requestId   = (uintptr_t) -1;  // none: cells without text never match
    TArray<wchar_t>   text{ 128 };  // the coded text, then the decoded one
    unsigned          resolved    = CTLLIST_UNRESOLVED;
    TArray<uint32_t>  images;       // counts fixed at creation
    TArray<uint8_t>   data;

    bool            Decoded () const { return resolved != CTLLIST_UNRESOLVED; }
    const wchar_t * DecodedText () const { return text.Ptr() + resolved; }
};

// A row holds one cell per column.
using CCtlListRow = TArray<CCtlListCell *>;

class CCtlList {
public:
    virtual ~CCtlList ();
    // Builds the cell's look for rect {0, 0, w, h}, moved to the cell's position.
    virtual void DrawCell (unsigned row, unsigned column, const MathRect & rect);
    virtual MathVec2 MeasureCell (unsigned row, unsigned column, const MathVec2 & available);

    bool Header () const { return (m_styles & CTL_LIST_STYLE_HEADER) != 0; }
    bool IsRow (uint32_t row) const { return row < m_rowArray.Count(); }
    CCtlListRow & Row (unsigned row) const { return *m_rowArray[row]; }
    CCtlListCell * Cell (unsigned row, unsigned column) const { return (*m_rowArray[row])[column]; }
    // The first data row (1 with a header).
    unsigned FirstDataRow () const { return Header() ? 1 : 0; }
    bool Selectable (unsigned row) const;
    FrameId Scroll () const { return FrameGetChild(m_frame, CTL_LIST_CHILD_SCROLL); }
    CtlListMetrics Metrics () const;
    void DropCaches (unsigned row);
    void DropAllCaches ();
    void Redraw () const { FrameInvalidateLayers(m_frame, (1u << CTLLIST_LAYER) | (1u << 4)); }
    void RequestText (CCtlListCell * cell);

    MathVec2           m_lastSize   = { -1, -1 };
    MathVec2           m_dims       = {};
    HFrameImageList    m_imageList  = nullptr;
    unsigned           m_pageRows   = 1;
    unsigned           m_topRow     = 0;
    TArray<CCtlListRow *> m_rowArray{ 16 };
    float              m_scrollSpace = 0;
    int32_t            m_selection  = CTLLIST_NONE;
    int32_t            m_hoverColumn = CTLLIST_NONE;
    int32_t            m_hoverRow    = CTLLIST_NONE;
    unsigned           m_visibleRows = 0;
    TArray<float>      m_widths{ 64 };
    FrameId            m_frame       = 0;
    uint32_t           m_styles      = 0;
};

class CCtlListOwnerDraw : public CCtlList {
public:
    void DrawCell (unsigned row, unsigned column, const MathRect & rect) override;
    MathVec2 MeasureCell (unsigned row, unsigned column, const MathVec2 & available) override;
};

// Layout and painting (ctllistdraw.cpp).
float CtlListRowHeight (CCtlList * list, unsigned row);
void  CtlListCountPageRows (CCtlList * list);
void  CtlListSetTop (CCtlList * list, int32_t row);
void  CtlListSetScrollRange (CCtlList * list);
void  CtlListSize (CCtlList * list, const MathVec2 & size);
void  CtlListPaint (CCtlList * list, const FrameMsgPaint & paint);
void  CtlListMeasure (CCtlList * list, const FrameMsgMeasure & measure);
void  CtlListScrollBy (CCtlList * list, int32_t rows);
void  CtlListScrollNotify (CCtlList * list, const FrameNotifyMsg & note);
void  CtlListScrollIntoView (CCtlList * list, unsigned row);

// Selection and input (ctllistinput.cpp).
void  CtlListSelect (CCtlList * list, int32_t row, bool notify);
void  CtlListHitTestPoint (CCtlList * list, const MathVec2 & point, int32_t * row, int32_t * column);
void  CtlListKey (CCtlList * list, const FrameKeyMsg & key);
void  CtlListMouse (const FrameMsgHdr & hdr, CCtlList * list, const void * msg);
void  CtlListRowPoint (CCtlList * list, unsigned notifyId, const CtlListRowPointMsg & msg);
