// Player composites: creation with the search for a race, sex and
// profession that has assets, the height scale, the appearance choices, items
// and costumes on the components, and the per-frame geometry and texture
// rebuild.

#include "client/present/cpsplayer.h"

#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "client/const/constchar.h"
#include "client/const/constcolor.h"
#include "client/const/constcomposite.h"
#include "client/const/constcostume.h"
#include "client/present/cps.h"
#include "client/present/cpslocal.h"
#include "engine/gr/grtex.h"
#include "engine/map/map.h"

#include <algorithm>
#include <iterator>

namespace {

// Composite data list types.
enum : unsigned {
    CPS_TYPE_SKELETON     = 1,
    CPS_TYPE_SKELETON_ALT = 2,
    CPS_TYPE_BODY_A       = 3,
    CPS_TYPE_BODY_D       = 4,
    CPS_TYPE_BODY_B       = 5,
    CPS_TYPE_BODY_C       = 6,
    CPS_TYPE_EMBLEM       = 9,
    CPS_TYPE_FACE_1       = 10,
    CPS_TYPE_FACE_0       = 11,
    CPS_TYPE_HAIR_1       = 12,
    CPS_TYPE_HAIR_0       = 13,
};

enum : unsigned {
    CPS_COMPONENT_FACE   = 0,
    CPS_COMPONENT_HEAD   = 1,
    CPS_COMPONENT_HAIR   = 2,
    CPS_COMPONENT_TABARD = 7,
    CPS_COMPONENT_NONE   = 8,
};

constexpr uint32_t CPS_COSTUME_BODY      = 2801;
constexpr uint32_t s_costumeHeads[]      = { 2784, 2795, 2804, 3548, 3668 };
constexpr unsigned CPS_COSTUME_BODY_SET  = 15;
constexpr unsigned s_hatSetsHidingFace[] = { 10, 12, 13, 16, 17 };
constexpr uint16_t CPS_FACE_HEAD_HAIR    = 0x7;
constexpr uint16_t CPS_SHARED_TEXTURES   = 0x7;  // components 0-2 share texture areas
constexpr unsigned CPS_SEX_FILE          = 5;
constexpr unsigned CPS_ITEM_GEOMETRY     = 10;
constexpr uint32_t CPS_CUBE_FILE         = 296939;
constexpr unsigned CPS_MODEL_FLAG_BLIT1  = 0x1;
constexpr unsigned CPS_BODY_FLAGS        = 256;
constexpr unsigned CPS_BODY_FLAGS_16     = 272;
constexpr unsigned CPS_BLIT_ENVIRONMENT  = 4;
constexpr unsigned CPS_BLIT_FLAGS        = 64;

constexpr float s_scaleBase[CPS_PROFESSIONS] = { 1.0f, 1.05f, 1.0f, 0.95f, 1.03f, 1.05f, 1.05f, 1.0f, 1.03f, 1.0f, 1.0f };
constexpr float CPS_SCALE_SPREAD = 0.08f;
constexpr float CPS_SCALE_SEX_1  = 0.06f;

bool CpsIsCostumeHead (uint32_t id) {
    for (uint32_t head : s_costumeHeads)
        if (head == id)
            return true;
    return false;
}

unsigned CpsSexFile (unsigned sex) {
    return sex == 1 ? CPS_SEX_FILE : 0;
}

const uint32_t * CpsList (unsigned type, unsigned race, unsigned profession, unsigned * count) {
    return CpsDataGetFiles(type, race, profession, count);
}

uint32_t CpsFirst (unsigned type, unsigned race, unsigned profession) {
    unsigned         count = 0;
    const uint32_t * ids   = CpsList(type, race, profession, &count);
    return count ? ids[0] : 0;
}

// The colour lists keep each colour in a word: base, scale, hue and
// saturation bytes; the lightness is the neutral one.
ColorRecord CpsColorRecord (uint32_t value) {
    return { (uint8_t) value, (uint8_t) (value >> 8), (uint8_t) (value >> 16), (uint8_t) (value >> 24), 128 };
}

void CpsLogAssets (const char reason[], unsigned race, unsigned sex, unsigned profession) {
    LogPrintf(LOG_INFO, "Composite: %s [race %u, sex %u, profession %u]", reason, race, sex, profession);
}

const char * CpsMissingAssets (unsigned flags, unsigned race, unsigned sex, unsigned profession) {
    ASSERT(race < CPS_RACES && "race < CHAR_APPEARANCE_RACES");
    ASSERT(sex < CPS_SEXES && "sex < CHAR_APPEARANCE_SEXES");
    ASSERT(profession < CPS_PROFESSIONS && "prof < CHAR_PROFESSIONS");
    const unsigned skeleton = (flags & CPS_CREATE_ALT_SKELETON) ? CPS_TYPE_SKELETON_ALT : CPS_TYPE_SKELETON;
    const uint32_t first    = CpsFirst(skeleton, race, profession);
    if (!first || !CpsDataGetRecord(first).file[CpsSexFile(sex)])
        return "Missing skeleton";
    unsigned count = 0;
    if (!CpsList(sex ? CPS_TYPE_FACE_1 : CPS_TYPE_FACE_0, race, profession, &count))
        return "Missing face";
    if (!CpsList(sex ? CPS_TYPE_HAIR_1 : CPS_TYPE_HAIR_0, race, profession, &count))
        return "Missing hair";
    if (!ConstColorSkinGet(race, sex, profession, &count) || !count)
        return "Missing skin color";
    if (!ConstColorHairGet(race, sex, profession, &count) || !count)
        return "Missing hair color";
    for (unsigned type : { CPS_TYPE_BODY_A, CPS_TYPE_BODY_D, CPS_TYPE_BODY_B, CPS_TYPE_BODY_C }) {
        const uint32_t body = CpsFirst(type, race, profession);
        if (!body)
            return "Missing base composite";
        if (!CpsDataGetRecord(body).file[CpsSexFile(sex)])
            return "Missing base geometry";
    }
    return nullptr;
}

bool CpsHasAssets (unsigned flags, unsigned race, unsigned sex, unsigned profession, bool log) {
    const char * missing = CpsMissingAssets(flags, race, sex, profession);
    if (missing && log)
        CpsLogAssets(missing, race, sex, profession);
    return !missing;
}

HModel CpsCreateBodyModel (uint32_t skeletonFile, unsigned resolution, const MathVec3 & position, unsigned flags) {
    HGrTexture textures[COMPOSITE_BLIT_IDS] = {};
    textures[CPS_BLIT_SECOND] = CpsCreateCompositeBlitTexture(CPS_BLIT_SECOND, resolution, CPS_BLIT_FLAGS);
    if (!(flags & CPS_MODEL_FLAG_BLIT1)) {
        textures[CPS_BLIT_TABARD] = CpsCreateCompositeBlitTexture(CPS_BLIT_TABARD, resolution, CPS_BLIT_FLAGS);
        textures[CPS_BLIT_SKIN]   = CpsCreateCompositeBlitTexture(CPS_BLIT_SKIN, resolution, CPS_BLIT_FLAGS);
    }
    textures[CPS_BLIT_ENVIRONMENT] = MapGetCubeMapTexture(1);
    if (!textures[CPS_BLIT_ENVIRONMENT])
        textures[CPS_BLIT_ENVIRONMENT] = GrTextureCubeLoad(CpsFilePath(CPS_CUBE_FILE).path, 0);
    HModel model = ModelCreateWithSkeleton({ CpsFilePath(skeletonFile).path, position, flags, textures });
    ASSERT(model);
    for (HGrTexture texture : textures)
        HandleCloseSafe(texture);
    return model;
}

// The entry of a list at the index. The appearance comes from the server:
// a choice that lands on an empty list is logged and shows nothing.
uint32_t CpsPick (const uint32_t * ids, unsigned count, unsigned index) {
    if (ids && count)
        return ids[index % count];
    LogPrintf(LOG_ERROR, "Composite: appearance choice %u has no list", index);
    return 0;
}

} // namespace

