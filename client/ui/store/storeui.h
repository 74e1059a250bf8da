#pragma once
// The store's pages and widgets that several pages share: the start page,
// the entry list and its tiles, the price text, the store button, the
// promotion banner, the flying entry image, the frame decorators, the edit
// filter and the click sound.

#include "client/ui/store/storecart.h"
#include "engine/frame/frame.h"
#include "engine/gr/grmat.h"
#include "engine/text/text.h"

#include <cstdint>

// The music theme outside the store's scenes.
constexpr unsigned STORE_THEME_DEFAULT = 0xF1145736;
constexpr unsigned STORE_NO_LIST_ENTRY = 100;  // an empty slot of an entry list
constexpr unsigned STORE_SECTION_ENTRIES = 6;

// The click sound of every store control.
void StorePlayClick ();

// The frame's client area as its children are placed in it: from its own
// origin (the client rect itself lies in screen space).
MathRect StoreLocalRect (FrameId frame);

// The coded text of a price box.
CodedText StorePriceFormat (const StorePriceBox & box);

// Start page choices by the store flags (and the account's feature bits).
const unsigned * StoreStartSectionEntries (uint32_t storeFlags);  // STORE_SECTION_ENTRIES entries
unsigned StoreBannerKind (uint32_t storeFlags, uint64_t features);
// STORE_NO_LIST_ENTRY when the flags give none.
unsigned StoreBannerEntry (uint32_t storeFlags, uint64_t features);
constexpr uint64_t STORE_FEATURE_BANNER = 0x20000;

// Entry tiles: the display key and the part of the 256 x 256 art that the
// entry's picture covers.
unsigned StoreOrderKey (unsigned entry);
// The entry list's order of two tiles: non-zero when p belongs after q.
int      StoreEntryTileOrder (FrameId p, FrameId q);
MathVec2 StoreTileArtSize (unsigned entry);
// A one-layer material of an art file; grey dims it.
HGrMaterial StoreArtMaterial (const wchar_t path[], bool grey);

// Procedures. The start page, the entry list (create: none), the tile
// (create: the entry index), the banner (create: its kind), the price text
// (create: const StorePriceBox *), the store button (create: coded text),
// the flying image (create: const StoreFlyingImage *).
int StoreStartPageProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int StoreEntryListProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int StoreEntryTileProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int StoreBannerProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int StorePriceTextProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int StoreButtonProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int StoreFlyingImageProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The store icon, 16 x 16, transparent to the mouse.
FrameId StoreCreateIcon (FrameId parent, FrameChildCode code);

// Subclasses: the selection frame (draw flag 0x2; bit 0 of the user data
// picks its art), the hover frame (draw flag 0x20), and the edit filter that
// swallows "<" and ">".
int StoreSelectionFrameProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int StoreHoverFrameProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int StoreEditFilterProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The entry details pane (create: none) and its skill list (create: none).
// The pane's fly record is a StoreFlyingImage with the art id, the start
// position in the pane and the start size filled.
int StoreDetailsProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int StoreSkillListProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The promotion page (create: none; notifies CTL_NOTIFY_CLICKED when its link
// text is clicked) and the highlight strip it puts behind two of its texts.
int StorePromoProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int StoreHighlightProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The catalogue page (create: none; message 70: reset after a purchase).
int StoreCataloguePageProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The text behind a check-add result; argTextId (0 = none) goes in as the
// text's first coded argument.
struct StoreStatusText {
    unsigned textId;
    unsigned argTextId;
};
StoreStatusText StoreDetailsStatusText (unsigned result, unsigned entry);
// The URL id that a description anchor of the entry opens, 0 for none.
unsigned StoreDetailsAnchorUrl (unsigned entry, int anchor, int territory);
// The entry of the same product in the edition, or a stand-in of its category.
unsigned StoreDetailsEditionEntry (unsigned entry, unsigned edition);

// A skill pack's skills: the chapter-0 skills it adds, and its own chapter's.
struct StoreSkillCounts {
    unsigned core;
    unsigned chapter;
};

// One skill of a pack's list; the name stays empty until it is decoded.
constexpr unsigned STORE_SKILL_NAME_CHARS = 128;
struct StoreSkillRecord {
    unsigned chapter;
    unsigned profession;
    wchar_t  name[STORE_SKILL_NAME_CHARS];
    unsigned skillId;  // 0 = an empty cell
};

// The skill list's items: a profession header (create: the profession) and
// a row of two skills (message 70: two consecutive StoreSkillRecords).
int StoreSkillHeaderProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int StoreSkillRowProc (const FrameMsgHdr & hdr, void * msg, void * reply);
constexpr Argb STORE_SKILL_ELITE_COLOR = 0xFFE6B932;

constexpr unsigned STORE_TEXT_UNAVAILABLE = 54242;

enum : unsigned {
    STORE_DETAILS_MSG_SHOW = 70,       // value: the entry
    STORE_DETAILS_NOTIFY_FLY = 6,      // param: StoreFlyingImage *
    STORE_SKILLS_MSG_FILL = 70,        // value: the entry, reply: StoreSkillCounts *
    STORE_SKILL_ROW_MSG_SET = 70,      // const StoreSkillRecord[2]
    STORE_PRICE_MSG_SET = 78,          // const StorePriceBox *
    STORE_BUTTON_MSG_PRESS = 70,
    STORE_BUTTON_MSG_GLOW  = 71,       // value: on
    STORE_BUTTON_MSG_LATCH = 72,       // value: latched
    STORE_TILE_MSG_GET_ENTRY = 70,     // reply: unsigned
    STORE_TILE_MSG_SELECTED  = 71,     // value: the selected entry
    STORE_HEADER_MSG_CATEGORY = 70,    // value: category, 2 hides the name
};

struct StoreFlyingImage {
    uint32_t fileId;
    MathVec2 startPos;
    MathVec2 startSize;
    MathVec2 endPos;
    MathVec2 endSize;
};
