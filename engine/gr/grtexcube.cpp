// Cube textures: six square faces, loaded from DDS cube maps or made from
// the caller's faces, never modified. They share the texture object and the
// data interface with 2D textures and keep a name cache of their own.

#include "engine/gr/grtexlocal.h"
#include "engine/gr/img/imgmip.h"

namespace {

unsigned s_textureCubeCount;

GrTextureFileCache & CubeFiles () {
    static GrTextureFileCache s_files;
    return s_files;
}

class CIGrTextureCubeData : public GrTextureData {
public:
    explicit CIGrTextureCubeData (uint32_t flags) : GrTextureData(flags) { ++s_textureCubeCount; }
    ~CIGrTextureCubeData () override {
        ASSERT(s_textureCubeCount);
        --s_textureCubeCount;
        MemFree(m_bits);
    }

    // Sides at least 4 and powers of two.
    static bool CheckDimsError (Coord2u dims) { return CIGrTexture2dData::CheckDimsError(dims); }

    void            DiscardBits () override {}
    GrTextureData * CloneForModification (uint32_t) override {
        ErrorAssert("Cube textures cannot be modified", __FILE__, __LINE__);
    }
    void            Complete () override {}
    void            GetDesc (Coord2u * dims, unsigned * levels, uint32_t * flags) override {
        if (!m_ready && m_file && m_file->m_file) {
            unsigned bytes = 0;
            if (!CubeFiles().Poll(m_file, true, &bytes))
                DropFile();
        }
        m_changed = false;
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
    int             GetFormat () override { return !m_bits && !IsRenderTarget() ? GR_FORMAT_DXT1 : m_format; }
    unsigned        GetTextureType () const override { return DDI_TEXTURE_CUBE; }
    bool            DecodeFile (unsigned bytes, const void * data, ImgLevelChain * bits, int * format,
                                Coord2u * dims, unsigned * levels) override {
        return GrImageDecodeDds(bytes, data, bits, format, dims, levels);
    }
    void            SetFileBits (ImgLevelChain bits, int format, Coord2u dims, unsigned levels,
                                 const wchar_t key[]) override {
        if (!CheckFileDims(dims, key)) {
            MemFree(bits);
            SetPlaceholder();
            return;
        }
        SetBits(bits, format, dims, levels, true);
    }
    void            SetPlaceholder () override {
        unsigned      levels = ChooseLevels(GR_TEXTURE_PLACEHOLDER_DIMS, 0);
        ImgLevelChain cube   = ImgAllocCube(GR_FORMAT_DXT1, GR_TEXTURE_PLACEHOLDER_DIMS, levels);
        for (unsigned face = 0; face < IMG_CUBE_FACES; ++face) {
            for (unsigned level = 0; level < levels; ++level) {
                MemCopy(ImgLevels(ImgCubeFaces(cube)[face])[level], g_grTexturePlaceholder,
                        sizeof(g_grTexturePlaceholder));
            }
        }
        SetBits(cube, GR_FORMAT_DXT1, GR_TEXTURE_PLACEHOLDER_DIMS, levels, true);
    }
    const wchar_t * FileMessage (unsigned message) const override {
        switch (message) {
            case GR_FILE_NOT_FOUND: return L"Cube texture '%s' file not found";
            case GR_FILE_NOT_IN_ARCHIVE: return L"Cube texture '%s' not in the archive";
            case GR_FILE_FORMAT_UNRECOGNIZED: return L"Cube texture '%s' format unrecognized";
            case GR_FILE_TOO_SMALL: return L"Cube texture '%s' dimensions too small";
            case GR_FILE_NOT_POW2: return L"Cube texture '%s' dimensions not a power of two";
            default: ASSERT_SWITCH(message);
        }
    }

    // levels levels of six faces in a cube block; the rest of every face is
    // generated.
    void SetBits (ImgLevelChain bits, int format, Coord2u dims, unsigned levels, bool transfer) {
        ASSERT(!m_bits);
        unsigned count = ChooseLevels(dims, levels);
        unsigned given = levels < count ? levels : count;
        m_format       = format;
        m_dims         = dims;
        m_levels       = count;
        if (IsRenderTarget()) {
            if (transfer)
                MemFree(bits);
        }
        else if (transfer && count == levels && ImgValidateCube(bits, format, dims, count)) {
            m_bits = bits;
        }
        else {
            m_bits = ImgAllocCube(format, dims, count);
            for (unsigned face = 0; face < IMG_CUBE_FACES; ++face) {
                for (unsigned level = 0; level < given; ++level) {
                    MemCopy(ImgLevels(ImgCubeFaces(m_bits)[face])[level], ImgLevels(ImgCubeFaces(bits)[face])[level],
                            ImgCalcFormatLevelSize(format, dims, level));
                }
            }
            if (transfer)
                MemFree(bits);
        }
        if (m_bits && given < count) {
            for (unsigned face = 0; face < IMG_CUBE_FACES; ++face)
                ImgMipGenerate(ImgLevels(ImgCubeFaces(m_bits)[face]), format, dims, nullptr, given, count);
        }
        m_ready = true;
        MarkChanged();
    }

    ImgLevelChain m_bits = nullptr;
};

CIGrTextureCubeData * CubeDataOfId (unsigned textureId) {
    auto * data = GrIdDerefAs<GrTextureData>(DDI_ID_TEXTURE, textureId);
    ASSERT(data->GetTextureType() == DDI_TEXTURE_CUBE);
    return static_cast<CIGrTextureCubeData *>(data);
}

} // namespace

HGrTexture GrTextureCubeCreate (ImgLevelChain bits, int format, Coord2u dims, unsigned levels, uint32_t flags) {
    ASSERT(PropIsInteractive());
    ASSERT(bits);
    ASSERT(format < GR_FORMATS);
    ASSERT(!(ImgFmtClassify(format) & IMG_FMT_PALETTED));
    ASSERT(!CIGrTextureCubeData::CheckDimsError(dims));
    ASSERT(levels);
    ASSERT(!(flags & GR_TEXTURE_ENABLE_MODIFICATION));
    auto *       data    = new CIGrTextureCubeData(flags);
    IGrTexture * texture = IGrTextureNew(data, true);
    data->SetBits(bits, format, dims, levels, (flags & GR_TEXTURE_TRANSFER_OWNERSHIP) != 0);
    return IGrTextureMakeHandle(texture, "HGrTextureCube");
}

HGrTexture GrTextureCubeLoad (const wchar_t fileName[], uint32_t flags) {
    ASSERT(PropIsInteractive());
    ASSERT(fileName);
    ASSERT(!(flags & GR_TEXTURE_CURSOR));
    ASSERT(!(flags & GR_TEXTURE_TRANSFER_OWNERSHIP));
    ASSERT(!(flags & GR_TEXTURE_ENABLE_MODIFICATION));
    unsigned        keyBit = (flags & GR_TEXTURE_SINGLE_LEVEL) ? 0 : 1;
    GrTextureData * data;
    GrTextureFile * file = CubeFiles().Find(fileName, keyBit);
    if (file) {
        data = file->m_data;
        data->AddFlags(flags);
    }
    else {
        data = new CIGrTextureCubeData(flags);
        file = CubeFiles().Add(fileName, keyBit, data);
    }
    IGrTexture * texture = data->m_readOnlyTexture ? data->m_readOnlyTexture : IGrTextureNew(data, true);
    HGrTexture   handle  = IGrTextureMakeHandle(texture, "HGrTextureCube");
    if (!data->m_file) {
        unsigned bytes = 0;
        if (CubeFiles().Poll(file, false, &bytes))
            data->m_file = file;
        else {
            file->~GrTextureFile();
            MemFree(file);
        }
    }
    return handle;
}

void GrTextureCubeEndFrame () {
    CubeFiles().EndFrame();
}

void DdiTextureCubeBlt (unsigned textureId, unsigned face, uint8_t * destBits, int destFormat, unsigned destPitch,
                        unsigned level) {
    CIGrTextureCubeData * data = CubeDataOfId(textureId);
    ASSERT(!(data->m_flags & DDI_TEXTURE_RENDER_TARGET));
    ASSERT(face < IMG_CUBE_FACES);
    const uint8_t * source;
    int             format;
    Coord2u         dims;
    if (data->m_bits) {
        ASSERT(level < data->m_levels);
        source = ImgLevels(ImgCubeFaces(data->m_bits)[face])[level];
        format = data->m_format;
        dims   = GrImageLevelDims(data->m_dims, level);
    }
    else {
        source = g_grTexturePlaceholder;
        format = GR_FORMAT_DXT1;
        dims   = GrImageLevelDims(GR_TEXTURE_PLACEHOLDER_DIMS, level);
    }
    unsigned passes = 1;
    ImgBltLevels(&destBits, nullptr, destFormat, &destPitch, &source, nullptr, format, nullptr, dims, 1, 0, &passes);
    if (passes > 1)
        GrImageReportTwoPass("DdiTextureCubeBlt()", destFormat, format, 0);
}