uint32_t CpsAppearanceSlot (uint32_t appearance, unsigned slot) {
    return CpsGetHost().appearanceSlot(slot, appearance);
}

float CpsPlayerHeightScale (uint32_t appearance, unsigned sex, unsigned profession) {
    ASSERT(profession < CPS_PROFESSIONS && "profession < arrsize(s_scaleBase)");
    const float base  = s_scaleBase[profession < CPS_PROFESSIONS ? profession : 0];
    const float lower = sex == 1 ? CPS_SCALE_SEX_1 : 0;
    const float low   = base - CPS_SCALE_SPREAD - lower;
    const float high  = base + CPS_SCALE_SPREAD - lower;
    int         h     = (int) CpsAppearanceSlot(appearance, CPS_APPEARANCE_HEIGHT);
    if (h >= 8)
        h -= 16;
    return low + (float) (h + 8) * (high - low) / 15;
}

// ---------------------------------------------------------------------------
// Appearance choices
// ---------------------------------------------------------------------------

namespace {

struct CpsChoice {
    unsigned race;
    unsigned index;
};

uint32_t CpsFaceId (uint32_t appearance, unsigned race, unsigned sex, unsigned profession) {
    const unsigned choice = CpsAppearanceSlot(appearance, CPS_APPEARANCE_FACE);
    CpsChoice      pick   = { race, choice };
    unsigned       below  = 0;
    for (unsigned chapter = 0; chapter < CPS_RACES; ++chapter) {
        const unsigned count = profession >= 1 && profession < CPS_PROFESSIONS
                                   ? ConstCharGetAppearanceCount(CPS_APPEARANCE_FACE, chapter, profession, sex)
                                   : 0;
        if (choice < below + count) {
            pick = { chapter, choice - below };
            break;
        }
        below += count;
    }
    unsigned         count = 0;
    const uint32_t * ids   = CpsList(sex ? CPS_TYPE_FACE_1 : CPS_TYPE_FACE_0, pick.race, profession, &count);
    return CpsPick(ids, count, pick.index);
}

// The chapter (race) and index a stored choice value stands for: a later
// chapter's choices are stored after the earlier chapters' values.
unsigned CpsStoredValue (unsigned slot, unsigned index, unsigned chapter, unsigned profession, unsigned sex) {
    switch (slot) {
        case CPS_APPEARANCE_HAIR_COLOR: return ConstCharGetAppearanceIndexSlot1(index, chapter, profession);
        case CPS_APPEARANCE_SKIN_COLOR: return ConstCharGetAppearanceIndexSlot7(index, chapter, profession);
        default: return ConstCharGetAppearanceRemap(index, chapter, profession, sex);
    }
}

CpsChoice CpsRemap (uint32_t appearance, unsigned slot, unsigned profession, unsigned sex) {
    const unsigned value = CpsAppearanceSlot(appearance, slot);
    if (profession >= 1 && profession < CPS_PROFESSIONS) {
        for (unsigned chapter = CPS_RACES - 1; chapter > 0; --chapter) {
            const unsigned count = ConstCharGetAppearanceCount(slot, chapter, profession, sex);
            for (unsigned index = 0; index < count; ++index) {
                if (CpsStoredValue(slot, index, chapter, profession, sex) == value)
                    return { chapter, index };
            }
        }
    }
    return { 0, value };
}

ColorRecord CpsHairColor (uint32_t appearance, unsigned sex, unsigned profession) {
    const CpsChoice  pick  = CpsRemap(appearance, CPS_APPEARANCE_HAIR_COLOR, profession, sex);
    unsigned         count = 0;
    const uint32_t * ptr   = ConstColorHairGet(pick.race, sex, profession, &count);
    return CpsColorRecord(CpsPick(ptr, count, pick.index));
}

ColorRecord CpsSkinColor (uint32_t appearance, unsigned sex, unsigned profession) {
    const CpsChoice  pick  = CpsRemap(appearance, CPS_APPEARANCE_SKIN_COLOR, profession, sex);
    unsigned         count = 0;
    const uint32_t * ptr   = ConstColorSkinGet(pick.race, sex, profession, &count);
    return CpsColorRecord(CpsPick(ptr, count, pick.index));
}

uint32_t CpsHairStyleId (uint32_t appearance, unsigned sex, unsigned profession) {
    const CpsChoice  pick  = CpsRemap(appearance, CPS_APPEARANCE_HAIR_STYLE, profession, sex);
    unsigned         count = 0;
    const uint32_t * ids   = CpsList(sex ? CPS_TYPE_HAIR_1 : CPS_TYPE_HAIR_0, pick.race, profession, &count);
    return CpsPick(ids, count, pick.index);
}

} // namespace

