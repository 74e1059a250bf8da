#pragma once
// The control fixture for the game's windows, whose texts use string ids
// far beyond the engine fixture's few: every id up to UI_TEST_TEXT_IDS lies
// in the strings file that never arrives, so coded texts stay as set.

#include "engine/controls/tests/ctltest.h"

constexpr unsigned UI_TEST_TEXT_IDS = 1u << 20;

class UiTextFixture : public CtlTextFixture {
protected:
    void SetUp () override {
        CtlTextFixture::SetUp();
        if (HasFatalFailure())
            return;
        InText([] { TextSetDownloadFunc(nullptr, UI_TEST_TEXT_IDS); });
    }
    // The file that never arrives for the languages 1 to 10 as well, for
    // windows that decode texts in other languages than English.
    void AddEveryLanguage () {
        InText([&] {
            const wchar_t * files[] = { m_strings.c_str() };
            for (unsigned language = TEXT_LANGUAGE_KOREAN; language <= TEXT_LANGUAGE_RUSSIAN; ++language)
                TextSetLanguageFiles(language, 1, files);
        });
    }
};
