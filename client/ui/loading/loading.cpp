// The loading screen. It lives from the travel start until the game frame
// tells it that the map is ready; then it fades out and is gone 1.5 seconds
// later. While it is up the download module tracks what the map needs and
// the frame-rate limit is 60, restored when it goes.

#include "client/ui/loading/loading_local.h"

#include "base/os/exeaddr.h"
#include "base/rtl/error.h"
#include "base/rtl/handle.h"
#include "base/rtl/log.h"
#include "base/rtl/time.h"
#include "client/const/constmission.h"
#include "client/download/download.h"
#include "client/mission/mscliserver.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uictlprogress.h"
#include "client/ui/uiart.h"
#include "client/ui/uigame.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctlprogress.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/gr/gr.h"
#include "engine/gr/grmat.h"
#include "engine/gr/grtex.h"
#include "engine/text/text.h"

#include <utility>

namespace {

constexpr unsigned LOADING_METRIC_FRAME_LIMIT = GR_METRIC_FRAME_RATE_LIMIT;
constexpr unsigned LOADING_MODE_WINDOWED      = 0;
constexpr unsigned LOADING_MODE_CURRENT       = 2;
constexpr int      LOADING_FRAME_LIMIT        = 60;
constexpr unsigned LOADING_TEXT_INTERVAL_MS   = 100;
constexpr float    LOADING_FADE_SECONDS       = 1.5f;
constexpr unsigned LOADING_TEXT_INITIAL       = 680;
constexpr unsigned LOADING_PROGRESS_SKIN      = 1;
constexpr unsigned LOADING_ADDRESS_CHARS      = 32;
constexpr wchar_t  LOADING_TOP_BAND_FILE[]    = { 0x268c, 0x0103, 0 };
// How long the failure text stays before the way back to character select.
constexpr unsigned LOADING_FAILED_SHOW_MS     = 4000;

uint32_t s_loadingMapId;
bool     s_loadingFading;
unsigned s_loadingStamp;
unsigned s_loadingTextMs;
int      s_loadingSavedLimit;
unsigned s_loadingCount;
bool     s_loadingFailed;
bool     s_loadingMapFailed;  // the failure is the map's own, not a download's
bool     s_loadingLeft;
unsigned s_loadingFailedMs;

FrameId LoadingText (FrameId frameId, uint32_t styles, FrameChildCode code, const wchar_t * form, int layer,
                     const wchar_t coded[]) {
    const FrameId text = FrameCreate(frameId, styles, code, UiCtlTextProc, nullptr, form);
    FrameSetLayer(text, layer);
    if (coded)
        CtlTextSetCodedText(text, coded);
    return text;
}

void LoadingBuildTopBand (FrameId frameId) {
    const FrameId  band       = FrameCreate(frameId, 0x100, LOADING_CHILD_TOP_BAND, CtlImgProc, nullptr, nullptr);
    HGrTexture     texture    = GrTextureLoad(LOADING_TOP_BAND_FILE, 0x30);
    const unsigned texOp      = 7;
    const uint32_t layerFlags = 0x112;
    CtlImgImage    image      = { GrMaterialCreate(1, &texture, &texOp, &layerFlags, nullptr, nullptr, 0x3e0, 0),
                                  { 1, 1 }, { 0, 0 }, { 8, 32 } };
    HandleClose(texture);
    FrameSendMsg(band, CTL_IMG_MSG_SET_IMAGE, &image, nullptr);
    HandleClose(image.material);
}

void LoadingBuildPage (FrameId frameId) {
    const FrameId mission = LoadingText(frameId, 0x24000, LOADING_CHILD_MISSION, L"Mission", 1,
                                        s_loadingMapId < MISSIONS
                                            ? TextEncode(ConstMissionGetClientData(s_loadingMapId).nameTextId)
                                            : nullptr);
    FrameSetTextStyle(mission, 8);
    CtlTextSetColor(mission, 0xffffffff);

    const FrameId bar = FrameCreate(frameId, 0x2100, LOADING_CHILD_PROGRESS, UiCtlProgressActionProc, nullptr,
                                    nullptr);
    FrameSetLayer(bar, 1);
    FrameSendMsg(bar, UI_CTL_PROGRESS_ACTION_MSG_SET_SKIN, FrameMsgFromValue(LOADING_PROGRESS_SKIN), nullptr);

    for (const auto & [code, styles] : { std::pair{ LOADING_CHILD_STATUS, 0x80100u },
                                         std::pair{ LOADING_CHILD_REMAINING, 0x8100u } }) {
        const FrameId text = LoadingText(frameId, styles, code, nullptr, 1, TextEncode(LOADING_TEXT_INITIAL));
        FrameSendMsg(text, CTLTEXT_MSG_SET_EFFECT, FrameMsgFromValue(8), nullptr);
    }
    FrameCreate(frameId, FRAME_STYLE_FILL_PARENT, LOADING_CHILD_ART_BAND, LoadingArtBandProc, nullptr, nullptr);
    LoadingBuildTopBand(frameId);
    FrameSetForm(frameId, L"Loading");
}

void LoadingCreate (FrameId frameId, const LoadingCreateParam & param) {
    UI_ASSERT_NAMED(!s_loadingCount++, "!count++");
    FrameSetMouseFlags(frameId, 0, (uint32_t) -1);
    s_loadingSavedLimit = GrDeviceGetModeMetric(nullptr, LOADING_MODE_CURRENT, LOADING_METRIC_FRAME_LIMIT);
    GrDeviceSetModeMetric(nullptr, LOADING_MODE_WINDOWED, LOADING_METRIC_FRAME_LIMIT, LOADING_FRAME_LIMIT);
    GrDeviceSetModeMetric(nullptr, LOADING_MODE_CURRENT, LOADING_METRIC_FRAME_LIMIT, LOADING_FRAME_LIMIT);

    const FrameId address = LoadingText(frameId, FRAME_STYLE_HIDDEN, LOADING_CHILD_SERVER_IP, L"ServerIp", 2,
                                        nullptr);
    FrameSetTextStyle(address, 2);
    CtlTextSetColor(address, 0xff7f7f7f);

    s_loadingFading    = false;
    s_loadingFailed    = false;
    s_loadingMapFailed = false;
    s_loadingLeft      = false;
    s_loadingMapId     = param.mapId;
    // The destination comes from the server: one beyond the table gets the
    // default art and no name.
    if (param.mapId >= MISSIONS)
        LogPrintf(LOG_ERROR, "Loading screen: map %u is beyond the map table", param.mapId);
    LoadingSetBackground(frameId, param.mapId, param.sameMap != 0);
    FrameRegisterMsg(frameId, FRAME_MSG_TICK);

    DownloadCancelAll();
    DownloadRequestCoreManifest();
    s_loadingStamp  = 0;
    s_loadingTextMs = TimeGetMs();
    DownloadSetTrack(param.downloadTrack != 0, true);
    LoadingBuildPage(frameId);
}

void LoadingDestroy (FrameId frameId) {
    GrDeviceSetModeMetric(nullptr, LOADING_MODE_WINDOWED, LOADING_METRIC_FRAME_LIMIT, s_loadingSavedLimit);
    GrDeviceSetModeMetric(nullptr, LOADING_MODE_CURRENT, LOADING_METRIC_FRAME_LIMIT, s_loadingSavedLimit);
    DownloadReleaseArchive();
    FrameUnregisterMsg(frameId, FRAME_MSG_TICK);
    UI_ASSERT_NAMED(!--s_loadingCount, "!--count");
}

void LoadingShowAddress (FrameId frameId) {
    const FrameId child = FrameGetChild(frameId, LOADING_CHILD_SERVER_IP);
    if (!child || FrameIsShown(child))
        return;
    uint8_t bytes[sizeof(NetAddress)];
    MissionCliGetGameAddress(bytes);
    if (!bytes[0])
        return;
    NetAddress address = {};
    address.family     = (uint16_t) (bytes[0] | bytes[1] << 8);
    address.port       = (uint16_t) (bytes[2] | bytes[3] << 8);
    address.ip         = (uint32_t) bytes[4] | (uint32_t) bytes[5] << 8 | (uint32_t) bytes[6] << 16
                         | (uint32_t) bytes[7] << 24;
    wchar_t text[LOADING_ADDRESS_CHARS + 1];
    AddrToString(address, text, LOADING_ADDRESS_CHARS + 1, ADDR_FORMAT_IP);
    CtlTextSetText(child, text);
    FrameShow(child, true);
}

// A file the map needs failed on every attempt: the map can never load. The
// player reads the failure text, then the game connection is given up, which
// leads back to character select.
void LoadingCheckFailure (unsigned now) {
    if (!s_loadingFailed) {
        if (!DownloadHasFailed())
            return;
        s_loadingFailed   = true;
        s_loadingFailedMs = now;
        LogPrintf(LOG_ERROR, "Loading screen: a file of map %u failed to download", s_loadingMapId);
        return;
    }
    if (s_loadingLeft || now - s_loadingFailedMs < LOADING_FAILED_SHOW_MS)
        return;
    s_loadingLeft = true;
    FrameBroadcastMsg(UI_MSG_CANCEL_GAME_CONNECT, nullptr, nullptr);
}

// The map's file is in but does not load: the download's failure text,
// which the download's progress no longer replaces.
void LoadingOnMapFailed (FrameId frameId) {
    if (s_loadingFading || s_loadingMapFailed)
        return;
    LogPrintf(LOG_ERROR, "Loading screen: map %u failed to load", s_loadingMapId);
    s_loadingMapFailed = true;
    if (!s_loadingFailed) {
        s_loadingFailed   = true;
        s_loadingFailedMs = TimeGetMs();
    }
    TArray<wchar_t> text;
    LoadingFormatStatus(DOWNLOAD_PHASE_FAILED, 0, 0, &text);
    CtlTextSetCodedText(FrameGetChild(frameId, LOADING_CHILD_STATUS), text.Ptr());
}

void LoadingTick (FrameId frameId) {
    if (s_loadingFading)
        return;
    LoadingShowAddress(frameId);
    unsigned change = 0, percent = 0, phase = 0, bytes = 0, rate = 0;
    int      remaining = -1;
    DownloadGetProgress(&change, &percent, &phase, &bytes, &rate, &remaining);
    const unsigned now = TimeGetMs();
    LoadingCheckFailure(now);
    if (s_loadingMapFailed)
        return;
    if (now - s_loadingTextMs < LOADING_TEXT_INTERVAL_MS || change == s_loadingStamp)
        return;
    s_loadingStamp  = change;
    s_loadingTextMs = now;
    FrameSendMsg(FrameGetChild(frameId, LOADING_CHILD_PROGRESS), CTL_PROGRESS_MSG_SET_PERCENT,
                 FrameMsgFromValue(percent), nullptr);
    TArray<wchar_t> text;
    LoadingFormatStatus(phase, bytes, rate, &text);
    CtlTextSetCodedText(FrameGetChild(frameId, LOADING_CHILD_STATUS), text.Ptr());
    LoadingFormatRemaining(remaining, &text);
    CtlTextSetCodedText(FrameGetChild(frameId, LOADING_CHILD_REMAINING), text.Ptr());
}

// The bar centred near the bottom, the status text below it at its left
// end, the count at its right end when both fit, the band along the edge.
void LoadingLayout (FrameId frameId, const MathVec2 & size) {
    const FrameId  bar       = FrameGetChild(frameId, LOADING_CHILD_PROGRESS);
    const FrameId  status    = FrameGetChild(frameId, LOADING_CHILD_STATUS);
    const FrameId  remaining = FrameGetChild(frameId, LOADING_CHILD_REMAINING);
    const MathVec2 barSize   = FrameMeasure(bar, { 0.8f * size.x, size.y });
    const float    x         = (size.x - barSize.x) / 2;
    const float    y         = size.y / 48;
    FrameSetRect(bar, { x, y }, barSize);
    const MathVec2 statusSize = FrameMeasure(status, size);
    const float    textY      = y + barSize.y + 4;
    FrameSetRect(status, { x, textY }, statusSize);
    const MathVec2 countSize = FrameMeasure(remaining, size);
    if (statusSize.x + x > x + barSize.x - countSize.x) {
        FrameShow(remaining, false);
    }
    else {
        FrameSetRect(remaining, { x + barSize.x - countSize.x, textY }, countSize);
        FrameShow(remaining, true);
    }
    FrameSetRect(FrameGetChild(frameId, LOADING_CHILD_TOP_BAND), { 0, 0 }, { size.x, size.y * 100 / 768 });
}

} // namespace

int LoadingFrameProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: LoadingCreate(hdr.frameId, **(const LoadingCreateParam **) msg); break;
        case FRAME_MSG_DESTROY: LoadingDestroy(hdr.frameId); break;
        case FRAME_MSG_RECT_CHANGED:
            LoadingLayout(hdr.frameId, ((const FrameMsgRectChanged *) msg)->clientSize);
            break;
        case FRAME_MSG_TICK: LoadingTick(hdr.frameId); break;
        case LOADING_MSG_MAP_FAILED: LoadingOnMapFailed(hdr.frameId); break;
        case LOADING_MSG_MAP_READY:
            s_loadingFading = true;
            FrameFadeOpacity(hdr.frameId, 1, 0, LOADING_FADE_SECONDS, FRAME_FADE_DESTROY);
            break;
    }
    (void) reply;
    return 1;
}

int LoadingArtBandProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: FrameSetMouseFlags(hdr.frameId, 0, (uint32_t) -1); break;
        case FRAME_MSG_PAINT: {
            const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
            UiArtAddBottomBar(hdr.frameId, { paint.width, paint.height }, 0);
            break;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}
