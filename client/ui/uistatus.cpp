// The status light follows the authentication server's round trip, sampled
// once a second; the download animation shows while data arrives and for
// three seconds after the last progress, so short bursts stay visible.

#include "client/ui/uistatus.h"

#include "base/os/exeaddr.h"
#include "base/rtl/error.h"
#include "base/rtl/str.h"
#include "client/download/download.h"
#include "client/mission/mscliserver.h"
#include "client/net/cli/gcapi.h"
#include "client/ui/controls/uitip.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctlinstance.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/gr/gr.h"
#include "engine/gr/grmat.h"
#include "engine/gr/grtex.h"
#include "engine/text/text.h"

#include <cmath>

namespace {

constexpr uint32_t UI_STATUS_ART_LIGHTS      = 277147;  // 64 x 16: three 16 x 16 lights
constexpr uint32_t UI_STATUS_ART_DOWNLOAD    = 8976;    // 16 x 16
constexpr Coord2u  UI_STATUS_LIGHT_DIMS      = { 16, 16 };
constexpr Coord2u  UI_STATUS_LIGHTS_ART_DIMS = { 64, 16 };
constexpr unsigned UI_STATUS_LIGHTS          = 3;
constexpr uint32_t UI_STATUS_LIGHT_LAYERS    = 18;
constexpr uint32_t UI_STATUS_LAYER_MASK      = 0x2;
constexpr unsigned UI_STATUS_LAYER           = 1;
constexpr float    UI_STATUS_SIZE            = 16;
constexpr uint32_t UI_STATUS_ANIM_STYLE      = 256;
constexpr uint32_t UI_STATUS_ANIM_TEX_FLAGS  = 16;
constexpr unsigned UI_STATUS_ANIM_TEX_OP     = 7;
constexpr uint32_t UI_STATUS_ANIM_LAYERS     = 384;
constexpr uint32_t UI_STATUS_ANIM_MATERIAL   = 992;
constexpr uint32_t UI_STATUS_MOUSE_SET       = 16;
constexpr uint32_t UI_STATUS_MOUSE_CLEAR     = 40;
constexpr uint32_t UI_STATUS_TIMER           = 0;
constexpr float    UI_STATUS_PERIOD          = 1;
constexpr float    UI_STATUS_LINGER_SECS     = 3;
constexpr unsigned UI_STATUS_MEDIUM_MS       = 250;
constexpr unsigned UI_STATUS_BAD_MS          = 750;
constexpr unsigned UI_STATUS_FPS_COUNTER     = 4;
constexpr unsigned UI_STATUS_FPS_PERIOD      = 3;
constexpr unsigned UI_STATUS_TEXT_FPS        = 47357;
constexpr unsigned UI_STATUS_TEXT_PING       = 47339;
constexpr unsigned UI_STATUS_TEXT_SERVER     = 47338;
constexpr unsigned UI_STATUS_TEXT_KB         = 47336;
constexpr unsigned UI_STATUS_TEXT_MB         = 47337;
constexpr unsigned UI_STATUS_KB              = 1024;
constexpr unsigned UI_STATUS_MB              = 1024000;
constexpr unsigned UI_STATUS_TENTH_MB        = 102400;
constexpr uint32_t UI_STATUS_TIP_PLACEMENT   = 3;
constexpr uint32_t UI_STATUS_TIP_ANCHOR      = 12;

bool            s_uiStatusEnabled;
bool            s_uiStatusTracking;
HFrameImageList s_uiStatusLights;

// Two line breaks as a literal part at the end of the text, before the
// reference that the next append joins on.
void UiStatusAppendBreaks (TArray<wchar_t> * text) {
    *text->Top() = CONCAT_LITERAL;
    for (wchar_t word : { L'\n', L'\n', (wchar_t) TERM_INTERMEDIATE, (wchar_t) TERM_FINAL })
        text->Add(word);
}

void UiStatusStopTracking () {
    s_uiStatusTracking = false;
    DownloadReleaseArchive();
}

enum : unsigned {
    UI_STATUS_LIGHT_GOOD   = 0,
    UI_STATUS_LIGHT_MEDIUM = 1,
    UI_STATUS_LIGHT_BAD    = 2,
    UI_STATUS_LIGHT_NONE   = 3,  // draws nothing
};

unsigned UiStatusLightOf (unsigned latestMs) {
    if (latestMs < UI_STATUS_MEDIUM_MS)
        return UI_STATUS_LIGHT_GOOD;
    return latestMs < UI_STATUS_BAD_MS ? UI_STATUS_LIGHT_MEDIUM : UI_STATUS_LIGHT_BAD;
}

class CUiStatus : public CtlInstance::CBase {
public:
    void Create (const FrameMsgHdr & hdr, void *);
    void Handle (const FrameMsgHdr & hdr, void * msg, void * reply);
    void Paint (const FrameMsgPaint & paint) const;

private:
    void CreateAnimation ();
    void Tick (float elapsed);
    void BuildTooltip ();

