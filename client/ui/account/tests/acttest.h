#pragma once
// What the account screens' tests share: the game controls' text fixture
// (which keeps the web pages asked for) with the network client's stand-in
// answers reset, typing into an edit box, notifications sent as a child
// would, and server results posted as the event context hands them to the
// frames that registered for them.

#include "client/ui/controls/tests/uictltexttest.h"
#include "client/ui/tests/uiaccounttest.h"
#include "client/net/cli/gcapi.h"
#include "engine/controls/ctledit.h"
#include "engine/event/event.h"
#include "engine/frame/frinput.h"
#include "testing/gamestatetest.h"

#include <cstring>
#include <string>
#include <vector>

constexpr unsigned ACTTEST_KEY_TYPED = 116;

class ActFixture : public UiCtlTextFixture {
protected:
    void SetUp () override {
        UiCtlTextFixture::SetUp();
        GameStateAccount() = GameStateAccountState();
    }
    void Type (FrameId edit, const wchar_t text[]) {
        InText([&] {
            CtlEditSetText(edit, L"");
            FrameSetFocus(edit);
        });
        ASSERT_EQ(FrameGetFocus(), edit);
        for (const wchar_t * c = text; *c; ++c) {
            KeyDown(ACTTEST_KEY_TYPED);
            Char(*c);
            KeyUp(ACTTEST_KEY_TYPED);
        }
        Step(10);
    }
    void Send (FrameId id, unsigned notifyId, uintptr_t value = 0, void * param = nullptr) {
        InText([&] { FrameNotify(id, notifyId, value, param); });
        Step(10);
    }
    void Post (unsigned code, const void * data, unsigned bytes) {
        std::vector<uint8_t> record(sizeof(EventPostedData) + bytes);
        const EventPostedData header = { code, 0, bytes };
        memcpy(record.data(), &header, sizeof(header));
        memcpy(record.data() + sizeof(header), data, bytes);
        Deliver(EVENT_POSTED, record.data(), (unsigned) record.size());
        Step(10);
    }
    // The network client's calls since the last look.
    static std::vector<std::string> Calls () {
        std::vector<std::string> calls = GameStateAccount().gameCalls;
        GameStateAccount().gameCalls.clear();
        return calls;
    }
};
