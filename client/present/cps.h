#pragma once
// Composites: the layered character bodies of the agent presentation. The
// player calls below front the player composite of cpsplayer.h.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/handle.h"
#include "base/rtl/math.h"
#include "engine/gr/gr.h"
#include "engine/model/modelinst.h"

// ---------------------------------------------------------------------------
// The composite data file: per race, profession and list type the composite
// ids to use, and per composite id the files that make it up.
// ---------------------------------------------------------------------------

constexpr uint32_t CPS_DATA_FILE_ID     = 13290;
constexpr unsigned CPS_DATA_PROFESSIONS = 11;
constexpr unsigned CPS_DATA_TYPES       = 20;
constexpr unsigned CPS_FILE_SLOTS       = 11;  // 0-4 sex 0, 5-9 sex 1, 10 shared geometry

// Record word bits beside the file slot bits 0-10.
constexpr uint32_t CPS_RECORD_FILE_MASK      = 0x7ff;
constexpr uint32_t CPS_RECORD_TINT_B_ALWAYS  = 1u << 11;  // texture B takes its tint without a mask
constexpr uint32_t CPS_RECORD_OVERLAY        = 1u << 14;
constexpr uint32_t CPS_RECORD_DEVELOPMENT    = 1u << 17;
constexpr unsigned CPS_RECORD_CLASS_SHIFT    = 22;
constexpr unsigned CPS_RECORD_ITEM_CLASS_MIN = 14;

struct CpsDataRecord {
    uint32_t word;
    uint32_t file[CPS_FILE_SLOTS];  // 0 where the word's bit is clear
};

inline unsigned CpsRecordProfession (uint32_t word) {
    return (word >> 18) & 0xf;
}
inline unsigned CpsRecordClass (uint32_t word) {
    return word >> CPS_RECORD_CLASS_SHIFT;
}

// Loads archive file CPS_DATA_FILE_ID. A missing or corrupt file leaves every
// list empty and returns false; a corrupt one is deleted from the archive, its
// table written at once, so that it is downloaded again.
bool CpsDataLoad ();
// The parse behind CpsDataLoad: replaces the loaded data; false (and no data)
// when the bytes are corrupt.
bool CpsDataParse (const void * data, unsigned bytes);
// type < CPS_DATA_TYPES, profession < CPS_DATA_PROFESSIONS. A race without the
// list uses the race of the profession's chapter - 1; count 0 and null when
// neither has one.
const uint32_t * CpsDataGetFiles (unsigned type, unsigned race, unsigned profession, unsigned * count);
// 0 < id < the record count; ids from CpsDataGetFiles always are.
const CpsDataRecord & CpsDataGetRecord (unsigned id);
const CpsDataRecord * CpsDataGetRecords (unsigned * count);
// path holds pathLength >= FILE_ID_MAX_PATH units.
void CpsDataGetFilePath (uint32_t fileId, wchar_t path[], unsigned pathLength);
// Texture slots have a half-resolution companion at file id + 1.
bool CpsDataFileHasHalfRes (unsigned fileSlot);

// ---------------------------------------------------------------------------
// Composites: a body model with the item models of its equip slots hung on
// its links. Work they queue (links to rebuild, textures still loading) is
// finished by CpsUpdate in later frames.
// ---------------------------------------------------------------------------

HANDLE_DECLARE(HComposite);
HANDLE_DECLARE(HCompositePlayer);

// The body of the monster class, hue-shifted and scaled by the agent's look
// word; closed with HandleClose. model (a new handle to the body) and scale
// may be null.
HComposite CpsCreateMonster (unsigned agent, unsigned monsterClass, const MathVec3 & position, HModel * model,
                             float * scale);
// From explicit files; geometryFileId 0 for none. The scale is 1.
HComposite CpsCreateMonsterFromFiles (uint32_t modelFileId, uint32_t geometryFileId, const MathVec3 & position,
                                      HModel * model, float * scale);
// Adds the agent's composite geometry to a composite monster's body.
void       CpsRefreshMonsterGeometry (HComposite composite, unsigned agent);

// A new handle to the body.
HModel   CpsGetModel (HComposite composite);
// itemId 0 empties the slot; dye 0 keeps the item's own.
void     CpsSetSlotItem (HComposite composite, unsigned slot, unsigned itemId, unsigned dye);
unsigned CpsGetSlotItem (HComposite composite, unsigned slot);
// A new handle to the model linked for the slot's item, or null.
HModel   CpsGetEquipModel (HComposite composite, unsigned slot);
uint32_t CpsGetEquipFlags (HComposite composite, unsigned slot);

// Once a frame: the queued composites' pending work.
void CpsUpdate ();
// Releases both texture caches and the controlled player; at shut-down.
void CpsDestroy ();
// Re-reads an item's data into every composite that shows it.
void CpsRefreshItem (unsigned itemId);
// Appends every file of each composite id (development records left out);
// ids that are no item composite are logged but added.
void CpsAddManifestFiles (unsigned count, const uint32_t ids[], TArray<uint32_t> * fileIds);
// Appends the files of every composite but the development ones, the
// half-resolution companions in place of the textures.
void CpsAddAllManifestFiles (TArray<uint32_t> * fileIds);

