// Vertex formats: the core's GR_FVF bits map onto Direct3D flexible vertex
// formats plus three bits of our own for tangent data, which only a vertex
// declaration can describe. Declarations are made once per format and device
// and kept in the context's cache until its resources are released.

#include "engine/gr/dx9/dx9local.h"

#include "base/rtl/hash.h"

namespace IDx9 {

struct DxVertexDecl : THashKeyVal<uint32_t> {
    explicit DxVertexDecl (uint32_t fvf) : THashKeyVal<uint32_t>(fvf) {}
    ~DxVertexDecl () {
        if (decl)
            decl->Release();
    }

    THashLink                     link;
    IDirect3DVertexDeclaration9 * decl = nullptr;
};

struct DxVertexDeclCache {
    THash<DxVertexDecl, THashKeyVal<uint32_t>> table{&DxVertexDecl::link};
};

} // namespace IDx9

using IDx9::DxVertexDecl;

namespace {

struct FvfMapping {
    uint32_t grBits;
    uint32_t d3dBits;
};

// Walked in order: position with a group index must win over position alone.
const FvfMapping s_fvfMappings[] = {
    { GR_FVF_POSITION | GR_FVF_GROUP, D3DFVF_XYZB1 | D3DFVF_LASTBETA_D3DCOLOR },
    { GR_FVF_POSITION, D3DFVF_XYZ },
    { GR_FVF_NORMAL, D3DFVF_NORMAL },
    { GR_FVF_TANGENT, D3DFVF_TANGENT },
    { GR_FVF_BITANGENT, D3DFVF_BITANGENT },
    { GR_FVF_DIFFUSE, D3DFVF_DIFFUSE },
    { GR_FVF_TANGENT_FRAME, D3DFVF_TANGENT_FRAME },
};

unsigned TexCoordCount (uint32_t grfvf) {
    uint32_t bits = grfvf & GR_FVF_TEXCOORD_MASK;
    return bits ? (31 - __builtin_clz(bits)) - 7 : 0;
}

void AddElement (TArray<D3DVERTEXELEMENT9> * elements, WORD * offset, BYTE type, BYTE usage, BYTE usageIndex,
                 WORD bytes) {
    D3DVERTEXELEMENT9 element = { 0, *offset, type, D3DDECLMETHOD_DEFAULT, usage, usageIndex };
    elements->Add(element);
    *offset = (WORD) (*offset + bytes);
}

IDirect3DVertexDeclaration9 * BuildDeclaration (IDirect3DDevice9 * device, uint32_t fvf) {
    TArray<D3DVERTEXELEMENT9> elements(32);
    WORD offset = 0;
    AddElement(&elements, &offset, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0, 12);
    if ((fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZB1)
        AddElement(&elements, &offset, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_BLENDINDICES, 0, 4);
    if (fvf & D3DFVF_NORMAL)
        AddElement(&elements, &offset, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0, 12);
    if (fvf & D3DFVF_DIFFUSE)
        AddElement(&elements, &offset, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0, 4);
    if (fvf & D3DFVF_TANGENT)
        AddElement(&elements, &offset, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TANGENT, 0, 12);
    if (fvf & D3DFVF_BITANGENT)
        AddElement(&elements, &offset, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_BINORMAL, 0, 12);
    if (fvf & D3DFVF_TANGENT_FRAME) {
        AddElement(&elements, &offset, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_NORMAL, 0, 4);
        AddElement(&elements, &offset, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_TANGENT, 0, 4);
        AddElement(&elements, &offset, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_BINORMAL, 0, 4);
    }
    unsigned texCoords = (fvf >> 8) & 0xF;
    for (unsigned set = 0; set < texCoords; ++set)
        AddElement(&elements, &offset, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, (BYTE) set, 8);
    const D3DVERTEXELEMENT9 end = D3DDECL_END();
    elements.Add(end);

    IDirect3DVertexDeclaration9 * decl = nullptr;
    if (FAILED(device->CreateVertexDeclaration(elements.Ptr(), &decl)))
        return nullptr;
    return decl;
}

} // namespace

uint32_t Dx9FvfFromGrFvf (uint32_t grfvf) {
    if (grfvf & GR_FVF_TANGENT_FRAME)
        ASSERT(!(grfvf & (GR_FVF_NORMAL | GR_FVF_TANGENT | GR_FVF_BITANGENT)));
    uint32_t result   = TexCoordCount(grfvf) * D3DFVF_TEX1;
    uint32_t currFlag = grfvf & ~(uint32_t) GR_FVF_TEXCOORD_MASK;
    for (const FvfMapping & mapping : s_fvfMappings) {
        if (!currFlag)
            break;
        if ((currFlag & mapping.grBits) == mapping.grBits) {
            result |= mapping.d3dBits;
            currFlag &= ~mapping.grBits;
        }
    }
    // Bits no row takes: 0x80, bits above the texture sets, a group index
    // without a position.
    if (currFlag)
        ErrorAssert("currFlag", __FILE__, __LINE__);
    return result;
}

unsigned Dx9FvfVertexSize (uint32_t grfvf) {
    unsigned bytes = 8 * TexCoordCount(grfvf);
    if (grfvf & GR_FVF_POSITION)
        bytes += 12;
    if (grfvf & GR_FVF_GROUP)
        bytes += 4;
    if (grfvf & GR_FVF_DIFFUSE)
        bytes += 4;
    for (uint32_t bit : { GR_FVF_NORMAL, GR_FVF_TANGENT, GR_FVF_BITANGENT, GR_FVF_TANGENT_FRAME }) {
        if (grfvf & bit)
            bytes += 12;
    }
    return bytes;
}

void Dx9SetVertexFormat (IDx9::DxContext * context, uint32_t fvf) {
    if (!(fvf & D3DFVF_OWN_MASK)) {
        DX9_CHECK(context->device->SetFVF(fvf));
        return;
    }
    ASSERT(!(fvf & D3DFVF_TANGENT_FRAME) || !(fvf & (D3DFVF_NORMAL | D3DFVF_TANGENT | D3DFVF_BITANGENT)));
    if (!context->vertexDeclCache)
        context->vertexDeclCache = new IDx9::DxVertexDeclCache;
    auto & table = context->vertexDeclCache->table;
    DxVertexDecl * entry = table.Find(THashKeyVal<uint32_t>(fvf));
    if (!entry) {
        // A failed declaration is not cached: the next call tries again.
        IDirect3DVertexDeclaration9 * decl = BuildDeclaration(context->device, fvf);
        if (!decl)
            return;
        entry       = new DxVertexDecl(fvf);
        entry->decl = decl;
        table.Add(entry);
    }
    DX9_CHECK(context->device->SetVertexDeclaration(entry->decl));
}

void Dx9VertexDeclCacheClear (IDx9::DxContext * context) {
    if (!context->vertexDeclCache)
        return;
    auto & table = context->vertexDeclCache->table;
    while (DxVertexDecl * entry = table.Head())
        delete entry;
    delete context->vertexDeclCache;
    context->vertexDeclCache = nullptr;
}

unsigned Dx9VertexDeclCacheCount (const IDx9::DxContext * context) {
    if (!context->vertexDeclCache)
        return 0;
    unsigned count = 0;
    auto &   table = context->vertexDeclCache->table;
    for (DxVertexDecl * entry = table.Head(); entry; entry = table.Next(entry))
        ++count;
    return count;
}
