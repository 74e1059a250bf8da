// The loading screen's background: a picture rendered from the map that is
// loaded now when the destination is that map, else the destination
// region's art.

#include "client/ui/loading/loading_local.h"

#include "base/rtl/error.h"
#include "base/rtl/handle.h"
#include "base/rtl/log.h"
#include "client/const/constmission.h"
#include "client/present/av.h"
#include "engine/controls/ctlimage.h"
#include "engine/gr/gr.h"
#include "engine/gr/grimage.h"
#include "engine/gr/grmat.h"
#include "engine/gr/grtex.h"
#include "engine/gr/grxform.h"
#include "engine/map/map.h"

#include <algorithm>

namespace {

constexpr uint32_t LOADINGBG_STYLES          = 0x2080;
constexpr uint32_t LOADINGBG_CAPS_RENDER     = 0x80000;  // render targets to capture from
constexpr unsigned LOADINGBG_MAX_SIDE        = 1024;
constexpr float    LOADINGBG_FOV             = 1.308997f;
constexpr float    LOADINGBG_DEPTH           = 48000;
constexpr uint32_t LOADINGBG_PICTURE_FLAGS   = 0x30;
constexpr uint32_t LOADINGBG_REGION_FLAGS    = 0x10;
constexpr unsigned LOADINGBG_REGIONS         = 27;
constexpr MathVec3 LOADINGBG_UP              = { 0, 0, -1 };

// File codes by region index; region 0 is also the default.
constexpr uint16_t LOADINGBG_REGION_FILES[LOADINGBG_REGIONS][2] = {
    { 0x1168, 0x0102 }, { 0x116e, 0x0102 }, { 0x1172, 0x0102 }, { 0x1174, 0x0102 }, { 0x1170, 0x0102 },
    { 0x116a, 0x0102 }, { 0x1176, 0x0102 }, { 0x116c, 0x0102 }, { 0x85a9, 0x0102 }, { 0x85a3, 0x0102 },
    { 0x85a7, 0x0102 }, { 0x85a5, 0x0102 }, { 0x26b8, 0x0103 }, { 0x26b6, 0x0103 }, { 0x26b2, 0x0103 },
    { 0x26b4, 0x0103 }, { 0x26ba, 0x0103 }, { 0x5a40, 0x0104 }, { 0x5a46, 0x0104 }, { 0x5a42, 0x0104 },
    { 0x5a44, 0x0104 }, { 0x8128, 0x0104 }, { 0x2bd2, 0x0105 }, { 0x2bcc, 0x0105 }, { 0x2bd0, 0x0105 },
    { 0x2bce, 0x0105 }, { 0xa8c7, 0x0105 },
};

// A picture of the current map from its start camera, as a texture of at
// most 1024 x 1024 texels; agents stay out of it.
HGrTexture LoadingRenderMap (Coord2u screen) {
    MathVec3 eye, target;
    MapGetStartCamera(&eye, &target);
    GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransformMultiplyPerspective(GR_TRANSFORM_PROJECTION, LOADINGBG_FOV, LOADINGBG_DEPTH,
                                   (float) screen.x / (float) screen.y, (EGrPerspectiveType) 0);
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransformLookAt(GR_TRANSFORM_VIEW, eye, target, LOADINGBG_UP);
    AvHideAgents();
    MapRenderView(eye, target, LOADINGBG_UP, nullptr);
    GrDeviceFlush(nullptr);
    ImgLevelChain shot = GrImageAlloc(GR_FORMAT_ARGB_8888, screen, 1, nullptr);
    GrDeviceCaptureScreen(nullptr, GR_FORMAT_ARGB_8888, screen, (uint8_t *) ImgLevels(shot)[0]);
    const Coord2u dims   = { LoadingPictureSide(screen.x), LoadingPictureSide(screen.y) };
    ImgLevelChain scaled = GrImageAlloc(GR_FORMAT_ARGB_8888, dims, 1, nullptr);
    GrImageScale(scaled, nullptr, GR_FORMAT_ARGB_8888, dims, shot, nullptr, GR_FORMAT_ARGB_8888, screen, 1.0f);
    HGrTexture texture = GrTextureCreate(scaled, GR_FORMAT_ARGB_8888, dims, 1, LOADINGBG_PICTURE_FLAGS);
    GrImageFree(scaled);
    GrImageFree(shot);
    AvShowAgents();
    return texture;
}

} // namespace

