// Account creation as a child of a test parent: the choice, the e-mail and
// password page's rules as the player types, the request and each answer.

#include "client/ui/account/tests/acttest.h"
#include "client/ui/account/actcreate.h"
#include "client/const/constchar.h"
#include "client/ui/uierror.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctlimage.h"
#include "engine/dialog/dlgmsg.h"

#include <cwchar>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

class ActCreate : public ActFixture {
protected:
    void Open () {
        const int32_t territory = 2;
        InText([&] { frame = Control("F", ActCreateProc, 0, { 0, 0 }, { 1024, 768 }, &territory); });
        Run(20);
    }
    FrameId Child (FrameChildCode code) const { return FrameGetChild(frame, code); }
    FrameId Email (FrameChildCode code) const { return FrameGetChild(Child(ACT_CREATE_CHILD_EMAIL), code); }
    bool    Usable (FrameChildCode code) const {
        const FrameId id = Child(code);
        return id && FrameIsShown(id) && FrameIsEnabled(id);
    }
    void Click (FrameId id) {
        InText([&] { FrameSendMsg(id, CTL_BTN_MSG_CLICK, nullptr, nullptr); });
        Step(10);
    }
    // The four marks, 1 for accepted and 3 for refused.
    std::vector<unsigned> Marks () const {
        std::vector<unsigned> marks;
        for (FrameChildCode i = 0; i < 4; ++i)
            marks.push_back(CtlImageListGetIndex(Email(ACT_CREMAIL_CHILD_MARK_FIRST + i)));
        return marks;
    }
    void Fill (const wchar_t email[], const wchar_t emailAgain[], const wchar_t password[],
               const wchar_t passwordAgain[]) {
        Type(Email(ACT_CREMAIL_CHILD_EMAIL), email);
        Type(Email(ACT_CREMAIL_CHILD_EMAIL_VERIFY), emailAgain);
        Type(Email(ACT_CREMAIL_CHILD_PASSWORD), password);
        Type(Email(ACT_CREMAIL_CHILD_PASSWORD_VERIFY), passwordAgain);
    }
    // Chosen, moved on and filled in acceptably: ready to create.
    void ToCreate () {
        Open();
        Click(FrameGetChild(Child(ACT_CREATE_CHILD_CHOICE), ACT_CHOICE_CHILD_CREATE));
        Click(Child(ACT_CREATE_CHILD_NEXT));
        Fill(L"new@example.com", L"new@example.com", L"seven77", L"seven77");
        ASSERT_TRUE(Usable(ACT_CREATE_CHILD_CREATE));
        Calls();
    }
    void Result (int32_t error) {
        GcCreateAccountResult result = {};
        result.error                 = error;
        Post(NET_EVENT_ACCOUNT_CREATED, &result, sizeof(result));
    }

    FrameId frame = 0;
};

TEST_F(ActCreate, NextWaitsForTheChoiceAndPrevGoesBack) {
    Open();
    EXPECT_TRUE(Usable(ACT_CREATE_CHILD_CHOICE));
    EXPECT_TRUE(Usable(ACT_CREATE_CHILD_CANCEL));
    EXPECT_FALSE(Usable(ACT_CREATE_CHILD_NEXT));
    EXPECT_FALSE(Child(ACT_CREATE_CHILD_EMAIL));
    Click(FrameGetChild(Child(ACT_CREATE_CHILD_CHOICE), ACT_CHOICE_CHILD_CREATE));
    EXPECT_TRUE(Usable(ACT_CREATE_CHILD_NEXT));

    Click(Child(ACT_CREATE_CHILD_NEXT));
    EXPECT_TRUE(Usable(ACT_CREATE_CHILD_EMAIL));
    EXPECT_FALSE(FrameIsShown(Child(ACT_CREATE_CHILD_CHOICE)));
    EXPECT_FALSE(FrameIsShown(Child(ACT_CREATE_CHILD_CANCEL)));
    EXPECT_TRUE(FrameIsShown(Child(ACT_CREATE_CHILD_CREATE)));
    EXPECT_FALSE(FrameIsEnabled(Child(ACT_CREATE_CHILD_CREATE)));
    EXPECT_TRUE(FrameIsAncestor(Child(ACT_CREATE_CHILD_EMAIL), FrameGetFocus()));

    Click(Child(ACT_CREATE_CHILD_PREV));
    EXPECT_TRUE(Usable(ACT_CREATE_CHILD_CHOICE));
    EXPECT_FALSE(FrameIsShown(Child(ACT_CREATE_CHILD_EMAIL)));
    // The way forward is kept.
    EXPECT_TRUE(Usable(ACT_CREATE_CHILD_NEXT));
}

