#pragma once
// The store's control fixture: the game's text ids, the game-state harness's
// account data, and a fresh default archive of the suite's own, in which the
// backdrop models and art files the store asks for are missing (placeholders).
// The test body runs with the context's properties, as a delivered event does.

#include "client/ui/tests/uitexttest.h"
#include "testing/gamestatetest.h"

#include "client/net/cli/gcshop.h"
#include "client/ui/store/store.h"
#include "client/ui/store/storeframe.h"
#include "testing/standintest.h"

#include "base/rtl/file.h"
#include "base/rtl/handle.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

class StoreFixture : public UiTextFixture {
protected:
    // A file of each process's own: a child check's process runs the suite's
    // set-up while its parent holds the parent's archive open.
    static void SetUpTestSuite () {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        s_path    = std::filesystem::path(TestDataDir()) / ("store" + std::to_string(stamp) + ".dat");
        s_archive = ArchiveOpen(s_path.wstring().c_str(), FILE_OPEN_WRITE, nullptr, nullptr);
        ASSERT_TRUE(s_archive);
        ArchiveSetDefault(s_archive);
    }
    static void TearDownTestSuite () {
        HandleClose(s_archive);
        s_archive = nullptr;
        std::error_code ignored;
        std::filesystem::remove(s_path, ignored);
    }
    void SetUp () override {
        UiTextFixture::SetUp();
        GameStateAccount() = GameStateAccountState();
        PropContextSet(m_context->prop);
    }
    void Step (unsigned ms = 16) {
        UiTextFixture::Step(ms);
        PropContextSet(m_context->prop);
    }
    void Run (unsigned totalMs, unsigned ms = 10) {
        for (unsigned done = 0; done < totalMs; done += ms)
            Step(ms);
    }

    static inline HArchive              s_archive = nullptr;
    static inline std::filesystem::path s_path;
};

// A store frame over the fixture: its creation, the server's replies posted
// to it, and what its pages show.
class StoreTest : public StoreFixture {
protected:
    void SetUp () override {
        StoreFixture::SetUp();
        if (HasFatalFailure())
            return;
        StandInLogClear();
        // The store's page messages as "<id - 0x20000000> <value>", seen by a watcher.
        watcher    = Make("W", { 0, 0 }, { 1, 1 });
        for (unsigned msgId : { StoreMsgCategoryChanged, StoreMsgSelectCategory, StoreMsgEntrySelected })
            FrameRegisterMsg(watcher, msgId);
        auto inner = log.handler;
        log.handler = [this, inner](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
            if (hdr.frameId == watcher && hdr.msgId >= FRAME_MSG_PRIVATE_FIRST)
                pageMsgs.push_back(std::to_string(hdr.msgId - FRAME_MSG_PRIVATE_FIRST) + " "
                                   + std::to_string((intptr_t) FrameMsgValue(msg)));
            return inner(hdr, msg, reply, result);
        };
    }

    // promo 1: the promotion page once the catalogue arrives.
    FrameId Open (uint32_t flags = 0, uint32_t openArg = 7, uint32_t promo = 0) {
        const uint32_t params[3] = { openArg, flags, promo };
        store = Control("S", StoreFrameProc, FRAME_STYLE_UNIT_POINTS, { 0, 0 }, { 640, 480 }, params);
        return store;
    }
    void Post (unsigned code, const void * data, unsigned bytes) {
        FrameMsgPostedEvent posted = { code, 0, bytes, data };
        FrameMsgSend(FrameLookup(store), FRAME_MSG_POSTED_EVENT, &posted, nullptr);
    }
    // The open reply (0: linked) and an empty catalogue in the currency.
    void Reply (int32_t openError = 0, uint32_t currency = 0) {
        Post(NET_EVENT_SHOP_RESULT, &openError, sizeof(openError));
        auto catalog = std::make_unique<GcShopCatalog>();
        *catalog     = {};
        catalog->words[0] = currency;
        Post(NET_EVENT_SHOP_CATALOG, catalog.get(), sizeof(GcShopCatalog));
        Run(400);
    }
    void Broadcast (unsigned msgId, uintptr_t value) {
        FrameBroadcastMsg(msgId, FrameMsgFromValue(value), nullptr);
        Run(20);
    }
    // The pages at full opacity, and those of them enabled.
    std::string Pages (bool enabledOnly = false) {
        std::string codes;
        for (FrameChildCode code = 0; code < STORE_PAGES; ++code) {
            const FrameId page = FrameGetChild(store, code);
            if (page && FrameGetOpacity(page) > 0.99f && (!enabledOnly || FrameIsEnabled(page)))
                codes += (codes.empty() ? "" : " ") + std::to_string(code);
        }
        return codes;
    }
    static std::vector<std::string> Calls () {
        std::vector<std::string> calls;
        calls.swap(GameStateAccount().gameCalls);
        return calls;
    }
    static size_t Count (const std::vector<std::string> & lines, const std::string & line) {
        return (size_t) std::count(lines.begin(), lines.end(), line);
    }

    FrameId                  store   = 0;
    FrameId                  watcher = 0;
    std::vector<std::string> pageMsgs;
};
