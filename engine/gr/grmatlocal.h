#pragma once
// What the material files share: the interned pieces of a material (texture
// sets, shaders of four kinds, blob bytes, programs and their constant
// names), the material record, the texture stage combiner and the hooks the
// device and the renderer call.
//
// Pools hold no reference: a pooled object leaves its pool when its last
// reference goes. Interning a candidate either pools it or destroys it in
// favour of the equal pooled object; either way the caller gets one reference.

#include "base/rtl/hash.h"
#include "engine/gr/grkmat.h"
#include "engine/gr/grmat.h"
#include "engine/gr/grtexlocal.h"

// Layers of one layered shader or blob; the combiner keeps them in a word.
constexpr unsigned GR_MATERIAL_LAYERS_MAX = 32;

// Produces pass `pass` of the layers under the budget stageCounts[pass],
// replaying the earlier passes with the stage counts they were given. Writes
// the pass's records (terminator included) and its stage count; false when
// there is no such pass or the layers cannot be split.
bool GrMaterialStageSplit (unsigned layerCount, const unsigned ops[], const uint32_t flags[], unsigned pass,
                           unsigned stageCounts[], GrMaterialStage records[], bool * isLast);

template <class T>
T * GrMaterialIntern (THash<T, T> * pool, T * candidate, bool * isNew = nullptr) {
    T * found = pool->Find(*candidate);
    if (isNew)
        *isNew = !found;
    if (found) {
        delete candidate;
        candidate = found;
    } else {
        pool->Add(candidate);
    }
    candidate->AddRef();
    return candidate;
}

// ---------------------------------------------------------------------------
// Texture sets (DDI id type 0)
// ---------------------------------------------------------------------------

class GrMaterialTextureSet : public GrIdObject {
public:
    // Takes a reference to every texture.
    GrMaterialTextureSet (unsigned count, IGrTexture * const textures[]);
    ~GrMaterialTextureSet () override;

    uint32_t GetHash () const;
    bool     operator== (const GrMaterialTextureSet & other) const;

    unsigned Count () const { return m_textures.Count(); }
    // The texture DDI ids, refreshed when textures switched data since.
    const unsigned * GetIds ();
    bool             IsReady ();

    TArray<IGrTexture *> m_textures;
    TArray<unsigned>     m_ids;
    uint32_t             m_cubeMask = 0;
    unsigned             m_generation;
    bool                 m_ready = false;
    THashLink            m_hashLink;
};

GrMaterialTextureSet * GrMaterialTextureSetIntern (unsigned count, IGrTexture * const textures[]);
// The objects of texture handles, each asserted.
void GrMaterialResolveTextures (unsigned count, const HGrTexture textures[], TArray<IGrTexture *> * objects);

// ---------------------------------------------------------------------------
// Blob bytes
// ---------------------------------------------------------------------------

class GrMaterialFile;

class GrMaterialData : public RefObject {
public:
    GrMaterialData () = default;
    GrMaterialData (unsigned bytes, const void * data);
    ~GrMaterialData () override;

    uint32_t GetHash () const;
    bool     operator== (const GrMaterialData & other) const;

    KmatView View () const { return { m_bytes.Ptr(), m_bytes.Count() }; }
    // Reads a pending file, with or without waiting for it.
    void     Poll (bool wait);

    TArray<uint8_t>  m_bytes;
    GrMaterialFile * m_file = nullptr;
    uint32_t         m_usageMasks[KMAT_USAGE_CLASSES] = {};
    THashLink        m_hashLink;
};

// ---------------------------------------------------------------------------
// Shaders (DDI id type 7)
// ---------------------------------------------------------------------------

class GrMaterialShader : public GrIdObject {
public:
    explicit GrMaterialShader (uint32_t flags) : m_flags(flags) {}

    // The records of a pass; stageCounts[pass] is the budget on input.
    virtual bool     GetPass (unsigned pass, unsigned stageCounts[], GrMaterialStage records[], bool * isLast) = 0;
    // Texture slots the usage class needs; all by default.
    virtual uint32_t GetTextureMask (unsigned) const { return 0xffffffff; }
    virtual bool     IsBinary () const { return false; }