    unsigned m_averageMs = 0;
    unsigned m_latestMs  = 0;
    unsigned m_value     = 0;
    bool     m_shown     = false;
    unsigned m_light     = UI_STATUS_LIGHT_NONE;
    float    m_seconds   = INFINITY;
};

void CUiStatus::Create (const FrameMsgHdr &, void *) {
    FrameSetMouseFlags(m_frameId, UI_STATUS_MOUSE_SET, UI_STATUS_MOUSE_CLEAR);
    DownloadUpdateProgress(&m_value);
    FrameRegisterMsg(m_frameId, FRAME_MSG_TICK);
    CreateAnimation();
    FrameSetTimer(m_frameId, UI_STATUS_TIMER, UI_STATUS_PERIOD);
    BuildTooltip();
}

void CUiStatus::CreateAnimation () {
    FrameId     child      = FrameCreate(m_frameId, UI_STATUS_ANIM_STYLE, 0, CtlImgProc, nullptr, nullptr);
    HGrTexture  texture    = GrTextureLoad(UiArtName(UI_STATUS_ART_DOWNLOAD), UI_STATUS_ANIM_TEX_FLAGS);
    unsigned    texOp      = UI_STATUS_ANIM_TEX_OP;
    uint32_t    layerFlags = UI_STATUS_ANIM_LAYERS;
    HGrMaterial material   = GrMaterialCreate(1, &texture, &texOp, &layerFlags, nullptr, nullptr,
                                              UI_STATUS_ANIM_MATERIAL, 0);
    CtlImgImage image      = { material, { 1, 1 }, { 0, 0 }, { UI_STATUS_SIZE, UI_STATUS_SIZE } };
    FrameSendMsg(child, CTL_IMG_MSG_SET_IMAGE, &image, nullptr);
    HandleClose(material);
    HandleClose(texture);
    FrameShow(child, false);
}

void CUiStatus::Tick (float elapsed) {
    m_seconds += elapsed;
    bool shown   = false;
    bool changed = false;
    unsigned value = m_value;
    if (s_uiStatusEnabled) {
        const bool active = DownloadIsActive();
        if (!s_uiStatusTracking && active) {
            s_uiStatusTracking = true;
            m_seconds          = 0;
            DownloadSetTrack(false, false);
        }
        if (s_uiStatusTracking) {
            DownloadUpdateProgress(&value);
            changed = value != m_value;
            shown   = changed || m_seconds <= UI_STATUS_LINGER_SECS || active;
        }
    }
    if (shown != m_shown) {
        m_shown = shown;
        FrameShow(FrameGetChild(m_frameId, 0), shown);
        if (!shown && s_uiStatusTracking)
            UiStatusStopTracking();
    }
    if (changed) {
        m_seconds = 0;
        m_value   = value;
        BuildTooltip();
    }
}

void CUiStatus::BuildTooltip () {
    TArray<wchar_t> text;
    TextEncodeParamsToBuffer(&text, UI_STATUS_TEXT_FPS,
                             { { 1, GrPerfGetCounter(UI_STATUS_FPS_COUNTER, UI_STATUS_FPS_PERIOD) } });
    unsigned light = UI_STATUS_LIGHT_NONE;
    if (m_latestMs || m_averageMs) {
        UiStatusAppendBreaks(&text);
        TextAppendParamsToBuffer(&text, UI_STATUS_TEXT_PING, { { 1, m_latestMs }, { 2, m_averageMs } });
        light = UiStatusLightOf(m_latestMs);
    }
    if (light != m_light) {
        m_light = light;
        FrameInvalidate(m_frameId);
    }
    NetAddress server;
    MissionCliGetGameAddress((uint8_t *) &server);
    if (*(const uint8_t *) &server) {
        wchar_t address[32];
        AddrToString(server, address, arrsize(address), ADDR_FORMAT_IP);
        UiStatusAppendBreaks(&text);
        TextAppendParamsToBuffer(&text, UI_STATUS_TEXT_SERVER, { { TEXT_PARAM_LITERAL_FIRST, address } });
    }
    if (m_value) {
        UiStatusAppendBreaks(&text);
        if (m_value < UI_STATUS_MB)
            TextAppendParamsToBuffer(&text, UI_STATUS_TEXT_KB, { { 1, m_value / UI_STATUS_KB } });
        else
            TextAppendParamsToBuffer(&text, UI_STATUS_TEXT_MB,
                                     { { 1, m_value / UI_STATUS_MB }, { 2, m_value / UI_STATUS_TENTH_MB % 10 } });
    }
    FrameSetTooltip(m_frameId, 0, UiTipTextProc, text.Ptr(), (StrLen(text.Ptr()) + 1) * sizeof(wchar_t));
    FrameSetTooltipPlacement(m_frameId, UI_STATUS_TIP_ANCHOR, UI_STATUS_TIP_PLACEMENT, { 0, 0 });
}

void CUiStatus::Handle (const FrameMsgHdr & hdr, void * msg, void *) {
    if (hdr.msgId == FRAME_MSG_TICK) {
        Tick(((const FrameMsgUpdate *) msg)->smoothed);
    } else if (hdr.msgId == FRAME_MSG_TIMER && ((const FrameMsgTimer *) msg)->code == UI_STATUS_TIMER) {
        FrameSetTimer(m_frameId, UI_STATUS_TIMER, UI_STATUS_PERIOD);
        GcApiGetPing(&m_latestMs, &m_averageMs);
        BuildTooltip();
    }
}

void CUiStatus::Paint (const FrameMsgPaint & paint) const {
    if ((paint.layerMask & UI_STATUS_LAYER_MASK) && m_light < UI_STATUS_LIGHT_NONE)
        FrameDrawImage(m_frameId, paint.frameRect, s_uiStatusLights, m_light, UI_STATUS_LAYER, nullptr);
}

} // namespace

