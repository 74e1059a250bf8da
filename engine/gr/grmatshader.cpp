// Shaders of layered, passes and programs materials: their pools, the flags
// and ranges derived from their content, and their stage records. Also the
// programs and their interned constant names.

#include "engine/gr/grmatlocal.h"
#include "base/rtl/prop.h"

#include <algorithm>
#include <climits>

namespace {

THash<GrShaderLayers, GrShaderLayers>         s_layersShaders(&GrShaderLayers::m_hashLink);
THash<GrShaderPasses, GrShaderPasses>         s_passesShaders(&GrShaderPasses::m_hashLink);
THash<GrShaderPrograms, GrShaderPrograms>     s_programsShaders(&GrShaderPrograms::m_hashLink);
THash<GrConstNameSet, GrConstNameSet>         s_nameSets(&GrConstNameSet::m_hashLink);
THash<CGrMaterialProgram, CGrMaterialProgram> s_programs(&CGrMaterialProgram::m_hashLink);

template <class T>
uint32_t HashArray (uint32_t hash, const TArray<T> & array) {
    return array.Count() ? CrcCompute(hash, array.Ptr(), array.Bytes()) : hash;
}

template <class T>
bool SameArray (const TArray<T> & a, const TArray<T> & b) {
    return a.Count() == b.Count() && (!a.Count() || !MemCompare(a.Ptr(), b.Ptr(), a.Bytes()));
}

template <class T>
T * InternShader (THash<T, T> * pool, T * candidate) {
    bool isNew;
    T *  shader = GrMaterialIntern(pool, candidate, &isNew);
    if (isNew)
        shader->Finish();
    return shader;
}

bool IsTerminator (const GrMaterialStage & stage) {
    return stage.alphaOp == (int32_t) GR_TEXOPS;
}

} // namespace

void GrMaterialShader::Finish () {
    AcquireId(DDI_ID_SHADER);
    Derive();
}

GrShaderLayers *   GrShaderLayersIntern (GrShaderLayers * candidate) { return InternShader(&s_layersShaders, candidate); }
GrShaderPasses *   GrShaderPassesIntern (GrShaderPasses * candidate) { return InternShader(&s_passesShaders, candidate); }
GrShaderPrograms * GrShaderProgramsIntern (GrShaderPrograms * candidate) {
    return InternShader(&s_programsShaders, candidate);
}

// ---------------------------------------------------------------------------
// Split records
// ---------------------------------------------------------------------------

void GrMaterialCompleteSplit (const GrMaterialLayers & layers, unsigned stageCount, GrMaterialStage records[]) {
    for (unsigned i = 0; i < stageCount; ++i) {
        GrMaterialStage & record = records[i];
        int               layer  = record.texture;
        uint32_t          f      = (uint32_t) record.flags;
        bool              first  = i == 0;
        record.argument = 0;
        record.program  = -1;
        record.program2 = -1;
        if (i + 1 < stageCount) {
            if (layer < 0) {
                if (f & 0x20)
                    record.argument = 0x10;
                else if (f & 0x8)
                    record.argument = 0x4;
                else
                    record.colorOp = GR_TEXOP_DISABLE;
            } else {
                record.argument = 0x1;
                if (first) {
                    if (f & 0x20)
                        record.argument = 0x401;
                    else if (f & (0x8 | GR_TEXFLAG_DXTL))
                        record.argument = 0x101;
                    else
                        record.colorOp = GR_TEXOP_LOAD;
                }
            }
            if (record.alphaOp != (int32_t) GR_TEXOP_DISABLE) {
                if (layer < 0) {
                    if (f & 0x40)
                        record.argument |= 0x20;
                    else if (f & 0x10)
                        record.argument |= 0x8;
                    else
                        record.alphaOp = GR_TEXOP_DISABLE;
                } else {
                    record.argument |= 0x2;
                    if (first) {
                        if (f & 0x40)
                            record.argument |= 0x802;
                        else if (f & 0x10)
                            record.argument |= 0x202;
                        else
                            record.alphaOp = GR_TEXOP_LOAD;
                    }
                }
            }
        }
        if (layer < 0) {
            record.texArray  = INT_MAX;
            record.transform = -1;
            continue;
        }
        const GrMaterialLayers * data = &layers;
        ASSERT((unsigned) layer < data->ops.Count());
        record.texture   = layers.texture[(unsigned) layer];
        record.texArray  = layers.texArray[(unsigned) layer];
        record.transform = layers.transform[(unsigned) layer];
    }
}

