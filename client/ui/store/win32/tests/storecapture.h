#pragma once
// The store's capture fixture: an archive of UI art (by default the content
// tool's flat art), a store frame over the whole screen's corner, and its
// replies sent to it.

#include "client/ui/controls/win32/tests/uicapturetest.h"
#include "client/ui/store/store.h"
#include "client/ui/store/storeframe.h"
#include "client/net/cli/gcshop.h"
#include "engine/frame/frlocal.h"
#include "engine/text/text.h"

#include <memory>

constexpr unsigned STORE_CAPTURE_TEXT_IDS = 1u << 20;

template <HArchive (*OPEN) ()>
class StoreCaptureOver : public UiCaptureArchiveFixture<OPEN> {
protected:
    void Post (FrameId store, unsigned code, const void * data, unsigned bytes) {
        FrameMsgPostedEvent posted = { code, 0, bytes, data };
        FrameMsgSend(FrameLookup(store), FRAME_MSG_POSTED_EVENT, &posted, nullptr);
    }
    // A store frame of size at the capture's corner (the UI's y axis points
    // up), linked (or with the open error given) and with the catalogue
    // given (by default an empty one). Texts never arrive.
    FrameId OpenLinked (MathVec2 size, const GcShopCatalog * given = nullptr, int32_t openError = 0) {
        TextSetDownloadFunc(nullptr, STORE_CAPTURE_TEXT_IDS);
        const uint32_t params[3] = { 7, 0, 0 };
        const FrameId  store = FrameCreate(0, FRAME_STYLE_UNIT_POINTS, 1, StoreFrameProc, (void *) params, nullptr);
        FrameSetRect(store, { 0, (float) UICAP_SCREEN_CY - size.y }, size);
        // Above the capture's black fill on the root's own layer.
        FrameSetLayer(store, 3);
        Post(store, NET_EVENT_SHOP_RESULT, &openError, sizeof(openError));
        auto catalog = std::make_unique<GcShopCatalog>();
        *catalog     = given ? *given : GcShopCatalog{};
        Post(store, NET_EVENT_SHOP_CATALOG, catalog.get(), sizeof(GcShopCatalog));
        return store;
    }
};

using StoreCapture = StoreCaptureOver<UiCapOpenContentArt>;
