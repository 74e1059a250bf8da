// 2D texture data: loading by name, creation from pixels, change notices to
// the back end, and the 2D texture callbacks.

#include "engine/gr/grtexlocal.h"
#include "base/rtl/log.h"
#include "engine/gr/img/imgmip.h"

namespace {

unsigned s_textureCount;

GrTextureFileCache & Files () {
    static GrTextureFileCache s_files;
    return s_files;
}

TList<CIGrTexture2dData> & DirtyList () {
    static TList<CIGrTexture2dData> s_dirty(&CIGrTexture2dData::m_dirtyLink);
    return s_dirty;
}

constexpr unsigned CURSOR_SIDE = 32;

CIGrTexture2dData * Data2dOfId (unsigned textureId) {
    auto * data = GrIdDerefAs<GrTextureData>(DDI_ID_TEXTURE, textureId);
    ASSERT(data->GetTextureType() == DDI_TEXTURE_2D);
    return static_cast<CIGrTexture2dData *>(data);
}

void AssertCreateArgs (int format, Coord2u dims, unsigned levels) {
    ASSERT(format < GR_FORMATS);
    ASSERT(!(ImgFmtClassify(format) & IMG_FMT_PALETTED));
    ASSERT(!CIGrTexture2dData::CheckDimsError(dims));
    ASSERT(levels);
}

} // namespace

CIGrTexture2dData::CIGrTexture2dData (uint32_t flags) : GrTextureData(flags) {
    ++s_textureCount;
}

CIGrTexture2dData::~CIGrTexture2dData () {
    // Data that outlived its owners as another change's source may still
    // wait for its own source (a file that never loads): nobody sees the
    // result, so the changes go. Changes reading this data hold a reference,
    // so only changes to it are left.
    while (GrTextureMod * mod = m_modHead)
        GrTextureModDrop(mod);
    ASSERT(s_textureCount);
    --s_textureCount;
    MemFree(m_bits);
}

bool CIGrTexture2dData::CheckDimsError (Coord2u dims) {
    return dims.x < 4 || dims.y < 4 || (dims.x & (dims.x - 1)) || (dims.y & (dims.y - 1));
}

const wchar_t * CIGrTexture2dData::FileMessage (unsigned message) const {
    switch (message) {
        case GR_FILE_NOT_FOUND: return L"Texture '%s' file not found";
        case GR_FILE_NOT_IN_ARCHIVE: return L"Texture '%s' not in the archive";
        case GR_FILE_FORMAT_UNRECOGNIZED: return L"Texture '%s' format unrecognized";
        case GR_FILE_TOO_SMALL: return L"Texture '%s' dimensions too small";
        case GR_FILE_NOT_POW2: return L"Texture '%s' dimensions not a power of two";
        default: ASSERT_SWITCH(message);
    }
}

void CIGrTexture2dData::MarkChanged () {
    if (!m_changed)
        m_dirtyLink.Unlink();
    GrTextureData::MarkChanged();
}

void CIGrTexture2dData::AddDirtyRect (const int32_t rect[4]) {
    if (m_changed)
        return;
    if (!m_dirtyLink.IsLinked()) {
        MemCopy(m_dirty, rect, sizeof(m_dirty));
        DirtyList().LinkTail(this);
        return;
    }
    m_dirty[0] = rect[0] < m_dirty[0] ? rect[0] : m_dirty[0];
    m_dirty[1] = rect[1] < m_dirty[1] ? rect[1] : m_dirty[1];
    m_dirty[2] = rect[2] > m_dirty[2] ? rect[2] : m_dirty[2];
    m_dirty[3] = rect[3] > m_dirty[3] ? rect[3] : m_dirty[3];
}

void CIGrTexture2dData::AddDirtyAll () {
    const int32_t rect[4] = { 0, 0, (int32_t) m_dims.x, (int32_t) m_dims.y };
    AddDirtyRect(rect);
}

