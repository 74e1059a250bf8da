#pragma once
// The appearance page's pickers and their doll cells.

#include "client/ui/game/charcreate/crpages_local.h"
#include "engine/services/mathsmooth.h"

enum : FrameChildCode {
    CR_PICK_CHILD_BACKGROUND = 0,
    CR_PICK_CHILD_TITLE      = 1,
    CR_PICK_CHILD_SELECTION  = 2,
    CR_PICK_CHILD_CELL       = 3,  // to 18
};

enum : unsigned {
    CR_PICK_MSG_GET_STATE = FRAME_MSG_EX + 1,  // reply: CrPickState
    CR_CELL_MSG_START     = FRAME_MSG_EX,      // const float *: the doll's animation start, seconds
    CR_CELL_MSG_SELECT    = 84,                // value: the selected flag
    CR_CELL_MSG_FADE      = 85,                // const CrCellFade *
};

// A picker tells the page that it took the focus; a cell its picker that it
// was clicked.
constexpr unsigned CR_PICK_NOTIFY_FOCUS  = 6;
constexpr unsigned CR_CELL_NOTIFY_CLICK  = 6;

struct CrPickParam {
    CharCreateContext * context;
    uint32_t            property;
    uint32_t            dollView;
};

struct CrCellParam {
    CharCreateContext * context;
    uint32_t            property;
    uint32_t            index;
};

struct CrCellFade {
    float from;
    float to;
    float seconds;
};

int CrPickProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int CrCellProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int CrPickTitleProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int CrPickBackgroundProc (const FrameMsgHdr & hdr, void * msg, void * reply);

class CrPicker : public UiCtlInstance {
public:
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);
    void OnCreate (void * msg) override;
    void OnKey (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;
    void OnTimer (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnFocus (bool gained);

    unsigned Count () const;
    unsigned Selected () const;
    FrameId  Cell (unsigned index) const;
    // The current appearance with the choice put in and every body scale bit set.
    uint32_t Preview (unsigned choice) const;
    void     Open (bool open);
    void     Rebuild ();
    void     RefreshSelection ();
    void     RestartLoading ();
    void     LoadNext ();

    CharCreateContext * m_context  = nullptr;
    unsigned            m_property = 0;
    bool                m_dirty    = true;
    bool                m_open     = false;
    bool                m_rebuild  = false;
    unsigned            m_state    = CHAR_CREATE_STATE_APPEARANCE;
    unsigned            m_nextCell = 0;
};
