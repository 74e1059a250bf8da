#pragma once
// The character creation context: one per creation frame, read and written
// by every creation page (each page's create param is a pointer to it). It
// keeps one packed appearance for every (race, sex, profession), the
// creation state, the equipment preview that the game server dresses the
// character in, and the two throttles of the preview requests: a profession
// request at most every 50 ms, a colour request at most every 500 ms, one
// request outstanding at a time. Every change is announced with the
// module-private broadcasts below. Times are TimeGetMs, unsigned 32-bit.
// Interactive thread only.

#include "client/const/constchar.h"
#include "engine/frame/frame.h"

#include <cstdint>

constexpr unsigned CREATE_STATES = 6;

enum CharCreateState : unsigned {
    CHAR_CREATE_STATE_CHAPTER    = 0,
    CHAR_CREATE_STATE_PROFESSION = 1,
    CHAR_CREATE_STATE_SEX        = 2,
    CHAR_CREATE_STATE_APPEARANCE = 3,
    CHAR_CREATE_STATE_BODY       = 4,
    CHAR_CREATE_STATE_NAME       = 5,
    CHAR_CREATE_STATE_NONE       = 6,
};

// Properties of a packed appearance (CHAR_APPEARANCES of them).
enum CharAppearanceProperty : unsigned {
    CHAR_APPEARANCE_FACE       = 0,
    CHAR_APPEARANCE_HAIR_COLOR = 1,
    CHAR_APPEARANCE_HAIR_STYLE = 2,
    CHAR_APPEARANCE_PROFESSION = 3,
    CHAR_APPEARANCE_RACE       = 4,
    CHAR_APPEARANCE_BODY_SCALE = 5,
    CHAR_APPEARANCE_SEX        = 6,
    CHAR_APPEARANCE_SKIN_COLOR = 7,
};

// Broadcasts of character creation; the ids mean other things elsewhere.
enum : unsigned {
    UI_MSG_CHAR_CREATE_APPEARANCE = 0x20000000,  // value: the property that changed (3 also for a profession)
    UI_MSG_CHAR_CREATE_SEX        = 0x20000001,
    UI_MSG_CHAR_CREATE_CHAPTER    = 0x20000002,  // value: the chapter
    UI_MSG_CHAR_CREATE_CAN_CREATE = 0x20000003,
    UI_MSG_CHAR_CREATE_SLOT       = 0x20000004,  // value: creation slot whose item arrived or left
    UI_MSG_CHAR_CREATE_OPTIONS    = 0x20000005,
    UI_MSG_CHAR_CREATE_PROFESSION = 0x20000006,  // the server confirmed a profession
    UI_MSG_CHAR_CREATE_STATE      = 0x20000008,
};

// Creation slots: 0 head, 1 torso, 2 legs, 3 hands, 4 feet, 5 and 6 the
// weapons; 7 and 8 never carry an item.
constexpr unsigned EQUIPMENT_SLOTS             = 9;
constexpr unsigned CHAR_CREATE_NO_EQUIP_SLOT   = 9;
constexpr unsigned CHAR_CREATE_PROFESSION_NONE = 11;

// Options bits.
enum : uint32_t {
    CHAR_CREATE_OPTION_SHOW_HEAD = 0x1,
    CHAR_CREATE_OPTION_PVP       = 0x2,
};

// The item equip slot of a creation slot, CHAR_CREATE_NO_EQUIP_SLOT for none.
unsigned CharCreateSlotEquipSlot (unsigned slot);

// Appearance choices of (property, race, sex, profession): the count the
// creation pages offer (0 for the properties that are not chosen), the
// stored value of a choice, and back (the choice of a stored value, 0 when
// none matches).
unsigned CharCreateChoiceCount (unsigned property, unsigned race, unsigned sex, unsigned profession);
unsigned CharCreateChoiceValue (unsigned property, unsigned race, unsigned sex, unsigned profession, unsigned choice);
unsigned CharCreateChoiceOf (unsigned property, uint32_t appearance);

// A random appearance: face, hair and skin among the offered choices (the
// colours only those marked for random use), body scale -8 to 7; 0 when a
// count is empty.
uint32_t CharCreateRandomAppearance (unsigned race, unsigned profession, unsigned sex);

