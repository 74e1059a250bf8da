#pragma once
// The fixture of the tests that need district counts: a counts record in
// the UI context, the server's requests and answers, and the ready
// broadcasts heard.

#include "client/ui/tests/uiaccounttest.h"
#include "client/ui/uidistrictcountscontext.h"
#include "client/net/cli/gcapi.h"

#include <cstring>
#include <string>
#include <vector>

class UiDistrictCountsFixture : public UiAccountFixture {
protected:
    void SetUp () override {
        UiAccountFixture::SetUp();
        if (HasFatalFailure())
            return;
        const FrameId listener = Make("L", { 0, 0 }, { 1, 1 });
        FrameRegisterMsg(listener, UI_MSG_DISTRICT_COUNTS_READY);
        auto inner  = log.handler;
        log.handler = [this, inner](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
            if (hdr.msgId == UI_MSG_DISTRICT_COUNTS_READY) {
                const auto & ready = *(const UiMsgDistrictCountsReady *) msg;
                m_ready.push_back(std::to_string(ready.map) + " " + std::to_string(ready.territory));
            }
            return inner(hdr, msg, reply, result);
        };
        InText(DistrictCountsCreate);
    }
    void TearDown () override {
        InText(DistrictCountsDestroy);
        UiAccountFixture::TearDown();
    }
    void Request (uint32_t map, uint32_t territory) {
        InText([&] { DistrictCountsRequest(map, territory); });
    }
    // The server requests made so far, as "map territory", then forgotten.
    std::vector<std::string> Sent () {
        std::vector<std::string> sent;
        for (const std::string & call : GameStateAccount().gameCalls) {
            unsigned type = 0, map = 0, territory = 0;
            if (sscanf(call.c_str(), "GcApiRequestDistrictCounts(%u, %u, %u)", &type, &map, &territory) == 3)
                sent.push_back(std::to_string(map) + " " + std::to_string(territory));
            else
                sent.push_back(call);
        }
        GameStateAccount().gameCalls.clear();
        return sent;
    }
    void Answer (int32_t error, uint32_t map, uint32_t territory, uint32_t firstCount, unsigned bytes = 64) {
        GcDistrictCountsResult result = {};
        result.error          = error;
        result.firstSelector  = map;
        result.secondSelector = territory;
        for (unsigned language = 0; language < DISTRICT_COUNT_LANGUAGES; ++language)
            result.counts[language] = firstCount + language;
        std::vector<uint8_t> event(sizeof(EventPostedData) + bytes);
        EventPostedData posted = { NET_EVENT_DISTRICT_COUNTS, 0, bytes };
        memcpy(event.data(), &posted, sizeof(posted));
        memcpy(event.data() + sizeof(posted), &result, std::min<size_t>(bytes, sizeof(result)));
        Deliver(EVENT_POSTED, event.data(), (unsigned) event.size());
    }
    unsigned State (uint32_t map, uint32_t territory) {
        unsigned state = 99;
        InText([&] { state = DistrictCountsGetState(map, territory); });
        return state;
    }
    uint32_t Count (uint32_t map, uint32_t territory, unsigned language) {
        uint32_t count = 0;
        InText([&] { count = DistrictCountsGet(map, territory, language); });
        return count;
    }
    std::vector<std::string> TakeReady () {
        std::vector<std::string> ready;
        ready.swap(m_ready);
        return ready;
    }
    using Strings = std::vector<std::string>;

    std::vector<std::string> m_ready;
};