void CIGrTexture2dData::SetBits (ImgLevelChain bits, int format, Coord2u dims, unsigned levels, bool transfer) {
    ASSERT(!m_bits);
    if ((m_flags & GR_TEXTURE_CURSOR) && (dims.x != CURSOR_SIDE || dims.y != CURSOR_SIDE)) {
        LogPrintf(LOG_ERROR, "Cursor dimensions must be %ux%u", CURSOR_SIDE, CURSOR_SIDE);
        if (transfer)
            MemFree(bits);
        m_ready = true;
        MarkChanged();
        return;
    }
    unsigned count = ChooseLevels(dims, levels);
    unsigned given = levels < count ? levels : count;
    m_format       = format;
    m_dims         = dims;
    m_levels       = count;
    if (IsRenderTarget()) {
        if (transfer)
            MemFree(bits);
    }
    else if (transfer && count == levels && ImgValidate(bits, format, dims, count, false)) {
        m_bits = bits;
    }
    else {
        m_bits = ImgAlloc(format, dims, count, nullptr);
        for (unsigned level = 0; level < given; ++level)
            MemCopy(ImgLevels(m_bits)[level], ImgLevels(bits)[level], ImgCalcFormatLevelSize(format, dims, level));
        if (transfer)
            MemFree(bits);
    }
    if (m_bits && given < count)
        ImgMipGenerate(ImgLevels(m_bits), format, dims, nullptr, given, count);
    m_ready = true;
    MarkChanged();
    RunQueue(false);
}

void CIGrTexture2dData::SetPlaceholder () {
    ImgLevelChain placeholder = GrTextureAllocPlaceholder(1);
    SetBits(placeholder, GR_FORMAT_DXT1, GR_TEXTURE_PLACEHOLDER_DIMS, 1, true);
}

bool CIGrTexture2dData::DecodeFile (unsigned bytes, const void * data, ImgLevelChain * bits, int * format,
                                    Coord2u * dims, unsigned * levels) {
    return GrImageDecode(bytes, data, bits, nullptr, format, dims, levels);
}

void CIGrTexture2dData::SetFileBits (ImgLevelChain bits, int format, Coord2u dims, unsigned levels,
                                     const wchar_t key[]) {
    if (!CheckFileDims(dims, key)) {
        MemFree(bits);
        SetPlaceholder();
        return;
    }
    // A reload after the back end dropped the CPU copy shows what it already
    // holds: no change notice.
    bool reload = m_everSet;
    m_everSet   = true;
    if (reload)
        m_changed = true;
    SetBits(bits, format, dims, levels, true);
    if (reload)
        m_changed = false;
}

bool CIGrTexture2dData::ReadNow () {
    if (!m_file || !m_file->m_readPending)
        return true;
    unsigned bytes = 0;
    if (!Files().Poll(m_file, true, &bytes))
        DropFile();
    return !m_file || !m_file->m_readPending;
}

void CIGrTexture2dData::Reload (bool wait) {
    if (m_bits || !m_file || IsRenderTarget() || !m_everSet)
        return;
    if (!m_file->m_readPending) {
        m_ready = false;
        Files().Requeue(m_file);
    }
    if (wait)
        ReadNow();
}

void CIGrTexture2dData::ReleaseOwner (IGrTexture * texture) {
    if (m_ownerCount == 1) {
        // The last owner leaves: changes to this data, and changes that only
        // ownerless data would see, are dropped from the end; the first
        // other one stops the walk.
        while (GrTextureMod * mod = m_modTail) {
            CIGrTexture2dData * target = mod->m_linkTarget.data;
            if (target != this && (target->m_ownerCount || target->m_modTail != mod))
                break;
            GrTextureModDrop(mod);
        }
    }
    GrTextureData::ReleaseOwner(texture);
}

void CIGrTexture2dData::DiscardBits () {
    ASSERT(!m_modHead);
    ASSERT(m_flags & DDI_TEXTURE_TRANSFER_DEVICE);
    ASSERT(!(m_flags & (GR_TEXTURE_BLIT_SOURCE | GR_TEXTURE_ENABLE_MODIFICATION)));
    ASSERT(m_file);
    MemFree(m_bits);
    m_bits = nullptr;
}