// ---------------------------------------------------------------------------
// The player composite
// ---------------------------------------------------------------------------

CICompositePlayer::CICompositePlayer (unsigned flags, unsigned resolution, uint32_t appearance,
                                      const MathVec3 & position, HModel * model, float * scale)
    : m_appearance(appearance), m_createFlags(flags), m_resolution(resolution) {
    const unsigned race0 = CpsAppearanceSlot(appearance, CPS_APPEARANCE_RACE) % CPS_RACES;
    const unsigned sex0  = CpsAppearanceSlot(appearance, CPS_APPEARANCE_SEX) % CPS_SEXES;
    const unsigned prof0 = CpsAppearanceSlot(appearance, CPS_APPEARANCE_PROFESSION) % CPS_PROFESSIONS;
    unsigned       race = race0, sex = sex0, profession = prof0;
    for (bool first = true; !m_empty && !CpsHasAssets(flags, race, sex, profession, first); first = false) {
        race = (race + 1) % CPS_RACES;
        if (race != race0)
            continue;
        sex ^= 1;
        if (sex != sex0)
            continue;
        profession = (profession + 1) % CPS_PROFESSIONS;
        m_empty    = profession == prof0;
    }
    m_race       = race;
    m_sex        = sex;
    m_profession = profession;
    const float size = CpsPlayerHeightScale(appearance, sex, profession);
    if (scale)
        *scale = size;
    if (m_empty) {
        // The lists come from a download that may have failed to parse: show
        // the body's place until a good file arrives instead of ending.
        LogPrintf(LOG_ERROR, "Composite: Failed to find any composite assets");
        m_model = ModelCreateSimple(L"", position);
        ModelSetScale(m_model, size);
        if (model)
            *model = (HModel) HandleDuplicate(m_model);
        return;
    }
    if (race != race0 || sex != sex0 || profession != prof0)
        CpsLogAssets("Substituting", race, sex, profession);

    const unsigned skeleton = (flags & CPS_CREATE_ALT_SKELETON) ? CPS_TYPE_SKELETON_ALT : CPS_TYPE_SKELETON;
    const uint32_t file     = CpsDataGetRecord(CpsFirst(skeleton, race, profession)).file[CpsSexFile(sex)];
    m_model = CpsCreateBodyModel(file, resolution, position, (flags & CPS_CREATE_MODEL_16) ? CPS_BODY_FLAGS_16
                                                                                           : CPS_BODY_FLAGS);
    if (model)
        *model = (HModel) HandleDuplicate(m_model);
    ModelSetScale(m_model, size);
    BuildBaseComponents();
    QueueUpdate();
}

