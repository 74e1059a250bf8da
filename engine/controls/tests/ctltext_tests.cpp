// The text label: decoding and decoding again, plain strings, colours,
// measuring and the model variant. String files are written by the tests:
// English strings 0 "ab" and 1 "cde", French strings 0 "e" and 1 "d".

#include "engine/controls/ctltext.h"
#include "engine/controls/ctldef.h"
#include "engine/frame/tests/frtexttest.h"
#include "engine/text/text.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace {

class CtlText : public FrameTextFixture {
protected:
    void SetUp () override {
        FrameTextFixture::SetUp();
        DefineTestFont(0, 0, 0);
        FrameDefineTextStyle(0, 0, 0, 0xffffffff, nullptr);
        m_english = (m_dir / L"english.dat").wstring();
        m_french  = (m_dir / L"french.dat").wstring();
        const wchar_t * english[] = { m_english.c_str() };
        const wchar_t * french[]  = { m_french.c_str() };
        TextSetDownloadFunc(nullptr, 2);
        TextSetLanguageFiles(TEXT_LANGUAGE_ENGLISH, 1, english);
        TextSetLanguageFiles(TEXT_LANGUAGE_FRENCH, 1, french);
        parent = Placed("P", { 0, 0 }, { 300, 300 });

        // The labels' notifications reaching the parent, as "<child> <value>".
        auto inner  = log.handler;
        log.handler = [this, inner](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
            if (hdr.msgId == FRAME_MSG_CHILD_NOTIFY) {
                const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
                if (note.notifyId == FRAME_NOTIFY_EX)
                    notes.push_back(log.NameOf(note.childId) + " " + std::to_string(note.value));
            }
            return inner(hdr, msg, reply, result);
        };
    }
    void TearDown () override {
        TextReleaseBuffers();
        FrameTextFixture::TearDown();
    }

    // Writes a string file and updates until done() holds.
    template <class Done>
    void Arrive (const std::wstring & path, std::vector<uint8_t> records, Done done) {
        Write(std::filesystem::path(path).filename().c_str(), records.data(), records.size());
        Pump(done);
    }
    template <class Done>
    void Pump (Done done) {
        for (unsigned step = 0; step < 100000 && !done(); ++step) {
            TextUpdate(32);
            std::this_thread::yield();
        }
        ASSERT_TRUE(done());
    }
    void ArriveEnglish (FrameId label) {
        Arrive(m_english, { 10, 0, 0, 0, 16, 0, 'a', 0, 'b', 0, 12, 0, 0, 0, 16, 0, 'c', 0, 'd', 0, 'e', 0 },
               [&] { return !Decoded(label).empty(); });
    }

    FrameId Label (const std::string & name, uint32_t styles, CodedText coded) {
        FrameId id = Make(name, parent, styles, 0, CtlTextProc, (void *) coded);
        FrameSetRect(id, { 10, 10 }, { 100, 100 });
        Pass();
        return id;
    }
    static std::wstring Decoded (FrameId label) {
        TArray<wchar_t> text;
        text.Add(L'x');  // emptied first
        CtlTextGetDecodedText(label, &text);
        return text.Ptr();
    }
    static std::wstring Coded (FrameId label) {
        TArray<wchar_t> text;
        CtlTextGetCodedText(label, &text);
        return text.Ptr();
    }
    static uint32_t Invalid (FrameId frameId) { return FrameLookup(frameId)->content.m_invalidLayers; }

    std::wstring             m_english, m_french;
    FrameId                  parent = 0;
    std::vector<std::string> notes;
};

TEST_F(CtlText, AWaitingLabelDecodesNotifiesAndMeasures) {
    const std::wstring coded = TextEncode(0);
    FrameId label = Label("L", CTLTEXT_STYLE_SINGLE_LINE, coded.c_str());
    EXPECT_EQ(Decoded(label), L"");
    EXPECT_EQ(Coded(label), coded);
    MathVec2 waiting = FrameMeasure(label, { 100, 100 });
    EXPECT_EQ(waiting.x, 0);
    EXPECT_EQ(waiting.y, 14) << "a single line waits with the style's font height";
    FrameId multi = Label("M", 0, coded.c_str());
    EXPECT_EQ(FrameMeasure(multi, { 100, 100 }).y, 0);
    // A control, and transparent to the mouse.
    EXPECT_TRUE(FrameHasClass(label, CtlDefProc));
    EXPECT_EQ(FrameLookup(label)->mouse.m_flags, 0u);

    ArriveEnglish(label);
    EXPECT_EQ(Decoded(label), L"ab");
    std::sort(notes.begin(), notes.end());
    EXPECT_EQ(notes, (std::vector<std::string>{ "L 0", "M 0" }));
    MathVec2 size = FrameMeasure(label, { 100, 100 });
    EXPECT_EQ(size.x, 5);
    EXPECT_EQ(size.y, 14);
    Update();
    EXPECT_EQ(Layer(label, 6).Count(), 1u);

    // Strings now cached: a new label has its text before its create returns.
    notes.clear();
    FrameId cached = Label("C", 0, coded.c_str());
    EXPECT_EQ(notes, std::vector<std::string>{ "C 0" });
    EXPECT_EQ(Decoded(cached), L"ab");
}

