// Image lists: equal-sized images addressed by index, placed row by row and
// page by page on texture pages with up to two texture layers each, so that
// many small pictures share few textures and one material per page. Pages
// and their materials appear as images are written and drawn.

#include "engine/frame/frlocal.h"
#include "base/rtl/handle.h"

#include <bit>

namespace {

constexpr unsigned LAYERS                 = 2;
constexpr unsigned IMGLIST_MAX_PAGE       = 512;
constexpr uint32_t IMGLIST_LAYER_ALWAYS   = 0x180;
constexpr uint32_t IMGLIST_MATERIAL_FLAGS = 0x3e0;
constexpr uint32_t IMGLIST_TEXTURE_FLAGS  = 112;
constexpr uint32_t IMGLIST_KEY            = HandleKey("fril");

bool operator== (const Coord2u & a, const Coord2u & b) {
    return a.x == b.x && a.y == b.y;
}

Coord2u ImgListPow2 (const Coord2u & dims) {
    return { std::bit_ceil(dims.x), std::bit_ceil(dims.y) };
}

class CFrameImageList : public RefObject {
public:
    ~CFrameImageList () override {
        ASSERT(!RefCount());
        for (TArray<HGrTexture> & pages : m_pages) {
            for (HGrTexture texture : pages)
                HandleCloseSafe(texture);
        }
        for (HGrMaterial material : m_materials)
            HandleCloseSafe(material);
    }

    void CheckIndex (unsigned index) const {
        ASSERT(index < m_nextIndex);
        for (const unsigned * ptr = m_free.begin(); ptr < m_free.end(); ++ptr)
            ASSERT(index != *ptr);
    }

    unsigned PerPage () const {
        return (m_pageDims.x / m_imgDims.x) * (m_pageDims.y / m_imgDims.y);
    }

    // The image's page and its corner on that page.
    unsigned Place (unsigned index, Coord2u * pos) const {
        const unsigned perRow = m_pageDims.x / m_imgDims.x;
        const unsigned j      = index % PerPage();
        pos->x = (j % perRow) * m_imgDims.x;
        pos->y = (j / perRow) * m_imgDims.y;
        ASSERT(pos->x < m_pageDims.x);
        ASSERT(pos->y < m_pageDims.y);
        return index / PerPage();
    }

    HGrTexture PageTexture (unsigned layer, unsigned page) const {
        return page < m_pages[layer].Count() ? m_pages[layer][page] : nullptr;
    }

    // Creating a page texture drops the page's material, which the next
    // request rebuilds with the new layer.
    HGrTexture MakePageTexture (unsigned layer, unsigned page) {
        ASSERT(layer < m_layerCount);
        TArray<HGrTexture> & pages = m_pages[layer];
        if (page >= pages.Count()) {
            const unsigned first = pages.Count();
            pages.SetCount(page + 1);
            pages.ZeroRange(first, page + 1 - first);
        }
        if (!pages[page]) {
            pages[page] = GrTextureCreateEmpty(m_formats[layer], m_pageDims, 0, IMGLIST_TEXTURE_FLAGS);
            if (page < m_materials.Count() && m_materials[page]) {
                HandleClose(m_materials[page]);
                m_materials[page] = nullptr;
            }
        }
        return pages[page];
    }

    HGrMaterial PageMaterial (unsigned page) {
        if (page >= m_materials.Count()) {
            const unsigned first = m_materials.Count();
            m_materials.SetCount(page + 1);
            m_materials.ZeroRange(first, page + 1 - first);
        }
        if (m_materials[page])
            return m_materials[page];
        if (!PageTexture(0, page) && !PageTexture(1, page))
            MakePageTexture(0, page);
        HGrTexture textures[LAYERS];
        unsigned   ops[LAYERS];
        uint32_t   flags[LAYERS];
        unsigned   count = 0;
        for (unsigned layer = 0; layer < m_layerCount; ++layer) {
            if (HGrTexture texture = PageTexture(layer, page)) {
                textures[count] = texture;
                ops[count]      = m_texOps[layer];
                flags[count++]  = m_layerFlags[layer];
            }
        }
        m_materials[page] = GrMaterialCreate(count, textures, ops, flags, nullptr, nullptr,
                                             m_materialFlags | IMGLIST_MATERIAL_FLAGS, m_sortOrder);
        return m_materials[page];
    }

