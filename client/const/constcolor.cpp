// Hair, skin, guild, team and item dye colours and their tints.

#include "client/const/constcolor.h"

#include "client/const/constchar.h"
#include "client/const/constitem.h"

#include <numbers>

#include "base/rtl/error.h"
#include "base/rtl/math.h"
#include "base/rtl/mem.h"
#include "base/services/color.h"

namespace {

struct ColorSet {
    uint32_t first;
    uint32_t count;
};
using ColorSetRow = ColorSet[CHAR_PROFESSIONS];

struct GuildColor {
    float scale;
    float hue;
    float saturation;
    float lightness;
    float offsetMin;
    float offsetMax;
};

struct TeamColor {
    uint32_t  color;
    uint32_t  textColor;
    uint32_t  nameTextId;
    ColorTint tint;
};

struct QuantChannel {
    unsigned bits;
    unsigned shift;
    float    min;
    float    max;
};

#include "constcolor_tables.inc"

STATIC_ASSERT(arrsize(s_hairInfo) == COLOR_RACES);
STATIC_ASSERT(arrsize(s_skinInfo) == COLOR_RACES);
STATIC_ASSERT(arrsize(s_hairColors0) == COLOR_HAIR_ENTRIES && arrsize(s_hairColors1) == COLOR_HAIR_ENTRIES);
STATIC_ASSERT(arrsize(s_skinColors0) == COLOR_SKIN_ENTRIES && arrsize(s_skinColors1) == COLOR_SKIN_ENTRIES);
STATIC_ASSERT(arrsize(s_hairFlags) == COLOR_HAIR_ENTRIES);
STATIC_ASSERT(arrsize(s_skinFlags) == COLOR_SKIN_ENTRIES);
STATIC_ASSERT(arrsize(s_guildColor) == COLOR_COUNT_GUILD);
STATIC_ASSERT(arrsize(s_teamColor) == COLOR_TEAMS);

// Each quantized channel's step, (max - min) / (2^bits - 1), worked out once.
float s_quantStep[arrsize(s_quant)];

struct CQuantInit {
    CQuantInit () {
        for (unsigned i = 0; i < arrsize(s_quant); ++i)
            s_quantStep[i] = (s_quant[i].max - s_quant[i].min) / (float) ((1u << s_quant[i].bits) - 1);
    }
} s_quantInit;

const uint32_t * GetSet (const ColorSetRow (&s_colorInfo)[COLOR_RACES], const uint32_t * lists[COLOR_SEXES],
                         unsigned race, unsigned sex, unsigned profession, unsigned * outCount) {
    ASSERT(race < arrsize(s_colorInfo));
    ASSERT(profession < arrsize(s_colorInfo[0]));
    ASSERT(sex < COLOR_SEXES);
    ASSERT(outCount);
    const ColorSet & set = s_colorInfo[race][profession];
    *outCount = set.count;
    return lists[sex] + set.first;
}

const TeamColor & GetTeam (unsigned id) {
    // Id 0 names no team; like the ids above the last it takes the last
    // team's neutral colours rather than reading before the table.
    if (id == 0 || id > COLOR_TEAMS)
        id = COLOR_TEAMS;
    return s_teamColor[id - 1];
}

void GetQuantizedTint (unsigned packed, ColorTint * out) {
    float * channels[] = { &out->offset, &out->scale, &out->hue, &out->saturation, &out->lightness };
    STATIC_ASSERT(arrsize(channels) == arrsize(s_quant));
    for (unsigned i = 0; i < arrsize(s_quant); ++i) {
        const QuantChannel & channel = s_quant[i];
        unsigned value = (packed >> channel.shift) & ((1u << channel.bits) - 1);
        *channels[i] = (float) value * s_quantStep[i] + channel.min;
    }
}

void GetMixedTint (unsigned packed, unsigned material, ColorTint * out) {
    ASSERT(packed != ITEM_COLOR_IDENTITY);
    if (material >= ITEM_MATERIALS)
        material = 1;
    if (packed < ITEM_COLORS) {
        ConstColorRecordToTint(ConstItemGetColorMaterial(packed, material), out);
        return;
    }

    uint8_t  colors[4 * 3];
    unsigned colorCount = 0;
    unsigned sumBase = 0, sumScale = 0;
    for (unsigned rest = packed; rest; rest >>= 4) {
        unsigned nibble = rest & 15;
        if (nibble == ITEM_COLOR_IDENTITY || nibble >= ITEM_COLORS)
            continue;
        // Only four nibbles can hold a colour; more means a corrupt value.
        if (colorCount == arrsize(colors) / 3)
            break;
        const ColorRecord & record = ConstItemGetColorMaterial(nibble, material);
        sumBase += record.base;
        sumScale += record.scale;
        ConstColorRecordToRgb(record, &colors[colorCount * 3]);
        ++colorCount;
    }
    // Nothing but the unused indexes 14 and 15: undyed.
    if (!colorCount) {
        *out = { 0, 1, 0, 1, 1 };
        return;
    }

    uint8_t average[3];
    ColorAverage(colorCount, colors, average);
    float h, s, l;
    ColorRgbToHsl(average[2] / 255.0f, average[1] / 255.0f, average[0] / 255.0f, &h, &s, &l);
    ColorRecord mixed;
    mixed.base       = (uint8_t) (sumBase / colorCount);
    mixed.scale      = (uint8_t) (10 + sumScale / colorCount);
    mixed.hue        = (uint8_t) MathRoundInt(h * 255);
    mixed.saturation = (uint8_t) MathRoundInt((s + 0.1f) * 255 * 0.25f);
    mixed.lightness  = (uint8_t) MathRoundInt(l * 255);
    ConstColorRecordToTint(mixed, out);
}

} // namespace