    // A newly pooled shader gets its id and the flags and ranges of its content.
    void Finish ();

    uint32_t IdentityFlags () const { return m_flags & GR_SHADER_IDENTITY_MASK; }

    uint32_t  m_flags;
    unsigned  m_texArrayRange = 0;
    unsigned  m_texTransformRange = 0;
    THashLink m_hashLink;

protected:
    virtual void Derive () {}
};

// Layer arrays of a layered shader or a blob's "GRSN", as the combiner reads them.
struct GrMaterialLayers {
    TArray<unsigned> ops;
    TArray<int>      texArray;
    TArray<int>      transform;
    TArray<uint32_t> flags;
    TArray<int>      texture;  // the texture slot of each layer
};

// The records of a split pass completed with arguments, coordinates and transforms.
void GrMaterialCompleteSplit (const GrMaterialLayers & layers, unsigned stageCount, GrMaterialStage records[]);

class GrShaderLayers : public GrMaterialShader {
public:
    using GrMaterialShader::GrMaterialShader;

    uint32_t GetHash () const;
    bool     operator== (const GrShaderLayers & other) const;
    bool     GetPass (unsigned pass, unsigned stageCounts[], GrMaterialStage records[], bool * isLast) override;

    GrMaterialLayers m_layers;

protected:
    void Derive () override;
};

// Explicit passes; also the base of programs shaders, whose stages are built the same way.
class GrShaderPasses : public GrMaterialShader {
public:
    using GrMaterialShader::GrMaterialShader;

    uint32_t GetHash () const;
    bool     operator== (const GrShaderPasses & other) const;
    bool     GetPass (unsigned pass, unsigned stageCounts[], GrMaterialStage records[], bool * isLast) override;

    TArray<unsigned>        m_stageCounts;  // per pass, terminator included
    TArray<GrMaterialStage> m_stages;

protected:
    void Derive () override;
    // texArrayRange, texTransformRange and operation 23 from the stages.
    void DeriveStageRanges ();
};

class CGrMaterialProgram;

class GrShaderPrograms : public GrShaderPasses {
public:
    using GrShaderPasses::GrShaderPasses;
    ~GrShaderPrograms () override;

    uint32_t GetHash () const;
    bool     operator== (const GrShaderPrograms & other) const;

    TArray<CGrMaterialProgram *> m_pixelPrograms;
    TArray<CGrMaterialProgram *> m_vertexPrograms;  // entries may be null
    TArray<unsigned>             m_textureCounts;

protected:
    void Derive () override;
};

class GrShaderBlob : public GrMaterialShader {
public:
    // Takes a reference to the data.
    GrShaderBlob (uint32_t flags, GrMaterialData * data, unsigned transformCount, const unsigned transforms[]);
    ~GrShaderBlob () override;

    uint32_t GetHash () const;
    bool     operator== (const GrShaderBlob & other) const;
    bool     GetPass (unsigned pass, unsigned stageCounts[], GrMaterialStage records[], bool * isLast) override;
    uint32_t GetTextureMask (unsigned usageClass) const override;
    bool     IsBinary () const override { return true; }

    GrMaterialData * m_data;
    TArray<uint32_t> m_transforms;
    unsigned         m_transformRange = 0;  // the largest index + 1
};

// The pooled shaders of each kind.
GrShaderLayers *   GrShaderLayersIntern (GrShaderLayers * candidate);
GrShaderPasses *   GrShaderPassesIntern (GrShaderPasses * candidate);
GrShaderPrograms * GrShaderProgramsIntern (GrShaderPrograms * candidate);
GrShaderBlob *     GrShaderBlobIntern (GrShaderBlob * candidate);

// ---------------------------------------------------------------------------
// Programs (DDI id types 8 and 9) and their constant names
// ---------------------------------------------------------------------------

class GrConstNameSet : public RefObject {
public:
    GrConstNameSet (unsigned count, const char * const names[]);
    ~GrConstNameSet () override;

