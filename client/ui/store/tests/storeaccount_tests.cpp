// The store account pages inside a store frame: the requirements of the new
// account and login creation pages with their status lines, the account
// record they fill and the store sends, and the account link page's choice.

#include "client/ui/store/storeaccount.h"
#include "client/ui/store/storecheckout.h"
#include "client/ui/store/storecartpanel.h"
#include "client/ui/store/storerecords.h"
#include "client/ui/store/tests/storetest.h"

#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlimage.h"
#include "engine/frame/frdraw.h"
#include "base/rtl/handle.h"
#include "base/rtl/prop.h"
#include "base/rtl/time.h"

#include <cwchar>
#include <functional>

namespace {

const std::string LINK_PAGES       = "0 1 11 13";
const std::string LOGIN_PAGES      = "0 11 12 13";
const std::string CREATE_NEW_PAGES = "1 2 9 13";
const std::string CREATE_LOGIN_PAGES = "2 8 10 13";

TEST(StoreAccountRules, LoginNamePasswordAndQuestion) {
    struct Case {
        const wchar_t * name;
        const wchar_t * first;
        const wchar_t * second;
        bool            met;
    };
    const Case names[] = {
        { L"Abcde", nullptr, nullptr, true },  { L"abcdefghijk", nullptr, nullptr, true },
        { L"Abcd", nullptr, nullptr, false },  { L"1bcde", nullptr, nullptr, false },
        { L"", nullptr, nullptr, false },
    };
    for (const Case & c : names)
        EXPECT_EQ(StoreLoginNameMeets(c.name), c.met) << c.name;
    const Case passwords[] = {
        { L"shortest", L"abcdefg1", L"abcdefg1", true },
        { L"digit second", L"a1bcdefg", L"a1bcdefg", true },
        { L"letters only", L"abcdefghijklm", L"abcdefghijklm", false },
        { L"seven", L"abcdef1", L"abcdef1", false },
        { L"digit first", L"1bcdefgh", L"1bcdefgh", false },
        { L"confirmation in another ASCII case", L"Abcdefg1", L"aBCDEFG1", true },
        { L"confirmation in another non-ASCII case", L"ab\u00e9defg1", L"ab\u00c9defg1", false },
        { L"confirmation differs", L"abcdefg1", L"abcdefg2", false },
        { L"non-letter only at 17", L"abcdefghijklmnop1", L"abcdefghijklmnop1", false },
    };
    for (const Case & c : passwords)
        EXPECT_EQ(StorePasswordMeets(c.first, c.second), c.met) << c.name;
    const Case questions[] = {
        { L"three", L"Pet", L"Rex", true },
        { L"two", L"Pe", L"Rex", false },
        { L"no answer", L"Pet", L"", false },
    };
    for (const Case & c : questions)
        EXPECT_EQ(StoreQuestionMeets(c.first, c.second), c.met) << c.name;
}

TEST(StoreAccountRules, BirthDateOfThirteenYearsThatExists) {
    const TimeDesc today = { 2026, 6, 15 };
    struct Case {
        unsigned year, month, day;
        bool     met;
    };
    const Case cases[] = {
        { 2013, 6, 15, true },   // the thirteenth birthday today
        { 2013, 6, 16, false },  // a day later
        { 2013, 5, 31, true },   { 2013, 7, 1, false },  { 2014, 1, 1, false },
        { 1900, 1, 1, true },    { 2000, 2, 29, true },  { 2001, 2, 29, false },
        { 2000, 2, 31, false },  { 2000, 4, 31, false }, { 2000, 13, 1, false },
        { 2000, 1, 0, false },   { 1900, 2, 29, false },
    };
    for (const Case & c : cases)
        EXPECT_EQ(StoreBirthDateMeets(today, c.year, c.month, c.day), c.met) << c.year << "-" << c.month << "-" << c.day;
    // New Year's Day: one born on the last day of the year is still 12.
    EXPECT_FALSE(StoreBirthDateMeets({ 2026, 1, 1 }, 2013, 12, 31));
    EXPECT_TRUE(StoreBirthDateMeets({ 2026, 1, 1 }, 2013, 1, 1));
}

TEST(StoreAccountRules, PhoneKeepsDigitsAndItsSignsOnly) {
    struct Case {
        const wchar_t * typed;
        const wchar_t * kept;
        unsigned        digits;
    };
    const Case cases[] = {
        { L"(555) 010-0199 x12", L"(555) 010-0199 x12", 12 },
        { L"+44/20\\7946 X0958", L"+44/20\\7946 X0958", 12 },
        { L"555.010.a0199", L"5550100199", 10 },
        { L"tel:*#", L"", 0 },
    };
    for (const Case & c : cases) {
        wchar_t text[32];
        wcscpy(text, c.typed);
        EXPECT_EQ(StorePhoneClean(text), wcscmp(c.typed, c.kept) != 0) << c.typed;
        EXPECT_STREQ(text, c.kept);
        EXPECT_EQ(StorePhoneDigits(text), c.digits) << c.typed;
    }
}

class StoreAccountTest : public StoreTest {
protected:
    void SetUp () override {
        StoreTest::SetUp();
        if (HasFatalFailure())
            return;
        SetToday({ 2026, 6, 15 });
    }
    void Notify (FrameId from, unsigned notifyId, uintptr_t value = 0) {
        FrameNotify(from, notifyId, value, nullptr);
        Run(400);
    }
    void Click (FrameChildCode code) { Notify(FrameGetChild(store, code), CTL_NOTIFY_CLICKED); }
    void Radio (FrameId page, FrameChildCode code) {
        const FrameId radio = FrameGetChild(page, code);
        CtlBtnSetChecked(radio, true);
        Notify(radio, CTL_NOTIFY_CHECKED);
    }
    // An unlinked store at the link page of a checkout.
    void OpenAtLink () {
        Open();
        Reply(176);
        StoreCartAdd(StoreCartGetContext(), 0);
        FrameNotify(FrameGetChild(store, STORE_CHILD_NAV_BAR), STORE_NAV_NOTIFY_CHECKOUT, 0, nullptr);
        Run(400);
        link = FrameGetChild(store, STORE_CHILD_LINK_EXISTING);
        ASSERT_EQ(Pages(), LINK_PAGES);
    }
    void OpenAtNewAccount () {
        OpenAtLink();
        Radio(link, STORE_LINK_RADIO_NEW);
        Click(STORE_CHILD_BTN_NEXT);
        page = FrameGetChild(store, STORE_CHILD_CREATE_NEW);
        ASSERT_EQ(Pages(), CREATE_NEW_PAGES);
    }
    void ChooseValue (FrameChildCode code, uint32_t value) {
        const int32_t index = IndexOf(page, code, value);
        ASSERT_GE(index, 0) << code << " " << value;
        Choose(page, code, index);
    }
    void FillNewAccount () {
        Type(page, STORE_NEW_NAME1, L"Ann");
        Type(page, STORE_NEW_NAME2, L"Lee");
        ChooseValue(STORE_NEW_BIRTH_MONTH, 6);
        ChooseValue(STORE_NEW_BIRTH_DAY, 15);
        ChooseValue(STORE_NEW_BIRTH_YEAR, 2013);
        Type(page, STORE_NEW_ADDRESS1, L"1 Road");
        Type(page, STORE_NEW_ADDRESS2, L"Flat 2");
        Type(page, STORE_NEW_CITY, L"Town");
        Type(page, STORE_NEW_POSTAL, L"12345");
        ChooseValue(STORE_NEW_COUNTRY, StoreCodePack(L"GB"));
        Type(page, STORE_NEW_PHONE, L"0207 946 0958");
        Type(page, STORE_NEW_EMAIL, L"Ann@Mail.test");
    }
    // The mark images of a page's status lines, "1" met and "3" missing.
    static std::string Marks (FrameId form, FrameChildCode first, unsigned count) {
        std::string marks;
        for (unsigned i = 0; i < count; ++i)
            marks += std::to_string(CtlImageListGetIndex(FrameGetChild(FrameGetChild(form, first + (FrameChildCode) i), 0)));
        return marks;
    }
    bool NextOn (FrameChildCode code) const {
        const FrameId next = FrameGetChild(store, code);
        return next && FrameIsEnabled(next);
    }

