// The engine's expanders of downloaded files, for the download layer below.

#include "engine/map/mapdownload.h"

#include "engine/gr/grimage.h"
#include "engine/map/map.h"
#include "engine/model/mdldecomp.h"

namespace {

bool MapDownloadTexture (unsigned bytes, const void * data, void ** state, TArray<uint8_t> * newData) {
    KtexExpandState * ktex   = state ? (KtexExpandState *) *state : nullptr;
    const bool        result = GrImageExpandKtex(bytes, data, state ? &ktex : nullptr, newData) != 0;
    if (state)
        *state = ktex;
    return result;
}

bool MapDownloadMap (uint32_t fileId, unsigned bytes, const void * data) {
    return MapBloatFile(fileId, bytes, data, nullptr, nullptr, 0);
}

bool MapDownloadModel (uint32_t fileId, unsigned bytes, const void * data, void ** state) {
    ModelBloatState * model  = state ? (ModelBloatState *) *state : nullptr;
    const bool        result = ModelBloatFile(fileId, bytes, data, state ? &model : nullptr);
    if (state)
        *state = model;
    return result;
}

void MapDownloadTerrain (unsigned bytes, const void * data, TArray<uint8_t> * newData) {
    MapBloatTerrainTexture(bytes, data, newData);
}

constexpr DownloadBloatExpanders MAP_DOWNLOAD_EXPANDERS = { MapDownloadTexture, MapDownloadMap, MapDownloadModel,
                                                            MapDownloadTerrain };

} // namespace

const DownloadBloatExpanders & MapDownloadExpanders () {
    return MAP_DOWNLOAD_EXPANDERS;
}
