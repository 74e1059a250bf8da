#pragma once
// The options fixture: the UI text fixture (string files for languages 0
// to 10) with the preferences fresh in an archive of the suite's own
// (UiPrefTest), a UI state the test sets, and a recording
// frame that keeps the broadcasts the options pages cause, as
// "show 1", "flag 56=0", "value 27=40", "filter 2".

#include "client/ui/tests/uiaccounttest.h"
#include "client/ui/tests/uipreftest.h"
#include "client/param/param.h"
#include "client/pref/pref.h"
#include "client/ui/dialog/dlgoptions.h"
#include "client/ui/uigame.h"
#include "engine/controls/ctldroplist.h"

#include <string>
#include <vector>

template <const char * ARCHIVE_NAME>
class DlgOptFixture : public UiPrefTest<ARCHIVE_NAME, UiAccountFixture> {
protected:
    using Base = UiPrefTest<ARCHIVE_NAME, UiAccountFixture>;
    using Base::InText;
    using Base::Make;
    using Base::log;
    using Base::HasFatalFailure;
    using Base::AddEveryLanguage;

    void SetUp () override {
        Base::SetUp();
        if (HasFatalFailure())
            return;
        // The general page decodes each language's name in that language.
        AddEveryLanguage();
        InText([] {
            ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
            PrefInit();
        });
        m_recorder = Make("R", { 0, 0 }, { 1, 1 });
        for (unsigned id : { (unsigned) UI_MSG_HUD_CUSTOMIZE_SHOW, (unsigned) UI_MSG_PREF_FLAG_CHANGED,
                             (unsigned) UI_MSG_PREF_VALUE_CHANGED, (unsigned) UI_MSG_CHAT_FILTER_CHANGED,
                             (unsigned) UI_MSG_QUERY_UI_STATE })
            FrameRegisterMsg(m_recorder, id);
        auto inner  = log.handler;
        log.handler = [this, inner](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
            if (hdr.frameId == m_recorder)
                Record(hdr.msgId, msg);
            return inner(hdr, msg, reply, result);
        };
    }

    // The broadcasts so far, joined with ", ", then forgotten.
    std::string Broadcasts () {
        std::string joined;
        for (const std::string & entry : m_broadcasts)
            joined += (joined.empty() ? "" : ", ") + entry;
        m_broadcasts.clear();
        return joined;
    }

    // A child's notification as the child sends it, with the value.
    void Notify (FrameId child, unsigned notifyId, uintptr_t value) {
        InText([&] { FrameNotify(child, notifyId, value, nullptr); });
    }

    // The player picks the list's item with that value.
    void Pick (FrameId list, uint32_t value) {
        for (unsigned index = 0; index < CtlDropListGetCount(list); ++index)
            if (CtlDropListGetItemValue(list, index) == value) {
                InText([&] { CtlDropListSetSelection(list, (int32_t) index); });
                Notify(list, CTL_DROPLIST_NOTIFY_CHANGED, index);
                return;
            }
        ADD_FAILURE() << "no item " << value;
    }
    static uint32_t Selected (FrameId list) {
        return CtlDropListGetItemValue(list, (unsigned) CtlDropListGetSelection(list));
    }

    // A frame-system message, as the frame system sends it.
    void System (FrameId id, unsigned msgId, const void * msg) {
        InText([&] { FrameMsgSend(FrameLookup(id), msgId, (void *) msg, nullptr); });
    }

    FrameId                  m_recorder = 0;
    uint32_t                 m_uiState  = UI_STATE_PREGAME_CHAR_SELECT;
    std::vector<std::string> m_broadcasts;

private:
    void Record (unsigned msgId, void * msg) {
        switch (msgId) {
            case UI_MSG_QUERY_UI_STATE:
                *(uint32_t *) msg = m_uiState;
                break;
            case UI_MSG_HUD_CUSTOMIZE_SHOW:
                m_broadcasts.push_back("show " + std::to_string(*(const uint32_t *) msg));
                break;
            case UI_MSG_CHAT_FILTER_CHANGED:
                m_broadcasts.push_back("filter " + std::to_string(*(const uint32_t *) msg));
                break;
            case UI_MSG_PREF_FLAG_CHANGED:
            case UI_MSG_PREF_VALUE_CHANGED: {
                const PrefChangeMsg & change = *(const PrefChangeMsg *) msg;
                m_broadcasts.push_back(std::string(msgId == UI_MSG_PREF_FLAG_CHANGED ? "flag " : "value ")
                                       + std::to_string(change.id) + "=" + std::to_string(change.value));
                break;
            }
            default:
                break;
        }
    }
};
