// Cluster info: the geoset, texture and flags of each cluster model file.

#include "engine/model/mdlcluster.h"

#include "base/os/ospath.h"
#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/path.h"
#include "base/rtl/str.h"
#include "engine/gr/grmat.h"
#include "engine/model/mdlintern.h"
#include "engine/model/mdlload.h"

namespace {

constexpr uint32_t CLUSTER_LAYER_TEXFLAGS = 0x40000;
constexpr uint32_t CLUSTER_LAYER_TEXOP    = 7;

struct ClusterTexture {
    const wchar_t * name;
    wchar_t         directory[OS_MAX_PATH];
};

void Require (const void * argument, const char text[]) {
    if (!argument)
        ErrorAssert(text, __FILE__, __LINE__);
}

// One geoset with one material that uses no uv set, and a first texture
// name; a layered material draws one plain texture layer, both faces.
bool IsCluster (const ModelGeometry * geom) {
    const ModelLayeredMtls & layered = geom->m_layeredMtls;
    const ModelBinaryMtls &  binary  = geom->m_binaryMtls;
    if (geom->m_geoCount != 1 || layered.mtlCount + binary.mtlCount != 1 || layered.uvSetCount || binary.uvSetCount)
        return false;
    if (!geom->m_texNames.count || !geom->m_texNames.names[0])
        return false;
    if (!layered.mtlCount)
        return true;
    return !(layered.mtls[0].grFlags & ~(uint32_t) GR_MATERIAL_DISABLE_CULLING) && layered.layerCount
           && layered.mtls[0].layerCount && !(layered.texFlags[0] & ~CLUSTER_LAYER_TEXFLAGS)
           && layered.texOp[0] == CLUSTER_LAYER_TEXOP;
}

// The texture's directory: the name's own, or the model file's for a
// relative name.
void TextureDirectory (const wchar_t modelName[], const wchar_t texName[], wchar_t directory[]) {
    const bool relative = !ExtractArchiveFileId(texName, nullptr) && PathIsRelative(texName);
    PathRemoveFileName(directory, relative ? modelName : texName, OS_MAX_PATH);
}

unsigned FindOrLoadTexture (const wchar_t modelName[], const wchar_t texName[], TArray<ClusterTexture> * known,
                            HGrTexture textures[]) {
    ClusterTexture entry;
    entry.name = texName;
    TextureDirectory(modelName, texName, entry.directory);
    const unsigned length = StrLen(entry.directory);
    for (unsigned i = 0; i < known->Count(); ++i) {
        const ClusterTexture & other = (*known)[i];
        if (!StrCmpI(other.name, texName) && StrLen(other.directory) == length
            && !StrCmpI(other.directory, entry.directory))
            return i;
    }
    wchar_t path[OS_MAX_PATH];
    ModelResolvePath(modelName, texName, path, OS_MAX_PATH);
    textures[known->Count()] = GrTextureLoad(path, 2);
    known->Add(entry);
    return known->Count() - 1;
}

} // namespace

void ModelGetClusterInfo (unsigned fileNameCount, const wchar_t * const fileNames[], HGrGeoset geosets[],
                          unsigned * textureCount, unsigned textureIndices[], HGrTexture textures[],
                          uint32_t clusterFlags[]) {
    if (!fileNameCount)
        ErrorAssert("fileNameCount", __FILE__, __LINE__);
    Require(fileNames, "fileNames");
    Require(geosets, "geosets");
    Require(textureIndices, "textureIndices");
    Require(textures, "textures");
    Require(clusterFlags, "clusterFlags");
    Require(textureCount, "textureCount");

    // Every read starts before the first load waits for its own.
    TArray<HFile> files;
    for (unsigned i = 0; i < fileNameCount; ++i)
        files.Add(fileNames[i] ? ModelFileOpen(fileNames[i], FILE_OPEN_READ) : nullptr);
    TArray<ModelGeometry *> geoms;
    for (unsigned i = 0; i < fileNameCount; ++i) {
        ModelGeometry * geom = nullptr;
        if (files[i]) {
            ModelFileLoad(fileNames[i], &geom, nullptr, nullptr);
            ModelDataAddRef(geom);
            HandleClose(files[i]);
            if (!geom->m_geoCount && !geom->m_streakSystemCount && !geom->m_lightningSystemCount
                && !geom->m_clothCount && !geom->m_cloudCount) {
                ModelDataRelease(geom);
                geom = nullptr;
            }
        }
        geoms.Add(geom);
    }

    TArray<ClusterTexture> known;
    for (unsigned i = 0; i < fileNameCount; ++i) {
        ModelGeometry * geom = geoms[i];
        textureIndices[i]    = 0;
        clusterFlags[i]      = 0;
        if (!geom) {
            geosets[i] = nullptr;
            continue;
        }
        wchar_t logName[32];
        if (!IsCluster(geom)) {
            LogPrintf(LOG_ERROR, "Model: GetClusterInfo failed on '%S' %s", ModelLogName(geom, logName, 32),
                      "(undefined)");
            continue;
        }
        if (geom->m_layeredMtls.mtlCount && !(geom->m_layeredMtls.mtls[0].grFlags & GR_MATERIAL_DISABLE_CULLING))
            LogPrintf(LOG_INFO, "ClusterModel '%S' doesn't use GR_MATERIAL_DISABLE_CULLING",
                      ModelLogName(geom, logName, 32));
        ModelGeometryBuildGeosets(geom);
        geosets[i] = (HGrGeoset) HandleDuplicate(geom->m_geosets[0]);
        textureIndices[i] = FindOrLoadTexture(fileNames[i], geom->m_texNames.names[0], &known, textures);
        if (geom->m_geometryFlags & MODEL_GEOMETRY_FLAG_CLASS_1000)
            clusterFlags[i] |= MODEL_CLUSTER_FLAG_CLASS_1000;
        if (geom->m_geoHdrs[0]->fvf & 0x300)
            clusterFlags[i] |= MODEL_CLUSTER_FLAG_TEX_SETS;
    }
    *textureCount = known.Count();
    for (unsigned i = known.Count(); i < fileNameCount; ++i)
        textures[i] = nullptr;
    for (ModelGeometry * geom : geoms) {
        if (geom)
            ModelDataRelease(geom);
    }
}
