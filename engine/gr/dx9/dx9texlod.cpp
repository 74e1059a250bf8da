// Texture detail: top mip levels skipped by a global quality setting, and
// per frame by the video memory budget. Over budget, up to four of the
// frame's textures lose a level, the least reduced and farthest first; well
// under budget for long enough, one texture a frame gets a level back.

#include "engine/gr/dx9/dx9tex.h"

#include <algorithm>

#include "engine/gr/grtex.h"

using IDx9::DxContext;
using IDx9::DxTexture;

namespace {

constexpr uint32_t DX9LOD_KEEP_FRAMES  = 601;
constexpr uint32_t DX9LOD_HEADROOM     = 1048576;
constexpr unsigned DX9LOD_MAX_REDUCED  = 4;
constexpr uint32_t DX9LOD_EXCLUDED     = GR_TEXTURE_FULL_DETAIL | GR_TEXTURE_SINGLE_LEVEL;

// Kept for the program's life so that no frame allocates.
TArray<DxTexture *> s_dx9lodCandidates;

void Dx9lodCollect (DxContext * context, bool reduce) {
    s_dx9lodCandidates.SetCount(0, s_dx9lodCandidates.Alloc());
    for (DxTexture * texture = context->texList.Head(); texture; texture = context->texList.Next(texture)) {
        if (texture->lastUsedFrame != context->frameCounter || texture->pool != D3DPOOL_MANAGED ||
            (texture->flags & DX9LOD_EXCLUDED))
            continue;
        if (reduce ? texture->lod + 1 < texture->levelCount : texture->lod > context->texLodReduce)
            s_dx9lodCandidates.Add(texture);
    }
}

} // namespace

bool Dx9TexCanReduce (const DxTexture * texture) {
    return texture->pool == D3DPOOL_MANAGED && texture->texture && !(texture->flags & GR_TEXTURE_FULL_DETAIL) &&
           (texture->width > 4 || texture->height > 4);
}

bool Dx9TexSetLod (DxTexture * texture, uint32_t lod) {
    if (!Dx9TexCanReduce(texture) || lod == texture->lod)
        return false;
    if (lod + 1 > texture->levelCount)
        lod = texture->levelCount ? texture->levelCount - 1 : 0;
    DxContext * context = texture->m_context;
    uint32_t    old     = texture->lod;
    texture->lod        = lod;
    texture->texture->SetLOD(lod);
    if (old <= context->texLodReduce && lod > context->texLodReduce)
        ++context->texOverReducedCount;
    else if (old > context->texLodReduce && lod <= context->texLodReduce)
        --context->texOverReducedCount;
    texture->memorySize = Dx9TexSizeAt(texture, lod);
    return true;
}

uint32_t Dx9TexReducedLod (const DxContext * context, const DxTexture * texture) {
    uint32_t reduction = context->texLodReduce;
    if (!reduction || !Dx9TexCanReduce(texture))
        return 0;
    if (texture->flags & GR_TEXTURE_DETAIL_BIAS)
        --reduction;
    return std::min(reduction, texture->levelCount ? texture->levelCount - 1 : 0);
}

void Dx9TexSetLodReduce (DxContext * context, uint32_t reduction) {
    if (reduction == context->texLodReduce)
        return;
    context->texLodReduce = reduction;
    if (context->devLost)
        return;
    for (DxTexture * texture = context->texList.Head(); texture; texture = context->texList.Next(texture))
        Dx9TexSetLod(texture, Dx9TexReducedLod(context, texture));
    context->texOverReducedCount = 0;
}

void Dx9TexManageMemory (DxContext * context, uint32_t displayBytes) {
    uint64_t budget = context->videoMemoryBudget;
    if (!budget || (uint64_t) displayBytes * 8 >= budget * 7)
        return;
    uint64_t used = (uint64_t) context->frameVideoMemory + displayBytes;

    if (used <= budget) {
        if (!context->texOverReducedCount || context->frameCounter - context->texLastReduceFrame < DX9LOD_KEEP_FRAMES ||
            used + DX9LOD_HEADROOM >= budget)
            return;
        Dx9lodCollect(context, false);
        std::sort(s_dx9lodCandidates.begin(), s_dx9lodCandidates.end(), [](const DxTexture * a, const DxTexture * b) {
            return a->lod != b->lod ? a->lod > b->lod : a->nearest < b->nearest;
        });
        for (DxTexture * texture : s_dx9lodCandidates) {
            uint64_t grown = used + Dx9TexSizeAt(texture, texture->lod - 1) - texture->memorySize;
            if (grown + DX9LOD_HEADROOM < budget && Dx9TexSetLod(texture, texture->lod - 1))
                break;
        }
        return;
    }

    context->texLastReduceFrame = context->frameCounter;
    Dx9lodCollect(context, true);
    std::sort(s_dx9lodCandidates.begin(), s_dx9lodCandidates.end(), [](const DxTexture * a, const DxTexture * b) {
        return a->lod != b->lod ? a->lod < b->lod : a->nearest > b->nearest;
    });
    unsigned reduced = 0;
    for (DxTexture * texture : s_dx9lodCandidates) {
        if (used <= budget || reduced == DX9LOD_MAX_REDUCED)
            break;
        uint32_t before = texture->memorySize;
        if (!Dx9TexSetLod(texture, texture->lod + 1))
            continue;
        used -= before - texture->memorySize;
        ++reduced;
    }
}
