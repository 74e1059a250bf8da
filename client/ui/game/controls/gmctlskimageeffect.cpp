// The skill image's picture effects: the adrenaline charge, the looping
// animation, the key hint, the download wait, the unusable placeholder and
// the fixed overlays. Each is a frame class of its own whose pictures are
// loaded once at class init and shared by every skill image. The animated
// ones step at 16 pictures a second on the frame toolkit's tick and redraw
// only when the picture changed.

#include "client/ui/game/controls/gmctlskimagelocal.h"

#include "base/rtl/file.h"
#include "base/rtl/random.h"
#include "engine/gr/grtex.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned GM_SKFX_TEX_OP        = 7;
constexpr uint32_t GM_SKFX_LAYER_FLAGS   = 0x19A;
constexpr float    GM_SKFX_FRAME_SECONDS = 0.0625f;
constexpr unsigned GM_SKFX_FRAMES        = 16;
constexpr float    GM_SKFX_BLINK_START   = 4;
constexpr float    GM_SKFX_BLINK_MIN     = 0.0625f;
constexpr float    GM_SKFX_BLINK_MAX     = 0.33333334f;
constexpr uint32_t GM_SKFX_PENDING_TIMER = 0;
constexpr float    GM_SKFX_PENDING_POLL  = 1.0f;
constexpr float    GM_SKFX_PENDING_FADE  = 1.5f;
constexpr Argb     GM_SKFX_PLACEHOLDER_COLOR = 0x80FFFFFF;
constexpr float    GM_SKFX_KEY_SIZE      = 24;

// The arguments of FrameImageListCreateFromArt.
struct GmSkfxArt {
    int      format;
    unsigned texOp;
    uint32_t layerFlags;
    Coord2u  imageDims;
    Coord2u  artDims;
    uint32_t fileId;
    unsigned images;
};

constexpr GmSkfxArt GM_SKFX_ADRENALINE_ART = { 15, 13, 0x18A, { 64, 64 }, { 256, 256 }, 143772, 16 };
constexpr GmSkfxArt GM_SKFX_ANIMATION_ART  = { 21, 14, 0x100180, { 64, 64 }, { 256, 256 }, 143774, 16 };
constexpr GmSkfxArt GM_SKFX_KEY_ART        = { 17, 7, 10, { 24, 24 }, { 128, 128 }, 143032, 22 };
constexpr GmSkfxArt GM_SKFX_PENDING_ART    = { 19, 7, 0x19A, { 56, 56 }, { 64, 64 }, 257172, 1 };
constexpr uint32_t  GM_SKFX_PLACEHOLDER_ART = 122685;

HFrameImageList GmSkfxCreateList (const GmSkfxArt & art) {
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, art.fileId);
    return FrameImageListCreateFromArt(art.format, art.texOp, art.layerFlags, art.imageDims, art.artDims, path,
                                       art.images);
}

void GmSkfxClassInit (HFrameImageList * list, const GmSkfxArt & art) {
    CTL_ASSERT_NAMED(!*list, "!sm_imageList");
    *list = GmSkfxCreateList(art);
}

void GmSkfxClassShutdown (HFrameImageList * list) {
    CTL_ASSERT_NAMED(*list, "sm_imageList");
    HandleClose(*list);
    *list = nullptr;
}

// The instance record of an effect class, in *hdr.param.
template <class Record>
Record * GmSkfxCreateRecord (const FrameMsgHdr & hdr) {
    CTL_ASSERT_NAMED(!*hdr.param, "!*hdr.param");
    auto * record = new Record{};
    record->frameId = hdr.frameId;
    *hdr.param      = record;
    return record;
}

template <class Record>
void GmSkfxDestroyRecord (const FrameMsgHdr & hdr) {
    delete (Record *) *hdr.param;
    *hdr.param = nullptr;
}

