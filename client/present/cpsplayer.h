#pragma once
// Player composites: a body on a skeleton of the character's race, sex and
// profession whose geometry is the union of eight components (face, head
// piece, hair, four body parts, tabard) and whose textures are the
// components' textures blitted into the body's blit textures. Armour and
// costume items replace or overlay components; other items hang on links.

#include "client/present/cps.h"
#include "client/present/cpsbase.h"
#include "client/present/cpscomponent.h"

constexpr unsigned CPS_COMPONENTS        = 8;
constexpr unsigned CPS_RACES             = 3;
constexpr unsigned CPS_SEXES             = 2;
constexpr unsigned CPS_PROFESSIONS       = 11;
constexpr uint8_t  CPS_CLASS_INDEX_NONE  = 255;

// Creation flags.
constexpr unsigned CPS_CREATE_ALT_SKELETON = 0x1;
constexpr unsigned CPS_CREATE_MODEL_16     = 0x2;
constexpr unsigned CPS_CREATE_WAIT_LOADED  = 0x4;

// Packed appearance slots.
enum : unsigned {
    CPS_APPEARANCE_FACE,
    CPS_APPEARANCE_HAIR_COLOR,
    CPS_APPEARANCE_HAIR_STYLE,
    CPS_APPEARANCE_PROFESSION,
    CPS_APPEARANCE_RACE,
    CPS_APPEARANCE_HEIGHT,
    CPS_APPEARANCE_SEX,
    CPS_APPEARANCE_SKIN_COLOR,
    CPS_APPEARANCE_SLOTS
};

class CICompositePlayer : public CIComposite {
public:
    CICompositePlayer (unsigned flags, unsigned resolution, uint32_t appearance, const MathVec3 & position,
                       HModel * model, float * scale);
    ~CICompositePlayer () override;

    uint32_t GetItemClassFlags (unsigned slot) override;
    void     AddItem (unsigned slot) override;
    void     RefreshItem (unsigned slot) override;
    void     RemoveItem (unsigned slot) override;
    bool     Update () override;
    bool     IsLinkModelReady (HModel model) override;
    unsigned GetProfession () override { return m_profession; }
    CICompositePlayer * AsPlayer () override { return this; }

    void SetItem (unsigned id, unsigned dye, uint32_t flags, unsigned dyeByte);
    // False when the appearance needs a new composite.
    bool ApplyAppearance (uint32_t appearance, float * scale);
    void SetTabard (unsigned teamColorId, const void * tabard);
    void SetComponentMasks (uint32_t baseSet, uint32_t baseClear, uint32_t itemSet, uint32_t itemClear);
    void Invalidate ();
    void ResetTextures ();
    void GetSummary (CpsSummary * summary) const;
    unsigned GetSex () const { return m_sex; }

    uint32_t      m_appearance;
    CCpsComponent m_componentBase[CPS_COMPONENTS];
    uint32_t      m_geometryFlags[2 * CPS_COMPONENTS]   = {};
    uint8_t       m_componentClassIndex[CPS_COMPONENTS] = {};
    CCpsComponent m_componentItem[CPS_COMPONENTS];
    uint16_t      m_geometryDirty   = 0xffff;
    uint16_t      m_textureDirty    = 0xffff;
    uint32_t      m_pendingTextures = 0;
    uint16_t      m_showBase        = 0xffff;
    uint16_t      m_showItem        = 0xffff;
    unsigned      m_createFlags;
    unsigned      m_profession = 0;
    unsigned      m_resolution;
    unsigned      m_race = 0;
    unsigned      m_sex  = 0;
    bool          m_empty = false;  // no assets at all: a placeholder body

private:
    void BuildBaseComponents ();
    void SetComponent (CCpsComponent & component, unsigned index, unsigned id);
    void ChangeMasks (uint16_t showBase, uint16_t showItem);
    void ApplyCostumeVisibility (bool viaMasks);
    void ClearItemComponent (unsigned component);
};

// The height scale of an appearance for the sex and profession.
float    CpsPlayerHeightScale (uint32_t appearance, unsigned sex, unsigned profession);
uint32_t CpsAppearanceSlot (uint32_t appearance, unsigned slot);