CICompositePlayer::~CICompositePlayer () {
    for (unsigned i = 0; i < CPS_COMPONENTS; ++i) {
        m_componentItem[i].Clear();
        m_componentBase[i].Clear();
    }
}

void CICompositePlayer::SetComponent (CCpsComponent & component, unsigned index, unsigned id) {
    if (!id)
        component.Clear();
    else if (component.Set(id, m_sex, m_resolution))
        m_pendingTextures |= 1u << index;
}

void CICompositePlayer::BuildBaseComponents () {
    const ColorRecord hair = CpsHairColor(m_appearance, m_sex, m_profession);
    const ColorRecord skin = CpsSkinColor(m_appearance, m_sex, m_profession);
    SetComponent(m_componentBase[CPS_COMPONENT_FACE], CPS_COMPONENT_FACE,
                 CpsFaceId(m_appearance, m_race, m_sex, m_profession));
    SetComponent(m_componentBase[CPS_COMPONENT_HAIR], CPS_COMPONENT_HAIR,
                 CpsHairStyleId(m_appearance, m_sex, m_profession));
    const unsigned bodyTypes[] = { CPS_TYPE_BODY_A, CPS_TYPE_BODY_B, CPS_TYPE_BODY_C, CPS_TYPE_BODY_D };
    for (unsigned i = 0; i < 4; ++i)
        SetComponent(m_componentBase[3 + i], 3 + i, CpsFirst(bodyTypes[i], m_race, m_profession));
    m_componentBase[CPS_COMPONENT_FACE].SetTintA(hair);
    m_componentBase[CPS_COMPONENT_FACE].SetTintB(skin);
    m_componentBase[CPS_COMPONENT_HAIR].SetTintA(hair);
    for (unsigned i = 3; i <= 6; ++i)
        m_componentBase[i].SetTintB(skin);
}

uint32_t CICompositePlayer::GetItemClassFlags (unsigned slot) {
    const CpsItemData & data = m_slotItemData[slot];
    if (!m_slotItemId[slot] || !(data.flags & CPS_ITEM_FLAG_COMPOSITE))
        return CIComposite::GetItemClassFlags(slot);
    const unsigned c = ConstCompositeGetComponent(CpsGetItemClass(data.fileId));
    if (c >= CPS_COMPONENT_NONE) {
        LogPrintf(LOG_ERROR, "CICompositePlayer::GetItemClassFlags(): Undefined component for composite item %u.",
                  data.fileId);
        return 0;
    }
    const uint8_t index = m_componentClassIndex[c];
    return index == CPS_CLASS_INDEX_NONE ? 0 : m_geometryFlags[index];
}

void CICompositePlayer::ChangeMasks (uint16_t showBase, uint16_t showItem) {
    const uint16_t changed = (uint16_t) ((m_showBase ^ showBase) | (m_showItem ^ showItem));
    m_showBase             = showBase;
    m_showItem             = showItem;
    m_geometryDirty |= changed;
    m_textureDirty |= changed;
    QueueUpdate();
}

