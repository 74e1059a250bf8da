// Texture objects and handles, the data base class, the name cache of files
// being read, and the texture callbacks of the back end.

#include "engine/gr/grtexlocal.h"
#include "base/rtl/log.h"
#include "base/rtl/prop.h"

#include <bit>

namespace {

unsigned s_generation;

// Polling a pending file again waits this many frames; one frame's reading
// stops once more than this many bytes were read.
constexpr unsigned POLL_INTERVAL_FRAMES = 10;
constexpr unsigned FRAME_READ_BYTES     = 0xffff;

uint32_t ImpliedFlags (uint32_t flags) {
    flags &= ~GR_TEXTURE_TRANSFER_OWNERSHIP;
    if (flags & (GR_TEXTURE_CURSOR | DDI_TEXTURE_RENDER_TARGET))
        flags |= GR_TEXTURE_SINGLE_LEVEL;
    if (flags & GR_TEXTURE_SINGLE_LEVEL)
        flags |= GR_TEXTURE_FULL_DETAIL;
    if (flags & GR_TEXTURE_ENABLE_MODIFICATION)
        flags |= GR_TEXTURE_BLIT_SOURCE;
    return flags;
}

GrTextureData * DataOfId (unsigned textureId) {
    return GrIdDerefAs<GrTextureData>(DDI_ID_TEXTURE, textureId);
}

// The formats the back end may try after the texture's own, best first.
unsigned FormatCandidates (int format, int list[GR_FORMATS]) {
    unsigned count = 0;
    unsigned fmt   = ImgFmtClassify(format);
    auto     add   = [&](int candidate) { list[count++] = candidate; };
    if (fmt & IMG_FMT_DUDV)
        return 0;
    if (fmt & IMG_FMT_PACKED_LUMINANCE)
        add(GR_FORMAT_AL_88);
    if (format == GR_FORMAT_RGB_888)
        add(GR_FORMAT_ARGB_8888);
    else if (format == GR_FORMAT_RGB_555)
        add(GR_FORMAT_ARGB_1555);
    else if (format == GR_FORMAT_DXTA)
        add(GR_FORMAT_DXT5);
    else if (format == GR_FORMAT_DXT1)
        add(GR_FORMAT_DXT3);
    if (!(fmt & IMG_FMT_ALPHA)) {
        if (format != GR_FORMAT_RGB_565)
            add(GR_FORMAT_RGB_565);
        if (format != GR_FORMAT_RGB_555)
            add(GR_FORMAT_RGB_555);
    }
    if (!(fmt & IMG_FMT_ALPHA_MULTIBIT) && format != GR_FORMAT_RGB_555 && format != GR_FORMAT_ARGB_1555)
        add(GR_FORMAT_ARGB_1555);
    if (format != GR_FORMAT_ARGB_4444)
        add(GR_FORMAT_ARGB_4444);
    if (!(fmt & IMG_FMT_ALPHA)) {
        if (format == GR_FORMAT_RGB_888)
            return count;
        add(GR_FORMAT_RGB_888);
        if (format != GR_FORMAT_XRGB_8888)
            add(GR_FORMAT_XRGB_8888);
    }
    if (format != GR_FORMAT_RGB_888 && format != GR_FORMAT_ARGB_8888)
        add(GR_FORMAT_ARGB_8888);
    return count;
}

} // namespace

const uint8_t g_grTexturePlaceholder[8] = { 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff };

ImgLevelChain GrTextureAllocPlaceholder (unsigned levels) {
    ImgLevelChain chain = ImgAlloc(GR_FORMAT_DXT1, GR_TEXTURE_PLACEHOLDER_DIMS, levels, nullptr);
    for (unsigned level = 0; level < levels; ++level)
        MemCopy(ImgLevels(chain)[level], g_grTexturePlaceholder, sizeof(g_grTexturePlaceholder));
    return chain;
}

unsigned GrTextureGetGeneration () {
    return s_generation;
}

// ---------------------------------------------------------------------------
// Name cache
// ---------------------------------------------------------------------------

GrTextureFile::GrTextureFile (const wchar_t name[], unsigned keyBit, GrTextureData * data, unsigned frame)
: GrTextureFileKey(StrDup(name), keyBit), m_data(data), m_lastPoll(frame) {}

GrTextureFile::~GrTextureFile () {
    if (m_file)
        HandleClose(m_file);
    MemFree((void *) m_name);
}

void GrFileKeyInit (wchar_t key[], unsigned chars, const wchar_t fileName[]) {
    if (uint32_t fileId = ExtractArchiveFileId(fileName, nullptr))
        StrPrintf(key, chars, L"%#08x", fileId);
    else
        StrCopyCount(key, fileName, chars);
}

