#pragma once
// What the frame base tests share: the control fixture with decoded texts,
// the preferences initialised in the test's context, and a non-client hit
// test sent straight to a base procedure.

#include "client/ui/tests/uitest.h"
#include "client/pref/pref.h"
#include "client/param/param.h"

class UiCtlFixture : public CtlDecodeFixture {
protected:
    void SetUp () override {
        CtlDecodeFixture::SetUp();
        if (HasFatalFailure())
            return;
        InText([&] {
            ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
            PrefInit();
        });
    }

    // The element a base procedure answers for the point (window units);
    // 99 when it writes none.
    static unsigned Hit (FrameProc proc, FrameId frameId, uint32_t classFlags, MathVec2 point, MathVec2 size) {
        unsigned          element = 99;
        void *            slot    = nullptr;
        FrameMsgHitTest   hit     = { point, size, &element };
        const FrameMsgHdr hdr     = { frameId, FRAME_MSG_NC_HIT_TEST, &slot, 0, classFlags, 0 };
        proc(hdr, &hit, nullptr);
        return element;
    }
};