TEST_F(CtlText, ALanguageChangeDecodesAgainButLeavesPlainText) {
    FrameId coded = Label("L", 0, TextEncode(0));
    ArriveEnglish(coded);
    FrameId plain = Label("T", 0, nullptr);
    CtlTextSetText(plain, L"cd");
    EXPECT_EQ(Decoded(plain), L"cd");
    EXPECT_EQ(Coded(plain), L"cd");

    // The French file is not there yet: the label waits with an empty text.
    notes.clear();
    TextSetLanguage(TEXT_LANGUAGE_FRENCH);
    FrameSetTextScale(0, 0x2);
    EXPECT_EQ(Decoded(coded), L"");
    EXPECT_EQ(Decoded(plain), L"cd");
    Arrive(m_french, { 8, 0, 0, 0, 16, 0, 'e', 0, 8, 0, 0, 0, 16, 0, 'd', 0 }, [&] { return !Decoded(coded).empty(); });
    EXPECT_EQ(Decoded(coded), L"e");
    EXPECT_EQ(notes, std::vector<std::string>{ "L 1" }) << "the message's flag comes back as the param";

    // A new coded text waits for its decode again.
    TextSetLanguage(TEXT_LANGUAGE_ENGLISH);
    CtlTextSetCodedText(plain, TextEncode(1));
    Pump([&] { return !Decoded(plain).empty(); });
    EXPECT_EQ(Decoded(plain), L"cde");
    EXPECT_ASSERT(CtlTextSetCodedText(plain, nullptr), "codedText");
    EXPECT_ASSERT(CtlTextSetText(plain, nullptr), "text");
}

TEST_F(CtlText, APlainTextSetWhileDecodingStays) {
    FrameId label = Label("L", 0, TextEncode(0));
    CtlTextSetText(label, L"cd");
    FrameId other = Label("O", 0, TextEncode(0));
    ArriveEnglish(other);
    EXPECT_EQ(Decoded(label), L"cd");
    EXPECT_EQ(notes, std::vector<std::string>{ "O 0" });
}

TEST_F(CtlText, ColoursAndEffectsInvalidateOnlyWhenTheyChange) {
    FrameId label = Label("L", 0, nullptr);
    EXPECT_EQ(Coded(label), L"");
    CtlTextSetText(label, L"ab");
    Update();
    ASSERT_EQ(Invalid(label), 0u);
    ASSERT_EQ(Layer(label, 6).Count(), 1u);

    CtlTextSetColor(label, 0xff112233);
    EXPECT_EQ(Invalid(label), 0x40u);
    Update();
    CtlTextSetColor(label, 0xff112233);
    EXPECT_EQ(Invalid(label), 0u);
    Argb color = 0;
    FrameSendMsg(label, CTLTEXT_MSG_GET_COLOR, nullptr, &color);
    EXPECT_EQ(color, 0xff112233u);

    FrameSendMsg(label, CTLTEXT_MSG_SET_EFFECT, FrameMsgFromValue(GR_TEXT_BOLD), nullptr);
    EXPECT_EQ(Invalid(label), 0x40u);
    EXPECT_EQ(FrameMeasure(label, { 100, 100 }).x, 7) << "bold: one unit more per glyph";
    Update();
    FrameSendMsg(label, CTLTEXT_MSG_SET_EFFECT, FrameMsgFromValue(GR_TEXT_BOLD), nullptr);
    EXPECT_EQ(Invalid(label), 0u);

    Argb model = 0xff00ff00;
    EXPECT_ASSERT(FrameSendMsg(label, CTLTEXT_MSG_SET_MODEL_COLOR, &model, nullptr),
                  "hdr.styles & CTLTEXT_STYLE_MODEL");
}

TEST_F(CtlText, TheModelVariantRecoloursItsLinesWithoutARepaint) {
    FrameId label = Label("L", CTLTEXT_STYLE_MODEL | CTLTEXT_STYLE_RIGHT, nullptr);
    CtlTextSetText(label, L"ab\ncde");
    Update();
    const TArray<HGrModel> & lines = Layer(label, 6);
    ASSERT_EQ(lines.Count(), 2u);
    EXPECT_EQ(Color(lines[0]), 0xffffffffu);

    Argb model = 0x80ff0000;
    FrameSendMsg(label, CTLTEXT_MSG_SET_MODEL_COLOR, &model, nullptr);
    EXPECT_EQ(Invalid(label), 0u);
    for (HGrModel line : lines)
        EXPECT_EQ(Color(line), 0x80ff0000u);

    // A repaint builds new lines in the model colour.
    FrameInvalidate(label);
    Update();
    ASSERT_EQ(Layer(label, 6).Count(), 2u);
    EXPECT_EQ(Color(Layer(label, 6)[1]), 0x80ff0000u);
    FrameDestroy(label);
}

} // namespace