void CICompositePlayer::SetComponentMasks (uint32_t baseSet, uint32_t baseClear, uint32_t itemSet,
                                           uint32_t itemClear) {
    ChangeMasks((uint16_t) ((m_showBase & ~baseClear) | baseSet), (uint16_t) ((m_showItem & ~itemClear) | itemSet));
}

// Costume body 2801 hides the face, head piece and hair; otherwise the five
// costume heads hide the face.
void CICompositePlayer::ApplyCostumeVisibility (bool viaMasks) {
    uint16_t showBase = m_showBase | CPS_FACE_HEAD_HAIR, showItem = m_showItem | CPS_FACE_HEAD_HAIR;
    if (m_slotItemData[CPS_SLOT_COSTUME_BODY].fileId == CPS_COSTUME_BODY && m_slotItemId[CPS_SLOT_COSTUME_BODY]) {
        showBase &= ~CPS_FACE_HEAD_HAIR;
        showItem &= ~CPS_FACE_HEAD_HAIR;
    }
    else if (m_slotItemId[CPS_SLOT_COSTUME_HEAD] && CpsIsCostumeHead(m_slotItemData[CPS_SLOT_COSTUME_HEAD].fileId)) {
        showBase &= ~1u;
        showItem &= ~1u;
    }
    if (viaMasks)
        SetComponentMasks(showBase, ~showBase & 0xffff, showItem, ~showItem & 0xffff);
    else
        ChangeMasks(showBase, showItem);
}

void CICompositePlayer::ClearItemComponent (unsigned component) {
    m_componentItem[component].Clear();
    m_geometryDirty |= 1u << component;
    m_textureDirty |= 1u << component;
}

void CICompositePlayer::AddItem (unsigned slot) {
    if (slot == CPS_SLOT_COSTUME_BODY) {
        ApplyCostumeVisibility(true);
        return;
    }
    if (slot == CPS_SLOT_COSTUME_HEAD) {
        ClearItemComponent(CPS_COMPONENT_HEAD);
        ClearItemComponent(CPS_COMPONENT_HAIR);
        ApplyCostumeVisibility(false);
        return;
    }
    const CpsItemData & data = m_slotItemData[slot];
    // The server names the item: one the item client does not hold, or
    // without a file, shows nothing.
    if (!data.fileId) {
        LogPrintf(LOG_ERROR, "Composite slot %u: item #%u has no file", slot, m_slotItemId[slot]);
        return;
    }
    if (data.flags & CPS_ITEM_FLAG_COMPOSITE)
        SetItem(data.fileId, data.dye, data.flags, data.dyeByte);
    else
        CIComposite::AddItem(slot);
}

void CICompositePlayer::RefreshItem (unsigned slot) {
    const CpsItemData & data = m_slotItemData[slot];
    if (slot < CPS_SLOT_COSTUME_BODY && data.fileId && (data.flags & CPS_ITEM_FLAG_COMPOSITE))
        SetItem(data.fileId, data.dye, data.flags, data.dyeByte);
    else
        CIComposite::RefreshItem(slot);
}

void CICompositePlayer::RemoveItem (unsigned slot) {
    if (slot == CPS_SLOT_COSTUME_BODY || slot == CPS_SLOT_COSTUME_HEAD) {
        // The slot's item is going: visibility as without it.
        const uint32_t itemId = m_slotItemId[slot];
        m_slotItemId[slot]    = 0;
        ApplyCostumeVisibility(slot == CPS_SLOT_COSTUME_BODY);
        m_slotItemId[slot] = itemId;
        return;
    }
    const CpsItemData & data = m_slotItemData[slot];
    if (!(data.flags & CPS_ITEM_FLAG_COMPOSITE)) {
        CIComposite::RemoveItem(slot);
        return;
    }
    const unsigned c = ConstCompositeGetComponent(CpsGetItemClass(data.fileId));
    if (c >= CPS_COMPONENT_NONE) {
        LogPrintf(LOG_ERROR, "CICompositePlayer::RemoveItem(): Undefined component for composite item %u.",
                  data.fileId);
        return;
    }
    ClearItemComponent(c);
    if (c == CPS_COMPONENT_HAIR)
        ClearItemComponent(CPS_COMPONENT_HEAD);
    else if (c == CPS_COMPONENT_HEAD)
        ClearItemComponent(CPS_COMPONENT_HAIR);
    QueueUpdate();
}

