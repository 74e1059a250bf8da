// The catalogue page: a category's entry list sliding in from the left, and
// two details views taking turns to slide in the selected entry from the
// right; it also sends an added entry's art flying to the cart button.

#include "client/ui/store/storeframe.h"
#include "client/ui/store/storeui.h"

#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctlview.h"
#include "engine/services/mathsmooth.h"

#include <algorithm>
#include <iterator>

namespace {

enum : FrameChildCode {
    CATALOGUE_LIST   = 0,
    CATALOGUE_VIEW_A = 1,
    CATALOGUE_VIEW_B = 2,
    CATALOGUE_FLY    = 3,
};

constexpr unsigned CATALOGUE_NO_CATEGORY = 2;
constexpr unsigned CATALOGUE_NO_ENTRY    = (unsigned) -1;
constexpr uint32_t CATALOGUE_LIST_STYLES = 0x300;
constexpr uint32_t CATALOGUE_VIEW_STYLES = 0x20300;
constexpr uint32_t CATALOGUE_FLY_STYLES  = 0x20;
constexpr int      CATALOGUE_FLY_LAYER   = 3;
constexpr float    CATALOGUE_FADE        = 0.25f;
constexpr float    CATALOGUE_LIST_X      = 330;
constexpr float    CATALOGUE_LIST_OFF    = 340;
constexpr float    CATALOGUE_LIST_TOP    = 66;
constexpr float    CATALOGUE_LIST_WIDTH  = 290;
constexpr float    CATALOGUE_VIEW_X      = 315;
constexpr float    CATALOGUE_VIEW_MARGIN_W = 340;
constexpr float    CATALOGUE_VIEW_MARGIN_H = 185;
constexpr float    CATALOGUE_VIEW_BOTTOM = 25;

// The entries searched, in order, for the one a category opens with.
constexpr unsigned s_searchGoods[] = { 17, 66, 14, 65, 7, 8, 9, 10, 11, 12, 64, 31, 32, 33, 34, 35, 36, 0, 1, 2,
                                       3, 4, 5, 67, 63 };
constexpr unsigned s_searchUnlocks[] = { 90, 91, 92, 87, 88, 89, 83, 86, 84, 80, 85, 81, 82, 76, 74, 75, 79, 77,
                                         78, 73, 71, 72, 70, 68, 69, 61, 58, 59, 60, 62, 56, 49, 54, 55, 37, 38,
                                         39, 40, 41, 42, 19 };

class StoreCataloguePage final : public UiCtlInstance {
public:
    void OnCreate (void *) override {
        const FrameId list = FrameCreate(m_frameId, CATALOGUE_LIST_STYLES, CATALOGUE_LIST, StoreEntryListProc, nullptr,
                                         nullptr);
        FrameSubclass(list, StoreSelectionFrameProc, 0);
        for (FrameChildCode code : { CATALOGUE_VIEW_A, CATALOGUE_VIEW_B }) {
            const FrameId view = FrameCreate(m_frameId, CATALOGUE_VIEW_STYLES, code, UiCtlViewProc, nullptr, nullptr);
            CtlViewSetPage(view, 0, StoreDetailsProc, nullptr);
            FrameSubclass(view, StoreSelectionFrameProc, 0);
            FrameFadeOpacity(view, 0, 0, 0, FRAME_FADE_FROM_SOURCE);
        }
        int category = (int) CATALOGUE_NO_CATEGORY;
        FrameBroadcastMsg(StoreMsgGetCategory, nullptr, &category);
        SelectCategory((unsigned) category);
        for (unsigned msgId : { (unsigned) FRAME_MSG_PRE_RENDER, (unsigned) StoreMsgEntrySelected,
                                (unsigned) StoreMsgCategoryChanged })
            FrameRegisterMsg(m_frameId, msgId);
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
        *result = 1;
        switch (hdr.msgId) {
            case STORE_PAGE_MSG_FILL:
                if (m_category != CATALOGUE_NO_CATEGORY) {
                    m_category          = CATALOGUE_NO_CATEGORY;
                    m_listSlide.target  = 0;
                }
                FrameBroadcastMsg(StoreMsgCatalogueReset, nullptr, nullptr);
                return true;
            case StoreMsgCategoryChanged: SelectCategory((unsigned) FrameMsgValue(msg)); return true;
            case StoreMsgEntrySelected: ShowEntry((unsigned) FrameMsgValue(msg), false); return true;
            default: *result = 0; return false;
        }
    }
    void OnChildNotify (void * msg) override {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        if ((note.childCode != CATALOGUE_VIEW_A && note.childCode != CATALOGUE_VIEW_B)
            || note.notifyId != STORE_DETAILS_NOTIFY_FLY || !note.param)
            return;
        StoreFlyingImage fly = *(const StoreFlyingImage *) note.param;
        fly.startPos = FrameMapPoint(CtlViewGetPage(note.childId), fly.startPos, m_frameId);
        MathRect cart = {};
        FrameNotify(m_frameId, STORE_DETAILS_NOTIFY_FLY, 0, &cart);
        const float width = cart.x1 - cart.x0;
        fly.endSize = { width, cart.y1 - cart.y0 };
        fly.endPos  = { cart.x1 - width / 2, cart.y0 };
        if (const FrameId old = FrameGetChild(m_frameId, CATALOGUE_FLY))
            FrameDestroy(old);
        const FrameId image = FrameCreate(m_frameId, CATALOGUE_FLY_STYLES, CATALOGUE_FLY, StoreFlyingImageProc, &fly,
                                          nullptr);
        FrameSetLayer(image, CATALOGUE_FLY_LAYER);
    }
    void OnPreRender (void * msg) override {
        const float elapsed = ((const FrameMsgPreRender *) msg)->elapsed;
        m_listSlide.Update(elapsed);
        for (SmoothFloat & slide : m_viewSlide)
            slide.Update(elapsed);
        const MathRect area = StoreLocalRect(m_frameId);
        const float    w    = area.x1 - area.x0;
        const float    h    = area.y1 - area.y0;
        // y runs up: a distance below the top is taken from y1.
        FrameSetRect(FrameGetChild(m_frameId, CATALOGUE_LIST),
                     { area.x0 + m_listSlide.value * CATALOGUE_LIST_X - CATALOGUE_LIST_OFF, area.y0 },
                     { CATALOGUE_LIST_WIDTH, std::max(0.f, h - CATALOGUE_LIST_TOP) });
        for (unsigned i = 0; i < std::size(m_viewSlide); ++i) {
            const FrameId  view = FrameGetChild(m_frameId, CATALOGUE_VIEW_A + i);
            const MathVec2 size = FrameMeasure(view, { std::max(0.f, w - CATALOGUE_VIEW_MARGIN_W),
                                                       std::max(0.f, h - CATALOGUE_VIEW_MARGIN_H) });
            const float    top  = h - size.y - CATALOGUE_VIEW_BOTTOM;
            FrameSetRect(view, { area.x0 + (1 - m_viewSlide[i].value) * w + CATALOGUE_VIEW_X, area.y1 - top - size.y },
                         size);
        }
    }

private:
    void SelectCategory (unsigned category) {
        if (category == m_category)
            return;
        m_category = category;
        if (category >= CATALOGUE_NO_CATEGORY) {
            m_listSlide.target = 0;
            return;
        }
        const unsigned * first = category == 0 ? s_searchGoods : s_searchUnlocks;
        const unsigned * last  = category == 0 ? std::end(s_searchGoods) : std::end(s_searchUnlocks);
        const unsigned * found = std::find_if(first, last, StoreEntryIsOffered);
        m_listSlide.target = found != last ? 1.0f : 0.0f;
        if (found != last)
            ShowEntry(*found, true);
    }
    // An entry the page chose itself is announced; one announced already is
    // not announced again (the store would switch its scene twice).
    void ShowEntry (unsigned entry, bool announce) {
        if (entry == m_shownEntry)
            return;
        m_shownEntry = entry;
        const unsigned next = m_currentView == CATALOGUE_VIEW_A ? CATALOGUE_VIEW_B : CATALOGUE_VIEW_A;
        const FrameId  from = FrameGetChild(m_frameId, m_currentView);
        const FrameId  to   = FrameGetChild(m_frameId, next);
        m_viewSlide[next - CATALOGUE_VIEW_A].target          = 1.0f;
        m_viewSlide[m_currentView - CATALOGUE_VIEW_A].target = 0;
        m_currentView = next;
        FrameFadeOpacity(from, 1, 0, CATALOGUE_FADE, 0);
        FrameFadeOpacity(to, 0, 1, CATALOGUE_FADE, 0);
        if (entry == CATALOGUE_NO_ENTRY || entry >= STORE_RECORDS)
            return;
        FrameSendMsg(CtlViewGetPage(to), STORE_DETAILS_MSG_SHOW, FrameMsgFromValue(entry), nullptr);
        if (announce)
            FrameBroadcastMsg(StoreMsgEntrySelected, FrameMsgFromValue(entry), nullptr);
    }

    unsigned    m_currentView = CATALOGUE_VIEW_B;
    unsigned    m_category    = (unsigned) -1;
    SmoothFloat m_viewSlide[2] = { { 0.25f, 0, 0, 0 }, { 0.25f, 0, 0, 0 } };
    unsigned    m_shownEntry  = CATALOGUE_NO_ENTRY;
    SmoothFloat m_listSlide{ 0.125f, 0, 0, 0 };
};

} // namespace

int StoreCataloguePageProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<StoreCataloguePage>(hdr, msg, reply);
}
