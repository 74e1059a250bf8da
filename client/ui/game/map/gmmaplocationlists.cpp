// The 58 location image lists that every icon shares, and what a token
// draws: a list's image, the faction fill, a guild's emblem or the solid
// square of an unknown kind.

#include "client/ui/game/map/gmmaplocation.h"

#include "base/rtl/error.h"
#include "client/const/constaccount.h"
#include "client/const/constcolor.h"
#include "client/guild/guildcli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/game/map/gmmaphelpers.h"
#include "client/ui/uiart.h"
#include "engine/frame/frdraw.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grtex.h"

namespace {

struct ListLayout {
    Coord2u art;
    Coord2u image;
    unsigned count;
    uint32_t margins[4];
    Coord2u anchor;
};

// The layouts the descriptions use; the others stay empty.
constexpr ListLayout ICON      = { { 64, 32 }, { 32, 32 }, 2, { 4, 4, 4, 4 }, { 16, 16 } };  // highlighted second
constexpr ListLayout MARK      = { { 64, 32 }, { 32, 32 }, 2, { 8, 8, 8, 8 }, { 16, 16 } };  // over an icon
constexpr ListLayout DOTS      = { { 64, 64 }, { 16, 16 }, 16, { 4, 4, 4, 4 }, { 8, 8 } };   // the overview's
constexpr ListLayout LARGE     = { { 128, 64 }, { 64, 64 }, 2, { 8, 8, 8, 8 }, { 32, 32 } };
constexpr ListLayout FILL      = { { 64, 32 }, { 32, 32 }, 2, { 2, 2, 2, 2 }, { 16, 16 } };
constexpr ListLayout SMALL     = { { 128, 64 }, { 32, 32 }, 2, { 8, 8, 8, 8 }, { 16, 16 } };  // cut from a large sheet
constexpr ListLayout NONE      = {};
constexpr ListLayout LAYOUTS[23] = { ICON, MARK, DOTS, LARGE, NONE, NONE, FILL,  NONE, NONE, NONE, NONE, NONE,
                                 NONE, NONE, NONE, NONE,  NONE, LARGE, SMALL, NONE, NONE, NONE, NONE };

struct Description {
    uint32_t art;
    bool     single;
    int      format;
    unsigned layout;
    unsigned texOp;
};

// Art files 975000 + n are the local world's own.
constexpr Description DESCRIPTIONS[LOCATION_IMAGE_LISTS] = {
    { 975000, false, 17, 0, 7 },  { 79517, false, 17, 2, 7 },   { 975002, false, 17, 2, 4 },
    { 975003, false, 17, 3, 7 },  { 975004, false, 17, 0, 7 },  { 975005, false, 17, 0, 7 },
    { 975006, false, 17, 0, 7 },  { 975007, false, 17, 0, 7 },  { 975008, true, 17, 1, 4 },
    { 975009, true, 17, 1, 7 },   { 975010, true, 17, 1, 7 },   { 975011, false, 17, 3, 7 },
    { 975012, false, 17, 0, 7 },  { 975013, false, 17, 0, 7 },  { 175153, false, 19, 6, 7 },
    { 975015, false, 19, 0, 7 },  { 975016, false, 19, 0, 7 },  { 975017, true, 19, 1, 4 },
    { 975018, true, 19, 1, 7 },   { 975019, true, 19, 1, 7 },   { 975020, true, 19, 1, 7 },
    { 975021, false, 19, 3, 7 },  { 975022, false, 19, 0, 7 },  { 975023, false, 19, 0, 7 },
    { 975024, true, 21, 1, 4 },   { 975025, false, 21, 3, 7 },  { 975026, false, 21, 3, 7 },
    { 975027, false, 21, 0, 7 },  { 975028, false, 21, 0, 7 },  { 975029, false, 21, 0, 7 },
    { 975030, false, 21, 0, 7 },  { 975031, true, 21, 1, 7 },   { 975032, true, 21, 1, 7 },
    { 975033, true, 21, 1, 7 },   { 975034, false, 21, 3, 7 },  { 975035, false, 21, 0, 7 },
    { 975036, false, 21, 0, 7 },  { 975037, false, 21, 0, 7 },  { 975038, false, 21, 0, 7 },
    { 975039, false, 21, 0, 7 },  { 975040, true, 21, 1, 7 },   { 975041, true, 21, 1, 7 },
    { 975042, true, 21, 1, 7 },   { 975043, false, 21, 0, 7 },  { 975044, false, 21, 0, 7 },
    { 329775, false, 0, 17, 7 },  { 329775, false, 0, 18, 7 },  { 975047, false, 0, 0, 7 },
    { 975048, false, 0, 0, 7 },   { 975049, false, 0, 0, 7 },   { 975050, false, 0, 0, 7 },
    { 975051, true, 0, 1, 4 },    { 975052, true, 0, 1, 7 },    { 975053, true, 0, 1, 7 },
    { 975054, true, 0, 1, 7 },    { 975055, false, 0, 0, 7 },   { 975056, false, 0, 0, 7 },
    { 975057, false, 0, 0, 7 },
};

constexpr uint32_t SOLID_COLOR              = 0xFFB000B0;
constexpr uint32_t SOLID_COLOR_HIGHLIGHTED  = 0xFFFF00FF;
constexpr uint32_t SOLID_SQUARE_MATERIAL_FLAGS     = 992;
constexpr float    SOLID_SIZE               = 64;
constexpr unsigned FILL_LIST                = 14;
constexpr unsigned FILL_TEX_OP              = 7;
constexpr uint32_t FILL_LAYER_FLAGS         = 18;
constexpr float    EMBLEM_SIZE              = 24;
constexpr uint32_t EMBLEM_TEXTURE_FLAGS     = 80;
constexpr unsigned EMBLEM_TEX_OP            = 7;
constexpr uint32_t EMBLEM_LAYER_FLAGS       = 2066;
constexpr float    EMBLEM_BRIGHTNESS[2]     = { 0.7f, 0.9f };
// The emblem's art lies on its side: turned a quarter back into the icon.
constexpr CtlImgTransform EMBLEM_TURN = { 0, { { 0, -1, 0, 0 }, { 1, 0, 0, 0 }, { 0, 0, 1, 0 } } };

struct LocationImageList {
    Coord2u         anchor;
    unsigned        imageCount;
    Coord2u         imageSize;
    HFrameImageList imageList;
    uint32_t        margins[4];
};

TArray<LocationImageList> sm_locationImageLists;

void SetLayout (LocationImageProperties * p, const Coord2u & anchor, const Coord2u & size, const uint32_t margins[4]) {
    p->anchor = { (float) anchor.x, (float) anchor.y };
    p->size   = { (float) size.x, (float) size.y };
    for (unsigned i = 0; i < 4; ++i)
        p->margins[i] = margins[i];
}

void FillBackground (uint32_t mission, const LocationImageToken & token, LocationImageProperties * p, bool withMaterial) {
    const LocationImageList & list = sm_locationImageLists[FILL_LIST];
    SetLayout(p, list.anchor, list.imageSize, list.margins);
    if (!withMaterial)
        return;
    UI_ASSERT_NAMED(token.imageIndex < list.imageCount, "imageToken.imageIndex < imageList.GetImageCount()");
    const ColorTint & tint = ConstColorGetTeamTint(GmMapFactionToTeamColor(GmMapGetMissionFaction(mission)));
    MathVec2   texDims, texPos;
    HGrTexture texture = FrameImageListExtract(list.imageList, token.imageIndex, &texDims, &texPos);
    GrTextureAdjustColor(texture, tint.offset, tint.scale, tint.hue, tint.saturation, tint.lightness);
    p->material = GmMapCreateMaterial(texture, FILL_TEX_OP, FILL_LAYER_FLAGS);
    HandleClose(texture);
    p->texSize = { 1, 1 };
}

void FillEmblem (uint32_t mission, const LocationImageToken & token, LocationImageProperties * p, bool withMaterial) {
    const GuildLocation * location = withMaterial ? GuildCliFindLocation(mission) : nullptr;
    if (withMaterial && !location)
        return;  // nobody holds it: an empty emblem
    const uint32_t none[4] = {};
    SetLayout(p, { 12, 12 }, { (unsigned) EMBLEM_SIZE, (unsigned) EMBLEM_SIZE }, none);
    if (!withMaterial)
        return;
    if (token.imageIndex >= 2)
        ErrorAssert("No valid case for switch variable '\"\"'", __FILE__, __LINE__);
    HGrTexture texture = GmMapLoadTexture(ConstGuildGetEmblemFileId(location->cape[0]), EMBLEM_TEXTURE_FLAGS);
    GrTextureRemoveLevel(texture, true);
    GrTextureUnpack(texture, 1);
    GrTextureAdjustColor(texture, EMBLEM_BRIGHTNESS[token.imageIndex], 1, 0, 0, 1);
    p->material = GmMapCreateMaterial(texture, EMBLEM_TEX_OP, EMBLEM_LAYER_FLAGS);
    HandleClose(texture);
    p->texSize = { 1, 1 };
    p->transforms.Add(EMBLEM_TURN);
}

} // namespace