// ---------------------------------------------------------------------------
// Player composites: a character body built from a packed appearance word
// (race, sex, profession, face, hair, skin, height) and the items on its
// equipment slots; the slot calls above take its handle too.
// ---------------------------------------------------------------------------

constexpr unsigned CPS_SLOTS = 9;  // equipment slots

// flags: 0x1 the alternative skeleton, 0x2 the body model flags of the own
// character, 0x4 links wait for their models to load; resolution 0 full,
// 1 half. Closed with HandleClose; model (the caller's handle to close) and
// scale may be null.
HCompositePlayer CpsCreatePlayer (unsigned flags, unsigned resolution, uint32_t appearance, const MathVec3 & position,
                                  HModel * model, float * scale);
// Null: the controlled player. Takes the appearance and reports the body
// scale (scale may be null); false when race, sex or profession differ and
// a new composite is needed.
bool CpsApplyAppearance (HCompositePlayer composite, uint32_t appearance, float * scale);
// Holds a reference to the composite; null drops the controlled player.
void CpsSetControlledPlayer (HCompositePlayer composite);
bool CpsIsControlledPlayer (HCompositePlayer composite);
// Null: the controlled player. An item composite on its component; a
// dyeByte not 0 is the newer dye format.
void CpsSetItemById (HCompositePlayer composite, unsigned id, uint32_t dye, unsigned dyeByte);
// The tabard in the team colour; teamColorId 0 asserts.
void CpsSetTeamColor (HCompositePlayer composite, unsigned teamColorId);
// tabard: the seven values of a guild cape.
void CpsSetTabard (HCompositePlayer composite, const void * tabard, unsigned teamColorId);
void CpsSetComponentMasks (HCompositePlayer composite, uint32_t baseSet, uint32_t baseClear, uint32_t itemSet,
                           uint32_t itemClear);
// Repaints the tabard.
void CpsInvalidate (HCompositePlayer composite);
// Null: the controlled player. Drops the item components and repaints.
void CpsResetTextures (HCompositePlayer composite);

inline HModel CpsGetModel (HCompositePlayer composite) {
    return CpsGetModel((HComposite) composite);
}
inline void CpsSetSlotItem (HCompositePlayer composite, unsigned slot, unsigned itemId, unsigned dye) {
    CpsSetSlotItem((HComposite) composite, slot, itemId, dye);
}
inline unsigned CpsGetSlotItem (HCompositePlayer composite, unsigned slot) {
    return CpsGetSlotItem((HComposite) composite, slot);
}

// The appearance summary of a composite: its appearance word and up to five
// item composites of its equipment (slots 4, 2, 6, 3, 5) with their dyes
// and dye bytes.
constexpr unsigned CPS_SUMMARY_ITEMS = 5;
struct CpsSummary {
    uint32_t appearance;
    uint32_t count;
    uint32_t composites[CPS_SUMMARY_ITEMS];
    uint32_t dyes[CPS_SUMMARY_ITEMS];
    uint32_t dyeBytes[CPS_SUMMARY_ITEMS];
};
// Null: the controlled player. Without a composite the summary is zeroed and
// false returned.
bool CpsGetSummary (HCompositePlayer composite, CpsSummary * summary);

// Composite items.
// The model of an item composite (the item's flags have the composite flag)
// as the controlled player's sex wears it; a model without a file when the
// composite has no geometry or skeleton.
HModel   CpsCreateItemModel (unsigned itemId, const MathVec3 & position);
// The geometry file that shows an item composite on the controlled player's
// body; 0 (logged) when it has none or the id is no item.
uint32_t CpsGetItemGeometry (uint32_t id);
// Composite ids: 0 and ids past the last record are no item, of class 20.
bool     CpsIsItemComposite (uint32_t id);
unsigned CpsGetItemClass (uint32_t id);
// The record's class is itemClass and its profession subClass.
bool     CpsMatchesClass (uint32_t id, unsigned subClass, unsigned itemClass);

// ---------------------------------------------------------------------------
// Interface pictures of items and the tabard blit
// ---------------------------------------------------------------------------

// The picture of a model file and its dye mask: streams 1 and 12 of an
// archive file (unpacked from its download when needed), or the picture
// chunk of a model file on disk (no mask). Both null when there is none.
void       CpsLoadUiTextureFromFile (const wchar_t path[], HGrTexture * texture, uint32_t textureFlags,
                                     HGrTexture * mask, uint32_t maskFlags);
// Item pictures, dyed through their masks; closed by the caller. A file
// without a picture shows the missing-picture art (logged). With
// ITEM_FLAG_COMPOSITE in the flags the file id is a composite id, shown by
// its geometry for the controlled player.
HGrTexture CpsLoadItemUiTexture (unsigned itemId);
HGrTexture CpsLoadUiTextureFile (uint32_t fileId);
HGrTexture CpsLoadUiTextureFlags (uint32_t fileId, uint32_t itemFlags);
HGrTexture CpsLoadUiTextureDyed (uint32_t fileId, uint32_t itemFlags, uint32_t dye, uint32_t dyeByte);
// An empty tabard texture; resolution 0 full, 1 half.
HGrTexture CpsCreateBlitTexture (unsigned resolution);
// tabard: the 28-byte guild cape record, or null with a team colour id.
void       CpsBlitTexture (HGrTexture texture, unsigned resolution, const void * tabard, unsigned teamColorId);
