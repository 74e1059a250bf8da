#pragma once
// What the party windows tell each other: the roster's selection record and
// member types, the control messages and notifications between the roster,
// its entries and the party frame, and the children they look up.

#include "base/rtl/error.h"
#include "client/ui/controls/uictlinstance.h"
#include "engine/frame/frame.h"
#include "engine/frame/frdraw.h"
#include "engine/text/text.h"

#include <cstdint>

#define PT_ASSERT_NAMED(expr, name) ((expr) ? (void) 0 : ErrorAssert(name, __FILE__, __LINE__))

// A selection of the roster: all zero is none. A hero's id is its hero key
// (PtPackHeroKey of its owner and its agent).
struct PtRosterSelection {
    uint32_t memberType;
    uint32_t selected;
    uint32_t id;
    bool operator== (const PtRosterSelection &) const = default;
};

enum : uint32_t {
    PT_MEMBER_HENCHMAN   = 2,
    PT_MEMBER_HERO       = 3,
    PT_MEMBER_INVITE_IN  = 4,  // MEMBER_TYPE_INVITE_IN
    PT_MEMBER_INVITE_OUT = 5,
    PT_MEMBER_PLAYER     = 9,
    PT_MEMBER_TYPES      = 10,
};

// Control messages of the party windows.
enum : unsigned {
    PT_MSG_SELECTION   = 70,  // to an entry: const PtRosterSelection *; from the roster: the reply
    PT_MSG_CHANGED     = 71,  // the roster's reply word, cleared by the call
    PT_MSG_SLOT        = 72,  // to a hero entry: the slot index as value
    PT_MSG_ASSIST_SIDE = 81,  // assist button: reply uint32_t isRight
    PT_MSG_ASSIST_SET_RIGHT  = 82,  // value
    PT_MSG_ASSIST_SET_LATEST = 83,  // value
};

// A scroll view's notification that its page's content changed.
constexpr unsigned PT_VIEW_CONTENT_CHANGED = 0x7fffffff;

// Notifications of the party windows.
enum : unsigned {
    PT_NOTIFY_VALUE  = 6,  // a status control's click, the roster's "has members", a header's expand flag
    PT_NOTIFY_SELECT = 7,  // a selection request, or the roster's new selection: const PtRosterSelection *
    PT_NOTIFY_FIT    = 8,
};

// Party frame content.
enum : FrameChildCode {
    PT_FRAME_CHILD_ROSTER_VIEW = 0,
    PT_FRAME_CHILD_FORMATION   = 1,
    PT_FRAME_CHILD_OBSERVE     = 2,
};

// Content of the entries.
enum : FrameChildCode {
    PT_ENTRY_CHILD_STATUS    = 0,
    PT_ENTRY_CHILD_COMMANDER = 1,  // team agent and hero entries
};

// Styles of a row's children, and the roster's styles its rows take on.
constexpr uint32_t PT_ROW_CHILD_STYLES       = 0x300;
constexpr uint32_t PT_ENTRY_STYLES_INHERITED = 0x7fff;
// The number label of commander buttons: text 4 with the number.
constexpr unsigned PT_TEXT_NUMBER = 4;

// Mouse flags of an enabled row; a disabled one is transparent.
constexpr uint32_t PT_MOUSE_ENABLED = 17;

// A commander button's click asks the game view to open or close its
// dialog (the request's word: id); the dialog's own open and closed
// broadcasts then check or uncheck the button.
void PtCommanderRelay (const FrameNotifyMsg & notify, unsigned openRequest, unsigned closeRequest, const uint32_t * id);
// msg: the broadcast's agent; only the button of that agent follows.
void PtCommanderFollow (FrameId button, uint32_t agent, const void * msg, bool opened, const char buttonName[]);

// An agent's professions with its level; one whose character is not here
// (yet) without the level.
CodedText PtMemberProfession (uint32_t agent);

// A plain text tooltip of the string.
void PtSetTooltipText (FrameId frameId, unsigned textId);

// Enables or disables a row and its status control alike.
void PtEntryEnable (FrameId entry, bool enable);
// A frame whose centre lies at or left of the root's middle.
bool PtIsLeftOfMiddle (FrameId frameId, const MathVec2 & size);

// One step of a row's layout: the child placed in the margins, or, while
// measuring, its room added to *measured (placed and measured with their
// own flags).
struct PtPlacer {
    MathRect   margins;
    MathVec2 * measured;  // null: placing

    void Place (FrameId child, uint32_t placeFlags, uint32_t measureFlags, FrameMarginsParams * params = nullptr);
    void Shrink (float amount, uint32_t edgeFlags);
};
// Margins of a row's layout pass: its client size, or the measure's
// available room (unlimited where 0).
MathRect PtRowMargins (const MathVec2 & size);
MathRect PtMeasureMargins (const FrameMsgMeasure & measure);

