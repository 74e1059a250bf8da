// Blob and file materials: the blob bytes and their pool, the material files
// being read (a name cache polled at every end of frame), blob shaders, and
// the binding of a blob material at its first query.

#include "engine/gr/grmatlocal.h"
#include "base/rtl/log.h"
#include "base/rtl/prop.h"

#include <algorithm>

// A material file by name: the data it fills and the file while it is read.
class GrMaterialFile : public THashKeyStrCopy {
public:
    GrMaterialFile (const wchar_t name[], GrMaterialData * data) : THashKeyStrCopy(name), m_data(data) {}
    ~GrMaterialFile () override {
        if (m_file)
            HandleClose(m_file);
    }

    void GetKey (wchar_t key[], unsigned chars) const { GrFileKeyInit(key, chars, GetString()); }
    // False when the file is missing; an archive file that does not open
    // ends quietly, leaving the data empty.
    bool Poll (bool wait);

    GrMaterialData * m_data;
    HFile            m_file = nullptr;
    bool             m_pending = true;
    THashLink        m_hashLink;
    TLink            m_pendingLink;
};

namespace {

THash<GrMaterialData, GrMaterialData> s_blobData(&GrMaterialData::m_hashLink);
THash<GrShaderBlob, GrShaderBlob>     s_blobShaders(&GrShaderBlob::m_hashLink);
THash<GrMaterialFile, THashKeyStr>    s_files(&GrMaterialFile::m_hashLink);
TList<GrMaterialFile>                 s_pendingFiles(&GrMaterialFile::m_pendingLink);

constexpr unsigned KEY_CHARS = 260;

// Creation flags that blob materials do not take.
constexpr uint32_t INVALID_BLOB_FLAGS = 0x8 | 0x10 | 0x400 | 0x8000 | 0x10000 | 0x100000 | 0x200000 | 0x400000;

uint32_t BlobShaderFlags (uint32_t materialFlags) {
    ASSERT(!(materialFlags & INVALID_BLOB_FLAGS));
    static constexpr uint32_t MAP[][2] = {
        { 0x1, 0x2 }, { 0x20, 0x80 }, { 0x40, 0x100 }, { GR_MATERIAL_DISABLE_CULLING, GR_SHADER_CULL_NONE },
        { 0x4000, 0x1000 },
    };
    uint32_t flags = 0;
    for (const auto & bit : MAP) {
        if (materialFlags & bit[0])
            flags |= bit[1];
    }
    return flags;
}

void DestroyFile (GrMaterialFile * file) {
    file->~GrMaterialFile();
    MemFree(file);
}

// The unbound material of the data, with its handle.
HGrMaterial MakeBlobMaterial (GrMaterialData * data, unsigned textureCount, const HGrTexture texture[],
                              unsigned texTransformCount, const unsigned texTransform[], uint32_t flags,
                              bool bind) {
    TArray<IGrTexture *> objects;
    GrMaterialResolveTextures(textureCount, texture, &objects);
    GrMaterialTextureSet * set    = GrMaterialTextureSetIntern(objects.Count(), objects.Ptr());
    GrShaderBlob *         shader = GrShaderBlobIntern(
        new GrShaderBlob(BlobShaderFlags(flags), data, texTransformCount, texTransform));
    CGrMaterial * material = GrMaterialIntern(new CGrMaterial(set, shader, flags, 2));
    if (bind)
        material->Bind();
    return GrMaterialMakeHandle(material);
}

} // namespace

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

bool GrMaterialFile::Poll (bool wait) {
    if (!m_pending)
        return true;
    if (!m_file) {
        m_file = FileOpen(GetString(), FILE_OPEN_READ, nullptr);
        if (!m_file) {
            m_pending = false;
            m_pendingLink.Unlink();
            if (ExtractArchiveFileId(GetString(), nullptr))
                return true;
            LogPrintfW(LOG_ERROR, L"Material '%s' file not found", GetString());
            return false;
        }
        s_pendingFiles.LinkTail(this);
    }
    if (!wait && !FileIsReady(m_file))
        return true;

    unsigned        bytes = 0;
    const uint8_t * data  = (const uint8_t *) FileGetData(m_file, &bytes);
    const char *    error = nullptr;
    if (!data || bytes < KMAT_BLOB_HEADER_BYTES)
        error = "No or insufficient data";
    else if (KmatLoad32(data) != KMAT_SIGNATURE)
        error = "Incorrect signature";
    else if (KmatLoad32(data + 4) != KMAT_VERSION)
        error = "Incorrect version";
    if (error) {
        wchar_t key[KEY_CHARS];
        GetKey(key, KEY_CHARS);
        LogPrintf(LOG_ERROR, "Failed to load material from '%S': %s", key, error);
    } else {
        m_data->m_bytes.SetCount(bytes);
        MemCopy(m_data->m_bytes.Ptr(), data, bytes);
    }
    if (data)
        FileReleaseData(m_file, data);
    HandleClose(m_file);
    m_file    = nullptr;
    m_pending = false;
    m_pendingLink.Unlink();
    return true;
}

