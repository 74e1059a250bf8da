#pragma once
// What the account screens' tests share: typing into edits as the player
// does, sending a child's notification, posting a network result as the
// event context delivers it, and the network client's calls so far; the
// web pages asked for are kept by the base fixture.

#include "client/ui/controls/tests/uictltexttest.h"
#include "engine/controls/ctledit.h"
#include "client/net/cli/gcapi.h"
#include "engine/event/event.h"
#include "engine/frame/frinput.h"
#include "testing/gamestatetest.h"

#include <cstring>
#include <string>
#include <vector>

class ActFixture : public UiCtlTextFixture {
protected:
    static constexpr unsigned KEY_TYPED = 116;

    void Type (FrameId edit, const wchar_t text[]) {
        InText([&] {
            CtlEditSetText(edit, L"");
            FrameSetFocus(edit);
        });
        ASSERT_EQ(FrameGetFocus(), edit);
        for (const wchar_t * c = text; *c; ++c) {
            KeyDown(KEY_TYPED);
            Char(*c);
            KeyUp(KEY_TYPED);
        }
        Step(10);
    }
    void Send (FrameId id, unsigned notifyId, uintptr_t value = 0, void * param = nullptr) {
        InText([&] { FrameNotify(id, notifyId, value, param); });
        Step(10);
    }
    // A posted result as the event context hands it to the frames.
    void Post (unsigned code, const void * data, unsigned bytes) {
        std::vector<uint8_t> record(sizeof(EventPostedData) + bytes);
        const EventPostedData header = { code, 0, bytes };
        memcpy(record.data(), &header, sizeof(header));
        memcpy(record.data() + sizeof(header), data, bytes);
        Deliver(EVENT_POSTED, record.data(), (unsigned) record.size());
        Step(10);
    }
    void PostWord (unsigned code, int32_t word) { Post(code, &word, sizeof(word)); }
    static std::vector<std::string> Calls () {
        std::vector<std::string> calls = GameStateAccount().gameCalls;
        GameStateAccount().gameCalls.clear();
        return calls;
    }
};
