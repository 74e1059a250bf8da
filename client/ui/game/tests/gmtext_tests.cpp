// Other players' text as a literal argument and the server's coded text,
// decoded from a string file of the test's own and shown by the marked-up
// text control.

#include "client/ui/game/gmtext.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/tests/frdrawtest.h"
#include "engine/text/tests/textrecordbuild.h"
#include "base/rtl/log.h"
#include "base/rtl/time.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr unsigned GM_TEXT_TEST_FROM    = 1;  // "From %str1%"
constexpr unsigned GM_TEXT_TEST_UNLOCK  = 2;  // a summary line with its own colour fragment
constexpr unsigned GM_TEXT_TEST_STRINGS = 8;

class GmTextTest : public FrameDrawFixture {
protected:
    void SetUp () override {
        FrameDrawFixture::SetUp();
        // String files age by the context clock.
        TimeUseContextClock();
        TimeRealSet(TIME_EPOCH_2001 + 1000 * TIME_TICKS_PER_SECOND, 0x10000);
        m_strings = (fs::path(TestDataDir()) / "gmtext_strings.dat").wstring();
        std::vector<TextBytes> records(GM_TEXT_TEST_STRINGS, TextRecordRaw(L"-"));
        records[GM_TEXT_TEST_FROM] = TextRecordRaw(L"From %str1%");
        records[GM_TEXT_TEST_UNLOCK] = TextRecordRaw(L"<c=@Quest>Unlocked</c>: %str1%");
        records[GM_TEXT_MISSING]   = TextRecordRaw(L"(missing)");
        const TextBytes file       = TextFileBuild(records);
        std::ofstream(fs::path(m_strings), std::ios::binary).write((const char *) file.data(), (std::streamsize) file.size());
        const wchar_t * files[] = { m_strings.c_str() };
        TextSetDownloadFunc(nullptr, GM_TEXT_TEST_STRINGS);
        TextSetLanguageFiles(TextGetLanguage(), 1, files);
        m_log = LogQueueCreate(0);
    }
    void TearDown () override {
        LogQueueDestroy(m_log);
        TextReleaseBuffers();
        TimeUseOsClock();
        FrameDrawFixture::TearDown();
        std::error_code ignored;
        fs::remove(m_strings, ignored);
    }

    // A marked-up text showing coded, once the text system has decoded it.
    FrameId Show (CodedText coded) {
        const FrameId text = Make("M", 0, 0, 0, CtlTextMlProc, (void *) coded);
        FrameSetRect(text, { 0, 0 }, { 400, 100 });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (Decoded(text).empty() && std::chrono::steady_clock::now() < deadline) {
            TextUpdate(32);
            std::this_thread::yield();
        }
        Pass();
        return text;
    }
    static std::wstring Decoded (FrameId id) {
        TArray<wchar_t> text;
        CtlTextMlGetDecodedText(id, &text);
        return text.Count() ? text.Ptr() : L"";
    }
    static unsigned Anchors (FrameId id) {
        unsigned count = 0;
        for (FrameId child = FrameGetRelative(id, FRAME_REL_CHILD_FIRST, 0); child;
             child = FrameGetRelative(id, FRAME_REL_CHILD_NEXT, child))
            count += FrameGetChildCode(child) == 2;
        return count;
    }
    std::vector<std::wstring> Logged () {
        std::vector<std::wstring> lines;
        unsigned severity;
        while (const wchar_t * line = LogQueueRead(m_log, &severity))
            lines.emplace_back(line);
        return lines;
    }

private:
    std::wstring     m_strings;
    LogQueueReader * m_log = nullptr;
};

// Lays markup out and keeps each run of text with the state it is drawn in.
class GmTextRuns : public CtlTextMl::IWalker {
public:
    float StyleHeight (int) override { return 10; }
    int   FindStyle (const wchar_t[]) override { return -1; }
    float Snap (float value) override { return value; }
    bool  FileExists (uint32_t) override { return true; }
    void  Snippet (const CtlTextMl::State & state, CtlTextMl::Snippet * snippet) override {
        shown += std::wstring(snippet->text, snippet->chars);
        plain &= state.anchorValue == -1 && !state.textColor;
        snippet->used   = snippet->chars;
        snippet->bounds = { snippet->rect.x0, 0, snippet->rect.x0 + (float) snippet->chars, 10 };
        snippet->offset.x += (float) snippet->chars;
    }

    std::wstring shown;
    bool         plain = true;
};

