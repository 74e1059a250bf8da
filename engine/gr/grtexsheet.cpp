// Texture sheets: many small rectangles packed into one texture. The packer
// is a binary tree of rectangles: a leaf is free or used, and an insert
// splits a free leaf until one child fits exactly. Releasing a leaf merges
// free siblings back into their parent.

#include "engine/gr/grtexlocal.h"
#include "base/rtl/pool.h"

class CIGrRectangleSheet {
public:
    struct Node {
        static constexpr uint32_t GUARD_VALUE = 0xc4ee1c4e;

        uint32_t guardValue;
        Node *   parent;
        bool     used;
        Node *   child[2];
        ImgRect  rect;

        unsigned Width () const { return rect.x1 - rect.x0; }
        unsigned Height () const { return rect.y1 - rect.y0; }
        bool     IsLeaf () const { return !child[0]; }
    };

    CIGrRectangleSheet (Coord2u dims) : m_totalTexels(dims.x * dims.y), m_freeTexels(dims.x * dims.y) {
        PoolInit(&m_pool);
        m_root = NewNode(nullptr, { 0, 0, dims.x, dims.y });
    }
    ~CIGrRectangleSheet () { PoolDestroy(&m_pool); }

    Node * Alloc (Coord2u dims) {
        if (dims.x * dims.y > m_freeTexels)
            return nullptr;
        Node * node = Insert(m_root, dims.x, dims.y, false);
        if (node)
            m_freeTexels -= dims.x * dims.y;
        return node;
    }

    void Release (Node * node) {
        ASSERT(node->guardValue == Node::GUARD_VALUE);
        if (node->used) {
            m_freeTexels += node->Width() * node->Height();
            ASSERT(m_freeTexels <= m_root->Width() * m_root->Height());
            node->used = false;
        }
        while (Node * parent = node->parent) {
            Node * sibling = parent->child[parent->child[0] == node ? 1 : 0];
            if (!sibling->IsLeaf() || sibling->used)
                break;
            PoolFree(&m_pool, parent->child[0]);
            PoolFree(&m_pool, parent->child[1]);
            parent->child[0] = parent->child[1] = nullptr;
            node = parent;
        }
    }

    bool CanFit (Coord2u dims) {
        unsigned texels = dims.x * dims.y;
        if (texels > m_freeTexels)
            return false;
        if (texels >= m_totalTexels / 4)
            return true;
        Node * node = Insert(m_root, dims.x, dims.y, true);
        if (!node)
            return false;
        Release(node);
        return true;
    }

    bool         IsFull () const { return !m_freeTexels; }
    const Node * Root () const { return m_root; }

private:
    Node * NewNode (Node * parent, ImgRect rect) {
        auto * node       = (Node *) PoolAlloc(&m_pool, sizeof(Node), __FILE__);
        node->guardValue  = Node::GUARD_VALUE;
        node->parent      = parent;
        node->used        = false;
        node->child[0]    = node->child[1] = nullptr;
        node->rect        = rect;
        return node;
    }

    Node * Insert (Node * node, unsigned w, unsigned h, bool test) {
        ASSERT(node->guardValue == Node::GUARD_VALUE);
        if (!node->IsLeaf()) {
            unsigned first = node->child[0]->Height() == h ? 0 : 1;
            if (Node * found = Insert(node->child[first], w, h, test))
                return found;
            return Insert(node->child[1 - first], w, h, test);
        }
        if (node->used || node->Width() < w || node->Height() < h)
            return nullptr;
        if (node->Width() == w && node->Height() == h) {
            if (!test)
                node->used = true;
            return node;
        }
        const ImgRect & r = node->rect;
        bool firstChild = node->parent && node->parent->child[0] == node;
        if (h == node->Height() || (firstChild && w != node->Width())) {
            node->child[0] = NewNode(node, { r.x0, r.y0, r.x0 + w, r.y1 });
            node->child[1] = NewNode(node, { r.x0 + w, r.y0, r.x1, r.y1 });
        }
        else {
            node->child[0] = NewNode(node, { r.x0, r.y0, r.x1, r.y0 + h });
            node->child[1] = NewNode(node, { r.x0, r.y0 + h, r.x1, r.y1 });
        }
        return Insert(node->child[0], w, h, test);
    }

    unsigned   m_totalTexels;
    unsigned   m_freeTexels;
    Node *     m_root;
    ObjectPool m_pool;
};

namespace {

struct SheetRecord {
    TLink                      link;
    CIGrRectangleSheet::Node * node = nullptr;
    CIGrTextureSheet *         sheet = nullptr;
};

} // namespace

class CIGrTextureSheet : public RefObject {
public:
    CIGrTextureSheet (Coord2u dims, int format, uint32_t flags)
    : m_dims(dims), m_flags(flags), m_format(format), m_packer(dims), m_live(&SheetRecord::link) {}

    ~CIGrTextureSheet () override {
        if (m_texture)
            m_texture->Release();
        while (SheetRecord * record = m_live.Head()) {
            m_live.Unlink(record);
            record->sheet = nullptr;
        }
        for (SheetRecord * record : m_free) {
            record->~SheetRecord();
            MemFree(record);
        }
    }

    IGrTexture * Texture () {
        if (!m_texture) {
            m_texture = IGrTextureCreateEmpty(m_format, m_dims, 0, m_flags);
            m_texture->AddRef();
        }
        return m_texture;
    }