TEST_F(ActCreate, CreateNeedsAllFourFieldsAcceptable) {
    Open();
    Click(FrameGetChild(Child(ACT_CREATE_CHILD_CHOICE), ACT_CHOICE_CHILD_CREATE));
    Click(Child(ACT_CREATE_CHILD_NEXT));
    const struct {
        const wchar_t *       fields[4];
        std::vector<unsigned> marks;
    } cases[] = {
        { { L"a@b.com", L"a@b.com", L"sixsix", L"sixsix" }, { 1, 1, 3, 3 } },
        { { L"a@b.com", L"a@b.com", L"seven77", L"seven77" }, { 1, 1, 1, 1 } },
        { { L"a@bcom", L"a@bcom", L"seven77", L"seven77" }, { 3, 3, 1, 1 } },
        { { L"a@b.com", L"a@b.co", L"seven77", L"seven78" }, { 1, 3, 1, 3 } },
    };
    for (const auto & c : cases) {
        Fill(c.fields[0], c.fields[1], c.fields[2], c.fields[3]);
        EXPECT_EQ(Marks(), c.marks);
        const bool all = c.marks == std::vector<unsigned>({ 1, 1, 1, 1 });
        EXPECT_EQ(Usable(ACT_CREATE_CHILD_CREATE), all);
    }
    // Changing the first address after a match un-meets the repetition.
    Fill(L"a@b.com", L"a@b.com", L"seven77", L"seven77");
    Type(Email(ACT_CREMAIL_CHILD_EMAIL), L"c@b.com");
    EXPECT_EQ(Marks(), std::vector<unsigned>({ 1, 3, 1, 1 }));
    EXPECT_FALSE(Usable(ACT_CREATE_CHILD_CREATE));
}

TEST_F(ActCreate, ACreatedAccountIsConfirmedThenTheFrameCloses) {
    ToCreate();
    Click(Child(ACT_CREATE_CHILD_CREATE));
    EXPECT_EQ(Calls(), Strings({ "GcApiCreateAccount()" }));
    EXPECT_EQ(GameStateAccount().loginAccount, L"new@example.com");
    EXPECT_EQ(GameStateAccount().loginPassword, L"seven77");
    EXPECT_TRUE(Child(ACT_CREATE_CHILD_WAIT));
    EXPECT_FALSE(FrameIsEnabled(Child(ACT_CREATE_CHILD_EMAIL)));

    Result(0);
    EXPECT_FALSE(Child(ACT_CREATE_CHILD_WAIT));
    const FrameId box = Child(ACT_CREATE_CHILD_BOX);
    ASSERT_TRUE(box);
    EXPECT_TRUE(FrameHasClass(box, UiMsgBoxProc));
    Notes();
    Send(box, UI_BOX_NOTIFY_ACCEPT);
    EXPECT_EQ(Notes(), "F 6");
    EXPECT_EQ(Calls(), Strings({ "GcApiLogout()" }));
}

TEST_F(ActCreate, FailedRequestsLeaveThePlayerOnTheEmailPage) {
    ToCreate();
    Click(Child(ACT_CREATE_CHILD_CREATE));
    Result(1);
    EXPECT_TRUE(Usable(ACT_CREATE_CHILD_EMAIL));
    EXPECT_TRUE(Usable(ACT_CREATE_CHILD_CREATE));

    Click(Child(ACT_CREATE_CHILD_CREATE));
    Result(5);
    const FrameId error = Child(ACT_CREATE_CHILD_ERROR);
    ASSERT_TRUE(error);
    EXPECT_FALSE(Child(ACT_CREATE_CHILD_BOX));
    EXPECT_FALSE(FrameIsEnabled(Child(ACT_CREATE_CHILD_EMAIL)));
    Send(error, UI_BOX_NOTIFY_ACCEPT);
    EXPECT_FALSE(FrameIsValid(error));
    EXPECT_TRUE(Usable(ACT_CREATE_CHILD_EMAIL));
    EXPECT_TRUE(Usable(ACT_CREATE_CHILD_CREATE));

    // Cancelling the wait asks the network client to cancel the creation.
    Click(Child(ACT_CREATE_CHILD_CREATE));
    Calls();
    Send(Child(ACT_CREATE_CHILD_WAIT), DLG_MSG_NOTIFY_BTN2);
    EXPECT_EQ(Calls(), Strings({ "GcApiCancel(0)" }));
}

TEST_F(ActCreate, CancelClosesAtOnce) {
    Open();
    Notes();
    Click(Child(ACT_CREATE_CHILD_CANCEL));
    EXPECT_EQ(Notes(), "F 6");
    EXPECT_EQ(Calls(), Strings({ "GcApiLogout()" }));
}

// The country-table index of a code, plus 1: the address list's value.
uint32_t ActTestCountry (const wchar_t code[]) {
    for (unsigned i = 0; ConstCharGetCountryCode(i)[0]; ++i) {
        if (std::wstring(ConstCharGetCountryCode(i)) == code)
            return i + 1;
    }
    ADD_FAILURE() << "no country";
    return 0;
}

