#pragma once
// The graphics page's fixture: the options fixture over the recording back
// end with a windowed 1024 x 768 device and an adapter that offers, besides
// modes the page leaves out, 800 x 600, 1024 x 768 at 60, 75 and 85 Hz and
// 1280 x 1024, so the entries read: three windowed variants, then those
// three sizes (entries 3, 4, 5).

#include "client/ui/dialog/tests/dlgopttest.h"
#include "client/ui/dialog/dlgoptgr.h"
#include "client/ui/dialog/dlgoptgraphicsadv.h"
#include "engine/controls/ctldroplist.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/gr/gr.h"
#include "engine/gr/tests/grddirec.h"
#include "engine/map/map.h"
#include "client/present/av.h"
#include "engine/services/postproc/postproc.h"
#include "engine/text/text.h"
#include "engine/standin/standin.h"
#include "testing/standintest.h"

#include <string>
#include <vector>

inline constexpr unsigned DLGGRTEST_TEXT_COUNTDOWN = 1373;
inline constexpr unsigned DLGGRTEST_TEXT_LEFT      = 1416;

// What the countdown dialog was told to show, in order.
inline std::vector<std::wstring> s_dlgGrTestTexts;

inline int DlgGrTestTextProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == DLG_MSG_SET_TEXT)
        s_dlgGrTestTexts.emplace_back((const wchar_t *) msg);
    return FrameDefProc(hdr, msg, reply);
}

// Pushed on the advanced panel: each refresh the page asks of it, in the
// stand-in call log among the settings' calls.
inline int DlgGrTestRefreshProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == DLG_OPT_ADV_MSG_REFRESH)
        StandInLog("panel refresh");
    return FrameDefProc(hdr, msg, reply);
}

template <const char * ARCHIVE_NAME>
class DlgOptGrFixture : public DlgOptFixture<ARCHIVE_NAME> {
protected:
    using Base = DlgOptFixture<ARCHIVE_NAME>;
    using Base::InText;
    using Base::Control;
    using Base::Notify;
    using Base::Broadcasts;
    using Base::HasFatalFailure;

    void SetUp () override {
        Base::SetUp();
        if (HasFatalFailure())
            return;
        s_dlgGrTestTexts.clear();
        DdiRecSetModes({ { 1024, 768, 32, 85 }, { 640, 480, 32, 60 }, { 1024, 768, 16, 60 }, { 1024, 768, 32, 60 },
                         { 1280, 1024, 32, 60 }, { 800, 600, 16, 60 }, { 1024, 768, 32, 75 }, { 800, 600, 32, 60 } });
        InText([] {
            GrDeviceSetMode(nullptr, GR_MODE_WINDOWED);
            GrDeviceSetModeMetric(nullptr, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CX, 1024);
            GrDeviceSetModeMetric(nullptr, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CY, 768);
            GrDeviceSetModeMetric(nullptr, GR_MODE_WINDOWED, GR_METRIC_BORDERLESS, 0);
            GrDeviceValidate(nullptr);
        });
    }
    void TearDown () override {
        InText([] {
            PostProcShutdown();
            MapPrefSet(DLG_OPT_GR_MAP_TERRAIN, 2);
            MapPrefSet(DLG_OPT_GR_MAP_REFLECTIONS, 0);
            AvSetShadowPref(0, 0);
        });
        Base::TearDown();
    }

    FrameId Page () {
        InText([&] { m_page = Control("G", DlgOptGraphicsProc, 0, { 0, 0 }, { 700, 900 }); });
        Broadcasts();
        StandInLogClear();
        return m_page;
    }
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_page, code); }
    // The player picks the item of the list.
    void Pick (FrameChildCode code, int32_t item) {
        InText([&] { CtlDropListSetSelection(Child(code), item); });
        Notify(Child(code), CTL_DROPLIST_NOTIFY_CHANGED, (uintptr_t) item);
    }
    std::vector<uint32_t> Values (FrameChildCode code) const {
        std::vector<uint32_t> values;
        for (unsigned i = 0; i < CtlDropListGetCount(Child(code)); ++i)
            values.push_back(CtlDropListGetItemValue(Child(code), i));
        return values;
    }
    int32_t Selection (FrameChildCode code) const { return CtlDropListGetSelection(Child(code)); }
    int Metric (unsigned mode, unsigned metric) const { return GrDeviceGetModeMetric(nullptr, mode, metric); }
    // The text the countdown shows with that many seconds left.
    std::wstring Left (uint32_t seconds) {
        std::wstring text;
        InText([&] {
            const std::wstring message = TextEncode(DLGGRTEST_TEXT_COUNTDOWN);
            text = TextEncodeParams(DLGGRTEST_TEXT_LEFT, { { TEXT_PARAM_CODED_FIRST, message.c_str() },
                                                           { TEXT_PARAM_NUMBER_FIRST, seconds } });
        });
        return text;
    }
    // Picks the full-screen entry; the countdown opens and its texts are
    // recorded from the first one on.
    FrameId PickFullscreen (int32_t entry) {
        Pick(DLG_OPT_GR_CHILD_RESOLUTION, entry);
        const FrameId countdown = Child(DLG_OPT_GR_CHILD_COUNTDOWN);
        if (countdown)
            InText([&] { FrameSubclass(countdown, DlgGrTestTextProc, 0); });
        return countdown;
    }

    FrameId m_page = 0;
};
