// The name creator: the modes a territory offers, the rule rows of a mode,
// and what a check of the typed name shows.

#include "client/ui/uinamecreator.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "client/ui/controls/tests/uictltexttest.h"
#include "net/gamelib/gmname.h"
#include "testing/gamestatetest.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class UiNameCreatorTest : public UiCtlTextFixture {
protected:
    FrameId Create (int territory, unsigned creatorType = NAME_CREATOR_CHARACTER) {
        GameStateAccount().homeTerritory = territory;
        const NameCreatorCreate create  = { creatorType };
        FrameId                 creator = 0;
        InText([&] { creator = Control("N", UiNameCreatorProc, 0, { 10, 10 }, { 400, 300 }, &create); });
        const FrameId edit = FrameGetChild(creator, NAME_CREATOR_CHILD_EDIT);
        // A recording class on the edit box keeps the marks it is sent.
        FrameSubclass(edit, FrameTestProc, 0);
        auto inner  = log.handler;
        log.handler = [this, edit, inner](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
            if (hdr.frameId == edit && hdr.msgId == CTL_EDIT_MSG_SET_CHAR_MARKS) {
                const auto & marks = *(const CtlEditCharMarks *) msg;
                lastMarks.assign(marks.values, marks.values + marks.count);
            }
            return inner(hdr, msg, reply, result);
        };
        return creator;
    }
    // Typed into the edit box after a click on it.
    void Type (FrameId creator, const std::wstring & text) {
        const MathRect r = FrameGetWindowRect(FrameGetChild(creator, NAME_CREATOR_CHILD_EDIT));
        Click({ r.x0 + 2, r.y0 + 2 });
        constexpr unsigned KEY_TYPED = 116;  // a key without a meaning of its own to the edit box
        for (wchar_t ch : text) {
            KeyDown(KEY_TYPED);
            Char(ch);
            KeyUp(KEY_TYPED);
        }
    }
    std::vector<FrameChildCode> ShownRows (FrameId creator) {
        std::vector<FrameChildCode> rows;
        for (FrameChildCode code = NAME_CREATOR_CHILD_RULES_FIRST; code <= 10; ++code)
            if (FrameId row = FrameGetChild(creator, code); row && FrameIsShown(row))
                rows.push_back(code);
        return rows;
    }
    std::wstring Coded (FrameId text) {
        TArray<wchar_t> coded;
        CtlTextGetCodedText(text, &coded);
        return coded.Ptr();
    }
    std::wstring Encoded (unsigned textId, int argument) {
        std::wstring coded;
        InText([&] { coded = TextEncodeParams(textId, { { TEXT_PARAM_NUMBER_FIRST, argument } }); });
        return coded;
    }
    std::wstring Status (FrameId creator) {
        TArray<wchar_t> coded;
        CtlTextMlGetText(FrameGetChild(creator, NAME_CREATOR_CHILD_STATUS), &coded);
        return coded.Ptr();
    }
    bool Valid (FrameId creator) {
        uint32_t valid = 2;
        FrameSendMsg(creator, NAME_CREATOR_MSG_IS_NAME_VALID, nullptr, &valid);
        return valid == 1;
    }
    void ChooseMode (FrameId creator, unsigned item) {
        const FrameId modes = FrameGetChild(creator, NAME_CREATOR_CHILD_MODES);
        InText([&] {
            CtlDropListSetSelection(modes, (int32_t) item);
            FrameNotify(modes, CTL_DROPLIST_NOTIFY_CHANGED, item, nullptr);
        });
    }

    std::vector<uint32_t> lastMarks;
};