// 16 pictures a second, starting at a random picture and phase so that
// neighbouring images do not pulse in step. True when the picture changed.
struct GmSkfxFrameClock {
    unsigned frame = 0;
    float    clock = 0;

    void Start () {
        frame = RandomNext() & (GM_SKFX_FRAMES - 1);
        clock = RandomFloat() * GM_SKFX_FRAME_SECONDS;
    }
    bool Advance (float seconds) {
        clock += seconds;
        if (clock < GM_SKFX_FRAME_SECONDS)
            return false;
        frame = (frame + 1) % GM_SKFX_FRAMES;
        clock = 0;
        return true;
    }
};

// ---------------------------------------------------------------------------
// Adrenaline
// ---------------------------------------------------------------------------

HFrameImageList s_skfxAdrenalineList;

struct GmSkfxAdrenaline {
    FrameId          frameId;
    float            fill;
    GmSkfxFrameClock pictures;
    float            timerRemaining;
    float            nextBlink;
    bool             blink;
};

void GmSkfxAdrenalineTick (GmSkfxAdrenaline * fx, float seconds) {
    if (fx->pictures.Advance(seconds))
        FrameInvalidateLayers(fx->frameId, 1);
    if (!(fx->timerRemaining > 0))
        return;
    fx->timerRemaining -= seconds;
    if (fx->timerRemaining <= 0) {
        fx->blink = true;
        FrameInvalidate(fx->frameId);
        return;
    }
    if (fx->nextBlink < fx->timerRemaining)
        return;
    fx->blink           = !fx->blink;
    const float step    = std::clamp(fx->timerRemaining / 8, GM_SKFX_BLINK_MIN, GM_SKFX_BLINK_MAX);
    fx->nextBlink       = std::max(fx->timerRemaining - step, 0.0f);
    FrameInvalidate(fx->frameId);
}

// The filled part shows the picture; the empty part above it stretches the
// picture's top texel row.
void GmSkfxAdrenalinePaint (const GmSkfxAdrenaline & fx, const FrameMsgPaint & paint) {
    MathVec2          texDims, texPos;
    HGrMaterial       page = FrameImageListGetImage(s_skfxAdrenalineList, fx.pictures.frame, &texDims, &texPos);
    const MathRect &  r    = paint.frameRect;
    const float       fill = fx.blink ? 0 : fx.fill;
    const float       h    = (r.y1 - r.y0) * fill;
    FrameDrawMaterial(fx.frameId, { r.x0, h, r.x1, r.y1 }, page, { texDims.x, 0 }, texPos, 0, nullptr);
    FrameDrawMaterial(fx.frameId, { r.x0, r.y0, r.x1, h }, page, { texDims.x, fill * texDims.y }, texPos, 0, nullptr);
    HandleClose(page);
}

void GmSkfxAdrenalineHandle (GmSkfxAdrenaline * fx, const FrameMsgHdr & hdr, void * msg) {
    switch (hdr.msgId) {
        case FRAME_MSG_TICK:
            GmSkfxAdrenalineTick(fx, ((const FrameMsgUpdate *) msg)->smoothed);
            break;
        case FRAME_MSG_PAINT:
            if (((const FrameMsgPaint *) msg)->layerMask & 1)
                GmSkfxAdrenalinePaint(*fx, *(const FrameMsgPaint *) msg);
            break;
        case GM_SKILL_EFFECT_MSG_SET_FILL: {
            const float fill = std::clamp(*(const float *) msg, 0.0f, 1.0f);
            if (fill != fx->fill) {
                fx->fill = fill;
                FrameInvalidateLayers(fx->frameId, 1);
            }
            break;
        }
        case GM_SKILL_EFFECT_MSG_SET_TIMER:
            fx->timerRemaining = std::max(*(const float *) msg, 0.0f);
            fx->nextBlink      = std::min(fx->timerRemaining, GM_SKFX_BLINK_START);
            fx->blink          = false;
            break;
    }
}