void LocationImageListsCreate () {
    UI_ASSERT_NAMED(!sm_locationImageLists.Count(), "!sm_locationImageLists.Count()");
    for (const Description & d : DESCRIPTIONS) {
        const ListLayout & layout = LAYOUTS[d.layout];
        ASSERT(layout.count);
        const unsigned count = d.single ? 1 : layout.count;
        LocationImageList entry = { layout.anchor, count, layout.image, nullptr, {} };
        entry.imageList = FrameImageListCreateFromArt(d.format, d.texOp, 0, layout.image, layout.art, UiArtName(d.art),
                                                      count);
        for (unsigned i = 0; i < 4; ++i)
            entry.margins[i] = layout.margins[i];
        sm_locationImageLists.Add(entry);
    }
    UI_ASSERT_NAMED(LOCATION_IMAGE_LISTS == sm_locationImageLists.Count(),
                    "LOCATION_IMAGE_LISTS == sm_locationImageLists.Count()");
}

void LocationImageListsDestroy () {
    for (LocationImageList & entry : sm_locationImageLists) {
        UI_ASSERT_NAMED(entry.imageList, "m_imageList");
        HandleClose(entry.imageList);
    }
    sm_locationImageLists.SetCount(0);
}

unsigned LocationImageListsCount () {
    return sm_locationImageLists.Count();
}