TEST_F(UiNameCreatorTest, OneOfferedModeHidesTheListAndShowsThatModesRows) {
    const FrameId creator = Create(0);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(creator, NAME_CREATOR_CHILD_MODES)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(creator, NAME_CREATOR_CHILD_LABEL)));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(creator, NAME_CREATOR_CHILD_EXPLANATION)));
    EXPECT_EQ(ShownRows(creator), (std::vector<FrameChildCode>{ 5, 6, 7, 9 }))
        << "English: length, two words, allowed characters; never the native-script row";
    EXPECT_FALSE(Valid(creator));
    unsigned cchMin = 0, cchMax = 0;
    NameGetCharacterLimits(NAME_MODE_ENGLISH, &cchMin, &cchMax);
    EXPECT_EQ(Coded(FrameGetChild(FrameGetChild(creator, 5), 1)), Encoded(1180, (int) cchMax))
        << "an empty name is not too long";
    EXPECT_EQ(Coded(FrameGetChild(FrameGetChild(creator, 6), 1)), Encoded(1181, (int) cchMin));
    EXPECT_EQ(Status(creator), Encoded(1171, (int) cchMax)) << "every character still vacant";
    FrameSetFocus(creator);
    EXPECT_EQ(FrameGetFocus(), FrameGetChild(creator, NAME_CREATOR_CHILD_EDIT)) << "the focus goes on to the edit box";
}

TEST_F(UiNameCreatorTest, ChecksOnEveryChangeAndMarksTheRejectedCharacters) {
    const FrameId creator = Create(0);
    unsigned cchMin = 0, cchMax = 0;
    NameGetCharacterLimits(NAME_MODE_ENGLISH, &cchMin, &cchMax);
    Type(creator, L"Ab\u00e9de Fgh");
    EXPECT_EQ(Notes(), "N 6, N 6, N 6, N 6, N 6, N 6, N 6, N 6, N 6") << "one check per typed character";
    EXPECT_EQ(lastMarks, (std::vector<uint32_t>{ 0, 0, 1, 0, 0, 0, 0, 0, 0 }));
    EXPECT_FALSE(Valid(creator));

    FrameId edit = FrameGetChild(creator, NAME_CREATOR_CHILD_EDIT);
    InText([&] { CtlEditSetText(edit, L""); });
    Type(creator, L"Abcde Fghijklmno");
    EXPECT_TRUE(Valid(creator));
    ASSERT_EQ(cchMax, 19u);
    EXPECT_EQ(Status(creator), Encoded(1171, 3)) << "three characters left";
    EXPECT_EQ(std::count(lastMarks.begin(), lastMarks.end(), 1u), 0);

    InText([&] { CtlEditSetText(edit, L""); });
    Type(creator, std::wstring(L"Abcde ") + std::wstring(34, L'x'));
    EXPECT_FALSE(Valid(creator));
    InText([&] { EXPECT_EQ(Status(creator), std::wstring(TextEncode(1173))); });
    EXPECT_EQ(Coded(FrameGetChild(FrameGetChild(creator, 5), 1)), Encoded(1179, (int) cchMax));
    ASSERT_EQ(lastMarks.size(), 40u);
    for (unsigned i = 0; i < 40; ++i)
        EXPECT_EQ(lastMarks[i], i >= cchMax ? 1u : 0u) << i << ": past the limit, and past the copy";
}

TEST_F(UiNameCreatorTest, SwitchingModesShowsTheNewModesRowsOnly) {
    const FrameId creator     = Create(5);
    const FrameId explanation = FrameGetChild(creator, NAME_CREATOR_CHILD_EXPLANATION);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(creator, NAME_CREATOR_CHILD_MODES)));
    EXPECT_EQ(ShownRows(creator), (std::vector<FrameChildCode>{ 5, 6, 7, 8, 10 })) << "simplified Chinese";
    EXPECT_FALSE(FrameIsShown(explanation)) << "mode 0 has none";
    ChooseMode(creator, 1);
    EXPECT_EQ(Notes(), "N 6");
    EXPECT_EQ(ShownRows(creator), (std::vector<FrameChildCode>{ 5, 6, 7, 9 })) << "English";
    EXPECT_TRUE(FrameIsShown(explanation));
    ChooseMode(creator, 0);
    EXPECT_EQ(ShownRows(creator), (std::vector<FrameChildCode>{ 5, 6, 7, 8, 10 })) << "leaving 0x08 hides child 9";
}

TEST_F(UiNameCreatorTest, GuildTagsHaveNoExplanation) {
    const FrameId creator = Create(1, NAME_CREATOR_TAG);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(creator, NAME_CREATOR_CHILD_MODES)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(creator, NAME_CREATOR_CHILD_EXPLANATION)));
    EXPECT_EQ(ShownRows(creator), (std::vector<FrameChildCode>{ 5, 6, 7, 10 }));
}

} // namespace
