// Character models outside the world. The light pair is shared by every
// window that shows one and lives while any holds it; its strength is fixed
// when it is built, halved under the full shaders, which light more brightly.

#include "client/ui/uicharmodel.h"

#include "base/rtl/error.h"
#include "client/item/itcli.h"
#include "engine/gr/grlight.h"
#include "engine/model/model.h"

namespace {

struct UiCharLightRecord {
    uint8_t  colour[3];
    float    intensity;
    MathVec3 direction;
    uint8_t  secondColour[3];
};

const UiCharLightRecord s_charLightRecords[] = {
    { { 134, 164, 209 }, 0.347f, { 0.219465f, -0.845841f, 0.484308f }, { 112, 98, 98 } },
    { { 255, 205, 125 }, 0.323232f, { 0, -1, 0 }, { 0, 0, 0 } },
};
STATIC_ASSERT(arrsize(s_charLightRecords) == UI_CHAR_MODEL_LIGHTS);

unsigned     s_charLightRefCount;
HGrLightZone s_charLightZone;
HGrLight     s_charLights[UI_CHAR_MODEL_LIGHTS];
unsigned     s_charLightShaderQuality;
uint32_t     s_charModelFlag;

// An item that fills both hands.
constexpr uint32_t UI_CHAR_ITEM_TWO_HANDED = 0x200000;

constexpr unsigned UI_CHAR_PLAY_STANCE      = 16;
constexpr unsigned UI_CHAR_PLAY_STANCE_FLAG = 18;

// Stance letters tried in order: 7 letters, then 5 zeros that stand for the
// model's plain idle sequence.
constexpr unsigned UI_CHAR_STANCE_CHARS = 12;
struct UiCharStanceRow {
    uint8_t itemType;
    char    letters[UI_CHAR_STANCE_CHARS];
};
const UiCharStanceRow s_charStanceRows[] = {
    { 1, "wstuhcr" },  { 2, "wstuhcr" },  { 12, "wstuhcr" }, { 27, "wstuhcr" }, { 5, "bswuhcr" },
    { 6, "phbuscr" },  { 15, "hbwsucr" }, { 22, "rswcubh" }, { 24, "stuhbcr" }, { 26, "crswuhb" },
    { 28, "tsrcubh" }, { 32, "dswtuhc" }, { 35, "yhcwsur" }, { 36, "atrswch" },
};
const char s_charStanceDefault[UI_CHAR_STANCE_CHARS] = "usthbcr";

struct UiCharStanceSequence {
    char     letter;
    uint32_t sequenceId;
};
const UiCharStanceSequence s_charStanceSequences[] = {
    { 'a', 0x8985FC25 }, { 'b', 0x8985FC26 }, { 'c', 0x8985FC27 }, { 'd', 0x8985FC28 }, { 'h', 0x8985FC2C },
    { 'p', 0x8985FC33 }, { 'r', 0x8985FC35 }, { 's', 0x8985FC36 }, { 't', 0x8985FC37 }, { 'u', 0x8985FC38 },
    { 'w', 0x8985FC39 }, { 'y', 0x8985FC3B }, { 0, 0x33E46F23 },
};

const char * UiCharStanceLetters (unsigned itemId) {
    if (!itemId || !ItemCliValidate(itemId))
        return s_charStanceDefault;
    const unsigned type = ItemCliGetData(itemId).type;
    for (const UiCharStanceRow & row : s_charStanceRows) {
        if (row.itemType == type)
            return row.letters;
    }
    return s_charStanceDefault;
}

uint32_t UiCharStanceSequenceId (char letter) {
    for (const UiCharStanceSequence & entry : s_charStanceSequences) {
        if (entry.letter == letter)
            return entry.sequenceId;
    }
    ASSERT_SWITCH(letter);
}

void UiCharSetSlot (HCompositePlayer composite, unsigned slot, uint32_t itemId, uint32_t dye) {
    CpsSetSlotItem(composite, slot, itemId, dye);
}

uint32_t UiCharValidItem (uint32_t itemId) {
    return itemId && ItemCliValidate(itemId) ? itemId : 0;
}

bool UiCharSlotEmptiedByFlags (unsigned slot, unsigned flags) {
    return (slot == 4 && (flags & UI_CHAR_MODEL_EMPTY_SLOT_4)) || (slot == 7 && (flags & UI_CHAR_MODEL_EMPTY_SLOT_7)) ||
           (slot == 8 && (flags & UI_CHAR_MODEL_EMPTY_SLOT_8));
}

} // namespace