void LocationTokenGetProperties (uint32_t mission, const LocationImageToken & token,
                                 LocationImageProperties * properties, bool withMaterial) {
    UI_ASSERT_NAMED(properties, "imageProperties");
    properties->material = nullptr;
    properties->texSize = properties->texPos = {};
    properties->transforms.SetCount(0);
    switch (token.imageTokenType) {
        case IMAGE_TOKEN_TYPE_CHAPTER2_FACTION_FILL_BACKGROUND:
            FillBackground(mission, token, properties, withMaterial);
            break;
        case IMAGE_TOKEN_TYPE_CHAPTER2_FACTION_FILL_EMBLEM:
            FillEmblem(mission, token, properties, withMaterial);
            break;
        case IMAGE_TOKEN_TYPE_SOLID: {
            if (withMaterial)
                properties->material = GrMaterialCreateSolid(
                    token.imageIndex == 1 ? SOLID_COLOR_HIGHLIGHTED : SOLID_COLOR, SOLID_SQUARE_MATERIAL_FLAGS, 0);
            const uint32_t none[4] = {};
            SetLayout(properties, { 32, 32 }, { (unsigned) SOLID_SIZE, (unsigned) SOLID_SIZE }, none);
            properties->texSize = { 1, 1 };
            break;
        }
        case IMAGE_TOKEN_TYPE_LIST: {
            UI_ASSERT_NAMED(token.imageListIndex < LOCATION_IMAGE_LISTS,
                            "imageToken.imageListIndex < LOCATION_IMAGE_LISTS");
            const LocationImageList & list = sm_locationImageLists[token.imageListIndex];
            UI_ASSERT_NAMED(token.imageIndex < list.imageCount, "imageToken.imageIndex < imageList.GetImageCount()");
            if (withMaterial)
                properties->material = FrameImageListGetImage(list.imageList, token.imageIndex, &properties->texSize,
                                                              &properties->texPos);
            SetLayout(properties, list.anchor, list.imageSize, list.margins);
            break;
        }
        default:
            ErrorAssert("No valid case for switch variable '\"\"'", __FILE__, __LINE__);
            break;
    }
}