void CIGrTexture2dData::Complete () {
    ReadNow();
    RunQueue(true);
}

void CIGrTexture2dData::GetDesc (Coord2u * dims, unsigned * levels, uint32_t * flags) {
    if ((m_file && m_file->m_readPending) || m_modHead)
        Complete();
    m_changed = false;
    Reload(true);
    if (!m_bits && !IsRenderTarget()) {
        *dims   = GR_TEXTURE_PLACEHOLDER_DIMS;
        *levels = 1;
    }
    else {
        *dims   = m_dims;
        *levels = m_levels;
    }
    *flags = m_flags;
}

int CIGrTexture2dData::GetFormat () {
    Reload(true);
    if (!m_bits && !IsRenderTarget())
        return GR_FORMAT_DXT1;
    return m_format;
}

bool CIGrTexture2dData::IsPrivate () {
    if (m_ownerCount > 1)
        return false;
    // About to change: later loads by name must not share it. A read still
    // under way goes on; only the name is forgotten.
    if (m_file) {
        if (m_file->m_readPending)
            Files().Forget(m_file);
        else
            DropFile();
    }
    return true;
}

bool CIGrTexture2dData::Save (const wchar_t fileName[]) {
    ASSERT(m_bits);
    return GrImageSave(fileName, m_bits, nullptr, m_format, m_dims, m_levels);
}

// ---------------------------------------------------------------------------
// Creation and loading
// ---------------------------------------------------------------------------

IGrTexture * IGrTextureCreate (ImgLevelChain bits, int format, Coord2u dims, unsigned levels, uint32_t flags) {
    ASSERT(bits);
    AssertCreateArgs(format, dims, levels);
    auto *       data    = new CIGrTexture2dData(flags);
    bool         modify  = (data->GetFlags() & GR_TEXTURE_ENABLE_MODIFICATION) != 0;
    IGrTexture * texture = IGrTextureNew(data, !modify);
    data->SetBits(bits, format, dims, levels, (flags & GR_TEXTURE_TRANSFER_OWNERSHIP) != 0);
    return texture;
}

HGrTexture GrTextureCreate (ImgLevelChain bits, int format, Coord2u dims, unsigned levels, uint32_t flags) {
    ASSERT(PropIsInteractive());
    return IGrTextureMakeHandle(IGrTextureCreate(bits, format, dims, levels, flags), "HGrTexture");
}

IGrTexture * IGrTextureCreateEmpty (int format, Coord2u dims, unsigned levels, uint32_t flags) {
    ASSERT(!levels || (flags & GR_TEXTURE_FORCE_MIP_LEVELS));
    AssertCreateArgs(format, dims, levels ? levels : 1);
    auto *   data  = new CIGrTexture2dData(flags | GR_TEXTURE_ENABLE_MODIFICATION);
    unsigned count = data->ChooseLevels(dims, levels);
    IGrTexture * texture = IGrTextureNew(data, false);
    if (data->IsRenderTarget()) {
        data->SetBits(nullptr, format, dims, count, false);
    }
    else {
        ImgLevelChain bits = ImgAlloc(format, dims, count, nullptr);
        for (unsigned level = 0; level < count; ++level)
            MemZero(ImgLevels(bits)[level], ImgCalcFormatLevelSize(format, dims, level));
        data->SetBits(bits, format, dims, count, true);
    }
    return texture;
}

HGrTexture GrTextureCreateEmpty (int format, Coord2u dims, unsigned levels, uint32_t flags) {
    ASSERT(PropIsInteractive());
    return IGrTextureMakeHandle(IGrTextureCreateEmpty(format, dims, levels, flags), "HGrTexture");
}