    void Copy (unsigned dstIndex, CFrameImageList & srcList, unsigned srcIndex, uint32_t flags) {
        ASSERT(m_imgDims == srcList.m_imgDims);
        CheckIndex(dstIndex);
        srcList.CheckIndex(srcIndex);
        Coord2u srcPos, dstPos;
        const unsigned srcPage = srcList.Place(srcIndex, &srcPos);
        const unsigned dstPage = Place(dstIndex, &dstPos);
        HGrTexture source = srcList.MakePageTexture(0, srcPage);
        HGrTexture dest   = MakePageTexture(flags >> 1 & 1, dstPage);
        GrTextureBlt(dest, dstPos, source, { srcPos.x, srcPos.y, srcPos.x + m_imgDims.x, srcPos.y + m_imgDims.y }, 0,
                     flags & 1);
    }

    unsigned            m_layerCount = 1;
    int                 m_formats[LAYERS] = {};
    unsigned            m_texOps[LAYERS] = {};
    uint32_t            m_layerFlags[LAYERS] = {};
    TArray<HGrTexture>  m_pages[LAYERS];
    TArray<HGrMaterial> m_materials;
    Coord2u             m_imgDims = {};
    Coord2u             m_pageDims = {};
    unsigned            m_nextIndex = 0;
    TArray<unsigned>    m_free;
    uint32_t            m_materialFlags = 0;
    unsigned            m_sortOrder = 0;
};

CFrameImageList * ImgListGet (HFrameImageList imgList) {
    ASSERT(imgList);
    return static_cast<CFrameImageList *>(HandleGet(imgList, IMGLIST_KEY));
}

HFrameImageList ImgListHandle (CFrameImageList * list) {
    return (HFrameImageList) HandleCreate(list, "HFrameImageList", IMGLIST_KEY, nullptr, nullptr);
}

CFrameImageList * ImgListNew (int format, unsigned texOp, uint32_t layerFlags, const Coord2u & imgDims) {
    auto * list            = new CFrameImageList;
    list->m_formats[0]     = format;
    list->m_texOps[0]      = texOp;
    list->m_layerFlags[0]  = layerFlags | IMGLIST_LAYER_ALWAYS;
    list->m_imgDims        = imgDims;
    return list;
}

void ImgListWrite (HFrameImageList imgList, unsigned index, const Coord2u & offset, HGrTexture source,
                   const ImgRect & sourceRect, unsigned level, uint32_t flags) {
    CFrameImageList * list = ImgListGet(imgList);
    list->CheckIndex(index);
    Coord2u        pos;
    const unsigned page = list->Place(index, &pos);
    HGrTexture     dest = list->MakePageTexture(flags >> 1 & 1, page);
    GrTextureBlt(dest, { pos.x + offset.x, pos.y + offset.y }, source, sourceRect, level, flags & 1);
}

} // namespace

HFrameImageList FrameImageListCreate (int format, unsigned texOp, uint32_t layerFlags, const Coord2u & imgDims) {
    ASSERT(imgDims.x && imgDims.x <= IMGLIST_MAX_PAGE);
    ASSERT(imgDims.y && imgDims.y <= IMGLIST_MAX_PAGE);
    CFrameImageList * list = ImgListNew(format, texOp, layerFlags, imgDims);
    list->m_pageDims       = ImgListPow2(imgDims);
    return ImgListHandle(list);
}

HFrameImageList FrameImageListCreateFromArt (int format, unsigned texOp, uint32_t layerFlags, const Coord2u & imgDims,
                                             const Coord2u & artDims, const wchar_t artFilename[],
                                             unsigned imageCount) {
    ASSERT(artFilename);
    ASSERT(imgDims.x);
    ASSERT(imgDims.y);
    ASSERT(artDims.x >= imgDims.x);
    ASSERT(artDims.y >= imgDims.y);
    CFrameImageList * list = ImgListNew(format, texOp, layerFlags, imgDims);
    list->m_pageDims       = artDims;
    list->m_nextIndex      = imageCount;
    list->m_pages[0].Add(GrTextureLoad(artFilename, IMGLIST_TEXTURE_FLAGS));
    return ImgListHandle(list);
}

void FrameImageListAddLayer (HFrameImageList imgList, int format, unsigned texOp, uint32_t layerFlags) {
    CFrameImageList * list  = ImgListGet(imgList);
    const unsigned    layer = list->m_layerCount;
    ASSERT(layer < LAYERS);
    list->m_formats[layer]    = format;
    list->m_texOps[layer]     = texOp;
    list->m_layerFlags[layer] = layerFlags | IMGLIST_LAYER_ALWAYS;
    list->m_layerCount        = layer + 1;
}