// ---------------------------------------------------------------------------
// Layers shaders
// ---------------------------------------------------------------------------

uint32_t GrShaderLayers::GetHash () const {
    uint32_t hash = IdentityFlags();
    hash          = HashArray(hash, m_layers.ops);
    hash          = HashArray(hash, m_layers.texArray);
    hash          = HashArray(hash, m_layers.transform);
    return HashArray(hash, m_layers.flags);
}

bool GrShaderLayers::operator== (const GrShaderLayers & other) const {
    return IdentityFlags() == other.IdentityFlags() && SameArray(m_layers.ops, other.m_layers.ops) &&
           SameArray(m_layers.texArray, other.m_layers.texArray) &&
           SameArray(m_layers.transform, other.m_layers.transform) && SameArray(m_layers.flags, other.m_layers.flags);
}

bool GrShaderLayers::GetPass (unsigned pass, unsigned stageCounts[], GrMaterialStage records[], bool * isLast) {
    if (!GrMaterialStageSplit(m_layers.ops.Count(), m_layers.ops.Ptr(), m_layers.flags.Ptr(), pass, stageCounts,
                              records, isLast))
        return false;
    GrMaterialCompleteSplit(m_layers, stageCounts[pass], records);
    return true;
}

void GrShaderLayers::Derive () {
    const GrMaterialLayers & layers = m_layers;
    unsigned                 count  = layers.ops.Count();
    bool                     allTranslucencyFree = true;
    for (unsigned i = 0; i < count; ++i) {
        uint32_t f = layers.flags[i];
        if (layers.texArray[i] >= 0)
            m_texArrayRange = std::max(m_texArrayRange, (unsigned) layers.texArray[i] + 1);
        if ((f & GR_TEXFLAG_TRANSFORM) && layers.transform[i] >= 0)
            m_texTransformRange = std::max(m_texTransformRange, (unsigned) layers.transform[i] + 1);
        if (layers.texArray[i] == -2 || layers.texArray[i] == -3)
            m_flags |= GR_SHADER_GENERATED_COORDS;
        if (f & GR_TEXFLAG_DXTL)
            m_flags |= 0x40000;
        else if (f & 0x18)
            m_flags |= 0x20000;
        if (f & 0x60)
            m_flags |= 0x80000;
        if (f & GR_TEXFLAG_NEW_PASS)
            m_flags |= GR_SHADER_NEW_PASS;
        if (!(f & GR_TEXFLAG_TRANSLUCENCY_FREE))
            allTranslucencyFree = false;
    }
    unsigned firstOp = layers.ops[0], lastOp = layers.ops[count - 1];
    if (firstOp != GR_TEXOP_LOAD)
        m_flags |= GR_SHADER_NO_FIRST_LOAD;
    if (firstOp > 2 && lastOp != 1 && lastOp != 2 && !allTranslucencyFree) {
        m_flags |= GR_SHADER_TRANSLUCENT;
        bool mixed = firstOp != 3 && firstOp != 13;
        for (unsigned i = 1; i < count; ++i)
            mixed |= layers.ops[i] != firstOp;
        if (mixed)
            m_flags |= GR_SHADER_MIXED_BLEND;
    }
}

// ---------------------------------------------------------------------------
// Passes and programs shaders
// ---------------------------------------------------------------------------

