// Modifications of 2D textures. A change runs at once when nothing stands in
// its way and the frame's budget allows; otherwise it joins the queue of its
// target and, when it reads another texture, the queue of its source. A
// change runs only when it heads both queues, so changes run in the order
// they were made, and data is never read before what was queued on it ran.

#include "engine/gr/grtexlocal.h"
#include "base/rtl/log.h"
#include "engine/gr/img/imgmip.h"

#include <climits>

namespace {

unsigned s_modCounter;
unsigned s_modLimit = GR_TEXTURE_MODIFY_LIMIT;

// A counted blit from a source larger than this on a side costs ten units.
constexpr unsigned LARGE_BLT_SIDE  = 64;
constexpr unsigned LARGE_BLT_UNITS = 10;

constexpr uint32_t TEXTURE_BLT_FLAGS = GR_BLT_PRESERVE_DEST_RGB | GR_BLT_PRESERVE_DEST_ALPHA;

void LinkInto (GrTextureModLink & link, CIGrTexture2dData * data, GrTextureMod * mod) {
    link.data = data;
    link.prev = data->m_modTail;
    link.next = nullptr;
    if (data->m_modTail)
        data->m_modTail->LinkOf(data).next = mod;
    else
        data->m_modHead = mod;
    data->m_modTail = mod;
    GrTextureModList().LinkTail(data);
}

void UnlinkFrom (GrTextureModLink & link) {
    CIGrTexture2dData * data = link.data;
    if (!data)
        return;
    if (link.prev)
        link.prev->LinkOf(data).next = link.next;
    else
        data->m_modHead = link.next;
    if (link.next)
        link.next->LinkOf(data).prev = link.prev;
    else
        data->m_modTail = link.prev;
    if (!data->m_modHead)
        data->m_modLink.Unlink();
}

GrTextureMod * NewMod (unsigned type) {
    auto * mod      = new (MEM_ALLOC(sizeof(GrTextureMod))) GrTextureMod;
    mod->m_modType  = type;
    return mod;
}

void Queue (GrTextureMod * mod, CIGrTexture2dData * target, CIGrTexture2dData * source) {
    ASSERT(!target->IsRenderTarget());
    LinkInto(mod->m_linkTarget, target, mod);
    if (source) {
        source->AddRef();
        LinkInto(mod->m_linkSource, source, mod);
    }
    // The back end asks for the texture again and, through its description,
    // completes the queue before it draws with it.
    target->MarkChanged();
}

void AssertModifiable (const CIGrTexture2dData * data) {
    ASSERT(data->m_flags & GR_TEXTURE_ENABLE_MODIFICATION);
    ASSERT(!(data->m_flags & DDI_TEXTURE_RENDER_TARGET));
}

void ProcessAdjustColor (CIGrTexture2dData * target, const float color[5]) {
    AssertModifiable(target);
    ImgColorMatrix matrix;
    ImgColorMatrixIdentity(&matrix);
    if (color[0] != 0 || color[1] != 1)
        ImgColorMatrixBrightnessContrast(color[0], color[1], &matrix);
    if (color[2] != 0 || color[3] != 1 || color[4] != 1)
        ImgColorMatrixHue(color[2], color[3], color[4], &matrix);
    if (target->m_bits)
        ImgAdjust(ImgLevels(target->m_bits), target->m_format, target->m_dims, target->m_levels, &matrix);
    target->AddDirtyAll();
    GrTextureModCount(1);
}

void ProcessUnpack (CIGrTexture2dData * target, unsigned key) {
    AssertModifiable(target);
    if (target->m_bits)
        ImgUnpack(ImgLevels(target->m_bits), target->m_format, target->m_dims, target->m_levels, key);
    target->AddDirtyAll();
    GrTextureModCount(1);
}

void ProcessRemoveLevel (CIGrTexture2dData * target, bool markChanged) {
    AssertModifiable(target);
    Coord2u block;
    ImgFmtGetBlockDims(&block, target->m_format);
    if (target->m_levels <= 1 || target->m_dims.x <= block.x || target->m_dims.y <= block.y) {
        LogPrintf(LOG_ERROR, "ProcessRemoveLevel(): Attempted to remove last level");
        return;
    }
    target->m_dims = GrImageLevelDims(target->m_dims, 1);
    --target->m_levels;
    if (target->m_bits)
        target->m_bits = ImgResizeFormatLevels(target->m_bits, target->m_format, target->m_dims, target->m_levels);
    if (markChanged)
        target->MarkChanged();
}

void ProcessCopy (CIGrTexture2dData * target, CIGrTexture2dData * source) {
    target->m_format = source->m_format;
    target->m_dims   = source->m_dims;
    target->m_levels = (target->m_flags & GR_TEXTURE_SINGLE_LEVEL) ? 1 : ImgCalcLevelCount(source->m_dims);
    if (source->m_bits) {
        unsigned copied = source->m_levels < target->m_levels ? source->m_levels : target->m_levels;
        target->m_bits  = ImgAlloc(target->m_format, target->m_dims, target->m_levels, nullptr);
        ImgBltLevels(ImgLevels(target->m_bits), nullptr, target->m_format, nullptr, ImgLevels(source->m_bits),
                     nullptr, source->m_format, nullptr, source->m_dims, copied, 0, nullptr);
        if (copied < target->m_levels)
            ImgMipGenerate(ImgLevels(target->m_bits), target->m_format, target->m_dims, nullptr, copied,
                           target->m_levels);
    }
    target->m_ready = true;
    target->MarkChanged();
}

void ProcessBlt (CIGrTexture2dData * dest, CIGrTexture2dData * source, Coord2u pos, ImgRect rect, unsigned level,
                 unsigned flags) {
    AssertModifiable(dest);
    ASSERT(dest->m_ready);
    ASSERT(source->m_bits);
    ASSERT(source->m_ready);
    bool allocated = false;
    if (!dest->m_bits) {
        dest->m_bits = ImgAlloc(dest->m_format, dest->m_dims, dest->m_levels, nullptr);
        allocated    = true;
        if (rect.x1 - rect.x0 != dest->m_dims.x || rect.y1 - rect.y0 != dest->m_dims.y) {
            for (unsigned i = 0; i < dest->m_levels; ++i)
                MemZero(ImgLevels(dest->m_bits)[i], ImgCalcFormatLevelSize(dest->m_format, dest->m_dims, i));
        }
    }
    if (level >= source->m_levels || !dest->m_levels) {
        LogPrintf(LOG_ERROR, "ProcessBlt(): Level offset beyond available level data");
        return;
    }
    Coord2u sourceDims = GrImageLevelDims(source->m_dims, level);
    Coord2u destDims   = dest->m_dims;
    pos.x   = pos.x < destDims.x ? pos.x : destDims.x;
    pos.y   = pos.y < destDims.y ? pos.y : destDims.y;
    rect.x1 = rect.x1 < sourceDims.x ? rect.x1 : sourceDims.x;
    rect.y1 = rect.y1 < sourceDims.y ? rect.y1 : sourceDims.y;
    if (rect.x0 < rect.x1 && rect.x1 - rect.x0 > destDims.x - pos.x)
        rect.x1 = rect.x0 + (destDims.x - pos.x);
    if (rect.y0 < rect.y1 && rect.y1 - rect.y0 > destDims.y - pos.y)
        rect.y1 = rect.y0 + (destDims.y - pos.y);
    if (rect.x0 >= rect.x1 || rect.y0 >= rect.y1) {
        LogPrintf(LOG_ERROR, "ProcessBlt(): Rectangle entirely outside bounds");
        return;
    }

    unsigned levels = source->m_levels - level;
    levels          = levels < dest->m_levels ? levels : dest->m_levels;
    unsigned passes = 1;
    const uint8_t * const * sourceLevels = ImgLevels(source->m_bits) + level;
    bool whole = sourceDims.x == destDims.x && sourceDims.y == destDims.y && !rect.x0 && !rect.y0 &&
                 rect.x1 == sourceDims.x && rect.y1 == sourceDims.y;
    if (whole) {
        ImgBltLevels(ImgLevels(dest->m_bits), nullptr, dest->m_format, nullptr, sourceLevels, nullptr,
                     source->m_format, nullptr, destDims, levels, flags, &passes);
        if (levels < dest->m_levels)
            ImgMipGenerate(ImgLevels(dest->m_bits), dest->m_format, destDims, nullptr, levels, dest->m_levels);
    }
    else {
        ImgBlt(ImgLevels(dest->m_bits), nullptr, dest->m_format, pos, destDims, nullptr, sourceLevels, nullptr,
               source->m_format, rect, sourceDims, nullptr, dest->m_levels, flags, &passes);
    }
    if (passes > 1)
        GrImageReportTwoPass("ProcessBlt()", dest->m_format, source->m_format, flags);

    if (allocated)
        dest->MarkChanged();
    else if (level > 0)
        dest->AddDirtyAll();
    else {
        const int32_t dirty[4] = { (int32_t) pos.x, (int32_t) pos.y, (int32_t) (pos.x + rect.x1 - rect.x0),
                                   (int32_t) (pos.y + rect.y1 - rect.y0) };
        dest->AddDirtyRect(dirty);
    }
}

void CountBlt (const CIGrTexture2dData * source, unsigned flags) {
    if (flags & GR_BLT_COUNTED)
        GrTextureModCount(source->m_dims.x > LARGE_BLT_SIDE || source->m_dims.y > LARGE_BLT_SIDE ? LARGE_BLT_UNITS
                                                                                                 : 1);
}

void Apply (GrTextureMod * mod) {
    CIGrTexture2dData * target = mod->m_linkTarget.data;
    CIGrTexture2dData * source = mod->m_linkSource.data;
    switch (mod->m_modType) {
        case GR_MOD_ADJUST_COLOR:
            ProcessAdjustColor(target, mod->color);
            break;
        case GR_MOD_BLT:
            ProcessBlt(target, source, mod->blt.destPos, mod->blt.sourceRect, mod->blt.sourceLevel,
                       mod->blt.flags & TEXTURE_BLT_FLAGS);
            CountBlt(source, mod->blt.flags);
            break;
        case GR_MOD_COPY:
            ProcessCopy(target, source);
            break;
        case GR_MOD_REMOVE_LEVEL:
            ProcessRemoveLevel(target, mod->markChanged);
            break;
        case GR_MOD_UNPACK:
            ProcessUnpack(target, mod->unpackKey);
            break;
        default:
            ASSERT_SWITCH(m_modType);
    }
}

// The 2D data of a modifiable texture handle, made private first.
CIGrTexture2dData * PrivateData (HGrTexture texture) {
    IGrTexture * texturePtr = IGrTextureFromHandle(texture);
    ASSERT(texturePtr);
    ASSERT(IGrTextureGetType(texturePtr) == DDI_TEXTURE_2D);
    GrTextureData & data = *IGrTextureGetData(texturePtr);
    ASSERT(data.GetFlags() & GR_TEXTURE_ENABLE_MODIFICATION);
    IGrTextureMakePrivate(texturePtr);
    return static_cast<CIGrTexture2dData *>(IGrTextureGetData(texturePtr));
}

// A change without a source: at once, or queued.
void RunOrQueue (CIGrTexture2dData * target, GrTextureMod * mod, bool budgeted) {
    if (!target->m_modHead && target->m_ready && (!budgeted || GrTextureModBudgetLeft())) {
        mod->m_linkTarget.data = target;
        Apply(mod);
        MemFree(mod);
        return;
    }
    Queue(mod, target, nullptr);
}

} // namespace