// A selection request (or the roster's new selection) to the parent; the
// record rides in the notification's param.
void PtNotifySelect (FrameId frameId, const PtRosterSelection & record);
// The record of a PT_NOTIFY_SELECT notification.
const PtRosterSelection & PtNotifiedSelection (const FrameNotifyMsg & notify);
// Sends a status control its selected highlight.
void PtStatusSetSelected (FrameId entry, uint32_t selected);

// Children of the player entry.
enum : FrameChildCode {
    PT_PLAYER_CHILD_STATUS      = PT_ENTRY_CHILD_STATUS,
    PT_PLAYER_CHILD_STATUS_MENU = 1,
    PT_PLAYER_CHILD_ASSIST      = 2,
    PT_PLAYER_CHILD_HERO_ADD    = 3,
    PT_PLAYER_CHILD_HERO_FIRST  = 4,  // + the hero's agent id
};

// The own status flag: the status menu's entry values, its button's state
// offsets, and their texts.
constexpr uint32_t PT_STATUS_ON       = 1;
constexpr uint32_t PT_STATUS_OFF      = 2;
constexpr unsigned PT_TEXT_STATUS_ON  = 65933;
constexpr unsigned PT_TEXT_STATUS_OFF = 68603;
// The status menu's pictures: the lower class of its button and entry icons
// (create param: the state offset).
int PtStatusMenuDraw (const FrameMsgHdr & hdr, void * msg, void * reply);

// The player's assist button: it selects the agent the player called.
int PtAssistButtonProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The own player's selector of heroes that can still join (child 0: the
// drop list).
int PtHeroAddProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// A party window laid out by one pass that places or measures.
class PtLaidOut : public UiCtlInstance {
public:
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;

protected:
    ~PtLaidOut () = default;
    virtual void Layout (PtPlacer * placer) = 0;
};

// The base of the party rows: enabled with their status control.
class PtRow : public PtLaidOut {
public:
    void OnEnable (void * msg) override { PtEntryEnable(m_frameId, FrameMsgValue(msg) != 0); }

protected:
    ~PtRow () = default;
    // The row's status control for the agent, enabled like the row, with
    // the row's text flags less the style bits of clear.
    FrameId CreateStatus (uint32_t agent, uint32_t clear = 0);
};

// The party buttons of the formation window, by their create param.
enum : uint32_t {
    PT_BUTTON_SELECTION = 0,  // removes the selected member or cancels the selected invitation
    PT_BUTTON_LEAVE     = 1,
    PT_BUTTON_ACTION    = 2,
    PT_BUTTON_SEARCH    = 3,  // toggles the party search window
    PT_BUTTON_TYPES     = 4,  // PARTY_BUTTON_TYPES
};
enum : unsigned {
    PT_MSG_MODE_REFRESH     = 70,  // to the mode bar
    PT_MSG_BUTTON_SELECTION = 81,  // to an action button: const PtRosterSelection *
    PT_MSG_BUTTON_CLICK     = 82,  // to an action or image button
};
enum : unsigned {
    PT_NOTIFY_CLICKING  = 9,   // a button's click is about to be carried out
    PT_NOTIFY_SHOWN     = 10,  // a button was shown or hidden
    PT_NOTIFY_CONFIRMED = 11,  // a confirmation box's first button
};

// A party button class's images: its 22 x 22 pictures from the art file and
// the hover highlight, from the class's first frame to its last.
struct PtButtonImages {
    HFrameImageList buttons;
    HFrameImageList highlight;
};
void PtButtonImagesInit (PtButtonImages * images, uint32_t art, const Coord2u & page, unsigned count);
void PtButtonImagesRelease (PtButtonImages * images);

// Create param: the button type as value.
int PtActionButtonProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The party-wide mode flag's two buttons and the current mode's name.
int PtModeBarProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The invite button of the members panel.
int PtImageButtonProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The incoming invitations with accept and decline; notifies PT_NOTIFY_VALUE
// with the roster's value.
int PtJoinPanelProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The own party's roster with the invite controls; notifies PT_NOTIFY_VALUE
// with the roster's selection record (param) and PT_NOTIFY_SELECT when the
// roster's content changed.
int PtMembersPanelProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// Opens a confirmation box (a game message dialog with the given text) as
// the child code of the parent, replacing one open there; its confirm
// notifies PT_NOTIFY_CONFIRMED. Returns the box.
FrameId PtConfirmOpen (FrameId parent, FrameChildCode code, CodedText text);
