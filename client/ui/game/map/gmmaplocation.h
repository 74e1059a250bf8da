#pragma once
// A location tag of the world map: the mission's icon, a stack of images
// chosen from the mission's world, kind and the character's progress there,
// with the mission's name below it. The tag passes a click (notify 6) and a
// double click (notify 7) of its icon to its parent, highlights the icon
// under the mouse, pulses the images that mark unfinished work, and shows
// small dots in the overview look.

#include "base/rtl/array.h"
#include "engine/frame/frame.h"
#include "engine/controls/ctlimage.h"

#include <cstdint>

constexpr unsigned LOCATION_IMAGE_LISTS = 58;

enum : uint32_t {
    IMAGE_TOKEN_TYPE_CHAPTER2_FACTION_FILL_BACKGROUND = 0,
    IMAGE_TOKEN_TYPE_CHAPTER2_FACTION_FILL_EMBLEM     = 1,
    IMAGE_TOKEN_TYPE_SOLID                            = 2,
    IMAGE_TOKEN_TYPE_LIST                             = 3,
};

struct LocationImageToken {
    uint32_t imageTokenType;
    uint32_t imageListIndex;
    uint32_t imageIndex;
    uint32_t pulse;

    bool operator== (const LocationImageToken &) const = default;
};
STATIC_ASSERT(sizeof(LocationImageToken) == 16);

// What the builders read of one location; GmMapLocationGetInputs fills it
// from the rule tables and the client modules.
struct GmMapLocationInputs {
    uint32_t mission;
    uint32_t world;
    uint32_t kind;          // GmApiMissionTravelKind
    bool     ported;        // mission flag 0x10000
    bool     successor;     // mission flag 0x8000000
    bool     overview;      // the overview look
    bool     hovered;
    bool     altMode;       // the party's alternate mode
    bool     first;         // the mission's bit in the first mission bit array of the mode
    bool     second;        // ... in the second
    unsigned completion;    // 0..3
    bool     thirdBit;      // the mission's bit in the unlock array
    bool     factionFill;   // the mission has a faction other than none
};

void GmMapLocationGetInputs (GmMapLocationInputs * inputs, uint32_t mission, bool overview, bool hovered);
// The icon's images, bottom first, replacing the array's contents.
void GmMapLocationBuildTokens (const GmMapLocationInputs & inputs, TArray<LocationImageToken> * tokens);

struct LocationImageProperties {
    HGrMaterial material = nullptr;  // null when only the layout was asked for
    MathVec2    texSize{};
    MathVec2    texPos{};
    TArray<CtlImgTransform> transforms{ 4 };
    MathVec2    anchor{};
    MathVec2    size{};
    uint32_t    margins[4] = {};  // left, top, right, bottom
};

// The lists live from LocationImageListsCreate to LocationImageListsDestroy.
void     LocationImageListsCreate ();
void     LocationImageListsDestroy ();
unsigned LocationImageListsCount ();
// The material, when asked for, is the caller's.
void     LocationTokenGetProperties (uint32_t mission, const LocationImageToken & token,
                                     LocationImageProperties * properties, bool withMaterial);

// Messages of both procedures.
enum : unsigned {
    GM_MAP_LOCATION_MSG_MISSION = 70,  // reply: uint32_t mission
    GM_MAP_LOCATION_MSG_LOOK    = 71,  // value: 1 the overview look, 0 the detail look
};
enum : unsigned {
    GM_MAP_LOCATION_NOTIFY_CLICK        = 6,
    GM_MAP_LOCATION_NOTIFY_DOUBLE_CLICK = 7,
};
constexpr FrameChildCode GM_MAP_LOCATION_CHILD_ICON  = 0;
constexpr FrameChildCode GM_MAP_LOCATION_CHILD_LABEL = 1;
constexpr FrameChildCode CHILD_IMAGE_FIRST           = 0x1000000;

// Create param of both: the mission id, as a value.
int MapLocationTagProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int MapLocationImageProc (const FrameMsgHdr & hdr, void * msg, void * reply);