TEST(ActCrAddressCountries, TheAskedForCountriesComeFirstThenTheRestByName) {
    // In list order: each entry belongs after the ones before it.
    const struct {
        const wchar_t * name;
        uint32_t        value;
    } order[] = {
        { L"None", 0 },
        { L"Canada", ActTestCountry(L"CA") },
        { L"France", ActTestCountry(L"FR") },
        { L"Germany", ActTestCountry(L"DE") },
        { L"Italy", ActTestCountry(L"IT") },
        { L"Spain", ActTestCountry(L"ES") },
        { L"United Kingdom", ActTestCountry(L"GB") },
        { L"United States", ActTestCountry(L"US") },
        { L"afghanistan", ActTestCountry(L"AF") },
        { L"Albania", ActTestCountry(L"AL") },
        { L"AUSTRIA", ActTestCountry(L"AT") },
    };
    for (size_t a = 0; a < std::size(order); ++a) {
        for (size_t b = 0; b < std::size(order); ++b) {
            const int after = ActCrAddressCompareCountries(order[a].name, order[a].value, order[b].name, order[b].value);
            EXPECT_EQ(after != 0, a > b) << a << " " << b;
        }
    }
}

class ActCrAddress : public ActFixture {
protected:
    void Open () {
        InText([&] { page = Control("A", ActCrAddressProc, 0, { 0, 0 }, { 800, 600 }); });
        Run(20);
    }
    FrameId Child (FrameChildCode code) const { return FrameGetChild(page, code); }
    unsigned Mark () const { return CtlImageListGetIndex(Child(ACT_ADDRESS_CHILD_MARK)); }
    void     Choose (uint32_t value) {
        InText([&] {
            const FrameId list  = Child(ACT_ADDRESS_CHILD_COUNTRY);
            uint32_t      count = 0;
            FrameSendMsg(list, CTL_DROPLIST_MSG_GET_COUNT, nullptr, &count);
            for (uint32_t i = 0; i < count; ++i) {
                CtlDropListValueMsg get = { i, 0 };
                FrameSendMsg(list, CTL_DROPLIST_MSG_GET_ITEM_VALUE, &get, nullptr);
                if (get.value == value)
                    FrameSendMsg(list, CTL_DROPLIST_MSG_SET_SELECTION, FrameMsgFromValue(i), nullptr);
            }
        });
        // As the player's choice reports it.
        Send(Child(ACT_ADDRESS_CHILD_COUNTRY), CTL_DROPLIST_NOTIFY_CHANGED);
    }

    FrameId page = 0;
};

TEST_F(ActCrAddress, OneAddressLineAndACountryCompleteThePage) {
    Open();
    EXPECT_EQ(Mark(), ACT_MARK_REFUSED);
    Type(Child(ACT_ADDRESS_CHILD_FIRST_NAME), L"Ada");
    Type(Child(ACT_ADDRESS_CHILD_LAST_NAME), L"Lovel");
    Type(Child(ACT_ADDRESS_CHILD_CITY), L"Town");
    Type(Child(ACT_ADDRESS_CHILD_POSTAL), L"12345");
    Type(Child(ACT_ADDRESS_CHILD_LINE2), L"1 Road");
    // No country yet: every field filled is not enough.
    EXPECT_EQ(Mark(), ACT_MARK_REFUSED);
    Notes();
    Choose(ActTestCountry(L"FR"));
    EXPECT_EQ(Mark(), ACT_MARK_ACCEPTED);
    EXPECT_EQ(Notes(), "A 6");
    // The player clears the line.
    InText([&] { CtlEditSetText(Child(ACT_ADDRESS_CHILD_LINE2), L""); });
    Send(Child(ACT_ADDRESS_CHILD_LINE2), CTL_EDIT_NOTIFY_CHANGED);
    EXPECT_EQ(Mark(), ACT_MARK_REFUSED);
    Type(Child(ACT_ADDRESS_CHILD_LINE1), L"2 Road");
    EXPECT_EQ(Mark(), ACT_MARK_ACCEPTED);
    Notes();
    Choose(0);
    EXPECT_EQ(Mark(), ACT_MARK_REFUSED);
    EXPECT_EQ(Notes(), "A 7");
}

TEST_F(ActCrAddress, TheRecordGoesBackAndForthFieldByField) {
    Open();
    ActAddressRecord shown = {};
    wcscpy(shown.firstName, L"Ada");
    wcscpy(shown.lastName, L"Lovel");
    wcscpy(shown.line1, L"1 Road");
    wcscpy(shown.postalCode, L"12345");
    wcscpy(shown.city, L"Town");
    InText([&] { FrameSendMsg(page, ACT_PAGE_MSG_FILL, &shown, nullptr); });
    ActAddressRecord read = {};
    InText([&] { FrameSendMsg(page, ACT_PAGE_MSG_READ, &read, nullptr); });
    EXPECT_EQ(std::wstring(read.firstName), L"Ada");
    EXPECT_EQ(std::wstring(read.lastName), L"Lovel");
    EXPECT_EQ(std::wstring(read.line1), L"1 Road");
    EXPECT_EQ(std::wstring(read.line2), L"");
    EXPECT_EQ(std::wstring(read.postalCode), L"12345");
    EXPECT_EQ(std::wstring(read.city), L"Town");
    // Filled by message, not by the player: complete, yet not reported so.
    EXPECT_EQ(Notes(), "A 7");
}

} // namespace