TEST_F(GmTextTest, PlayerTextAsALiteralShowsAsTypedWithoutAnchors) {
    const wchar_t * const names[] = {
        L"<a=1>x</a><c=#ff0000>y",
        L"[b]\\<img=0 size=(9,9)>",
        L"",
    };
    for (const wchar_t * name : names) {
        TArray<wchar_t> literal;
        const CodedText coded = TextEncodeParams(GM_TEXT_TEST_FROM, { { TEXT_PARAM_LITERAL_FIRST, GmTextPlayerLiteral(&literal, name) } });
        ASSERT_TRUE(TextValidateCoded(coded));
        const FrameId text = Show(coded);
        const std::wstring decoded = Decoded(text);
        ASSERT_FALSE(decoded.empty()) << "decoded";
        EXPECT_EQ(Anchors(text), 0u) << decoded;

        GmTextRuns            runs;
        const CtlTextMl::Walk walk = { CtlTextMl::BaseState(), 10, { 0, 0, 1000, 100 }, decoded.c_str(), 0, nullptr, &runs };
        CtlTextMl::Markup(walk);
        EXPECT_EQ(runs.shown, std::wstring(L"From ") + name);
        EXPECT_TRUE(runs.plain) << decoded;
        FrameDestroy(text);
    }
    EXPECT_TRUE(Logged().empty());
}

// A party description typed by another player beside the text's own colour
// fragment: the fragment colours, the description stays as typed.
TEST_F(GmTextTest, DescriptionStaysPlainBesideTheTextsOwnColour) {
    class Colours : public GmTextRuns {
    public:
        void Snippet (const CtlTextMl::State & state, CtlTextMl::Snippet * snippet) override {
            runs.emplace_back(std::wstring(snippet->text, snippet->chars), state.textColor, state.anchorValue);
            GmTextRuns::Snippet(state, snippet);
        }
        std::vector<std::tuple<std::wstring, uint32_t, int>> runs;
    } colours;
    const wchar_t   description[] = L"<c=@Warning>x</c><a=1>y</a>";
    TArray<wchar_t> literal;
    const FrameId   text = Show(TextEncodeParams(GM_TEXT_TEST_UNLOCK,
                                                 { { TEXT_PARAM_LITERAL_FIRST, GmTextPlayerLiteral(&literal, description) } }));
    EXPECT_EQ(Anchors(text), 0u);
    const std::wstring    decoded = Decoded(text);
    const CtlTextMl::Walk walk = { CtlTextMl::BaseState(), 10, { 0, 0, 1000, 100 }, decoded.c_str(), 0, nullptr, &colours };
    CtlTextMl::Markup(walk);
    EXPECT_EQ(colours.shown, std::wstring(L"Unlocked: ") + description);
    ASSERT_FALSE(colours.runs.empty());
    EXPECT_EQ(std::get<0>(colours.runs.front()), L"Unlocked");
    EXPECT_EQ(std::get<1>(colours.runs.front()), 0xFF00FF00u);
    std::wstring plain;
    for (size_t i = 1; i < colours.runs.size(); ++i) {
        plain += std::get<0>(colours.runs[i]);
        EXPECT_EQ(std::get<1>(colours.runs[i]), 0u) << i;
        EXPECT_EQ(std::get<2>(colours.runs[i]), -1) << i;
    }
    EXPECT_EQ(plain, std::wstring(L": ") + description);
    FrameDestroy(text);
}

// A control character would end the literal early and let the rest read as
// coded words: it is screened.
TEST_F(GmTextTest, LiteralScreensCharactersThatWouldEndIt) {
    TArray<wchar_t> literal;
    const wchar_t   name[] = { L'a', 1, 0x102, 2, L'b', 0 };
    const std::wstring shown = GmTextPlayerLiteral(&literal, name);
    EXPECT_EQ(shown.substr(shown.size() - 5),
              (std::wstring{ L'a', TEXT_LITERAL_SCREENED, 0x102, TEXT_LITERAL_SCREENED, L'b' }));
    EXPECT_TRUE(TextValidateCoded(TextEncodeParams(GM_TEXT_TEST_FROM, { { TEXT_PARAM_LITERAL_FIRST, literal.Ptr() } })));
}

TEST_F(GmTextTest, MalformedServerTextShowsTheMissingTextWithOneLogLine) {
    const wchar_t malformed[] = { 0x105, CONCAT_LITERAL, 0 };
    const struct {
        const wchar_t * coded;
        const char *    what;
    } bad[] = { { malformed, "guild motto" }, { nullptr, "guild name" } };
    for (const auto & c : bad) {
        const FrameId text = Show(GmTextFromServer(c.coded, c.what));
        EXPECT_EQ(Decoded(text), L"(missing)");
        const std::vector<std::wstring> lines = Logged();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(std::wstring(c.what, c.what + strlen(c.what))), std::wstring::npos);
        FrameDestroy(text);
    }

    const CodedText good = TextEncodeParams(GM_TEXT_TEST_FROM, { { TEXT_PARAM_LITERAL_FIRST, L"server" } });
    EXPECT_EQ(GmTextFromServer(good, "motto"), good);
    EXPECT_TRUE(Logged().empty());
}

} // namespace