// ---------------------------------------------------------------------------
// Animation
// ---------------------------------------------------------------------------

HFrameImageList s_skfxAnimationList;

struct GmSkfxAnimation {
    FrameId          frameId;
    GmSkfxFrameClock pictures;
};

// ---------------------------------------------------------------------------
// Key hint
// ---------------------------------------------------------------------------

HFrameImageList s_skfxKeyList;

struct GmSkfxKeyHint {
    FrameId   frameId;
    uintptr_t key;
};

// The image of a key id, or -1 for a key without one.
int GmSkfxKeyImage (uintptr_t key) {
    if (key >= 49 && key <= 57)
        return (int) key - 49;
    if (key >= 96 && key <= 104)
        return (int) key - 96;
    if (key == 48 || key == 95)
        return 9;
    if (key >= 32 && key <= 43)
        return (int) key - 32 + 10;
    return -1;
}

// ---------------------------------------------------------------------------
// Pending download and placeholder
// ---------------------------------------------------------------------------

HFrameImageList s_skfxPendingList;
HFrameImageList s_skfxPlaceholderList;

struct GmSkfxPending {
    FrameId  frameId;
    uint32_t m_pendingFileId;
};

void GmSkfxPendingPoll (const GmSkfxPending & fx) {
    if (ArchiveFileExists(nullptr, fx.m_pendingFileId, 0))
        FrameFadeOpacity(fx.frameId, 1, 0, GM_SKFX_PENDING_FADE, FRAME_FADE_DESTROY);
    else
        FrameSetTimer(fx.frameId, GM_SKFX_PENDING_TIMER, GM_SKFX_PENDING_POLL);
}

void GmSkfxPlaceholderClassInit () {
    CTL_ASSERT_NAMED(!s_skfxPlaceholderList, "!sm_imageList");
    s_skfxPlaceholderList = FrameImageListCreate(15, GM_SKFX_TEX_OP, GM_SKFX_LAYER_FLAGS, { 56, 56 });
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, GM_SKFX_PLACEHOLDER_ART);
    HGrTexture     texture = GrTextureLoad(path, 0x10);
    const unsigned index   = FrameImageListAlloc(s_skfxPlaceholderList);
    FrameImageListBltFrom(s_skfxPlaceholderList, index, texture, { 0, 0 }, 0, 0);
    HandleClose(texture);
}

// The frames' records hold nothing but the frame id.
struct GmSkfxPlain {
    FrameId frameId;
};

// ---------------------------------------------------------------------------
// Overlays: one fixed image each, a class (and a list) per child code
// ---------------------------------------------------------------------------

struct GmSkfxOverlay {
    GmSkfxArt art;
    unsigned  image;
};

constexpr FrameChildCode GM_SKFX_OVERLAY_HOVER = 8;

template <FrameChildCode CHILD>
struct GmSkfxOverlayClass {
    static GmSkfxOverlay Look () {
        switch (CHILD) {
            case 0: return { { 0, 7, 0x19A, { 32, 32 }, { 64, 64 }, 157942, 4 }, 3 };
            case 5: return { { 2, 7, 0x180, { 56, 56 }, { 64, 64 }, 265557, 1 }, 0 };
            case 8: return { { 21, 14, 0x100180, { 64, 64 }, { 64, 64 }, 144753, 1 }, 0 };
            case 10: return { { 0, 7, 0x19A, { 32, 32 }, { 64, 64 }, 157942, 4 }, 1 };
            case 11: return { { 21, 14, 0x100180, { 64, 64 }, { 64, 64 }, 143776, 1 }, 0 };
            default: return { { 2, 7, 0x19A, { 56, 56 }, { 64, 64 }, 265562, 1 }, 0 };
        }
    }