void UiCharModelAcquireLight () {
    s_charLightShaderQuality = ModelGetShaderQuality();
    if (s_charLightRefCount++)
        return;
    const float scale = s_charLightShaderQuality ? 0.5f : 1.0f;
    s_charLightZone   = GrLightZoneCreate(GR_LIGHT_ZONE_EXCLUSIVE);
    for (unsigned i = 0; i < UI_CHAR_MODEL_LIGHTS; ++i) {
        const UiCharLightRecord & record = s_charLightRecords[i];
        s_charLights[i] = GrLightCreateInZone(s_charLightZone, GR_LIGHT_DIRECTIONAL, record.colour,
                                              record.intensity * scale);
        GrLightSetSecondColor(s_charLights[i], record.secondColour, scale);
        GrLightSetDirection(s_charLights[i], record.direction, false);
    }
}

void UiCharModelReleaseLight () {
    ASSERT(s_charLightRefCount);
    if (--s_charLightRefCount)
        return;
    for (HGrLight & light : s_charLights) {
        HandleClose(light);
        light = nullptr;
    }
    HandleClose(s_charLightZone);
    s_charLightZone = nullptr;
}

void UiCharModelApplyLight (unsigned count, const HGrModel models[]) {
    ASSERT(s_charLightRefCount);
    ASSERT(count && models);
    GrModelArraySetLightZone(count, models, s_charLightZone);
}

HGrLight UiCharModelGetLight (unsigned index) {
    ASSERT(index < UI_CHAR_MODEL_LIGHTS);
    return s_charLights[index];
}

void UiCharModelSetItem (HCompositePlayer composite, HModel model, const uint32_t itemIds[], const uint32_t dyes[],
                         unsigned slot, unsigned flags) {
    ASSERT(composite && itemIds);
    ASSERT(slot < CPS_SLOTS);
    if (UiCharSlotEmptiedByFlags(slot, flags)) {
        UiCharSetSlot(composite, slot, 0, 0);
        return;
    }
    if (slot != UI_CHAR_MODEL_MAIN_HAND && slot != UI_CHAR_MODEL_OFF_HAND) {
        UiCharSetSlot(composite, slot, UiCharValidItem(itemIds[slot]), dyes ? dyes[slot] : 0);
        return;
    }

    const bool     stanceFlag = (flags & UI_CHAR_MODEL_STANCE_FLAG) != 0;
    const uint32_t mainHand   = UiCharValidItem(itemIds[UI_CHAR_MODEL_MAIN_HAND]);
    const uint32_t offHand    = UiCharValidItem(itemIds[UI_CHAR_MODEL_OFF_HAND]);
    const uint32_t mainDye    = dyes ? dyes[UI_CHAR_MODEL_MAIN_HAND] : 0;
    if (mainHand && (ItemCliGetData(mainHand).flags & UI_CHAR_ITEM_TWO_HANDED)) {
        UiCharSetSlot(composite, UI_CHAR_MODEL_OFF_HAND, 0, 0);
        UiCharSetSlot(composite, UI_CHAR_MODEL_MAIN_HAND, mainHand, mainDye);
        UiCharModelPlayStance(model, mainHand, stanceFlag);
        return;
    }
    UiCharSetSlot(composite, UI_CHAR_MODEL_OFF_HAND, offHand, dyes ? dyes[UI_CHAR_MODEL_OFF_HAND] : 0);
    UiCharSetSlot(composite, UI_CHAR_MODEL_MAIN_HAND, mainHand, mainDye);
    UiCharModelPlayStance(model, itemIds[slot], stanceFlag);
    // The main hand decides the stance.
    if (slot == UI_CHAR_MODEL_OFF_HAND && mainHand)
        UiCharModelPlayStance(model, mainHand, stanceFlag);
}

void UiCharModelPlayStance (HModel model, unsigned itemId, bool stanceFlag) {
    ASSERT(model);
    const char * letters = UiCharStanceLetters(itemId);
    unsigned     index   = 0;
    for (unsigned i = 0; i < UI_CHAR_STANCE_CHARS; ++i) {
        unsigned count;
        unsigned first;
        ModelFindSequences(model, UiCharStanceSequenceId(letters[i]), &count, &first);
        if (count) {
            index = first;
            break;
        }
    }
    ModelPlaySequenceIndex(model, index, stanceFlag ? UI_CHAR_PLAY_STANCE_FLAG : UI_CHAR_PLAY_STANCE);
}

void UiCharModelSetFlag (uint32_t value) {
    s_charModelFlag = value;
}
