#pragma once
// Colours of characters, guilds, teams and dyed items, and how each becomes
// the texture tint the renderer applies to a model.

#include <cstdint>

// offset, scale, hue (radians), saturation, lightness; {0, 1, 0, 1, 1}
// changes nothing.
struct ColorTint {
    float offset;
    float scale;
    float hue;
    float saturation;
    float lightness;
};

// The 5-byte colour of the item colour tables and of mixed dyes.
struct ColorRecord {
    uint8_t base;
    uint8_t scale;
    uint8_t hue;
    uint8_t saturation;
    uint8_t lightness;
};

constexpr unsigned COLOR_RACES                   = 4;
constexpr unsigned COLOR_SEXES                   = 2;
constexpr unsigned COLOR_HAIR_ENTRIES            = 243;
constexpr unsigned COLOR_SKIN_ENTRIES            = 161;
constexpr unsigned COLOR_FLAG_SET_FIRST          = 1 << 0;
constexpr unsigned COLOR_COUNT_GUILD             = 16;
constexpr unsigned COLOR_COUNT_GUILD_BRIGHTNESS  = 16;
constexpr unsigned COLOR_TEAMS                   = 7;   // ids 1..7

// Item dye values: the mix format holds up to four 4-bit colour indexes,
// lowest nibble first; other items hold a 16-bit quantized tint.
constexpr uint32_t ITEM_FLAG_COLOR_MIX           = 0x20000000;
constexpr unsigned ITEM_COLOR_IDENTITY           = 0;
constexpr unsigned ITEM_COLOR_QUANTIZED_IDENTITY = 57400;

struct ColorGuild {
    unsigned colorId;     // < COLOR_COUNT_GUILD
    unsigned brightness;  // < COLOR_COUNT_GUILD_BRIGHTNESS
};

// The first colour of a race's, sex's and profession's set and its count.
const uint32_t * ConstColorHairGet (unsigned race, unsigned sex, unsigned profession, unsigned * outCount);
const uint32_t * ConstColorSkinGet (unsigned race, unsigned sex, unsigned profession, unsigned * outCount);
// The list index of a set's first colour, for the flags of its entries.
unsigned ConstColorHairGetFirst (unsigned race, unsigned profession);
unsigned ConstColorSkinGetFirst (unsigned race, unsigned profession);
// COLOR_FLAG_* of a list entry.
uint32_t ConstColorHairGetFlags (unsigned index);
uint32_t ConstColorSkinGetFlags (unsigned index);

unsigned ConstColorGuildPack (ColorGuild color);
ColorGuild ConstColorGuildUnpack (unsigned packed);
void ConstColorGuildGetTint (ColorGuild color, ColorTint * out);
void ConstColorGuildPackedGetTint (unsigned packed, ColorTint * out);

// Team ids 1..7; the ids 0 and above 7 have the last team's colours.
uint32_t ConstColorGetTeamColor (unsigned id);      // ARGB
uint32_t ConstColorGetTeamTextColor (unsigned id);  // ARGB
const ColorTint & ConstColorGetTeamTint (unsigned id);
unsigned ConstColorGetTeamNameTextId (unsigned id);

bool ConstItemColorIsIdentity (unsigned packed, uint32_t itemFlags);
void ConstItemColorGetTint (unsigned packed, uint32_t itemFlags, unsigned material, ColorTint * out);

void ConstColorRecordToTint (const ColorRecord & record, ColorTint * out);
// Blue, green, red.
void ConstColorRecordToRgb (const ColorRecord & record, uint8_t outBgr[3]);
