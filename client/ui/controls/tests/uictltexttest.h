#pragma once
// The game controls' test fixture: the control fixture with coded texts of
// any string id, whose strings never arrive, and a recorder of the web pages
// the controls ask for.

#include "client/ui/uiurl.h"
#include "base/services/url.h"
#include "engine/controls/tests/ctltest.h"

#include <string>
#include <vector>

class UiCtlTextFixture : public CtlTextFixture {
protected:
    UiCtlTextFixture () { m_stringsPerFile = 1u << 20; }

    void SetUp () override {
        CtlTextFixture::SetUp();
        if (HasFatalFailure())
            return;
        UrlSetLanguage(0);
        FrameRegisterMsg(parent, UI_MSG_OPEN_URL);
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

    std::vector<std::string> opened;
};