HGrTexture GrTextureCreateRenderTargetEx (Coord2u dims, int format, bool priority) {
    ASSERT(PropIsInteractive());
    // Targets follow the back buffer, so any size is fine: they have no bits
    // to mip and are never loaded from files.
    ASSERT(dims.x && dims.y);
    uint32_t flags = priority ? 0x10310 : 0x10110;
    auto *   data  = new CIGrTexture2dData(flags);
    IGrTexture * texture = IGrTextureNew(data, true);
    data->SetBits(nullptr, format, dims, 1, false);
    return IGrTextureMakeHandle(texture, "HGrTexture");
}

HGrTexture GrTextureCreateRenderTarget (Coord2u dims, bool withAlpha) {
    return GrTextureCreateRenderTargetEx(dims, withAlpha ? GR_FORMAT_ARGB_8888 : GR_FORMAT_XRGB_8888, false);
}

void GrTextureSetRenderTargetDesc (HGrTexture texture, Coord2u dims, int format) {
    IGrTexture * texturePtr = IGrTextureFromHandle(texture);
    ASSERT(texturePtr);
    ASSERT(IGrTextureGetType(texturePtr) == DDI_TEXTURE_2D);
    GrTextureData * data = texturePtr->m_data;
    ASSERT(data->GetFlags() & DDI_TEXTURE_RENDER_TARGET);
    ASSERT(dims.x && dims.y);
    data->m_dims   = dims;
    data->m_format = format;
    GrIdDestroy(DDI_ID_TEXTURE, data->GetId());
}

HGrTexture GrTextureLoad (const wchar_t fileName[], uint32_t flags) {
    ASSERT(PropIsInteractive());
    ASSERT(fileName);
    ASSERT(!(flags & GR_TEXTURE_TRANSFER_OWNERSHIP));
    unsigned keyBit = (flags & GR_TEXTURE_SINGLE_LEVEL) ? 0 : 1;
    bool     modify = (flags & GR_TEXTURE_ENABLE_MODIFICATION) != 0;
    CIGrTexture2dData * data;
    GrTextureFile *     file = Files().Find(fileName, keyBit);
    if (file) {
        data = static_cast<CIGrTexture2dData *>(file->m_data);
        data->AddFlags(flags);
        if ((data->m_flags & DDI_TEXTURE_TRANSFER_DEVICE) &&
            (flags & (GR_TEXTURE_ENABLE_MODIFICATION | GR_TEXTURE_BLIT_SOURCE))) {
            data->m_flags &= ~DDI_TEXTURE_TRANSFER_DEVICE;
            data->Reload(false);
        }
    }
    else {
        data = new CIGrTexture2dData(flags);
        file = Files().Add(fileName, keyBit, data);
    }
    IGrTexture * texture = !modify && data->m_readOnlyTexture ? data->m_readOnlyTexture
                                                               : IGrTextureNew(data, !modify);
    HGrTexture handle = IGrTextureMakeHandle(texture, "HGrTexture");
    if (!data->m_file) {
        unsigned bytes = 0;
        if (Files().Poll(file, false, &bytes))
            data->m_file = file;
        else {
            file->~GrTextureFile();
            MemFree(file);
        }
    }
    return handle;
}

unsigned GrTextureSampleAlpha (HGrTexture texture, unsigned level, ImgUv uv) {
    IGrTexture * texturePtr = IGrTextureFromHandle(texture);
    ASSERT(texturePtr);
    ASSERT(IGrTextureGetType(texturePtr) == DDI_TEXTURE_2D);
    auto * data = static_cast<CIGrTexture2dData *>(texturePtr->m_data);
    data->Reload(true);
    if ((data->m_file && data->m_file->m_readPending) || data->m_modHead)
        data->Complete();
    // A cursor of the wrong size has no pixels: nothing there.
    if (!data->m_bits)
        return 0;
    if (level >= data->m_levels)
        level = data->m_levels - 1;
    const uint8_t * bits = ImgLevels(data->m_bits)[level];
    Coord2u         dims = GrImageLevelDims(data->m_dims, level);
    if (data->m_format == GR_FORMAT_DXT5)
        return ImgSampleUv(bits, data->m_format, dims, uv);
    // Files of other formats (and the placeholder) are sampled through a
    // converted copy of the level rather than refused.
    ASSERT(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1);
    ImgLevelChain argb = ImgAlloc(GR_FORMAT_ARGB_8888, dims, 1, nullptr);
    ImgBltLevels(ImgLevels(argb), nullptr, GR_FORMAT_ARGB_8888, nullptr, &bits, nullptr, data->m_format, nullptr, dims,
                 1, 0, nullptr);
    unsigned x     = (unsigned) (uv.x * (float) (dims.x - 1));
    unsigned y     = (unsigned) (uv.y * (float) (dims.y - 1));
    unsigned alpha = ((const uint32_t *) ImgLevels(argb)[0])[y * dims.x + x] >> 24;
    MemFree(argb);
    return alpha;
}

