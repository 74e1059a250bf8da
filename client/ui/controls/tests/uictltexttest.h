#pragma once
// The game controls' test fixture: the control fixture with coded texts of
// any string id, whose strings never arrive (one string file that does not
// exist), and a recorder of the web pages the controls ask for.

#include "client/ui/uiurl.h"
#include "base/services/url.h"
#include "engine/controls/tests/ctltest.h"

#include <filesystem>
#include <string>
#include <vector>

class UiCtlTextFixture : public CtlFixture {
protected:
    void SetUp () override {
        CtlFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_strings = (std::filesystem::path(TestDataDir()) / L"missing.dat").wstring();
        InText([&] {
            const wchar_t * files[] = { m_strings.c_str() };
            TextSetDownloadFunc(nullptr, 1u << 20);
            TextSetLanguageFiles(TEXT_LANGUAGE_ENGLISH, 1, files);
        });
        UrlSetLanguage(0);
        FrameRegisterMsg(parent, UI_MSG_OPEN_URL);
        auto inner  = log.handler;
        log.handler = [this, inner](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
            if (hdr.msgId == UI_MSG_OPEN_URL)
                opened.push_back(((const UiMsgOpenUrl *) msg)->url);
            return inner(hdr, msg, reply, result);
        };
    }
    void TearDown () override {
        InText([&] {
            FrameDestroyChildren(parent);
            TextReleaseBuffers();
        });
        CtlFixture::TearDown();
    }
    // Calls outside a delivered event that need the context's properties.
    template <class Call>
    void InText (Call call) {
        PropContextSet(m_context->prop);
        call();
        PropContextSet(nullptr);
    }
    static std::string Url (unsigned urlId) {
        char url[256];
        UrlBuildNoPage(urlId, sizeof(url), url);
        return url;
    }

    std::vector<std::string> opened;

private:
    std::wstring m_strings;
};