unsigned LoadingPictureSide (unsigned side) {
    unsigned power = 1;
    while (power < side && power < LOADINGBG_MAX_SIDE)
        power *= 2;
    return power;
}

void LoadingRegionFile (unsigned region, wchar_t name[3]) {
    const uint16_t * code = LOADINGBG_REGION_FILES[region < LOADINGBG_REGIONS ? region : 0];
    name[0]               = (wchar_t) code[0];
    name[1]               = (wchar_t) code[1];
    name[2]               = 0;
}

void LoadingSetBackground (FrameId frameId, uint32_t mapId, bool sameMap) {
    if (const FrameId old = FrameGetChild(frameId, LOADING_CHILD_BACKGROUND))
        FrameDestroy(old);
    const FrameId child = FrameCreate(frameId, LOADINGBG_STYLES, LOADING_CHILD_BACKGROUND, CtlImgProc, nullptr,
                                      nullptr);
    FrameSetLayer(child, -1);
    FrameSetInterfaceHideable(child, nullptr);

    HGrTexture  texture = nullptr;
    CtlImgImage image   = {};
    if (mapId != LOADING_MAP_NO_PICTURE && sameMap) {
        ASSERT(MapIsCreated());
        const int     caps   = GrDeviceGetMetric(nullptr, GR_METRIC_CAPS);
        const Coord2u screen = { (unsigned) GrDeviceGetMetric(nullptr, GR_METRIC_SCREEN_CX),
                                 (unsigned) GrDeviceGetMetric(nullptr, GR_METRIC_SCREEN_CY) };
        if ((caps & LOADINGBG_CAPS_RENDER) && screen.x && screen.y) {
            texture = LoadingRenderMap(screen);
            image   = { nullptr, { 1, 1 }, { 0, 0 }, { (float) screen.x, (float) screen.y } };
        }
    }
    if (!texture) {
        wchar_t name[3];
        LoadingRegionFile(mapId < MISSIONS ? ConstMissionGetClientData(mapId).viewStyle : 0, name);
        texture = GrTextureLoad(name, LOADINGBG_REGION_FLAGS);
        // Half a texel in on each side of the 1024 x 512 art.
        image = { nullptr, { 1 - 1.0f / 1024, 1 - 1.0f / 512 }, { 0.5f / 1024, 0.5f / 512 }, { 1024, 768 } };
    }
    const unsigned bufferOps[]   = { 7 };
    const unsigned stageCounts[] = { 1 };
    const uint32_t arguments[]   = { 9 };
    const unsigned colorOps[]    = { 0 };
    const unsigned alphaOps[]    = { 0 };
    const uint32_t texFlags[]    = { 0x20612 };
    image.material = GrMaterialCreatePasses(1, bufferOps, stageCounts, 1, arguments, &texture, colorOps, alphaOps,
                                            texFlags, nullptr, nullptr, 0x3e0, 0);
    HandleClose(texture);
    // The region art comes from the archive: a file the device cannot draw
    // leaves the screen without a picture rather than ending the program.
    if (GrDeviceValidateMaterial(nullptr, image.material))
        FrameSendMsg(child, CTL_IMG_MSG_SET_IMAGE, &image, nullptr);
    else
        LogPrintf(LOG_ERROR, "Loading screen: the background of map %u cannot be drawn", mapId);
    HandleClose(image.material);
}
