#pragma once
// Helpers of the windows that show a character model outside the world (the
// character-select scene, the character window's doll, character creation):
// a shared pair of lights, one equipment slot of a composite with the
// two-handed and hidden-slot rules, and the idle stance that fits the weapon
// in hand. Interactive thread only.

#include <cstdint>

#include "client/present/cps.h"
#include "engine/model/modelinst.h"

// Every window showing such a model holds the shared lights from its
// creation to its destruction; the last release frees them.
void UiCharModelAcquireLight ();
void UiCharModelReleaseLight ();
// Puts the models into the shared light zone; needs a holder.
void UiCharModelApplyLight (unsigned count, const HGrModel models[]);
// One of the two shared lights, null while nobody holds them.
constexpr unsigned UI_CHAR_MODEL_LIGHTS = 2;
HGrLight UiCharModelGetLight (unsigned index);

// UiCharModelSetItem flags.
enum : unsigned {
    UI_CHAR_MODEL_EMPTY_SLOT_4 = 0x1,  // each applies only when that slot is the one set
    UI_CHAR_MODEL_STANCE_FLAG  = 0x2,
    UI_CHAR_MODEL_EMPTY_SLOT_7 = 0x4,
    UI_CHAR_MODEL_EMPTY_SLOT_8 = 0x8,
};
constexpr unsigned UI_CHAR_MODEL_MAIN_HAND = 0;
constexpr unsigned UI_CHAR_MODEL_OFF_HAND  = 1;

// itemIds (and dyes, which may be null) hold one value per composite slot.
// Setting a weapon slot also plays the stance of the weapon in hand.
void UiCharModelSetItem (HCompositePlayer composite, HModel model, const uint32_t itemIds[], const uint32_t dyes[],
                         unsigned slot, unsigned flags);
// Plays the first of the item type's stances that the model has (itemId 0,
// or an item the client does not know: no item), else sequence index 0.
void UiCharModelPlayStance (HModel model, unsigned itemId, bool stanceFlag);
// A module-wide flag word; the chat window sets it after sending a line.
void UiCharModelSetFlag (uint32_t value);