    FrameId link = 0;
    FrameId page = 0;
};

TEST_F(StoreAccountTest, EachRequirementMarksItsLineAndAllFiveEnableNext) {
    OpenAtNewAccount();
    EXPECT_EQ(Marks(page, STORE_NEW_MARK_FIRST, 5), "33333");
    EXPECT_FALSE(NextOn(STORE_CHILD_BTN_NEXT));
    struct Step {
        const char *            what;
        std::function<void ()>  act;
        const char *            marks;
    };
    const Step steps[] = {
        { "names", [&] { Type(page, STORE_NEW_NAME1, L"Ann"); Type(page, STORE_NEW_NAME2, L"Lee"); }, "13333" },
        { "a day too young", [&] {
              ChooseValue(STORE_NEW_BIRTH_MONTH, 6); ChooseValue(STORE_NEW_BIRTH_DAY, 16);
              ChooseValue(STORE_NEW_BIRTH_YEAR, 2013); }, "13333" },
        { "thirteen today", [&] { ChooseValue(STORE_NEW_BIRTH_DAY, 15); }, "11333" },
        { "address without a country", [&] {
              Type(page, STORE_NEW_ADDRESS1, L"1 Road"); Type(page, STORE_NEW_CITY, L"Town");
              Type(page, STORE_NEW_POSTAL, L"12345"); }, "11333" },
        { "a country", [&] { ChooseValue(STORE_NEW_COUNTRY, StoreCodePack(L"GB")); }, "11133" },
        { "eight digits", [&] { Type(page, STORE_NEW_PHONE, L"(020) 7946-0"); }, "11133" },
        { "nine digits", [&] { Type(page, STORE_NEW_PHONE, L"(020) 7946-0958"); }, "11113" },
        { "no domain", [&] { Type(page, STORE_NEW_EMAIL, L"ann@mail"); }, "11113" },
        { "e-mail", [&] { Type(page, STORE_NEW_EMAIL, L"ann@mail.test"); }, "11111" },
        { "31 February", [&] { ChooseValue(STORE_NEW_BIRTH_MONTH, 2); ChooseValue(STORE_NEW_BIRTH_DAY, 31); },
          "13111" },
        { "28 February", [&] { ChooseValue(STORE_NEW_BIRTH_DAY, 28); }, "11111" },
    };
    for (const Step & step : steps) {
        step.act();
        Run(20);
        EXPECT_EQ(Marks(page, STORE_NEW_MARK_FIRST, 5), step.marks) << step.what;
        EXPECT_EQ(NextOn(STORE_CHILD_BTN_NEXT), std::string(step.marks) == "11111") << step.what;
    }
}

TEST_F(StoreAccountTest, ThePhoneFieldDropsOtherCharactersAsTheyAreTyped) {
    OpenAtNewAccount();
    Type(page, STORE_NEW_PHONE, L"(555) 0I0-0l99 x5");
    EXPECT_EQ(Text(page, STORE_NEW_PHONE), L"(555) 00-099 x5");
    EXPECT_EQ(Marks(page, STORE_NEW_MARK_FIRST + 3, 1), "1");  // nine digits
    Type(page, STORE_NEW_PHONE, L"(555) 0I0-0l9 x5");
    EXPECT_EQ(Marks(page, STORE_NEW_MARK_FIRST + 3, 1), "3");
}

TEST_F(StoreAccountTest, TheStateRowAndRegionFollowTheCountryAndState) {
    OpenAtNewAccount();
    FillNewAccount();
    struct Case {
        const wchar_t * country;
        const wchar_t * state;
        const wchar_t * region;   // typed; null: none
        bool            stateShown;
        bool            regionShown;
        const char *    address;  // the address mark
        const wchar_t * sentState;
        const wchar_t * sentRegion;
    };
    const Case cases[] = {
        { L"GB", nullptr, nullptr, false, false, "1", L"Ot", L"" },
        { L"US", L"CA", nullptr, true, false, "1", L"CA", L"" },
        { L"US", L"Ot", nullptr, true, true, "3", L"Ot", L"" },
        { L"US", L"Ot", L"Guam", true, true, "1", L"Ot", L"Guam" },
        { L"DE", nullptr, nullptr, false, false, "1", L"Ot", L"" },
        { L"__", nullptr, nullptr, false, false, "3", L"Ot", L"" },
    };
    for (const Case & c : cases) {
        Type(page, STORE_NEW_REGION, L"");
        ChooseValue(STORE_NEW_COUNTRY, StoreCodePack(c.country));
        if (c.state)
            ChooseValue(STORE_NEW_STATE, StoreCodePack(c.state));
        if (c.region)
            Type(page, STORE_NEW_REGION, c.region);
        Run(20);
        EXPECT_EQ(Shown(page, STORE_NEW_STATE), c.stateShown) << c.country;
        EXPECT_EQ(Shown(page, STORE_NEW_STATE_LABEL), c.stateShown) << c.country;
        EXPECT_EQ(Shown(page, STORE_NEW_REGION), c.regionShown) << c.country;
        EXPECT_EQ(Marks(page, STORE_NEW_MARK_FIRST + 2, 1), c.address) << c.country << " " << (c.state ? c.state : L"");
        StoreAccountRecord record = {};
        FrameSendMsg(page, STORE_ACCOUNT_MSG_FILL, &record, nullptr);
        EXPECT_STREQ(record.countryCode, c.country);
        EXPECT_STREQ(record.stateCode, c.sentState) << c.country;
        EXPECT_STREQ(record.region, c.sentRegion) << c.country;
    }
}

// The account goes out with both pages' fields; the check box and the
// radio buttons are sent but play no part in the requirements.
TEST_F(StoreAccountTest, ANewAccountIsSentWithBothPagesFields) {
    OpenAtNewAccount();
    FillNewAccount();
    Radio(page, STORE_NEW_RADIO_A);
    ASSERT_TRUE(NextOn(STORE_CHILD_BTN_NEXT));
    Click(STORE_CHILD_BTN_NEXT);
    ASSERT_EQ(Pages(), CREATE_LOGIN_PAGES);
    const FrameId login = FrameGetChild(store, STORE_CHILD_CREATE_LOGIN);
    EXPECT_EQ(Marks(login, STORE_LOGIN_MARK_FIRST, 3), "333");
    Type(login, STORE_LOGIN_NAME, L"annlee7");
    Type(login, STORE_LOGIN_PASSWORD, L"secret42");
    Type(login, STORE_LOGIN_CONFIRM, L"secret43");
    Type(login, STORE_LOGIN_QUESTION, L"Pet?");
    Type(login, STORE_LOGIN_ANSWER, L"Rex");
    Run(20);
    EXPECT_EQ(Marks(login, STORE_LOGIN_MARK_FIRST, 3), "131");
    EXPECT_FALSE(NextOn(STORE_CHILD_NEW_NEXT));
    Type(login, STORE_LOGIN_CONFIRM, L"SECRET42");  // another ASCII case matches
    Run(20);
    EXPECT_EQ(Marks(login, STORE_LOGIN_MARK_FIRST, 3), "111");
    EXPECT_TRUE(NextOn(STORE_CHILD_NEW_NEXT));
    for (bool checked : { true, false }) {
        CtlBtnSetChecked(FrameGetChild(login, STORE_LOGIN_CHECK), checked);
        Notify(FrameGetChild(login, STORE_LOGIN_CHECK), checked ? CTL_NOTIFY_CHECKED : CTL_NOTIFY_UNCHECKED);
        EXPECT_TRUE(NextOn(STORE_CHILD_NEW_NEXT)) << checked;
    }
    CtlBtnSetChecked(FrameGetChild(login, STORE_LOGIN_CHECK), true);

    Calls();
    Click(STORE_CHILD_NEW_NEXT);
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "GcApiShopCreateAccount(2013|6|15|1|1|annlee7|secret42|Pet?|Rex|Ann|Lee|1 Road|Flat 2|Town|"
                           "Ot||GB||12345|0207 946 0958|Ann@Mail.test)" }));
    EXPECT_TRUE(FrameGetChild(store, STORE_CHILD_ACCOUNT_WAIT));
}

