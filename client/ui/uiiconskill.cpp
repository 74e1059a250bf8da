// Skill icons composed into image-list images: the icon (or the placeholder)
// first, then the decorations of the overlay sheet copied over it, and the
// greyed look last so that it greys the decorations too.

#include "client/ui/uiiconlocal.h"

#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "client/const/constskill.h"

namespace {

constexpr uint32_t UI_ICON_OVERLAY_ART        = 104946;
constexpr Coord2u  UI_ICON_OVERLAY_ART_DIMS   = { 256, 128 };
constexpr unsigned UI_ICON_OVERLAY_IMAGES     = 5;
constexpr int      UI_ICON_FORMAT_ARGB        = 0;
constexpr int      UI_ICON_FORMAT_DXT1        = 15;
constexpr int      UI_ICON_FORMAT_DXTL        = 21;
constexpr unsigned UI_ICON_TEX_OP             = 7;
constexpr uint32_t UI_ICON_LAYER_FLAGS        = 18;
constexpr uint32_t UI_ICON_LAYER_FLAGS_DXTL   = 0x100000;
constexpr uint32_t UI_ICON_IMAGE_MATERIAL     = 2;
constexpr Coord2u  UI_ICON_IMAGE_DIMS         = { 56, 56 };
constexpr uint32_t UI_ICON_PLACEHOLDER_ART    = 122685;
constexpr uint32_t UI_ICON_FILE_FLAGS         = 0x50;
constexpr Coord2u  UI_ICON_SKILL_SOURCE       = { 4, 4 };
constexpr uint32_t UI_ICON_SKILL_FLAG_ELITE   = 0x4;
constexpr uint32_t UI_ICON_COPY_OVER          = 2;
constexpr uint32_t UI_ICON_COPY_BLEND         = 3;

enum : unsigned {
    UI_ICON_CELL_FRAME = 0,
    UI_ICON_CELL_EMPTY = 1,
    UI_ICON_CELL_ELITE = 2,
    UI_ICON_CELL_MARK_A = 3,
    UI_ICON_CELL_MARK_B = 4,
};

HFrameImageList s_overlaysSkills;
HGrTexture      s_uiIconPlaceholder;

void UiIconCopyCell (HFrameImageList imgList, unsigned index, unsigned cell, uint32_t flags) {
    FrameImageListCopy(imgList, index, s_overlaysSkills, cell, flags);
}

void UiIconGrey (HFrameImageList imgList, unsigned index) {
    MathVec2   dims, pos;
    HGrTexture image = FrameImageListExtract(imgList, index, &dims, &pos);
    GrTextureAdjustColor(image, 0, 1, 0, 0.25f, 1);
    FrameImageListBltFrom(imgList, index, image, { 0, 0 }, 0, 0);
    HandleClose(image);
}

} // namespace

void UiIconInitSkillOverlays () {
    ASSERT(!s_overlaysSkills);
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, UI_ICON_OVERLAY_ART);
    s_overlaysSkills = FrameImageListCreateFromArt(UI_ICON_FORMAT_ARGB, UI_ICON_TEX_OP, UI_ICON_LAYER_FLAGS,
                                                   UI_ICON_IMAGE_DIMS, UI_ICON_OVERLAY_ART_DIMS, path,
                                                   UI_ICON_OVERLAY_IMAGES);
}

void UiIconDestroyAll () {
    HandleCloseSafe(s_overlaysSkills);
    HandleCloseSafe(s_uiIconPlaceholder);
    s_overlaysSkills    = nullptr;
    s_uiIconPlaceholder = nullptr;
    UiIconClearCaches();
}

HFrameImageList UiIconCreateSkillImage (unsigned imageCount, unsigned style) {
    const bool      blended = (style & 1) != 0;
    HFrameImageList list    = blended
        ? FrameImageListCreate(UI_ICON_FORMAT_DXT1, UI_ICON_TEX_OP, UI_ICON_LAYER_FLAGS, UI_ICON_IMAGE_DIMS)
        : FrameImageListCreate(UI_ICON_FORMAT_DXTL, 0, UI_ICON_LAYER_FLAGS_DXTL, UI_ICON_IMAGE_DIMS);
    FrameImageListAddLayer(list, UI_ICON_FORMAT_ARGB, UI_ICON_TEX_OP, blended ? UI_ICON_LAYER_FLAGS : 0);
    FrameImageListSetParams(list, UI_ICON_IMAGE_MATERIAL, 0);
    for (unsigned i = 0; i < imageCount; ++i)
        FrameImageListAlloc(list);
    return list;
}

void UiIconDrawSkill (HFrameImageList imgList, unsigned index, unsigned skillId, uint32_t flags) {
    ASSERT(s_overlaysSkills);
    if (flags & UI_ICON_SKILL_PLACEHOLDER) {
        if (!s_uiIconPlaceholder) {
            wchar_t path[FILE_ID_MAX_PATH];
            MakeArchiveFilePath(path, UI_ICON_PLACEHOLDER_ART);
            s_uiIconPlaceholder = GrTextureLoad(path, 0);
        }
        FrameImageListBltFrom(imgList, index, s_uiIconPlaceholder, { 0, 0 }, 0, 0);
        UiIconCopyCell(imgList, index, UI_ICON_CELL_FRAME, UI_ICON_COPY_OVER);
    }
    else if (skillId) {
        if (HGrTexture icon = UiIconSkillCache().Get(skillId))
            FrameImageListBltFrom(imgList, index, icon, UI_ICON_SKILL_SOURCE, 0, 0);
        UiIconCopyCell(imgList, index, UI_ICON_CELL_FRAME, UI_ICON_COPY_OVER);
        if (ConstSkillGetData(skillId)->flags & UI_ICON_SKILL_FLAG_ELITE)
            UiIconCopyCell(imgList, index, UI_ICON_CELL_ELITE, UI_ICON_COPY_BLEND);
    }
    else {
        UiIconCopyCell(imgList, index, UI_ICON_CELL_EMPTY, UI_ICON_COPY_OVER);
    }
    if (flags & UI_ICON_SKILL_MARK_B)
        UiIconCopyCell(imgList, index, UI_ICON_CELL_MARK_B, UI_ICON_COPY_BLEND);
    if (flags & UI_ICON_SKILL_MARK_A)
        UiIconCopyCell(imgList, index, UI_ICON_CELL_MARK_A, UI_ICON_COPY_BLEND);
    if (flags & UI_ICON_SKILL_GREYED)
        UiIconGrey(imgList, index);
}

void UiIconDrawFile (HFrameImageList imgList, unsigned index, const wchar_t filename[]) {
    ASSERT(filename && filename[0]);
    HGrTexture icon = GrTextureLoad(filename, UI_ICON_FILE_FLAGS);
    FrameImageListBltFrom(imgList, index, icon, { 0, 0 }, 0, 0);
    HandleClose(icon);
    UiIconCopyCell(imgList, index, UI_ICON_CELL_FRAME, UI_ICON_COPY_OVER);
}