void CICompositePlayer::SetItem (unsigned id, unsigned dye, uint32_t flags, unsigned dyeByte) {
    // Ids come from item data and the server, the records from a download.
    if (!CpsIsItemComposite(id)) {
        LogPrintf(LOG_ERROR, "CICompositePlayer::SetItem(): Composite id %u is not an item.", id);
        return;
    }
    const uint32_t word = CpsDataGetRecord(id).word;
    if (CpsRecordProfession(word) != m_profession) {
        LogPrintf(LOG_ERROR, "Composite item %u is not compatible with character profession %u", id, m_profession);
        return;
    }
    if (word & CPS_RECORD_DEVELOPMENT) {
        LogPrintf(LOG_ERROR,
                  "Composite::ValidateComposite(): Composite item %u marked with DEV flag used in LIVE build", id);
        return;
    }
    const unsigned c = ConstCompositeGetComponent(CpsRecordClass(word));
    if (c >= CPS_COMPONENT_NONE) {
        LogPrintf(LOG_ERROR, "CICompositePlayer::SetItem(): Undefined component for composite item %u.", id);
        return;
    }
    CCpsComponent & component = m_componentItem[c];
    if (component.GetId() != id) {
        SetComponent(component, c, id);
        m_geometryDirty |= 1u << c;
    }
    if (!ConstItemColorIsIdentity(dye, flags)) {
        ColorTint tint;
        ConstItemColorGetTint(dye, flags, dyeByte, &tint);
        component.SetTints(tint);
    }
    const unsigned column = m_profession - 1;
    if (ConstCostumeFindBody(id, column) == CPS_COSTUME_BODY_SET)
        SetComponentMasks(0, CPS_FACE_HEAD_HAIR, 0, CPS_FACE_HEAD_HAIR);
    const unsigned hat = ConstCostumeFindHat(id, column);
    for (unsigned set : s_hatSetsHidingFace) {
        if (hat == set) {
            ChangeMasks(m_showBase & ~1u, m_showItem & ~1u);
            break;
        }
    }
    m_textureDirty |= 1u << c;
    QueueUpdate();
}

bool CICompositePlayer::IsLinkModelReady (HModel model) {
    return (m_createFlags & CPS_CREATE_WAIT_LOADED) ? ModelIsLoaded(model) != 0 : true;
}

bool CICompositePlayer::ApplyAppearance (uint32_t appearance, float * scale) {
    ASSERT(m_model);
    if (scale)
        *scale = ModelGetScale(m_model);
    uint32_t changed = 0;
    for (unsigned slot = 0; slot < CPS_APPEARANCE_SLOTS; ++slot) {
        if (CpsAppearanceSlot(appearance, slot) != CpsAppearanceSlot(m_appearance, slot))
            changed |= 1u << slot;
    }
    if (!changed)
        return true;
    constexpr uint32_t IDENTITY = 1u << CPS_APPEARANCE_PROFESSION | 1u << CPS_APPEARANCE_RACE | 1u << CPS_APPEARANCE_SEX;
    if (changed & IDENTITY)
        return false;
    const float size = CpsPlayerHeightScale(appearance, m_sex, m_profession);
    if (changed & (1u << CPS_APPEARANCE_HEIGHT))
        ModelSetScale(m_model, size);
    if (scale)
        *scale = size;
    const ColorRecord hair = CpsHairColor(appearance, m_sex, m_profession);
    const ColorRecord skin = CpsSkinColor(appearance, m_sex, m_profession);
    if (changed & (1u << CPS_APPEARANCE_SKIN_COLOR)) {
        for (unsigned c : { 0u, 3u, 4u, 5u, 6u })
            m_componentBase[c].SetTintB(skin);
        m_textureDirty = 0xffff;
    }
    if (changed & 0x83) {
        SetComponent(m_componentBase[CPS_COMPONENT_FACE], CPS_COMPONENT_FACE,
                     CpsFaceId(appearance, m_race, m_sex, m_profession));
        m_componentBase[CPS_COMPONENT_FACE].SetTintA(hair);
        m_componentBase[CPS_COMPONENT_FACE].SetTintB(skin);
        m_textureDirty |= 1u << CPS_COMPONENT_FACE;
        if (changed & (1u << CPS_APPEARANCE_FACE))
            m_geometryDirty |= 1u << CPS_COMPONENT_FACE;
    }
    if (changed & 0x06) {
        SetComponent(m_componentBase[CPS_COMPONENT_HAIR], CPS_COMPONENT_HAIR,
                     CpsHairStyleId(appearance, m_sex, m_profession));
        m_componentBase[CPS_COMPONENT_HAIR].SetTintA(hair);
        m_textureDirty |= 1u << CPS_COMPONENT_HAIR;
        if (changed & (1u << CPS_APPEARANCE_HAIR_STYLE))
            m_geometryDirty |= 1u << CPS_COMPONENT_HAIR;
    }
    if (m_textureDirty)
        QueueUpdate();
    m_appearance = appearance;
    return true;
}