TEST_F(StoreAccountTest, StatusLinesShowImageOneWhenMetAndShareOneImageList) {
    const FrameId a = Control("A", StoreFieldStatusProc, 0, { 0, 0 }, { 200, 32 }, (const void *) (uintptr_t) 41043);
    const FrameId b = Control("B", StoreFieldStatusProc, 0, { 0, 40 }, { 200, 32 }, (const void *) (uintptr_t) 41044);
    const FrameId icons[2] = { FrameGetChild(a, 0), FrameGetChild(b, 0) };
    for (const auto & [flag, image] : { std::pair{ 0u, 1u }, std::pair{ 1u, 3u }, std::pair{ 7u, 3u } }) {
        FrameSendMsg(a, STORE_STATUS_MSG_FLAG, FrameMsgFromValue(flag), nullptr);
        EXPECT_EQ(CtlImageListGetIndex(icons[0]), image) << flag;
    }
    FrameSendMsg(b, STORE_STATUS_MSG_FLAG, FrameMsgFromValue(0), nullptr);
    EXPECT_EQ(CtlImageListGetIndex(icons[1]), 1u);
    // One list: an image taken through one line is taken in the other too.
    CtlImageListImage first = CtlImageListGetImage(icons[0]), second = CtlImageListGetImage(icons[1]);
    ASSERT_TRUE(first.imageList && second.imageList);
    const unsigned taken = FrameImageListAlloc(first.imageList);
    const unsigned next  = FrameImageListAlloc(second.imageList);
    EXPECT_EQ(next, taken + 1);
    FrameImageListFree(second.imageList, next);
    FrameImageListFree(first.imageList, taken);
    HandleClose(first.imageList);
    HandleClose(second.imageList);
}