TList<CIGrTexture2dData> & GrTextureModList () {
    static TList<CIGrTexture2dData> s_list(&CIGrTexture2dData::m_modLink);
    return s_list;
}

bool GrTextureModBudgetLeft () {
    return s_modCounter < s_modLimit;
}

void GrTextureModCount (unsigned units) {
    s_modCounter += units;
}

void GrTextureFrameReset () {
    s_modCounter = 0;
}

void GrTextureSetModifyLimit (bool on) {
    s_modLimit = on ? GR_TEXTURE_MODIFY_LIMIT : UINT_MAX;
}

void GrTextureModDrop (GrTextureMod * mod) {
    UnlinkFrom(mod->m_linkTarget);
    UnlinkFrom(mod->m_linkSource);
    CIGrTexture2dData * source = mod->m_linkSource.data;
    MemFree(mod);
    if (source)
        source->Release();
}

void CIGrTexture2dData::RunQueue (bool wait) {
    GrTextureMod * first = m_modHead;
    if (!first)
        return;
    bool copyInto = first->m_modType == GR_MOD_COPY && first->m_linkTarget.data == this;
    if (!m_ready && !copyInto)
        return;
    // Running a change that reads this data may release its last reference.
    AddRef();
    while (GrTextureMod * mod = m_modHead) {
        if (!wait && !GrTextureModBudgetLeft())
            break;
        CIGrTexture2dData * other = mod->Other(this);
        if (other) {
            bool otherCopyInto = mod->m_modType == GR_MOD_COPY && mod->m_linkTarget.data == other;
            auto blocked = [&] { return other->m_modHead != mod || (!other->m_ready && !otherCopyInto); };
            if (blocked()) {
                if (!wait)
                    break;
                other->Complete();
                if (m_modHead != mod)
                    continue;
                if (blocked())
                    break;
            }
            other->AddRef();
        }
        ASSERT(mod->m_linkTarget.data->m_modHead == mod);
        ASSERT(!mod->m_linkSource.data || (mod->m_linkSource.data->m_modHead == mod));
        Apply(mod);
        GrTextureModDrop(mod);
        if (other) {
            other->RunQueue(wait);
            other->Release();
        }
    }
    Release();
}

