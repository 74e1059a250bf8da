#pragma once
// The district chooser. A map exists in several copies, the districts,
// named by territory, language and number. UiCtlDistrictProc is a drop list
// showing the player's district with quick entries for the other districts
// of its territory and language, shortcuts to the international territory
// and back, and an entry opening UiCtlDistrictDlgProc, a dialog of three
// lists (region, language, number). The counts per language come from the
// district counts (uidistrictcountscontext.h), asked for when the list
// drops down with old counts; the list waits disabled until they come.

#include "base/rtl/error.h"
#include "engine/frame/frame.h"

#include <cstdint>

constexpr uint32_t DISTRICT_MISSION_NONE   = 877;
constexpr int32_t  DISTRICT_TERRITORY_NONE = 7;
constexpr int32_t  DISTRICT_INTERNATIONAL  = -2;
constexpr uint32_t DISTRICT_LANGUAGE_NONE  = 18;
constexpr uint32_t DISTRICT_INSTANCE_ANY   = 0;
constexpr uint32_t DISTRICT_INSTANCE_NONE  = 0xFFFFFFFF;

struct District {
    uint32_t mission;
    int32_t  territory;
    uint32_t language;
    uint32_t instance;  // the district number; 0 any
};
STATIC_ASSERT(sizeof(District) == 16);

// Control styles: the list as wide as the control; travel on a choice
// (broadcasting UI_MSG_TRAVEL_REQUEST) instead of notifying the owner.
enum : uint32_t {
    UI_CTL_DISTRICT_STYLE_FULL_WIDTH = 0x1000,
    UI_CTL_DISTRICT_STYLE_TRAVEL     = 0x2000,
};

enum : unsigned {
    UI_CTL_DISTRICT_MSG_SET_CURRENT = FRAME_MSG_EX,  // const District *: the player's district
};

// To the owner: param const District * (instance 0 when the counts know
// that language has no district).
constexpr unsigned UI_CTL_DISTRICT_NOTIFY_CHOSEN = FRAME_NOTIFY_EX;

enum : FrameChildCode {
    UI_CTL_DISTRICT_CHILD_LIST    = 0,
    UI_CTL_DISTRICT_CHILD_DIALOG  = 1,
    UI_CTL_DISTRICT_CHILD_CONFIRM = 2,
};

int UiCtlDistrictProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The dialog: with UI_CTL_DISTRICT_DLG_STYLE_TRAVEL its OK button reads as
// a travel. UI_CTL_DISTRICT_DLG_MSG_FILL fills the lists for a district.
constexpr uint32_t UI_CTL_DISTRICT_DLG_STYLE_TRAVEL = 0x1000;

enum : unsigned {
    UI_CTL_DISTRICT_DLG_MSG_FILL = FRAME_MSG_EX,  // const District *
};

// The dialog's notifications to its parent.
enum : unsigned {
    UI_CTL_DISTRICT_DLG_NOTIFY_OK      = 70,  // param: const District *
    UI_CTL_DISTRICT_DLG_NOTIFY_CANCEL  = 71,
    UI_CTL_DISTRICT_DLG_NOTIFY_CHANGED = 72,  // param: const District *
};

enum : FrameChildCode {
    UI_CTL_DISTRICT_DLG_CHILD_OK        = 0,
    UI_CTL_DISTRICT_DLG_CHILD_CANCEL    = 1,
    UI_CTL_DISTRICT_DLG_CHILD_DISTRICTS = 2,
    UI_CTL_DISTRICT_DLG_CHILD_LANGUAGES = 3,
    UI_CTL_DISTRICT_DLG_CHILD_REGIONS   = 4,
};

int UiCtlDistrictDlgProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// Drop-list item values of both: territory (signed byte) in bits 24-31,
// language (signed byte) in 16-23, the entry kind in 12-15 and a district
// number in 0-11.
enum : unsigned {
    UI_CTL_DISTRICT_ENTRY_ANY        = 0,
    UI_CTL_DISTRICT_ENTRY_ANY_DIALOG = 1,
    UI_CTL_DISTRICT_ENTRY_CHOOSE     = 2,
    UI_CTL_DISTRICT_ENTRY_NUMBER     = 3,
    UI_CTL_DISTRICT_ENTRY_NONE       = 4,
};
constexpr uint32_t UI_CTL_DISTRICT_NUMBER_MAX = 0xFFF;

uint32_t UiCtlDistrictPackEntry (int32_t territory, uint32_t language, unsigned kind, uint32_t number);
int32_t  UiCtlDistrictEntryTerritory (uint32_t value);
uint32_t UiCtlDistrictEntryLanguage (uint32_t value);
unsigned UiCtlDistrictEntryKind (uint32_t value);
uint32_t UiCtlDistrictEntryNumber (uint32_t value);

constexpr unsigned DISTRICT_REGIONS = 6;
// 6 for a territory of none.
unsigned UiCtlDistrictRegionOfTerritory (int32_t territory);
