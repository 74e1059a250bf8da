#pragma once
// The hair style window's rules on packed appearance words.

#include <cstdint>

// The hair colour pickers show some hair styles as another one whose hair
// shows its colour better: a style of the table for the appearance's
// profession and sex is replaced in slot 2.
void     HairStyleColorIconStyle (uint32_t * appearance);
// A chosen value against the highest allowed: one past it wraps to 0, any
// larger value (-1 among them) is the highest.
uint32_t HairStyleLimit (uint32_t value, uint32_t max);

// The appearance slots the window changes.
enum : unsigned {
    HAIR_SLOT_FACE        = 0,
    HAIR_SLOT_HAIR_COLOR  = 1,
    HAIR_SLOT_HAIR_STYLE  = 2,
    HAIR_SLOT_PROFESSION  = 3,
    HAIR_SLOT_SIZE        = 5,
    HAIR_SLOT_SEX         = 6,
    HAIR_SLOT_SKIN_COLOR  = 7,
};

// The window's choices; size is the window value 0..15 (stored size + 8).
struct HairStyleLook {
    uint32_t face, hairColor, hairStyle, skinColor, size;
};

// The account counters of the ordinary and the extended credits.
constexpr uint32_t HAIR_COUNTER_ORDINARY = 101;
constexpr uint32_t HAIR_COUNTER_EXTENDED = 102;
constexpr uint32_t HAIR_TEXT_COST        = 87541;  // the ordinary cost

// The values a slot can hold: face and colours below 32, hair styles below 64.
constexpr uint32_t HAIR_SLOT_LIMIT  = 32;
constexpr uint32_t HAIR_STYLE_LIMIT = 64;
constexpr uint32_t HAIR_MAX_SIZE = 15;
constexpr uint32_t HAIR_MID_SIZE = 8;  // stored size 0

// appearance with one slot set to value.
uint32_t HairStyleReplaceSlot (uint32_t appearance, unsigned slot, uint32_t value);
// The choices held in a packed appearance word.
HairStyleLook HairStyleLookOf (uint32_t appearance);
// base with each value in its range replacing its slot (a value out of range
// keeps base's); with genderFlip the sex is the opposite of base's.
uint32_t HairStylePackOver (uint32_t base, const HairStyleLook & look, bool genderFlip);
// The same over the controlled player's present appearance.
uint32_t HairStylePackAppearance (const HairStyleLook & look, bool genderFlip);

// The sex the window shows: base's, switched by the gender box.
uint32_t HairStyleSex (uint32_t base, bool genderFlip);
// The highest choice of each slot for base's profession and the shown sex.
HairStyleLook HairStyleMaxima (uint32_t base, bool genderFlip);
// How many choices a slot offers a profession and sex over all chapters.
uint32_t HairStyleChoiceCount (unsigned slot, uint32_t profession, uint32_t sex);
// look with each value through HairStyleLimit against max.
HairStyleLook HairStyleLimitLook (const HairStyleLook & look, const HairStyleLook & max);
// A random face, hair colour, hair style and skin colour drawn from draw();
// the size stays. A slot without choices keeps its value.
HairStyleLook HairStyleRandomLook (const HairStyleLook & look, uint32_t base, bool genderFlip, uint32_t (*draw) ());

// What Apply would cost. credits101 / credits102: the account's remaining
// ordinary and extended credits.
struct HairStyleCost {
    bool     changed;   // Apply enabled, cost text shown
    bool     extended;  // the extended credits are spent
    uint32_t costText, confirmText, counter;
};
HairStyleCost HairStyleCostOf (uint32_t summary, const HairStyleLook & look, bool genderFlip, uint32_t credits101,
                               uint32_t credits102);

#include "base/rtl/array.h"
#include "engine/frame/frame.h"

// The hair style window (floating dialog 15).
int HairStyleDlgProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Its 3D preview: the controlled character in the chosen look, over the doll.
int HairStylePreviewProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Dresses a doll in what the own inventory's slots from firstSlot on show;
// the costume slots 7 and 8 only while the equipment display flags carry
// their flag.
void HairStyleDressOwn (FrameId doll, unsigned firstSlot, uint32_t showSlot7, uint32_t showSlot8);
// A picker of one appearance slot's choices.
int HairStylePickerProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// One choice of a picker: a doll of the choice's look; create param = its index.
int HairStyleIconProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The pickers' frame lists: the items side by side from the left edge; the
// measure sums their widths.
void HairStyleRowArrange (const TArray<FrameId> & items, const FrameMsgRectChanged & msg);
void HairStyleRowMeasure (const TArray<FrameId> & items, const FrameMsgMeasure & msg);
// A picker's row of icons: a sideways-scrolling view (the picker's child 0)
// over a frame list laid out by the two functions above, the picker bound to
// the form "GmView-StylistOptions".
void    HairStyleRowCreate (FrameId picker);
FrameId HairStyleRowList (FrameId picker);
FrameId HairStyleRowIcon (FrameId picker, uint32_t index);
// Moves the selected frame from icon old to icon index.
void    HairStyleRowSelect (FrameId picker, uint32_t old, uint32_t index);
// The index of an icon clicked, as the list tells the picker; false for
// any other notification.
bool    HairStyleRowPicked (const FrameNotifyMsg & note, uint32_t * index);

// The pickers' and the preview's fade-in: 0 to 1 linearly over one second in
// 1/60-second steps of frame timer 0.
class HairStyleFade {
public:
    void Start (FrameId frameId);
    // On FRAME_MSG_TIMER: false for other timers, else the value to show;
    // sets the timer again until the second is over.
    bool Step (FrameId frameId, const FrameMsgTimer & timer, float * value);

private:
    float m_elapsed = 1.0f;
};

enum : unsigned {
    HAIR_PREVIEW_MSG_FACE        = 85,  // value
    HAIR_PREVIEW_MSG_GENDER_FLIP = 86,  // value
    HAIR_PREVIEW_MSG_HAIR_COLOR  = 87,  // value
    HAIR_PREVIEW_MSG_HAIR_STYLE  = 88,  // value
    HAIR_PREVIEW_MSG_SIZE        = 89,  // value, the window value; no fade
    HAIR_PREVIEW_MSG_SKIN_COLOR  = 90,  // value
    HAIR_PREVIEW_MSG_HELM        = 91,  // value: 1 shows the head slots
};

enum : unsigned {
    HAIR_PICKER_MSG_BASE     = 84,  // value: the base appearance; refills
    HAIR_PICKER_MSG_SELECT   = 85,  // value: the selected index
    HAIR_PICKER_MSG_MAX      = 86,  // value: the highest index, -1 none
    HAIR_PICKER_MSG_KIND     = 87,  // value: the appearance slot it varies
    HAIR_PICKER_MSG_REFILL   = 88,  // refills and shows the selected choice
    HAIR_PICKER_MSG_GET      = 0x7fffffff,  // reply: HairStylePickerState *, for tests
    HAIR_PICKER_NOTIFY_PICK  = 8,   // value: the picked index
};

enum : unsigned {
    HAIR_ICON_MSG_SELECT   = 84,  // value: the selected flag
    HAIR_ICON_NOTIFY_CLICK = 8,
};

struct HairStylePickerState {
    uint32_t selected, base, kind, max;
};
