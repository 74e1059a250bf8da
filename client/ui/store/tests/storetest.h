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

#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctledit.h"
#include "base/os/ostime.h"
#include "base/rtl/file.h"
#include "base/rtl/prop.h"
#include "base/rtl/time.h"
#include "base/rtl/handle.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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
    // The context clock at noon of that UTC date.
    static void SetToday (TimeDesc date) {
        date.hour = 12;
        ((TimeContextClock *) PropGet(PROP_SLOT_CLOCK))->realTime = TimeFromDate(&date);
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
    // What the player does: a list choice, a typed text; what a form shows.
    static void Choose (FrameId form, FrameChildCode code, int32_t index) {
        const FrameId list = FrameGetChild(form, code);
        CtlDropListSetSelection(list, index);
        FrameNotify(list, CTL_DROPLIST_NOTIFY_CHANGED, (uintptr_t) index, nullptr);
    }
    static void Type (FrameId form, FrameChildCode code, const wchar_t text[]) {
        const FrameId edit = FrameGetChild(form, code);
        CtlEditSetText(edit, text);
        FrameNotify(edit, CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
    }
    static std::vector<uint32_t> Values (FrameId form, FrameChildCode code) {
        const FrameId         list = FrameGetChild(form, code);
        std::vector<uint32_t> values;
        for (unsigned i = 0; i < CtlDropListGetCount(list); ++i)
            values.push_back(CtlDropListGetItemValue(list, i));
        return values;
    }
    // The index of a value in a list, -1 when absent.
    static int32_t IndexOf (FrameId form, FrameChildCode code, uint32_t value) {
        const std::vector<uint32_t> values = Values(form, code);
        const auto                  found  = std::find(values.begin(), values.end(), value);
        return found == values.end() ? -1 : (int32_t) (found - values.begin());
    }
    static std::wstring Text (FrameId form, FrameChildCode code) {
        wchar_t text[80] = {};
        CtlEditGetText(FrameGetChild(form, code), 80, text);
        return text;
    }
    static bool Shown (FrameId form, FrameChildCode code) { return FrameIsShown(FrameGetChild(form, code)); }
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