const uint32_t * ConstColorHairGet (unsigned race, unsigned sex, unsigned profession, unsigned * outCount) {
    const uint32_t * lists[COLOR_SEXES] = { s_hairColors0, s_hairColors1 };
    return GetSet(s_hairInfo, lists, race, sex, profession, outCount);
}

const uint32_t * ConstColorSkinGet (unsigned race, unsigned sex, unsigned profession, unsigned * outCount) {
    const uint32_t * lists[COLOR_SEXES] = { s_skinColors0, s_skinColors1 };
    return GetSet(s_skinInfo, lists, race, sex, profession, outCount);
}

unsigned ConstColorHairGetFirst (unsigned race, unsigned profession) {
    ASSERT(race < arrsize(s_hairInfo) && profession < arrsize(s_hairInfo[0]));
    return s_hairInfo[race][profession].first;
}

unsigned ConstColorSkinGetFirst (unsigned race, unsigned profession) {
    ASSERT(race < arrsize(s_skinInfo) && profession < arrsize(s_skinInfo[0]));
    return s_skinInfo[race][profession].first;
}

uint32_t ConstColorHairGetFlags (unsigned index) {
    ASSERT(index < arrsize(s_hairFlags));
    return s_hairFlags[index];
}

uint32_t ConstColorSkinGetFlags (unsigned index) {
    ASSERT(index < arrsize(s_skinFlags));
    return s_skinFlags[index];
}

unsigned ConstColorGuildPack (ColorGuild color) {
    ASSERT(color.colorId < COLOR_COUNT_GUILD);
    ASSERT(color.brightness < COLOR_COUNT_GUILD_BRIGHTNESS);
    return color.colorId * COLOR_COUNT_GUILD_BRIGHTNESS + color.brightness;
}

ColorGuild ConstColorGuildUnpack (unsigned packed) {
    ASSERT(packed < COLOR_COUNT_GUILD * COLOR_COUNT_GUILD_BRIGHTNESS);
    return { packed >> 4, packed & 15 };
}

void ConstColorGuildGetTint (ColorGuild color, ColorTint * out) {
    ASSERT(color.colorId < COLOR_COUNT_GUILD);
    ASSERT(color.brightness < COLOR_COUNT_GUILD_BRIGHTNESS);
    const GuildColor & guild = s_guildColor[color.colorId];
    // Weighted so that the darkest and brightest steps meet the range's
    // ends exactly.
    float t     = (float) color.brightness / (COLOR_COUNT_GUILD_BRIGHTNESS - 1);
    out->offset = (1 - t) * guild.offsetMin + t * guild.offsetMax;
    out->scale      = guild.scale;
    out->hue        = guild.hue;
    out->saturation = guild.saturation;
    out->lightness  = guild.lightness;
}

void ConstColorGuildPackedGetTint (unsigned packed, ColorTint * out) {
    ConstColorGuildGetTint(ConstColorGuildUnpack(packed), out);
}

uint32_t ConstColorGetTeamColor (unsigned id) {
    return GetTeam(id).color;
}

uint32_t ConstColorGetTeamTextColor (unsigned id) {
    return GetTeam(id).textColor;
}

const ColorTint & ConstColorGetTeamTint (unsigned id) {
    return GetTeam(id).tint;
}

unsigned ConstColorGetTeamNameTextId (unsigned id) {
    return GetTeam(id).nameTextId;
}

bool ConstItemColorIsIdentity (unsigned packed, uint32_t itemFlags) {
    if (itemFlags & ITEM_FLAG_COLOR_MIX)
        return packed == ITEM_COLOR_IDENTITY;
    return packed == ITEM_COLOR_QUANTIZED_IDENTITY;
}

void ConstItemColorGetTint (unsigned packed, uint32_t itemFlags, unsigned material, ColorTint * out) {
    if (itemFlags & ITEM_FLAG_COLOR_MIX)
        GetMixedTint(packed, material, out);
    else
        GetQuantizedTint(packed, out);
}

void ConstColorRecordToTint (const ColorRecord & record, ColorTint * out) {
    out->offset     = ((float) record.base - 128) / 255;
    out->scale      = 4.0f * record.scale / 256;
    out->hue        = 2.0f * record.hue * std::numbers::pi_v<float> / 256;
    out->saturation = 4.0f * record.saturation / 256;
    out->lightness  = 2.0f * record.lightness / 256;
}

void ConstColorRecordToRgb (const ColorRecord & record, uint8_t outBgr[3]) {
    float h = record.hue / 255.0f;
    float s = record.saturation / 64.0f;
    if (s > 1)
        s = 1;
    float l = record.lightness / 510.0f + 0.25f;
    float rgb[3];
    ColorHslToRgb(h, s, l, &rgb[0], &rgb[1], &rgb[2]);
    for (unsigned i = 0; i < 3; ++i) {
        int value = MathRoundInt(rgb[i] * 255);
        outBgr[2 - i] = (uint8_t) (value < 0 ? 0 : value > 255 ? 255 : value);
    }
}