struct CharCreateSlotColor {
    uint32_t color;    // < ITEM_COLORS
    uint32_t pvpItem;  // the PvP item the slot's preview is, 0 none: dyed by asking for it again
    uint32_t flags;    // CHAR_CREATE_SLOT_*
};

enum : uint32_t {
    CHAR_CREATE_SLOT_CHANGED = 0x1,  // chosen, not yet asked for
};

class CharCreateContext {
public:
    // Draws the appearances, the sex and the starting dye colour; sets the
    // preference flags of a new creation.
    explicit CharCreateContext (FrameId sceneFrame);

    // The current packed appearance, and the one of (race, sex, profession)
    // for another sex.
    uint32_t GetAppearance () const;
    uint32_t GetAppearanceOf (unsigned sex) const;
    // property < CHAR_APPEARANCES and not profession, sex or race; choice is
    // a choice index (the body scale a value -8 to 7).
    void     SetProperty (unsigned property, unsigned choice);

    unsigned GetSex () const { return m_sex; }
    void     SetSex (unsigned sex);
    unsigned GetRace () const { return m_race; }
    // 0 none, 1 to 3.
    unsigned GetChapter () const { return m_chapter; }
    void     SetChapter (unsigned chapter);
    unsigned GetProfession () const { return m_profession; }
    // The server's preview of profession p, throttled.
    void     RequestProfession (unsigned profession);
    // The server changed the controlled agent's profession.
    void     SetProfessionConfirmed (unsigned profession);
    bool     IsProfessionAllowed (unsigned profession) const;

    // slot < EQUIPMENT_SLOTS, color < ITEM_COLORS; throttled. A slot whose
    // preview is a PvP item asks for that item in the colour, others for a
    // dye; a PvP character's slot with neither item nor PvP item asks nothing.
    void     SetSlotColor (unsigned slot, unsigned color);
    unsigned GetSlotColor (unsigned slot) const;
    // 0 for no item.
    unsigned GetSlotItem (unsigned slot) const;
    // A colour request of the slot is out or waiting.
    bool     IsSlotBusy (unsigned slot) const;

    void SetOption (uint32_t option);
    void ClearOption (uint32_t option);
    bool TestOption (uint32_t option) const { return (m_options & option) != 0; }

    void SetNameValid (bool valid);
    // A valid name, no request out or waiting.
    bool CanCreate () const;

    // state < CREATE_STATES.
    void     SetState (unsigned state);
    unsigned GetState () const { return m_state; }
    FrameId  GetSceneFrame () const { return m_sceneFrame; }

    // The creation frame's side: the per-frame pump of the deferred
    // requests, the preview items arriving and leaving, and the end of
    // requests once the character was created.
    void Pump ();
    void OnItemAdded (unsigned itemId);
    void OnItemRemoved (unsigned itemId);
    void SetCreated ();
    bool IsCreated () const { return m_created != 0; }

private:
    void SendProfession (unsigned profession);
    void SendSlotColor (unsigned slot);
    void BeginRequest ();
    void EndRequest ();
    bool IsThrottled (uint32_t stamp, unsigned gapMs) const;
    uint32_t * CurrentAppearance ();

    uint32_t            m_appearances[CHAR_APPEARANCE_CHAPTERS * CHAR_APPEARANCE_SEXES * CHAR_PROFESSIONS];
    uint32_t            m_nameValid         = 0;
    uint32_t            m_created           = 0;
    uint32_t            m_netRequestPending = 0;
    uint32_t            m_options           = 0;
    uint32_t            m_race              = 0;
    FrameId             m_sceneFrame        = 0;
    uint32_t            m_sex               = 0;
    uint32_t            m_state             = CHAR_CREATE_STATE_NONE;
    uint32_t            m_slotItems[EQUIPMENT_SLOTS]  = {};
    CharCreateSlotColor m_slotColors[EQUIPMENT_SLOTS] = {};
    uint32_t            m_slotsCustomized       = 0;
    uint32_t            m_slotsAwaiting         = 0;
    uint32_t            m_slotsDeferred         = 0;
    uint32_t            m_lastColorRequest      = 0;
    uint32_t            m_chapter               = 0;
    uint32_t            m_profession            = 1;
    uint32_t            m_lastProfessionRequest = 0;
    uint32_t            m_pendingProfession     = CHAR_CREATE_PROFESSION_NONE;
};