GrTextureData * CIGrTexture2dData::CloneForModification (uint32_t flags) {
    auto *         copy = new CIGrTexture2dData(flags);
    GrTextureMod * mod  = NewMod(GR_MOD_COPY);
    Queue(mod, copy, this);
    return copy;
}

// ---------------------------------------------------------------------------
// Public changes
// ---------------------------------------------------------------------------

void GrTextureAdjustColor (HGrTexture texture, float brightness, float contrast, float hueAngle,
                           float hueSaturation, float hueValue) {
    CIGrTexture2dData * data = PrivateData(texture);
    GrTextureMod *      mod  = NewMod(GR_MOD_ADJUST_COLOR);
    mod->color[0] = brightness;
    mod->color[1] = contrast;
    mod->color[2] = hueAngle;
    mod->color[3] = hueSaturation;
    mod->color[4] = hueValue;
    RunOrQueue(data, mod, true);
}

void GrTextureUnpack (HGrTexture texture, unsigned key) {
    CIGrTexture2dData * data = PrivateData(texture);
    GrTextureMod *      mod  = NewMod(GR_MOD_UNPACK);
    mod->unpackKey = key ? 1 : 0;
    RunOrQueue(data, mod, true);
}

void GrTextureRemoveLevel (HGrTexture texture, bool markChanged) {
    CIGrTexture2dData * data = PrivateData(texture);
    GrTextureMod *      mod  = NewMod(GR_MOD_REMOVE_LEVEL);
    mod->markChanged = markChanged;
    RunOrQueue(data, mod, false);
}