TEST_F(StoreAccountTest, TheLinkPagesRadioButtonsChooseLoginOrANewAccount) {
    OpenAtLink();
    // Neither chosen: no way on.
    EXPECT_FALSE(NextOn(STORE_CHILD_BTN_NEXT));
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(link, STORE_LINK_NAME)));
    Radio(link, STORE_LINK_RADIO_EXISTING);
    EXPECT_EQ(Pages(), LOGIN_PAGES);
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(link, STORE_LINK_NAME)));
    EXPECT_FALSE(NextOn(STORE_CHILD_LOGIN_NEXT));
    Type(link, STORE_LINK_NAME, L"annlee7");
    Run(20);
    EXPECT_FALSE(NextOn(STORE_CHILD_LOGIN_NEXT));
    Type(link, STORE_LINK_PASSWORD, L"secret42");
    Run(20);
    EXPECT_TRUE(NextOn(STORE_CHILD_LOGIN_NEXT));

    // The new account: the fields keep their text but are off.
    Radio(link, STORE_LINK_RADIO_NEW);
    EXPECT_EQ(Pages(), LINK_PAGES);
    EXPECT_TRUE(NextOn(STORE_CHILD_BTN_NEXT));
    for (FrameChildCode code : { STORE_LINK_NAME, STORE_LINK_PASSWORD })
        EXPECT_FALSE(FrameIsEnabled(FrameGetChild(link, code))) << code;
    EXPECT_EQ(Text(link, STORE_LINK_NAME), L"annlee7");

    // The reset empties only the password.
    FrameSendMsg(link, STORE_ACCOUNT_MSG_FILL, nullptr, nullptr);
    EXPECT_EQ(Text(link, STORE_LINK_NAME), L"annlee7");
    EXPECT_EQ(Text(link, STORE_LINK_PASSWORD), L"");
}