void GrTextureFile::GetKey (wchar_t key[], unsigned chars) const {
    GrFileKeyInit(key, chars, m_name);
}

GrTextureFile * GrTextureFileCache::Add (const wchar_t name[], unsigned keyBit, GrTextureData * data) {
    auto * file = new (MEM_ALLOC(sizeof(GrTextureFile))) GrTextureFile(name, keyBit, data, m_frame);
    m_hash.Add(file);
    m_pending.LinkTail(file);
    return file;
}

void GrTextureFileCache::Requeue (GrTextureFile * file) {
    file->m_readPending = true;
    file->m_lastPoll    = m_frame;
    m_pending.LinkTail(file);
}

bool GrTextureFileCache::Poll (GrTextureFile * file, bool wait, unsigned * bytesRead) {
    if (!file->m_readPending)
        return true;
    GrTextureData * data = file->m_data;
    wchar_t         key[260];
    file->GetKey(key, std::size(key));
    if (!file->m_file) {
        file->m_file = FileOpen(file->Name(), FILE_OPEN_READ, nullptr);
        if (!file->m_file) {
            // An archive file may still arrive from the file servers; its
            // absence is named once, so that missing content shows in the log.
            if (ExtractArchiveFileId(file->Name(), nullptr)) {
                if (!file->m_absenceLogged)
                    LogPrintfW(LOG_ERROR, data->FileMessage(GR_FILE_NOT_IN_ARCHIVE), key);
                file->m_absenceLogged = true;
                return true;
            }
            LogPrintfW(LOG_ERROR, data->FileMessage(GR_FILE_NOT_FOUND), key);
            file->m_readPending = false;
            file->m_pendingLink.Unlink();
            data->SetPlaceholder();
            return false;
        }
        m_pending.LinkTail(file);
    }
    if (!wait && !FileIsReady(file->m_file))
        return true;

    unsigned      bytes;
    const void *  contents = FileGetData(file->m_file, &bytes);
    ImgLevelChain bits     = nullptr;
    int           format;
    Coord2u       dims;
    unsigned      levels;
    *bytesRead += bytes;
    bool decoded = data->DecodeFile(bytes, contents, &bits, &format, &dims, &levels);
    ASSERT(decoded == (bits != nullptr));
    FileReleaseData(file->m_file, contents);
    HandleClose(file->m_file);
    file->m_file        = nullptr;
    file->m_readPending = false;
    file->m_pendingLink.Unlink();
    if (!decoded) {
        LogPrintfW(LOG_ERROR, data->FileMessage(GR_FILE_FORMAT_UNRECOGNIZED), key);
        data->SetPlaceholder();
        return true;
    }
    data->SetFileBits(bits, format, dims, levels, key);
    return true;
}

void GrTextureFileCache::EndFrame () {
    ++m_frame;
    unsigned bytes = 0;
    while (GrTextureFile * file = m_pending.Head()) {
        if (m_frame - file->m_lastPoll < POLL_INTERVAL_FRAMES)
            break;
        file->m_lastPoll = m_frame;
        m_pending.LinkTail(file);
        // A file that went missing since its load: the data keeps the
        // placeholder and forgets the file.
        if (!Poll(file, false, &bytes))
            file->m_data->DropFile();
        if (bytes > FRAME_READ_BYTES)
            break;
    }
}

// ---------------------------------------------------------------------------
// Texture data
// ---------------------------------------------------------------------------

GrTextureData::GrTextureData (uint32_t flags) : GrIdObject(DDI_ID_TEXTURE), m_flags(ImpliedFlags(flags)) {}

GrTextureData::~GrTextureData () {
    ASSERT(!m_ownerCount);
    DropFile();
}

void GrTextureData::AddOwner (IGrTexture * texture, bool readOnly) {
    if (!(m_flags & GR_TEXTURE_ENABLE_MODIFICATION))
        ASSERT(!m_ownerCount);
    ++m_ownerCount;
    if (readOnly) {
        ASSERT(!m_readOnlyTexture);
        m_readOnlyTexture = texture;
    }
    AddRef();
}

void GrTextureData::ReleaseOwner (IGrTexture * texture) {
    if (m_readOnlyTexture == texture)
        m_readOnlyTexture = nullptr;
    ASSERT(m_ownerCount);
    --m_ownerCount;
    Release();
}

void GrTextureData::AddFlags (uint32_t flags) {
    m_flags |= ImpliedFlags(flags);
}

unsigned GrTextureData::ChooseLevels (Coord2u dims, unsigned levels) const {
    unsigned full = ImgCalcLevelCount(dims);
    if (m_flags & GR_TEXTURE_FORCE_MIP_LEVELS)
        return levels && levels < full ? levels : full;
    return (m_flags & GR_TEXTURE_SINGLE_LEVEL) ? 1 : full;
}