    static int Proc (const FrameMsgHdr & hdr, void * msg, void * reply) {
        switch (hdr.msgId) {
            case FRAME_MSG_CLASS_INIT:
                GmSkfxClassInit(&s_list, Look().art);
                break;
            case FRAME_MSG_CLASS_SHUTDOWN:
                GmSkfxClassShutdown(&s_list);
                break;
            case FRAME_MSG_CREATE:
                GmSkfxCreateRecord<GmSkfxPlain>(hdr);
                if (CHILD == GM_SKFX_OVERLAY_HOVER)
                    FrameInvalidate(hdr.frameId);
                break;
            case FRAME_MSG_DESTROY:
                GmSkfxDestroyRecord<GmSkfxPlain>(hdr);
                break;
            case FRAME_MSG_PAINT: {
                const auto & paint = *(const FrameMsgPaint *) msg;
                if (paint.layerMask & 1)
                    FrameDrawImage(hdr.frameId, paint.frameRect, s_list, Look().image, 0, nullptr);
                break;
            }
        }
        return FrameDefProc(hdr, msg, reply);
    }

    static inline HFrameImageList s_list = nullptr;
};

} // namespace

int GmSkillEffectAdrenalineProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            GmSkfxClassInit(&s_skfxAdrenalineList, GM_SKFX_ADRENALINE_ART);
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            GmSkfxClassShutdown(&s_skfxAdrenalineList);
            break;
        case FRAME_MSG_CREATE: {
            GmSkfxAdrenaline * fx = GmSkfxCreateRecord<GmSkfxAdrenaline>(hdr);
            fx->fill              = 1;
            fx->timerRemaining    = INFINITY;
            fx->pictures.Start();
            FrameRegisterMsg(hdr.frameId, FRAME_MSG_TICK);
            break;
        }
        case FRAME_MSG_DESTROY:
            GmSkfxDestroyRecord<GmSkfxAdrenaline>(hdr);
            break;
        default:
            if (hdr.param && *hdr.param)
                GmSkfxAdrenalineHandle((GmSkfxAdrenaline *) *hdr.param, hdr, msg);
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

int GmSkillEffectAnimationProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * fx = hdr.param ? (GmSkfxAnimation *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            GmSkfxClassInit(&s_skfxAnimationList, GM_SKFX_ANIMATION_ART);
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            GmSkfxClassShutdown(&s_skfxAnimationList);
            break;
        case FRAME_MSG_CREATE:
            GmSkfxCreateRecord<GmSkfxAnimation>(hdr)->pictures.Start();
            FrameRegisterMsg(hdr.frameId, FRAME_MSG_TICK);
            break;
        case FRAME_MSG_DESTROY:
            GmSkfxDestroyRecord<GmSkfxAnimation>(hdr);
            break;
        case FRAME_MSG_TICK:
            if (fx && fx->pictures.Advance(((const FrameMsgUpdate *) msg)->smoothed))
                FrameInvalidateLayers(hdr.frameId, 1);
            break;
        case FRAME_MSG_PAINT: {
            const auto & paint = *(const FrameMsgPaint *) msg;
            if (fx && (paint.layerMask & 1))
                FrameDrawImage(hdr.frameId, paint.frameRect, s_skfxAnimationList, fx->pictures.frame, 0, nullptr);
            break;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}

int GmSkillEffectKeyHintProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * fx = hdr.param ? (GmSkfxKeyHint *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            GmSkfxClassInit(&s_skfxKeyList, GM_SKFX_KEY_ART);
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            GmSkfxClassShutdown(&s_skfxKeyList);
            break;
        case FRAME_MSG_CREATE:
            GmSkfxCreateRecord<GmSkfxKeyHint>(hdr)->key = GM_CTL_SKILL_IMAGE_KEYS;
            break;
        case FRAME_MSG_DESTROY:
            GmSkfxDestroyRecord<GmSkfxKeyHint>(hdr);
            break;
        case FRAME_MSG_MEASURE: {
            const auto & measure = *(const FrameMsgMeasure *) msg;
            *measure.answer = { std::min(measure.availableWidth, GM_SKFX_KEY_SIZE),
                                std::min(measure.availableHeight, GM_SKFX_KEY_SIZE) };
            return 0;
        }
        case GM_SKILL_EFFECT_MSG_SET_KEY: {
            const uintptr_t key = FrameMsgValue(msg);
            CTL_ASSERT_NAMED(key <= GM_CTL_SKILL_IMAGE_KEYS, "key <= KEYS");
            if (fx && key != fx->key) {
                fx->key = key;
                FrameInvalidate(hdr.frameId);
            }
            break;
        }
        case FRAME_MSG_PAINT: {
            const auto & paint = *(const FrameMsgPaint *) msg;
            const int    image = fx ? GmSkfxKeyImage(fx->key) : -1;
            if ((paint.layerMask & 1) && image >= 0)
                FrameDrawImage(hdr.frameId, paint.frameRect, s_skfxKeyList, (unsigned) image, 0, nullptr);
            break;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}

int GmSkillEffectPendingDownloadProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * fx = hdr.param ? (GmSkfxPending *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            GmSkfxClassInit(&s_skfxPendingList, GM_SKFX_PENDING_ART);
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            GmSkfxClassShutdown(&s_skfxPendingList);
            break;
        case FRAME_MSG_CREATE: {
            GmSkfxPending * pending  = GmSkfxCreateRecord<GmSkfxPending>(hdr);
            pending->m_pendingFileId = (uint32_t) (uintptr_t) *(void **) msg;
            CTL_ASSERT_NAMED(pending->m_pendingFileId, "m_pendingFileId");
            FrameSetTimer(hdr.frameId, GM_SKFX_PENDING_TIMER, GM_SKFX_PENDING_POLL);
            break;
        }
        case FRAME_MSG_DESTROY:
            GmSkfxDestroyRecord<GmSkfxPending>(hdr);
            break;
        case FRAME_MSG_TIMER:
            if (fx && ((const FrameMsgTimer *) msg)->code == GM_SKFX_PENDING_TIMER)
                GmSkfxPendingPoll(*fx);
            break;
        case FRAME_MSG_PAINT: {
            const auto & paint = *(const FrameMsgPaint *) msg;
            if (paint.layerMask & 1)
                FrameDrawImage(hdr.frameId, paint.frameRect, s_skfxPendingList, 0, 0, nullptr);
            break;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}

int GmSkillEffectPlaceholderProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            GmSkfxPlaceholderClassInit();
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            GmSkfxClassShutdown(&s_skfxPlaceholderList);
            break;
        case FRAME_MSG_CREATE:
            GmSkfxCreateRecord<GmSkfxPlain>(hdr);
            break;
        case FRAME_MSG_DESTROY:
            GmSkfxDestroyRecord<GmSkfxPlain>(hdr);
            break;
        case FRAME_MSG_PAINT: {
            const auto & paint = *(const FrameMsgPaint *) msg;
            if (!(paint.layerMask & 1))
                break;
            HGrModel model = nullptr;
            FrameDrawImage(hdr.frameId, paint.frameRect, s_skfxPlaceholderList, 0, 0, &model);
            GrModelSetColor(model, &GM_SKFX_PLACEHOLDER_COLOR);
            HandleClose(model);
            break;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}

FrameProc GmSkillEffectOverlayProc (FrameChildCode childCode) {
    switch (childCode) {
        case 0: return GmSkfxOverlayClass<0>::Proc;
        case 5: return GmSkfxOverlayClass<5>::Proc;
        case 8: return GmSkfxOverlayClass<8>::Proc;
        case 10: return GmSkfxOverlayClass<10>::Proc;
        case 11: return GmSkfxOverlayClass<11>::Proc;
        case 14: return GmSkfxOverlayClass<14>::Proc;
    }
    CTL_ASSERT_NAMED(false, "No valid case for switch variable 'childCode'");
    return nullptr;
}