TEST_F(StoreAccountTest, ReenteringTheLinkPageRestoresTheCheckedChoice) {
    OpenAtLink();
    Radio(link, STORE_LINK_RADIO_EXISTING);
    Type(link, STORE_LINK_NAME, L"annlee7");
    Type(link, STORE_LINK_PASSWORD, L"secret42");
    Run(20);
    for (const bool existing : { true, false }) {
        Click(STORE_CHILD_BTN_CANCEL);
        // Taken away while away: the choice decides again on return.
        for (FrameChildCode code : { STORE_LINK_NAME, STORE_LINK_PASSWORD })
            FrameEnable(FrameGetChild(link, code), !existing);
        FrameNotify(FrameGetChild(store, STORE_CHILD_NAV_BAR), STORE_NAV_NOTIFY_CHECKOUT, 0, nullptr);
        Run(400);
        EXPECT_EQ(Pages(), existing ? LOGIN_PAGES : LINK_PAGES) << existing;
        for (FrameChildCode code : { STORE_LINK_NAME, STORE_LINK_PASSWORD })
            EXPECT_EQ(FrameIsEnabled(FrameGetChild(link, code)), existing) << existing << " " << code;
        EXPECT_EQ(NextOn(existing ? STORE_CHILD_LOGIN_NEXT : STORE_CHILD_BTN_NEXT), true) << existing;
        Radio(link, STORE_LINK_RADIO_NEW);
    }
}

} // namespace