void GrTextureBlt (HGrTexture dest, Coord2u destPos, HGrTexture sourceTexture, ImgRect sourceRect,
                   unsigned sourceLevel, unsigned flags) {
    IGrTexture * destPtr   = IGrTextureFromHandle(dest);
    IGrTexture * sourcePtr = IGrTextureFromHandle(sourceTexture);
    ASSERT(destPtr);
    ASSERT(sourcePtr);
    ASSERT(IGrTextureGetType(sourcePtr) == DDI_TEXTURE_2D);
    CIGrTexture2dData * target = PrivateData(dest);
    auto *              source = static_cast<CIGrTexture2dData *>(IGrTextureGetData(sourcePtr));
    ASSERT(target != source);
    ASSERT(!source || !source->IsRenderTarget());
    if (!target->m_modHead && !source->m_modHead && target->m_ready && source->m_ready && GrTextureModBudgetLeft()) {
        ProcessBlt(target, source, destPos, sourceRect, sourceLevel, flags & TEXTURE_BLT_FLAGS);
        CountBlt(source, flags);
        return;
    }
    GrTextureMod * mod = NewMod(GR_MOD_BLT);
    mod->blt.destPos     = destPos;
    mod->blt.sourceRect  = sourceRect;
    mod->blt.sourceLevel = sourceLevel;
    mod->blt.flags       = flags;
    Queue(mod, target, source);
}

void GrTextureBltAll (HGrTexture dest, Coord2u destPos, HGrTexture source, unsigned flags) {
    GrTextureBlt(dest, destPos, source, { 0, 0, 0xffffffff, 0xffffffff }, 0, flags);
}