uint32_t GrShaderPasses::GetHash () const {
    return HashArray(HashArray(IdentityFlags(), m_stageCounts), m_stages);
}

bool GrShaderPasses::operator== (const GrShaderPasses & other) const {
    return IdentityFlags() == other.IdentityFlags() && SameArray(m_stageCounts, other.m_stageCounts) &&
           SameArray(m_stages, other.m_stages);
}

bool GrShaderPasses::GetPass (unsigned pass, unsigned stageCounts[], GrMaterialStage records[], bool * isLast) {
    if (pass >= m_stageCounts.Count() || stageCounts[pass] < m_stageCounts[pass])
        return false;
    unsigned first = 0;
    for (unsigned i = 0; i < pass; ++i)
        first += m_stageCounts[i];
    stageCounts[pass] = m_stageCounts[pass];
    MemCopy(records, m_stages.Ptr() + first, m_stageCounts[pass] * sizeof(GrMaterialStage));
    *isLast = pass + 1 == m_stageCounts.Count();
    return true;
}

void GrShaderPasses::DeriveStageRanges () {
    uint32_t texArrayBits = 0;
    for (const GrMaterialStage & stage : m_stages) {
        if (IsTerminator(stage))
            continue;
        if (stage.texArray >= 0) {
            ASSERT(stage.texArray < 32);
            texArrayBits |= 1u << stage.texArray;
            m_texArrayRange = std::max(m_texArrayRange, (unsigned) stage.texArray + 1);
        }
        if ((stage.flags & GR_TEXFLAG_TRANSFORM) && stage.transform >= 0)
            m_texTransformRange = std::max(m_texTransformRange, (unsigned) stage.transform + 1);
        if (stage.flags & 0x800000)
            m_flags |= GR_SHADER_OP_23;
        if (stage.texArray == -2 || stage.texArray == -3)
            m_flags |= GR_SHADER_GENERATED_COORDS;
        if (stage.flags & GR_TEXFLAG_NEW_PASS)
            m_flags |= GR_SHADER_NEW_PASS;
    }
    ASSERT((1u << m_texArrayRange) - 1 == texArrayBits);
}

void GrShaderPasses::Derive () {
    DeriveStageRanges();
    bool endsWithLoad = false;
    for (const GrMaterialStage & stage : m_stages) {
        if (IsTerminator(stage)) {
            endsWithLoad |= stage.colorOp == (int32_t) GR_TEXOP_LOAD;
            continue;
        }
        if (stage.argument & 0x30c)
            m_flags |= 0x20000;
        if (stage.argument & 0xc30)
            m_flags |= 0x80000;
    }
    if (!endsWithLoad)
        m_flags |= GR_SHADER_NO_FIRST_LOAD;

    bool translucent = false, remembered = false;
    for (const GrMaterialStage & stage : m_stages) {
        if (!IsTerminator(stage)) {
            if (stage.alphaOp != (int32_t) GR_TEXOP_DISABLE)
                remembered = (stage.flags & GR_TEXFLAG_TRANSLUCENCY_FREE) != 0;
            continue;
        }
        int32_t blend = stage.colorOp;
        if (blend == (int32_t) GR_TEXOP_LOAD) {
            translucent = false;
            break;
        }
        if (!(blend == 1 || blend == 2 || blend == 16 || blend == 17 || blend == 18) && !remembered)
            translucent = true;
        remembered = false;
    }
    if (!translucent)
        return;
    m_flags |= GR_SHADER_TRANSLUCENT;
    int32_t firstBlend = -1;
    for (const GrMaterialStage & stage : m_stages) {
        if (!IsTerminator(stage))
            continue;
        if (firstBlend < 0)
            firstBlend = stage.colorOp;
        if ((stage.colorOp != 3 && stage.colorOp != 13) || stage.colorOp != firstBlend)
            m_flags |= GR_SHADER_MIXED_BLEND;
    }
}

