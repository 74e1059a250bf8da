// A carousel card's models: the picture quad, the animated selection border
// and the card's copy of the plate that every carousel shares.

#include "client/ui/controls/uicardselectlocal.h"
#include "client/ui/uiart.h"
#include "engine/gr/grvert.h"
#include "engine/gr/grxform.h"

namespace {

constexpr uint32_t UI_CARD_QUAD_FVF           = (uint32_t) GR_FVF_POSITION | (uint32_t) GR_FVF_TEXCOORD0;
constexpr float    UI_CARD_PICTURE_DEPTH      = -0.005f;
constexpr float    UI_CARD_BORDER_DEPTH       = -0.015f;
constexpr float    UI_CARD_BORDER_INSET       = 0.0234375f;
constexpr uint32_t UI_CARD_BORDER_ART         = 164397;
constexpr uint32_t UI_CARD_BORDER_TEX_FLAGS   = 32;
constexpr unsigned UI_CARD_BORDER_TEX_OP      = 3;
constexpr uint32_t UI_CARD_MATERIAL_FLAGS     = 0x180;
constexpr unsigned UI_CARD_BORDER_SORT_GROUP  = 15;
constexpr unsigned UI_CARD_BORDER_VERTICES    = 10;
constexpr unsigned UI_CARD_BORDER_INDICES     = 24;

struct UiCardVertex {
    float x, y, z;
    float u, v;
};

unsigned s_cardCount;

HGrModel UiCardPictureCreate (const MathRect & r, const UiCardSelectAddCard & add) {
    const MathRect &   tex        = add.texCoords;
    const UiCardVertex vertices[] = {
        { r.x0, r.y0, UI_CARD_PICTURE_DEPTH, tex.x0, tex.y1 },
        { r.x0, r.y1, UI_CARD_PICTURE_DEPTH, tex.x0, tex.y0 },
        { r.x1, r.y0, UI_CARD_PICTURE_DEPTH, tex.x1, tex.y1 },
        { r.x1, r.y1, UI_CARD_PICTURE_DEPTH, tex.x1, tex.y0 },
    };
    const uint16_t    indices[] = { 0, 1, 2, 2, 1, 3 };
    HGrGeoset         quad      = GrGeosetCreate(4, UI_CARD_QUAD_FVF, vertices, 6, indices, 0);
    const HGrGeometry geometry  = GrGeometryHandle(quad);
    HGrModel          model     = GrModelCreate(1, &geometry, &add.picture, nullptr, nullptr);
    HandleClose(quad);
    return model;
}

// Outer corners 0-4 and inner corners 5-9 going round from the top left, the
// first corner again at the end so that u runs 0 to 1 along the ring.
HGrGeoset UiCardBorderRing (const MathRect & r, float vOuter, float vInner) {
    const MathRect in = { r.x0 + UI_CARD_BORDER_INSET, r.y0 + UI_CARD_BORDER_INSET, r.x1 - UI_CARD_BORDER_INSET,
                          r.y1 - UI_CARD_BORDER_INSET };
    UiCardVertex vertices[UI_CARD_BORDER_VERTICES];
    for (unsigned ring = 0; ring < 2; ++ring) {
        const MathRect &     e      = ring ? in : r;
        const float          v      = ring ? vInner : vOuter;
        const MathVec2       c[]    = { { e.x0, e.y1 }, { e.x1, e.y1 }, { e.x1, e.y0 }, { e.x0, e.y0 }, { e.x0, e.y1 } };
        for (unsigned k = 0; k < 5; ++k)
            vertices[ring * 5 + k] = { c[k].x, c[k].y, UI_CARD_BORDER_DEPTH, 0.25f * (float) k, v };
    }
    const uint16_t indices[UI_CARD_BORDER_INDICES] = { 0, 1, 6, 0, 6, 5, 6, 1, 2, 6, 2, 7,
                                                       8, 7, 2, 8, 2, 3, 4, 9, 8, 4, 8, 3 };
    return GrGeosetCreate(UI_CARD_BORDER_VERTICES, UI_CARD_QUAD_FVF, vertices, UI_CARD_BORDER_INDICES, indices, 0);
}

HGrModel UiCardBorderCreate (const MathRect & rect) {
    HGrTexture        texture = GrTextureLoad(UiArtName(UI_CARD_BORDER_ART), UI_CARD_BORDER_TEX_FLAGS);
    const unsigned    texOp   = UI_CARD_BORDER_TEX_OP;
    const uint32_t    flags[] = { 0x300, 0xB00 };
    const HGrGeoset   rings[] = { UiCardBorderRing(rect, 0.5f, 1), UiCardBorderRing(rect, 0, 0.5f) };
    const HGrGeometry geometries[] = { GrGeometryHandle(rings[0]), GrGeometryHandle(rings[1]) };
    HGrMaterial       materials[2];
    for (unsigned i = 0; i < 2; ++i)
        materials[i] = GrMaterialCreate(1, &texture, &texOp, &flags[i], nullptr, nullptr, UI_CARD_MATERIAL_FLAGS,
                                        UI_CARD_BORDER_SORT_GROUP);
    HGrModel model = GrModelCreate(2, geometries, materials, nullptr, nullptr);
    for (unsigned i = 0; i < 2; ++i) {
        HandleClose(rings[i]);
        HandleClose(materials[i]);
    }
    HandleClose(texture);
    return model;
}

} // namespace

UiCardSelectCard * UiCardSelectCardCreate (const MathRect & rect, const UiCardSelectAddCard & add) {
    auto * card         = new (MEM_ALLOC(sizeof(UiCardSelectCard))) UiCardSelectCard();
    card->rect          = rect;
    card->flags         = add.selectable ? UI_CARD_SELECTABLE : 0;
    card->pictureModel  = UiCardPictureCreate(rect, add);
    card->borderModel   = UiCardBorderCreate(rect);
    card->plateModel    = GrModelClone(UiCardSelectPlateModel());
    // The plate art's square spans -1..1 on the plate; texture v runs down.
    GrTransformPush(GR_TRANSFORM_TEXTURE);
    GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
    GrTransformTranslate(GR_TRANSFORM_TEXTURE, { 0.5f, 0.5f, 0 });
    GrTransformScaleXyz(GR_TRANSFORM_TEXTURE, { 0.5f, -0.5f, 1 });
    GrModelSetTextureTransform(card->plateModel, 0);
    GrTransformPop(GR_TRANSFORM_TEXTURE, 1);
    ++s_cardCount;
    return card;
}

void UiCardSelectCardCloseText (UiCardSelectCard * card) {
    for (HGrModel model : card->textModels)
        HandleClose(model);
    card->textModels.ShrinkCount(0);
    card->glyphRects.ShrinkCount(0);
}

void UiCardSelectCardDestroy (UiCardSelectCard * card) {
    UiCardSelectCardCloseText(card);
    HandleClose(card->plateModel);
    HandleClose(card->pictureModel);
    HandleClose(card->borderModel);
    UI_ASSERT_NAMED(s_cardCount, "s_cardCount");
    if (!--s_cardCount)
        UiCardSelectPlateFree();
    card->~UiCardSelectCard();
    MemFree(card);
}

unsigned UiCardSelectCardCount () {
    return s_cardCount;
}
