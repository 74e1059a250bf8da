#include "client/ui/uitabard.h"

#include "client/ui/uitabard_local.h"
#include "client/ui/controls/uictlinstance.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/gr/grmodel.h"
#include "engine/gr/grxform.h"

#include <cstring>

namespace {

constexpr uint32_t UI_TABARD_CONTENT_LAYER = 5;
constexpr float    UI_TABARD_MAX_WIDTH     = 64;
constexpr float    UI_TABARD_MAX_HEIGHT    = 128;

class CUiTabard : public UiCtlInstance {
public:
    void OnNcDraw (void * msg) override;
    void OnCreate (void * msg) override;
    void OnDestroy () override;
    void OnMeasure (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

    void Update (const UiTabardRequest & request);

private:
    void FollowOwnGuild ();

    unsigned m_tabardId = 0;
};

void CUiTabard::Update (const UiTabardRequest & request) {
    UiTabardKey key;
    memset(&key, 0, sizeof(key));
    key.teamColorId = request.teamColorId;
    if (request.cape)
        memcpy(key.tabard, request.cape, sizeof(key.tabard));
    else
        key.flags |= UI_TABARD_KEY_NO_CAPE;
    if (FrameTestStyles(m_frameId, UI_TABARD_STYLE_OVERLAY))
        key.flags |= UI_TABARD_KEY_OVERLAY;
    if (FrameTestStyles(m_frameId, UI_TABARD_STYLE_FULL_RES))
        key.flags |= UI_TABARD_KEY_FULL_RES;
    // Acquired before the old one goes, so an unchanged picture keeps its material.
    const unsigned tabardId = UiTabardAcquire(key);
    if (m_tabardId)
        UiTabardRelease(m_tabardId);
    m_tabardId = tabardId;
    FrameInvalidate(m_frameId);
}

// A guild whose cape is not known yet leaves the picture as it is.
void CUiTabard::FollowOwnGuild () {
    if (const uint32_t * cape = GuildCliGetGuildCape(0))
        Update({ 0, cape });
}

void CUiTabard::OnCreate (void * msg) {
    if (FrameTestStyles(m_frameId, UI_TABARD_STYLE_OWN_GUILD)) {
        FrameRegisterMsg(m_frameId, UI_MSG_GUILD_RESET);
        FollowOwnGuild();
    } else if (const auto * request = *(const UiTabardRequest * const *) msg) {
        Update(*request);
    }
    FrameSetMouseFlags(m_frameId, 0, (uint32_t) -1);
}

void CUiTabard::OnDestroy () {
    if (m_tabardId)
        UiTabardRelease(m_tabardId);
    m_tabardId = 0;
}

// The largest centred rectangle of width to height 1 : 2, the picture turned
// a quarter turn: the blitter paints the cape lying on its side.
void CUiTabard::OnNcDraw (void * msg) {
    const auto & paint = *(const FrameMsgPaint *) msg;
    if (!(paint.layerMask & (1u << UI_TABARD_CONTENT_LAYER)) || !m_tabardId || paint.width <= 0 || paint.height <= 0)
        return;
    const float    aspect     = paint.width / paint.height;
    const float    horizontal = aspect > 0.5f ? 0.5f / aspect : 1;
    const float    vertical   = aspect > 0.5f ? 1 : 2 * aspect;
    const float    x0         = paint.frameRect.x0 + paint.width / 2 * (1 - horizontal);
    const float    y0         = paint.frameRect.y0 + paint.height / 2 * (1 - vertical);
    const MathRect rect       = { x0, y0, x0 + paint.width * horizontal, y0 + paint.height * vertical };
    HGrMaterial    material   = UiTabardGetMaterial(m_tabardId);
    HGrModel       model      = nullptr;
    FrameDrawMaterial(m_frameId, rect, material, { 1, 1 }, { 0, 0 }, UI_TABARD_CONTENT_LAYER, &model);
    HandleClose(material);
    const float row0[4] = { 0, -1, 0, 0 };
    const float row1[4] = { 1, 0, 0, 0 };
    const float row2[4] = { 0, 0, 1, 0 };
    GrTransformPush(GR_TRANSFORM_TEXTURE);
    GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
    GrTransformMultiplyRows(GR_TRANSFORM_TEXTURE, row0, row1, row2);
    GrModelSetTextureTransform(model, 0);
    GrTransformPop(GR_TRANSFORM_TEXTURE, 1);
    HandleClose(model);
}

void CUiTabard::OnMeasure (void * msg) {
    const auto & measure = *(const FrameMsgMeasure *) msg;
    float        width   = UI_TABARD_MAX_WIDTH;
    float        height  = UI_TABARD_MAX_HEIGHT;
    if (measure.availableWidth < UI_TABARD_MAX_WIDTH) {
        width  = measure.availableWidth;
        height = measure.availableWidth / UI_TABARD_MAX_WIDTH * UI_TABARD_MAX_HEIGHT;
    }
    if (height > measure.availableHeight) {
        width  = measure.availableHeight / height * width;
        height = measure.availableHeight;
    }
    *measure.answer = { width, height };
}

bool CUiTabard::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    *result = 0;
    switch (hdr.msgId) {
        case UI_TABARD_MSG_SET:
            Update(*(const UiTabardRequest *) msg);
            return true;
        case UI_MSG_GUILD_RESET:
            FollowOwnGuild();
            return true;
    }
    return false;
}

} // namespace

int UiTabardFrameProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CLASS_INIT || hdr.msgId == FRAME_MSG_CLASS_SHUTDOWN)
        return 0;
    return UiCtlInstanceProc<CUiTabard>(hdr, msg, reply);
}