bool GrTextureData::CheckFileDims (Coord2u dims, const wchar_t key[]) const {
    if (dims.x <= 3 || dims.y <= 3) {
        LogPrintfW(LOG_ERROR, FileMessage(GR_FILE_TOO_SMALL), key);
        return false;
    }
    if (!std::has_single_bit(dims.x) || !std::has_single_bit(dims.y)) {
        LogPrintfW(LOG_ERROR, FileMessage(GR_FILE_NOT_POW2), key);
        return false;
    }
    return true;
}

void GrTextureData::MarkChanged () {
    if (m_changed)
        return;
    m_changed = true;
    GrIdDestroy(DDI_ID_TEXTURE, GetId());
}

void GrTextureData::DropFile () {
    if (!m_file)
        return;
    m_file->~GrTextureFile();
    MemFree(m_file);
    m_file = nullptr;
}

// ---------------------------------------------------------------------------
// Texture objects
// ---------------------------------------------------------------------------

IGrTexture::IGrTexture (GrTextureData * data, bool readOnly) : m_data(data) {
    data->AddOwner(this, readOnly);
}

IGrTexture::~IGrTexture () {
    if (m_releaseCallback)
        m_releaseCallback(this, m_releaseArg);
    m_data->ReleaseOwner(this);
}

IGrTexture * IGrTextureFromHandle (HGrTexture texture) {
    return static_cast<IGrTexture *>(HandleGet(texture, GR_TEXTURE_KEY));
}

HGrTexture IGrTextureMakeHandle (IGrTexture * texture, const char typeName[]) {
    ASSERT(PropIsInteractive());
    return (HGrTexture) HandleCreate(texture, typeName, GR_TEXTURE_KEY, nullptr, nullptr);
}

unsigned IGrTextureGetId (const IGrTexture * texture) {
    return texture ? texture->m_data->GetId() : DDI_INVALID_ID;
}

unsigned IGrTextureGetType (const IGrTexture * texture) {
    return texture->m_data->GetTextureType();
}

GrTextureData * IGrTextureGetData (const IGrTexture * texture) {
    return texture->m_data;
}

IGrTexture * IGrTextureNew (GrTextureData * data, bool readOnly) {
    return new IGrTexture(data, readOnly);
}

void IGrTextureComplete (IGrTexture * texture) {
    texture->m_data->Complete();
}

void IGrTextureMakePrivate (IGrTexture * texture) {
    GrTextureData * shared = texture->m_data;
    if (shared->IsPrivate())
        return;
    GrTextureData * own = shared->CloneForModification(shared->GetFlags());
    own->AddOwner(texture, false);
    texture->m_data = own;
    shared->ReleaseOwner(texture);
    own->RunQueued();
    ++s_generation;
}

void IGrTextureSetReleaseCallback (IGrTexture * texture, FGrTextureRelease callback, void * arg) {
    texture->m_releaseCallback = callback;
    texture->m_releaseArg      = arg;
}

HGrTexture GrTextureClone (HGrTexture texture) {
    IGrTexture * texturePtr = IGrTextureFromHandle(texture);
    ASSERT(texturePtr);
    if (texturePtr->m_data->GetFlags() & GR_TEXTURE_ENABLE_MODIFICATION)
        texturePtr = IGrTextureNew(texturePtr->m_data, false);
    return IGrTextureMakeHandle(texturePtr, "HGrTexture");
}

// ---------------------------------------------------------------------------
// Callbacks shared by 2D and cube textures
// ---------------------------------------------------------------------------

void DdiTextureReleaseSource (unsigned textureId) {
    DataOfId(textureId)->DiscardBits();
}

void DdiTextureGetDesc (unsigned textureId, Coord2u * dims, unsigned * levels, unsigned * flags) {
    DataOfId(textureId)->GetDesc(dims, levels, flags);
}

bool DdiTextureGetFormat (unsigned textureId, unsigned candidate, int * format, unsigned * bitCount) {
    int own = DataOfId(textureId)->GetFormat();
    *format   = GR_FORMATS;
    *bitCount = 0;
    if (own == GR_FORMATS)
        return false;
    if (candidate) {
        int      list[GR_FORMATS];
        unsigned count = FormatCandidates(own, list);
        if (candidate > count)
            return false;
        own = list[candidate - 1];
    }
    *format   = own;
    *bitCount = ImgFmtGetBitCount(own);
    return true;
}

unsigned DdiTextureGetType (unsigned textureId) {
    return DataOfId(textureId)->GetTextureType();
}

bool DdiTextureExists (unsigned textureId) {
    return GrIdExists(DDI_ID_TEXTURE, textureId);
}