unsigned FrameImageListAlloc (HFrameImageList imgList) {
    CFrameImageList * list = ImgListGet(imgList);
    if (list->m_free.Count())
        return list->m_free.Pop();
    return list->m_nextIndex++;
}

void FrameImageListFree (HFrameImageList imgList, unsigned index) {
    CFrameImageList * list = ImgListGet(imgList);
    list->CheckIndex(index);
    list->m_free.Add(index);
}

MathVec2 FrameImageListGetDims (HFrameImageList imgList) {
    const CFrameImageList * list = ImgListGet(imgList);
    return { (float) list->m_imgDims.x, (float) list->m_imgDims.y };
}

void FrameImageListSetParams (HFrameImageList imgList, uint32_t materialFlags, unsigned sortOrder) {
    CFrameImageList * list = ImgListGet(imgList);
    list->m_materialFlags  = materialFlags;
    list->m_sortOrder      = sortOrder;
}

HGrMaterial FrameImageListGetImage (HFrameImageList imgList, unsigned index, MathVec2 * texDims, MathVec2 * texPos) {
    CFrameImageList * list = ImgListGet(imgList);
    ASSERT(texDims);
    ASSERT(texPos);
    list->CheckIndex(index);
    Coord2u        pos;
    const unsigned page = list->Place(index, &pos);
    const MathVec2 pageDims = { (float) list->m_pageDims.x, (float) list->m_pageDims.y };
    *texDims = { (list->m_imgDims.x - 1) / pageDims.x, (list->m_imgDims.y - 1) / pageDims.y };
    *texPos  = { (pos.x + 0.5f) / pageDims.x, (pos.y + 0.5f) / pageDims.y };
    return (HGrMaterial) HandleDuplicate(list->PageMaterial(page));
}

HGrTexture FrameImageListExtract (HFrameImageList imgList, unsigned index, MathVec2 * texDims, MathVec2 * texPos) {
    CFrameImageList * list = ImgListGet(imgList);
    ASSERT(texDims);
    ASSERT(texPos);
    list->CheckIndex(index);
    Coord2u        pos;
    const unsigned page   = list->Place(index, &pos);
    const Coord2u  size   = ImgListPow2(list->m_imgDims);
    HGrTexture     result = GrTextureCreateEmpty(GR_FORMAT_ARGB_8888, size, 0, IMGLIST_TEXTURE_FLAGS);
    HGrTexture     scratch = GrTextureCreateEmpty(GR_FORMAT_ARGB_8888, size, 0, IMGLIST_TEXTURE_FLAGS);
    const ImgRect  rect   = { pos.x, pos.y, pos.x + list->m_imgDims.x, pos.y + list->m_imgDims.y };
    bool           first  = true;
    for (unsigned layer = 0; layer < list->m_layerCount; ++layer) {
        HGrTexture texture = list->PageTexture(layer, page);
        if (!texture)
            continue;
        GrTextureBlt(scratch, { 0, 0 }, texture, rect, 0, 0);
        GrTextureBltAll(result, { 0, 0 }, scratch, first ? 0 : 1);
        first = false;
    }
    HandleClose(scratch);
    *texPos  = { 0.5f / size.x, 0.5f / size.y };
    *texDims = { (list->m_imgDims.x - 1) / (float) size.x, (list->m_imgDims.y - 1) / (float) size.y };
    return result;
}

void FrameImageListBlt (HFrameImageList imgList, unsigned index, const Coord2u & destOffset, HGrTexture source,
                        const ImgRect & sourceRect, unsigned level, uint32_t flags) {
    ImgListWrite(imgList, index, destOffset, source, sourceRect, level, flags);
}

void FrameImageListBltFrom (HFrameImageList imgList, unsigned index, HGrTexture source, const Coord2u & sourcePos,
                            unsigned level, uint32_t flags) {
    const Coord2u img = ImgListGet(imgList)->m_imgDims;
    ImgListWrite(imgList, index, { 0, 0 }, source, { sourcePos.x, sourcePos.y, sourcePos.x + img.x, sourcePos.y + img.y },
                 level, flags);
}

void FrameImageListCopy (HFrameImageList dstList, unsigned dstIndex, HFrameImageList srcList, unsigned srcIndex,
                         uint32_t flags) {
    ASSERT(dstList);
    ASSERT(srcList);
    ImgListGet(dstList)->Copy(dstIndex, *ImgListGet(srcList), srcIndex, flags);
}