GrShaderPrograms::~GrShaderPrograms () {
    for (CGrMaterialProgram * program : m_pixelPrograms)
        program->Release();
    for (CGrMaterialProgram * program : m_vertexPrograms) {
        if (program)
            program->Release();
    }
}

uint32_t GrShaderPrograms::GetHash () const {
    uint32_t hash = HashArray(GrShaderPasses::GetHash(), m_pixelPrograms);
    return HashArray(HashArray(hash, m_vertexPrograms), m_textureCounts);
}

bool GrShaderPrograms::operator== (const GrShaderPrograms & other) const {
    return GrShaderPasses::operator==(other) && SameArray(m_pixelPrograms, other.m_pixelPrograms) &&
           SameArray(m_vertexPrograms, other.m_vertexPrograms) && SameArray(m_textureCounts, other.m_textureCounts);
}

void GrShaderPrograms::Derive () {
    DeriveStageRanges();
    TArray<int32_t> blends;
    for (const GrMaterialStage & stage : m_stages) {
        if (IsTerminator(stage))
            blends.Add(stage.colorOp);
    }
    if (blends[0] <= 2)
        return;
    m_flags |= GR_SHADER_TRANSLUCENT;
    for (int32_t blend : blends) {
        if (blend != 3 && blend != 13)
            m_flags |= GR_SHADER_MIXED_BLEND;
    }
}

// ---------------------------------------------------------------------------
// Programs
// ---------------------------------------------------------------------------

GrConstNameSet::GrConstNameSet (unsigned count, const char * const names[]) {
    m_names.SetCount(count);
    for (unsigned i = 0; i < count; ++i)
        m_names[i] = StrDupA(names[i]);
}

GrConstNameSet::~GrConstNameSet () {
    for (char * name : m_names)
        MemFree(name);
}

uint32_t GrConstNameSet::GetHash () const {
    uint32_t hash = m_names.Count();
    for (const char * name : m_names)
        hash = hash * 31 + StrHashA(name);
    return hash;
}

bool GrConstNameSet::operator== (const GrConstNameSet & other) const {
    if (m_names.Count() != other.m_names.Count())
        return false;
    for (unsigned i = 0; i < m_names.Count(); ++i) {
        if (StrCmpA(m_names[i], other.m_names[i]))
            return false;
    }
    return true;
}

CGrMaterialProgram::CGrMaterialProgram (unsigned kind, unsigned bytes, const void * data, GrConstNameSet * names)
: GrIdObject(kind ? DDI_ID_VERTEX_PROGRAM : DDI_ID_PIXEL_PROGRAM), m_kind(kind), m_names(names) {
    m_code.SetCount(bytes);
    MemCopy(m_code.Ptr(), data, bytes);
}

CGrMaterialProgram::~CGrMaterialProgram () {
    if (m_names)
        m_names->Release();
}

uint32_t CGrMaterialProgram::GetHash () const {
    return HashArray((uint32_t) (uintptr_t) m_names ^ m_kind, m_code);
}

bool CGrMaterialProgram::operator== (const CGrMaterialProgram & other) const {
    return m_kind == other.m_kind && m_names == other.m_names && SameArray(m_code, other.m_code);
}

HGrMaterialProgram GrMaterialProgramCreate (unsigned kind, unsigned size, const void * data, unsigned constantCount,
                                            const char * const constants[]) {
    ASSERT(PropIsInteractive());
    ASSERT(size);
    ASSERT(data);
    ASSERT(!constantCount || constants);
    GrConstNameSet * names = nullptr;
    if (constantCount)
        names = GrMaterialIntern(&s_nameSets, new GrConstNameSet(constantCount, constants));
    CGrMaterialProgram * program = GrMaterialIntern(&s_programs, new CGrMaterialProgram(kind, size, data, names));
    auto * handle = (HGrMaterialProgram) HandleCreate(program, "HGrMaterialProgram", GR_MATERIAL_PROGRAM_KEY, nullptr,
                                                      nullptr);
    program->Release();
    return handle;
}