void CICompositePlayer::SetTabard (unsigned teamColorId, const void * tabard) {
    unsigned         count   = 0;
    const uint32_t * emblems = CpsList(CPS_TYPE_EMBLEM, m_race, m_profession, &count);
    if (!count) {
        LogPrintf(LOG_ERROR, "Composite: no emblems found for profession %u", m_profession);
        return;
    }
    HGrTexture blit = nullptr, file = nullptr;
    ModelGetTexture(m_model, CPS_BLIT_TABARD, &blit, &file);
    if (!blit) {
        HandleCloseSafe(file);
        LogPrintf(LOG_ERROR, "Composite: emblem texture not found in model for profession %u", m_profession);
        return;
    }
    CpsPaintTabard(blit, m_resolution, teamColorId, tabard);
    HandleClose(blit);
    HandleCloseSafe(file);
    if (teamColorId) {
        const uint32_t argb     = ConstColorGetTeamColor(teamColorId);
        const float    color[4] = { (float) ((argb >> 16) & 0xff) / 255, (float) ((argb >> 8) & 0xff) / 255,
                                    (float) (argb & 0xff) / 255, 0 };
        ModelSetColorParam(m_model, 3, color);
    }
    CCpsComponent & tabardComponent = m_componentBase[CPS_COMPONENT_TABARD];
    if (tabardComponent.GetId() != emblems[0]) {
        SetComponent(tabardComponent, CPS_COMPONENT_TABARD, emblems[0]);
        m_geometryDirty |= 1u << CPS_COMPONENT_TABARD;
    }
    m_textureDirty |= 1u << CPS_COMPONENT_TABARD;
    QueueUpdate();
}

void CICompositePlayer::Invalidate () {
    m_componentBase[CPS_COMPONENT_TABARD].Clear();
    m_geometryDirty |= 1u << CPS_COMPONENT_TABARD;
    m_textureDirty |= 1u << CPS_COMPONENT_TABARD;
    QueueUpdate();
}

void CICompositePlayer::ResetTextures () {
    for (CCpsComponent & component : m_componentItem)
        component.Clear();
    m_geometryDirty = 0xffff;
    m_textureDirty  = 0xffff;
    QueueUpdate();
}

void CICompositePlayer::GetSummary (CpsSummary * summary) const {
    static constexpr unsigned s_summarySlots[CPS_SUMMARY_ITEMS] = { 4, 2, 6, 3, 5 };
    // A mixed dye without a byte of its own shows the default material.
    constexpr uint32_t CPS_SUMMARY_DYE_BYTE = 43;
    *summary            = {};
    summary->appearance = m_appearance;
    for (unsigned slot : s_summarySlots) {
        const CpsItemData & data = m_slotItemData[slot];
        if (!data.fileId || !(data.flags & CPS_ITEM_FLAG_COMPOSITE))
            continue;
        const unsigned n        = summary->count++;
        summary->composites[n]  = data.fileId;
        summary->dyes[n]        = data.dye;
        if (data.flags & CPS_ITEM_FLAG_MIX_DYE)
            summary->dyeBytes[n] = data.dyeByte ? data.dyeByte : CPS_SUMMARY_DYE_BYTE;
    }
}