void GrMaterialEndFrame () {
    GrMaterialFile * next;
    for (GrMaterialFile * file = s_pendingFiles.Head(); file; file = next) {
        next = s_pendingFiles.Next(file);
        file->Poll(false);
    }
}

// ---------------------------------------------------------------------------
// Blob bytes
// ---------------------------------------------------------------------------

GrMaterialData::GrMaterialData (unsigned bytes, const void * data) {
    m_bytes.SetCount(bytes);
    MemCopy(m_bytes.Ptr(), data, bytes);
}

GrMaterialData::~GrMaterialData () {
    if (m_file)
        DestroyFile(m_file);
}

uint32_t GrMaterialData::GetHash () const {
    return m_bytes.Count() ? CrcCompute(0, m_bytes.Ptr(), m_bytes.Count()) : 0;
}

bool GrMaterialData::operator== (const GrMaterialData & other) const {
    return m_bytes.Count() == other.m_bytes.Count() && !MemCompare(m_bytes.Ptr(), other.m_bytes.Ptr(), m_bytes.Count());
}

void GrMaterialData::Poll (bool wait) {
    if (m_file)
        m_file->Poll(wait);
}

// ---------------------------------------------------------------------------
// Blob shaders
// ---------------------------------------------------------------------------

GrShaderBlob::GrShaderBlob (uint32_t flags, GrMaterialData * data, unsigned transformCount,
                            const unsigned transforms[])
: GrMaterialShader(flags), m_data(data) {
    data->AddRef();
    m_transforms.SetCount(transformCount);
    for (unsigned i = 0; i < transformCount; ++i) {
        m_transforms[i]  = transforms[i];
        m_transformRange = std::max(m_transformRange, transforms[i] + 1);
    }
}

GrShaderBlob::~GrShaderBlob () {
    m_data->Release();
}

uint32_t GrShaderBlob::GetHash () const {
    uint32_t hash = IdentityFlags() ^ (uint32_t) (uintptr_t) m_data;
    return m_transforms.Count() ? CrcCompute(hash, m_transforms.Ptr(), m_transforms.Bytes()) : hash;
}

bool GrShaderBlob::operator== (const GrShaderBlob & other) const {
    return m_data == other.m_data && IdentityFlags() == other.IdentityFlags() &&
           m_transforms.Count() == other.m_transforms.Count() &&
           (!m_transforms.Count() || !MemCompare(m_transforms.Ptr(), other.m_transforms.Ptr(), m_transforms.Bytes()));
}

uint32_t GrShaderBlob::GetTextureMask (unsigned usageClass) const {
    ASSERT(usageClass < KMAT_USAGE_CLASSES);
    return m_data->m_usageMasks[usageClass];
}

// The stored layers become the combiner's; a layer the combiner cannot take
// (an identity layer without an argument, a transform reference outside the
// shader's list) refuses the blob's layers.
bool GrShaderBlob::GetPass (unsigned pass, unsigned stageCounts[], GrMaterialStage records[], bool * isLast) {
    KmatLayers stored;
    if (!KmatReadLayers(m_data->View(), &stored) || !stored.count || stored.count > GR_MATERIAL_LAYERS_MAX)
        return false;
    GrMaterialLayers layers;
    unsigned         count = stored.count;
    layers.ops.SetCount(count);
    layers.texArray.SetCount(count);
    layers.transform.SetCount(count);
    layers.flags.SetCount(count);
    layers.texture.SetCount(count);
    for (unsigned i = 0; i < count; ++i) {
        uint32_t flags = KmatConvertLayerFlags((uint32_t) stored.Word(KMAT_LAYER_FLAGS, i));
        if (!KmatLayerFlagsUsable(flags))
            return false;
        int32_t reference = stored.Word(KMAT_LAYER_TRANSFORM, i);
        if (reference < -1 || (reference >= 0 && (unsigned) reference >= m_transforms.Count()))
            return false;
        layers.ops[i]       = KmatConvertOp((uint32_t) stored.Word(KMAT_LAYER_OP, i));
        layers.texArray[i]  = KmatConvertTexArray(stored.Word(KMAT_LAYER_TEX_ARRAY, i));
        layers.flags[i]     = flags;
        layers.texture[i]   = stored.Word(KMAT_LAYER_TEXTURE, i);
        layers.transform[i] = reference < 0 ? -1 : (int) m_transforms[(unsigned) reference];
    }
    if (!GrMaterialStageSplit(count, layers.ops.Ptr(), layers.flags.Ptr(), pass, stageCounts, records, isLast))
        return false;
    GrMaterialCompleteSplit(layers, stageCounts[pass], records);
    return true;
}

GrShaderBlob * GrShaderBlobIntern (GrShaderBlob * candidate) {
    bool           isNew;
    GrShaderBlob * shader = GrMaterialIntern(&s_blobShaders, candidate, &isNew);
    if (isNew)
        shader->Finish();
    return shader;
}

