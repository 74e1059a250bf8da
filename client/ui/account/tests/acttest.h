#pragma once
// What the account screens' tests share: typing into edits as the player
// does, sending a child's notification, posting a network result as the
// event context delivers it, the network client's calls so far and the web
// pages asked for.

#include "client/ui/tests/uitexttest.h"
#include "client/ui/uiurl.h"
#include "base/services/url.h"
#include "engine/controls/ctledit.h"
#include "client/net/cli/gcapi.h"
#include "engine/event/event.h"
#include "engine/frame/frinput.h"
#include "testing/gamestatetest.h"

#include <cstring>
#include <string>
#include <vector>

class ActFixture : public UiTextFixture {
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
    // From now on, the web pages asked for are kept in opened.
    void ListenForUrls () {
        InText([&] { FrameRegisterMsg(parent, UI_MSG_OPEN_URL); });
        auto inner  = log.handler;
        log.handler = [this, inner](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
            if (hdr.msgId == UI_MSG_OPEN_URL)
                opened.push_back(((const UiMsgOpenUrl *) msg)->url);
            return inner(hdr, msg, reply, result);
        };
    }
    static std::string Url (unsigned urlId) {
        char url[256];
        UrlBuildNoPage(urlId, sizeof(url), url);
        return url;
    }
    static std::vector<std::string> Calls () {
        std::vector<std::string> calls = GameStateAccount().gameCalls;
        GameStateAccount().gameCalls.clear();
        return calls;
    }

    std::vector<std::string> opened;
};
