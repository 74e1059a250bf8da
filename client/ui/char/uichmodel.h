#pragma once
// The 3-D model of one character on the pre-game screens: a player composite
// built from the appearance word and its equipment, its model, its idle
// animation and its place in the scene. Shared by reference between the
// scene's slot and the selector's card (the creator takes the first
// reference; the last Release destroys it). Interactive thread only.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/handle.h"
#include "base/rtl/math.h"
#include "client/present/cps.h"
#include "engine/gr/grmodel.h"
#include "engine/model/modelinst.h"

constexpr unsigned UI_CHAR_MODEL_EQUIP_SLOTS   = 9;
constexpr unsigned UI_CHAR_MODEL_SEQUENCE_SETS = 7;
constexpr unsigned UI_CHAR_MODEL_SET_IDLE      = 1;

class UiCharDisplayModel : public RefObject {
public:
    UiCharDisplayModel ();
    ~UiCharDisplayModel () override;

    // Takes the appearance in place when the composite can, else rebuilds
    // the composite and model and carries the idle animation over.
    void  SetAppearance (uint32_t appearanceWord);
    // The composite becomes the composite module's controlled player, for
    // character creation's calls; one display model at a time.
    void  MakeControlled ();
    void  Place (const MathVec3 & newPosition, const MathVec3 & newFacing);
    void  SetItemById (unsigned itemId, uint32_t colour, unsigned flags);
    // slot < UI_CHAR_MODEL_EQUIP_SLOTS.
    void  SetEquipSlot (unsigned itemId, unsigned slot);
    void  ResetTextures ();
    // Once only: attaches the model file at the attach key of its own skeleton.
    void  LinkItemModel (uint32_t fileId);
    // A starter colour that is not one of the eight is replaced by a random one.
    void  DressStarter (unsigned chapter, uint32_t wantedColour);
    // sequence < UI_CHAR_MODEL_SEQUENCE_SETS.
    void  SetSequences (unsigned sequence, unsigned count, const uint32_t ids[]);
    void  PlaySequenceSet (unsigned set, unsigned flags);
    // The next Update starts the idle animation at a random time.
    void  MarkIdleStart ();
    // Draws the model into drawModels (each entry referenced); the entries
    // are also appended to drawList when one is given.
    void  Update (float dt, TArray<HGrModel> * drawList);
    void  UpdateEffect ();
    void  AppendModels (TArray<HGrModel> * list) const;
    void  GetAttachPoints (uint32_t key, TArray<MathVec3> * positions, TArray<MathVec3> * directions) const;
    float GetScale () const;
    // Zeros until the model's data arrived and it was drawn once; else the
    // heights of the smallest and largest body and the current height.
    void  Measure (float outRange[2], float * outHeight);

    uint32_t appearance = 0;
    uint32_t idleStart  = 0;
    MathVec3 facing     = { 0, 1, 0 };
    MathVec3 position   = { 0, 0, 0 };
    uint32_t equipItems[UI_CHAR_MODEL_EQUIP_SLOTS] = {};
    float    animTime       = 0;
    float    sequenceLength = 0;
    unsigned sequenceIndex  = 0;

    HCompositePlayer GetComposite () const { return m_composite; }
    HModel           GetModel () const { return m_model; }
    const TArray<HGrModel> & GetDrawModels () const { return drawModels; }

private:
    void ReleaseDrawModels ();
    void ApplyPlacement ();

    HCompositePlayer   m_composite = nullptr;
    HModel             m_model     = nullptr;
    HModel             m_linked    = nullptr;
    TArray<HGrModel>   drawModels { 64 };  // each held by its own reference
    TArray<uint32_t>   m_sequence[UI_CHAR_MODEL_SEQUENCE_SETS];
};
