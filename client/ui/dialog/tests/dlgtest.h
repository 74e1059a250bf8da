#pragma once
// The fixture of the option pages: the game's control fixture over the real
// preferences, reset to their defaults for every test.

#include "client/ui/tests/uipreftest.h"
#include "client/ui/tests/uitexttest.h"
#include "client/param/param.h"
#include "client/pref/pref.h"

class DlgPrefFixture : public UiTextFixture {
protected:
    void SetUp () override {
        UiTextFixture::SetUp();
        if (HasFatalFailure())
            return;
        InText([] {
            ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
            UiPrefTestReset();
        });
    }
};