    // A texture object on the sheet texture's data that gives its rect back
    // when destroyed; null when the sheet has no room.
    IGrTexture * Alloc (Coord2u dims, ImgRect * rect) {
        CIGrRectangleSheet::Node * node = m_packer.Alloc(dims);
        if (!node)
            return nullptr;
        IGrTexture *  sheetTexture = Texture();
        SheetRecord * record;
        if (m_free.Count())
            record = m_free.Pop();
        else
            record = new (MEM_ALLOC(sizeof(SheetRecord))) SheetRecord;
        record->node  = node;
        record->sheet = this;
        m_live.LinkTail(record);
        IGrTexture * texture = IGrTextureNew(IGrTextureGetData(sheetTexture), false);
        IGrTextureSetReleaseCallback(texture, OnRelease, record);
        *rect = node->rect;
        return texture;
    }

    static void OnRelease (IGrTexture *, void * arg) {
        auto * record = (SheetRecord *) arg;
        if (!record->sheet) {
            record->~SheetRecord();
            MemFree(record);
            return;
        }
        CIGrTextureSheet * sheet = record->sheet;
        sheet->m_packer.Release(record->node);
        record->link.Unlink();
        record->node  = nullptr;
        record->sheet = nullptr;
        sheet->m_free.Add(record);
    }

    Coord2u                m_dims;
    uint32_t               m_flags;
    int                    m_format;
    CIGrRectangleSheet     m_packer;
    TList<SheetRecord>     m_live;
    TArray<SheetRecord *>  m_free { 64 };
    IGrTexture *           m_texture = nullptr;
};

namespace {

CIGrTextureSheet * SheetFromHandle (HGrTextureSheet sheet) {
    auto * ptr = static_cast<CIGrTextureSheet *>(HandleGet(sheet, GR_TEXTURE_SHEET_KEY));
    ASSERT(ptr);
    return ptr;
}

} // namespace

HGrTextureSheet GrTextureSheetCreate (Coord2u dims) {
    ASSERT(PropIsInteractive());
    ASSERT(!CIGrTexture2dData::CheckDimsError(dims));
    auto * sheet = new CIGrTextureSheet(dims, GR_FORMAT_ARGB_8888, 0x10110);
    return (HGrTextureSheet) HandleCreate(sheet, "HGrTextureSheet", GR_TEXTURE_SHEET_KEY, nullptr, nullptr);
}

HGrTexture GrTextureSheetGetTexture (HGrTextureSheet sheet) {
    return IGrTextureMakeHandle(SheetFromHandle(sheet)->Texture(), "HGrTexture");
}

HGrTexture GrTextureSheetAllocTexture (HGrTextureSheet sheet, Coord2u dims, ImgRect * rect) {
    ASSERT(rect);
    IGrTexture * texture = SheetFromHandle(sheet)->Alloc(dims, rect);
    return texture ? IGrTextureMakeHandle(texture, "HGrTexture") : nullptr;
}

bool GrTextureSheetCanFit (HGrTextureSheet sheet, Coord2u dims) {
    return SheetFromHandle(sheet)->m_packer.CanFit(dims);
}

bool GrTextureSheetIsFull (HGrTextureSheet sheet) {
    return SheetFromHandle(sheet)->m_packer.IsFull();
}

// ---------------------------------------------------------------------------
// Sheets without handles, for the font pages
// ---------------------------------------------------------------------------

CIGrTextureSheet * IGrTextureSheetCreate (Coord2u dims, int format, uint32_t flags) {
    ASSERT(!CIGrTexture2dData::CheckDimsError(dims));
    auto * sheet = new CIGrTextureSheet(dims, format, flags);
    sheet->AddRef();
    return sheet;
}

IGrTexture * IGrTextureSheetAllocBlit (CIGrTextureSheet * sheet, Coord2u dims, ImgLevelChain bits, int format,
                                       Coord2u dataDims, unsigned levels, ImgRect * rect) {
    ASSERT(dataDims.x <= dims.x && dataDims.y <= dims.y);
    return IGrTextureSheetAllocBlitRows(sheet, dims, bits, format, dataDims, levels, dataDims.y, rect);
}

IGrTexture * IGrTextureSheetAllocBlitRows (CIGrTextureSheet * sheet, Coord2u dims, ImgLevelChain bits, int format,
                                           Coord2u dataDims, unsigned levels, unsigned rows, ImgRect * rect) {
    ASSERT(dataDims.x <= dims.x && rows <= dims.y && rows <= dataDims.y);
    bool mipLevels = !(sheet->m_flags & GR_TEXTURE_SINGLE_LEVEL);
    ASSERT(mipLevels || levels == 1);
    IGrTexture * texture = sheet->Alloc(dims, rect);
    if (!texture)
        return nullptr;
    // The sheet's data is shared by design: the image goes into it directly.
    auto * data = static_cast<CIGrTexture2dData *>(IGrTextureGetData(texture));
    ASSERT(data->m_bits);
    Coord2u pos = { rect->x0, rect->y0 };
    GrImageBltRect(data->m_bits, nullptr, data->m_format, pos, data->m_dims, bits, nullptr, format,
                   { 0, 0, dataDims.x, rows }, dataDims, mipLevels ? levels : 1, 0);
    const int32_t dirty[4] = { (int32_t) rect->x0, (int32_t) rect->y0, (int32_t) (rect->x0 + dataDims.x),
                               (int32_t) (rect->y0 + rows) };
    data->AddDirtyRect(dirty);
    texture->AddRef();
    return texture;
}

void IGrTextureSheetFree (IGrTexture * texture) {
    texture->Release();
}

void IGrTextureSheetDestroy (CIGrTextureSheet * sheet) {
    sheet->Release();
}