// ---------------------------------------------------------------------------
// Device hooks
// ---------------------------------------------------------------------------

void GrTextureEndFrame () {
    Files().EndFrame();
    // Running one queue may run, empty or free others: walk a counted copy.
    TList<CIGrTexture2dData> &  list = GrTextureModList();
    TArray<CIGrTexture2dData *> waiting;
    for (CIGrTexture2dData * data = list.Head(); data; data = list.Next(data)) {
        data->AddRef();
        waiting.Add(data);
    }
    for (CIGrTexture2dData * data : waiting) {
        if (GrTextureModBudgetLeft())
            data->RunQueue(false);
        data->Release();
    }
}

void GrTextureSendDirtyRects () {
    TList<CIGrTexture2dData> & list = DirtyList();
    while (CIGrTexture2dData * data = list.Head()) {
        list.Unlink(data);
        GrIdQueueTextureRect(data->GetId(), data->m_dirty);
    }
}

// ---------------------------------------------------------------------------
// 2D callbacks
// ---------------------------------------------------------------------------

void DdiTextureBlt (unsigned textureId, uint8_t * destBits, int destFormat, unsigned destPitch, unsigned level) {
    CIGrTexture2dData * data = Data2dOfId(textureId);
    data->Reload(true);
    const uint8_t * source;
    int             format;
    Coord2u         dims;
    if (data->m_bits && level < data->m_levels) {
        source = ImgLevels(data->m_bits)[level];
        format = data->m_format;
        dims   = GrImageLevelDims(data->m_dims, level);
    }
    else {
        source = g_grTexturePlaceholder;
        format = GR_FORMAT_DXT1;
        dims   = GrImageLevelDims(data->m_bits ? data->m_dims : GR_TEXTURE_PLACEHOLDER_DIMS, level);
        dims   = { dims.x < 4 ? dims.x : 4, dims.y < 4 ? dims.y : 4 };
    }
    unsigned passes = 1;
    ImgBltLevels(&destBits, nullptr, destFormat, &destPitch, &source, nullptr, format, nullptr, dims, 1, 0, &passes);
    if (passes > 1)
        GrImageReportTwoPass("DdiTextureBlt()", destFormat, format, 0);
}

void DdiTextureBltRect (unsigned textureId, uint8_t * const destBits[], int destFormat, Coord2u destPos,
                        Coord2u destDims, const unsigned destPitches[], ImgRect sourceRect, unsigned levels) {
    if (!GrIdExists(DDI_ID_TEXTURE, textureId))
        return;
    CIGrTexture2dData * data = Data2dOfId(textureId);
    ASSERT(!(data->m_flags & DDI_TEXTURE_RENDER_TARGET));
    data->Reload(true);
    if (!data->m_bits)
        return;
    unsigned passes = 1;
    ImgBlt(destBits, nullptr, destFormat, destPos, destDims, destPitches, ImgLevels(data->m_bits), nullptr,
           data->m_format, sourceRect, data->m_dims, nullptr, levels, 0, &passes);
    if (passes > 1)
        GrImageReportTwoPass("DdiTextureBlt()", destFormat, data->m_format, 0);
}