void UiStatusSetEnabled (bool enabled) {
    s_uiStatusEnabled = enabled;
    if (!enabled && s_uiStatusTracking)
        UiStatusStopTracking();
}

int UiStatusProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            ASSERT(!s_uiStatusLights);
            s_uiStatusLights = FrameImageListCreateFromArt(0, UI_ART_TEX_OP, UI_STATUS_LIGHT_LAYERS,
                                                           UI_STATUS_LIGHT_DIMS, UI_STATUS_LIGHTS_ART_DIMS,
                                                           UiArtName(UI_STATUS_ART_LIGHTS), UI_STATUS_LIGHTS);
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            HandleCloseSafe(s_uiStatusLights);
            s_uiStatusLights = nullptr;
            break;
        case FRAME_MSG_RECT_CHANGED: {
            MathRect margins = { 0, 0, ((const FrameMsgRectChanged *) msg)->clientSize.x,
                                 ((const FrameMsgRectChanged *) msg)->clientSize.y };
            if (FrameId child = FrameGetChild(hdr.frameId, 0))
                FramePlaceInMargins(child, FRAME_PLACE_CENTER, &margins, nullptr);
            return FrameDefProc(hdr, msg, reply);
        }
        case FRAME_MSG_MEASURE:
            *((const FrameMsgMeasure *) msg)->answer = { UI_STATUS_SIZE, UI_STATUS_SIZE };
            return 0;
        case FRAME_MSG_PAINT:
            CtlInstance::Ptr<CUiStatus>(hdr)->Paint(*(const FrameMsgPaint *) msg);
            break;
        default:
            break;
    }
    return CtlInstance::Proc<CUiStatus>(hdr, msg, reply);
}