// ---------------------------------------------------------------------------
// Binding
// ---------------------------------------------------------------------------

void CGrMaterial::GetFileKey (wchar_t key[], unsigned chars) const {
    key[0] = 0;
    GrMaterialFile * file = static_cast<GrShaderBlob *>(m_shader)->m_data->m_file;
    if (file)
        file->GetKey(key, chars);
}

void CGrMaterial::Bind () {
    if (m_bound)
        return;
    ASSERT(m_shader->IsBinary());
    auto *           shader = static_cast<GrShaderBlob *>(m_shader);
    GrMaterialData * data   = shader->m_data;
    data->Poll(true);
    m_bound = true;

    KmatHeader header;
    if (!KmatReadHeader(data->View(), &header)) {
        m_valid = false;
        return;
    }
    MemCopy(data->m_usageMasks, header.usageMasks, sizeof(header.usageMasks));

    wchar_t key[KEY_CHARS];
    GetFileKey(key, KEY_CHARS);
    bool     embedded = !key[0];
    unsigned given    = m_textureSet->Count();
    if (header.textureCount != given) {
        LogPrintfThrottledA(LOG_DEBUG, __FILE__, __LINE__, "Material expected %u textures but got %u.",
                            header.textureCount, given);
        if (given < header.textureCount)
            m_valid = false;
    }
    if (header.textureTypes != m_textureSet->m_cubeMask) {
        if (embedded)
            LogPrintfThrottledA(LOG_ERROR, __FILE__, __LINE__,
                                "Embedded material texture types 0x%x don't match collage 0x%x!",
                                header.textureTypes, m_textureSet->m_cubeMask);
        else
            LogPrintfThrottledA(LOG_ERROR, __FILE__, __LINE__,
                                "Material '%S' texture types 0x%x don't match collage 0x%x!", key,
                                header.textureTypes, m_textureSet->m_cubeMask);
    }
    unsigned transforms = shader->m_transforms.Count();
    if (transforms != header.texTransformRange) {
        if (!embedded)
            LogPrintfThrottledA(LOG_DEBUG, __FILE__, __LINE__,
                                "Material %S expected %u texture transform indices but got %u.", key,
                                header.texTransformRange, transforms);
        if (transforms < header.texTransformRange) {
            m_valid = false;
            return;
        }
    }

    m_sortOrder = header.sortGroup;
    shader->m_flags |= header.shaderFlags;
    uint32_t expected = BlobShaderFlags(m_flags) | header.shaderFlags;
    if (shader->m_flags != expected) {
        // The shared shader carries bits another binding gave it: this
        // material takes the shader of its own creation bits.
        GrShaderBlob * own = GrShaderBlobIntern(new GrShaderBlob(BlobShaderFlags(m_flags), data, transforms,
                                                                 shader->m_transforms.Ptr()));
        own->m_flags |= header.shaderFlags;
        m_shader->Release();
        m_shader = shader = own;
        GrMaterialRehash(this);
    }
    shader->m_texArrayRange     = header.texArrayRange;
    shader->m_texTransformRange = header.texTransformRange;
}

// ---------------------------------------------------------------------------
// Creation
// ---------------------------------------------------------------------------

HGrMaterial GrMaterialCreateFromData (unsigned bytes, const void * data, unsigned textureCount,
                                      const HGrTexture texture[], unsigned texTransformCount,
                                      const unsigned texTransform[], uint32_t flags) {
    ASSERT(PropIsInteractive());
    ASSERT(bytes && data);
    ASSERT(!textureCount || texture);
    ASSERT(!texTransformCount || texTransform);
    GrMaterialData * pooled = GrMaterialIntern(&s_blobData, new GrMaterialData(bytes, data));
    HGrMaterial      result =
        MakeBlobMaterial(pooled, textureCount, texture, texTransformCount, texTransform, flags, true);
    pooled->Release();
    return result;
}

HGrMaterial GrMaterialLoad (const wchar_t filename[], unsigned textureCount, const HGrTexture texture[],
                            unsigned texTransformCount, const unsigned texTransform[], uint32_t flags) {
    ASSERT(PropIsInteractive());
    ASSERT(filename);
    ASSERT(!textureCount || texture);
    ASSERT(!texTransformCount || texTransform);
    GrMaterialFile * file = s_files.Find(THashKeyStr(filename));
    GrMaterialData * data;
    bool             isNew = !file;
    if (file) {
        data = file->m_data;
    } else {
        data = new GrMaterialData;
        file = new (MEM_ALLOC(sizeof(GrMaterialFile))) GrMaterialFile(filename, data);
        s_files.Add(file);
        s_pendingFiles.LinkTail(file);
    }
    data->AddRef();
    HGrMaterial result = MakeBlobMaterial(data, textureCount, texture, texTransformCount, texTransform, flags, false);
    if (isNew) {
        if (file->Poll(false))
            data->m_file = file;
        else
            DestroyFile(file);
    }
    data->Release();
    return result;
}