    uint32_t GetHash () const;
    bool     operator== (const GrConstNameSet & other) const;

    TArray<char *> m_names;
    THashLink      m_hashLink;
};

class CGrMaterialProgram : public GrIdObject {
public:
    // Takes a reference to the names.
    CGrMaterialProgram (unsigned kind, unsigned bytes, const void * data, GrConstNameSet * names);
    ~CGrMaterialProgram () override;

    uint32_t GetHash () const;
    bool     operator== (const CGrMaterialProgram & other) const;

    unsigned         m_kind;
    TArray<uint8_t>  m_code;
    GrConstNameSet * m_names;
    THashLink        m_hashLink;
};

// ---------------------------------------------------------------------------
// Materials
// ---------------------------------------------------------------------------

struct GrMaterialDrawInfo {
    unsigned shaderId;
    uint32_t shaderFlags;
    unsigned textureSetId;
    uint32_t materialFlags;
    unsigned sortGroup;
};

class CGrMaterial : public RefObject {
public:
    // Takes the references of the set and the shader.
    CGrMaterial (GrMaterialTextureSet * textureSet, GrMaterialShader * shader, uint32_t flags, unsigned sortGroup);
    ~CGrMaterial () override;

    uint32_t GetHash () const;
    bool     operator== (const CGrMaterial & other) const;

    // Binds a blob material at its first query.
    void Bind ();
    // Binds first.
    void GetDrawInfo (GrMaterialDrawInfo * info);
    // The file name or archive id for messages; empty for an embedded blob.
    void GetFileKey (wchar_t key[], unsigned chars) const;

    GrMaterialTextureSet * m_textureSet;
    uint32_t               m_flags;
    bool                   m_bound;
    GrMaterialShader *     m_shader;
    unsigned               m_sortOrder;
    bool                   m_valid = true;
    THashLink              m_hashLink;
};

// Pools a new material (created, or blob and file) and returns it referenced.
CGrMaterial * GrMaterialIntern (CGrMaterial * candidate);
// Binding can switch a blob material's shader: it moves within its pool.
void          GrMaterialRehash (CGrMaterial * material);
HGrMaterial   GrMaterialMakeHandle (CGrMaterial * material);
CGrMaterial * GrMaterialFromHandle (HGrMaterial material);

// Each binds first.
unsigned GrMaterialGetTexArrayRange (CGrMaterial * material);
unsigned GrMaterialGetTexTransformRange (CGrMaterial * material);
bool     GrMaterialIsValid (CGrMaterial * material);
bool     GrMaterialIsReady (CGrMaterial * material);
// Marks the textures of the shader's usage class for preloading on the device.
void     GrMaterialMarkTextures (CGrMaterial * material, unsigned deviceId, unsigned usageClass, float depth);
// GrMaterialCreate without a handle: a referenced material.
CGrMaterial * GrMaterialCreateInternal (unsigned layerCount, const HGrTexture textures[], const unsigned texOps[],
                                        const uint32_t layerFlags[], const int texArray[], const int texTransform[],
                                        uint32_t flags, unsigned sortGroup);

// Polls pending material files without waiting; GrDeviceEndFrame calls it.
void GrMaterialEndFrame ();

// Callback slots 0, 23 and 26 to 29.
void         DdiMaterialGetData (unsigned materialId, unsigned * count, const unsigned ** textureIds);
bool         DdiShaderGetPass (unsigned shaderId, unsigned pass, unsigned * stageCounts, uint32_t * stageWords,
                               unsigned * shaderFlags, bool * isLast);
const void * DdiShaderGetBinary (unsigned shaderId, uint32_t chunkTag, unsigned * shaderFlags,
                                 unsigned * transformCount, const uint32_t ** transforms);
void         DdiPixelProgramGetData (unsigned programId, unsigned * codeBytes, const void ** code,
                                     unsigned * constantCount, const char * const ** constantNames);
void         DdiVertexProgramGetData (unsigned programId, unsigned * codeBytes, const void ** code,
                                      unsigned * constantCount, const char * const ** constantNames);
bool         DdiShaderIsBinary (unsigned shaderId);
