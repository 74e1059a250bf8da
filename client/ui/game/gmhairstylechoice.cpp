// One choice of a hair style picker: a small doll of the look, framed in gold
// while selected; a click picks it.

#include "client/ui/game/gmhairstyle.h"

#include "client/ui/controls/uictlinstance.h"
#include "client/ui/game/gmdoll.h"
#include "client/ui/uiart.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"

namespace {

constexpr uint32_t CHOICE_BACKGROUND     = 0xFF100060;
constexpr uint32_t CHOICE_BACKGROUND_SEL = 0xFFF0D050;
constexpr float    CHOICE_SIZE           = 84;
constexpr uint32_t CHOICE_ART_SELECTED   = 257163;
constexpr uint32_t CHOICE_ART_PLAIN      = 144524;
constexpr Coord2u  CHOICE_ART_DIMS       = { 32, 32 };
constexpr unsigned CHOICE_TEX_OP         = 7;
constexpr uint32_t CHOICE_LAYER_FLAGS    = 26;
// Both frames on the overlay layer over the whole rect: the client layers
// lie under the doll's 3-D pass, and content is clipped to the frame, so a
// frame grown past the rect would lose its border.
constexpr unsigned CHOICE_LAYER          = 9;

class HairStyleChoice final : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) { query->baseProc = GmDollProc; }
    void OnCreate (void * msg) override;
    void OnMouseDown (void * msg) override;
    void OnMeasure (void * msg) override;
    void OnNcDraw (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    void Background ();

    bool m_selected = false;
};

void HairStyleChoice::Background () {
    GmDollRingColor ring = { m_selected ? CHOICE_BACKGROUND_SEL : CHOICE_BACKGROUND, 0 };
    FrameSendMsg(m_frameId, GM_DOLL_MSG_SET_RING_COLOR, &ring, nullptr);
}

void HairStyleChoice::OnCreate (void *) {
    Background();
    GmDollCamera camera = { 0, 0, GM_DOLL_PARTS };
    FrameSendMsg(m_frameId, GM_DOLL_MSG_SET_CAMERA, &camera, nullptr);
}

void HairStyleChoice::OnMouseDown (void * msg) {
    if (((const FrameMouseMsg *) msg)->button == 0)
        FrameNotify(m_frameId, HAIR_ICON_NOTIFY_CLICK, 0, nullptr);
}

void HairStyleChoice::OnMeasure (void * msg) {
    *((const FrameMsgMeasure *) msg)->answer = { CHOICE_SIZE, CHOICE_SIZE };
}

void HairStyleChoice::OnNcDraw (void * msg) {
    const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
    if (!(paint.layerMask & 1u << CHOICE_LAYER))
        return;
    FrameDrawArtFrame(m_frameId, paint.frameRect, UiArtName(m_selected ? CHOICE_ART_SELECTED : CHOICE_ART_PLAIN),
                      CHOICE_ART_DIMS, CHOICE_TEX_OP, CHOICE_LAYER_FLAGS, CHOICE_LAYER, nullptr);
}

bool HairStyleChoice::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    if (hdr.msgId != HAIR_ICON_MSG_SELECT)
        return false;
    const bool selected = FrameMsgValue(msg) != 0;
    if (selected != m_selected) {
        m_selected = selected;
        Background();
        FrameInvalidate(m_frameId);
    }
    *result = 1;
    return true;
}

} // namespace

int HairStyleIconProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<HairStyleChoice>(hdr, msg, reply);
}