bool CICompositePlayer::Update () {
    if (m_empty)
        return true;
    if (m_textureDirty & CPS_SHARED_TEXTURES)
        m_textureDirty |= CPS_SHARED_TEXTURES;
    const bool rv = RebuildLinks();
    ASSERT(rv);
    for (unsigned c = 0; c < CPS_COMPONENTS; ++c) {
        if (!(m_pendingTextures & (1u << c)))
            continue;
        const bool waitBase = m_componentBase[c].LoadPending();
        const bool waitItem = m_componentItem[c].LoadPending();
        if (!waitBase && !waitItem) {
            m_pendingTextures &= ~(1u << c);
            m_geometryDirty |= 1u << c;
            m_textureDirty |= 1u << c;
        }
    }
    if (!m_geometryDirty && !m_textureDirty)
        return !m_pendingTextures;

    uint32_t ids[2 * CPS_COMPONENTS];
    unsigned count = 0;
    std::fill(std::begin(m_componentClassIndex), std::end(m_componentClassIndex), CPS_CLASS_INDEX_NONE);
    for (unsigned c = 0; c < CPS_COMPONENTS; ++c) {
        const CCpsComponent & base     = m_componentBase[c];
        const CCpsComponent & item     = m_componentItem[c];
        const bool            useBase  = (m_showBase & (1u << c)) && base.GetId();
        const bool            useItem  = (m_showItem & (1u << c)) && item.GetId();
        const bool            textures = (m_textureDirty & (1u << c)) != 0;
        bool                  overlay  = false;
        const uint32_t        itemGeometry = useItem ? item.GetGeometry(&overlay) : 0;
        if (useBase) {
            bool           baseOverlay = false;
            const uint32_t geometry    = base.GetGeometry(&baseOverlay);
            if (geometry && (!useItem || !itemGeometry || overlay))
                ids[count++] = geometry;
            if (textures)
                base.Blit(m_model, m_profession, m_sex, c, m_resolution);
        }
        if (useItem) {
            if (itemGeometry) {
                m_componentClassIndex[c] = (uint8_t) count;
                ids[count++]             = itemGeometry;
            }
            if (textures)
                item.Blit(m_model, m_profession, m_sex, c, m_resolution);
        }
    }
    if (count && m_geometryDirty)
        ModelAddGeometryById(m_model, count, ids, nullptr);
    m_geometryDirty = 0;
    m_textureDirty  = 0;
    return !m_pendingTextures;
}

unsigned CpsControlledPlayerSex () {
    CIComposite * controlled = CpsGetControlled();
    return controlled && controlled->AsPlayer() ? controlled->AsPlayer()->GetSex() : 0;
}

HModel CpsCreateItemModel (unsigned itemId, const MathVec3 & position) {
    ASSERT(itemId);
    CpsItemData data;
    CpsGetHost().getItemData(itemId, &data);
    if (!(data.flags & CPS_ITEM_FLAG_COMPOSITE))
        ErrorAssert("data.flags & ITEM_FLAG_COMPOSITE", __FILE__, __LINE__);
    const unsigned id = data.fileId;
    if (!CpsIsItemComposite(id)) {
        LogPrintf(LOG_ERROR, "CICompositePlayer::CreateItemModel(): Composite id %u is not an item.", id);
        return ModelCreateSimple(L"", position);
    }
    const CpsDataRecord & record = CpsDataGetRecord(id);
    if (record.file[CPS_ITEM_GEOMETRY])
        return ModelCreateSimple(CpsFilePath(record.file[CPS_ITEM_GEOMETRY]).path, position);

    unsigned sex      = CpsControlledPlayerSex();
    uint32_t geometry = record.file[CpsSexFile(sex)];
    if (!geometry) {
        sex ^= 1;
        geometry = record.file[CpsSexFile(sex)];
    }
    if (!geometry) {
        LogPrintf(LOG_ERROR, "CICompositePlayer::CreateItemModel(): No geometry defined for composite id %u.", id);
        return ModelCreateSimple(L"", position);
    }
    const unsigned profession = CpsRecordProfession(record.word);
    // The profession bits come from the download: one past the table finds no skeleton.
    const unsigned chapter    = profession < CPS_PROFESSIONS ? ConstCharGetProfessionChapter(profession) : 0;
    const uint32_t skeletonId =
        profession < CPS_PROFESSIONS ? CpsFirst(CPS_TYPE_SKELETON, chapter ? chapter - 1 : 0, profession) : 0;
    const uint32_t skeleton   = skeletonId ? CpsDataGetRecord(skeletonId).file[CpsSexFile(sex)] : 0;
    if (!skeleton) {
        LogPrintf(LOG_ERROR, "Composite: Failed to find skeleton for composite item %u", id);
        return ModelCreateSimple(L"", position);
    }
    HModel                body = CpsCreateBodyModel(skeleton, 1, position, CPS_MODEL_FLAG_BLIT1);
    const CpsFilePath     geometryPath(geometry);
    const wchar_t * const names[] = { geometryPath.path };
    ModelAddGeometry(body, 1, names, nullptr);

    CCpsComponent component;
    component.Set(id, sex, 1);
    if (!ConstItemColorIsIdentity(data.dye, data.flags)) {
        ColorTint tint;
        ConstItemColorGetTint(data.dye, data.flags, data.dyeByte, &tint);
        component.SetTints(tint);
    }
    component.Blit(body, profession, sex, ConstCompositeGetComponent(CpsRecordClass(record.word)), 1);
    return body;
}
