// The markup walker over a recording layout: every character is 1 wide and
// a snippet never wraps, so what each run of text is drawn with and where
// each line starts can be read straight off the records.

#include "testing/qvtest.h"
#include "engine/controls/ctltextmlwalk.h"
#include "base/rtl/log.h"
#include "base/rtl/random.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr float MLTEST_FONT = 10;

struct MlTestRun {
    std::wstring     text;
    CtlTextMl::State state;
    float            top;  // the line's top when the run started
};

class MlTestWalker : public CtlTextMl::IWalker {
public:
    float StyleHeight (int style) override { return 20.0f + (float) style; }
    int   FindStyle (const wchar_t name[]) override { return std::wstring(name) == L"Title" ? 4 : -1; }
    float Snap (float value) override { return std::ceil(value); }
    bool  FileExists (uint32_t fileId) override { return fileId == 9; }
    bool  PlacesImages () override { return images; }
    void  Snippet (const CtlTextMl::State & state, CtlTextMl::Snippet * snippet) override {
        runs.push_back({ std::wstring(snippet->text, snippet->chars), state, snippet->rect.y1 + snippet->offset.y });
        const float x0  = snippet->rect.x0 + snippet->offset.x;
        const float top = snippet->rect.y1 + snippet->offset.y;
        snippet->used   = snippet->chars;
        snippet->bounds = { x0, top - MLTEST_FONT, x0 + (float) snippet->chars, top };
        snippet->offset.x += (float) snippet->chars;
    }
    void PlaceImage (const CtlTextMl::State &, const CtlTextMl::Image & image) override { placed.push_back(image); }

    bool                          images = false;
    std::vector<MlTestRun>        runs;
    std::vector<CtlTextMl::Image> placed;
};

class CtlTextMlWalk : public ::testing::Test {
protected:
    CtlTextMlWalk () : m_reader(LogQueueCreate(0)) {}
    ~CtlTextMlWalk () override { LogQueueDestroy(m_reader); }

    MathRect Walk (const std::wstring & text, unsigned imageCount = 0) {
        const CtlTextMl::Walk walk = { CtlTextMl::BaseState(), MLTEST_FONT, { 0, 0, 200, 100 }, text.c_str(),
                                       imageCount, &bullet, &walker };
        return CtlTextMl::Markup(walk);
    }
    std::wstring Logged () {
        std::wstring all;
        unsigned     severity;
        while (const wchar_t * line = LogQueueRead(m_reader, &severity)) {
            EXPECT_EQ(severity, LOG_ERROR);
            all += std::wstring(line) + L"\n";
        }
        return all;
    }
    std::wstring Shown () const {
        std::wstring all;
        for (const MlTestRun & run : walker.runs)
            all += run.text;
        return all;
    }

    MlTestWalker      walker;
    CtlTextMl::Bullet bullet = { { 16, 16 }, { 0, 0 }, { 8, 6 }, { 1, 2 } };

private:
    LogQueueReader * m_reader;
};

TEST_F(CtlTextMlWalk, ColoursStylesAndEffects) {
    struct Case {
        const wchar_t * markup;
        const wchar_t * run;
        uint32_t        color;
        uint32_t        effect;
        int             style;
    };
    const Case cases[] = {
        { L"<c=@Quest>done</c>", L"done", 0xFF00FF00, 0, -1 },
        { L"<c=#ff8000>x", L"x", 0xFFFF8000, 0, -1 },
        { L"<C=#FF8000>x", L"x", 0xFFFF8000, 0, -1 },
        { L"<c=0x80ff0000>x", L"x", 0x80FF0000, 0, -1 },
        { L"<c=12>x", L"x", 12, 0, -1 },
        { L"<c>x", L"x", 0xFFFFFFFF, 0, -1 },
        { L"<c=#ff0000 =#00ff00>x", L"x", 0xFFFF0000, 0, -1 },
        { L"<s><font=$Title>x", L"x", 0, 0x80, 4 },
        { L"<font=2><b>x</font>", L"x", 0, 0x01, 2 },
    };
    for (const Case & c : cases) {
        walker.runs.clear();
        Walk(c.markup);
        ASSERT_EQ(walker.runs.size(), 1u) << c.markup;
        EXPECT_EQ(walker.runs[0].text, c.run) << c.markup;
        EXPECT_EQ(walker.runs[0].state.textColor, c.color) << c.markup;
        EXPECT_EQ(walker.runs[0].state.effectFlags, c.effect) << c.markup;
        EXPECT_EQ(walker.runs[0].state.style, c.style) << c.markup;
    }
    const std::wstring logged = Logged();
    EXPECT_NE(logged.find(L"WARNING: Redundant tag parameter found and ignored. Full Context: \"=#00ff00>\n"),
              std::wstring::npos) << logged;
}

TEST_F(CtlTextMlWalk, BadValuesAreLoggedAndTheWalkGoesOn) {
    struct Case {
        const wchar_t * markup;
        const wchar_t * logged;
        uint32_t        color;
    };
    const Case cases[] = {
        { L"<c=@Nope>x", L"ERROR: Invalid unsigned integer detected. Context: \"=@Nope>", 0xFFFFFFFF },
        { L"<c=#12G456>x", L"ERROR: A non-hex character was found", 0xFFFFFFFF },
        { L"<c=1,000>x", L"WARNING: An unexpected digit separator", 1 },
        { L"<c=$Nope>x", L"ERROR: Invalid unsigned integer detected", 0xFFFFFFFF },
        { L"<c bogus=1>x", L"ERROR: Invalid parameter name detected. Context: \"bogus=1>", 0xFFFFFFFF },
        { L"<zz=1>x", L"ERROR: Invalid tag name detected. Context: \"<zz=1>", 0 },
        { L"<a color=@Nope>x", L"ERROR: Invalid color detected", 0 },
        { L"<img size=32,32)>x", L"Coordinates must begin with a left parenthesis", 0 },
        { L"<img size=(32)>x", L"2 dimensions were expected, but only 1 dimension(s) could be parsed out", 0 },
        { L"<img size=(3 4)>x", L"A dimension delimeter was expected", 0 },
        { L"<img size=(3,4,5)>x", L"but the coordinate's end was not found after 2 dimensions", 0 },
        { L"<img halign=up>x", L"Unknown alignment name detected", 0 },
    };
    for (const Case & c : cases) {
        walker.runs.clear();
        Walk(c.markup);
        const std::wstring logged = Logged();
        EXPECT_NE(logged.find(c.logged), std::wstring::npos) << c.markup << L" logged " << logged;
        ASSERT_EQ(walker.runs.size(), 1u) << c.markup;
        EXPECT_EQ(walker.runs[0].text, L"x") << c.markup;
        EXPECT_EQ(walker.runs[0].state.textColor, c.color) << c.markup;
    }
}

TEST_F(CtlTextMlWalk, NestingVerbatimAndLineBreaks) {
    Walk(L"<b><u>x</b>y</u>");
    ASSERT_EQ(walker.runs.size(), 2u);
    EXPECT_EQ(walker.runs[0].state.effectFlags, 0x101u);
    EXPECT_EQ(walker.runs[1].state.effectFlags, 0x100u);

    walker.runs.clear();
    Walk(L"<quote=5><b>abc");
    EXPECT_EQ(Shown(), L"<b>abc");
    ASSERT_EQ(walker.runs.size(), 2u);
    EXPECT_EQ(walker.runs[0].text, L"<b>ab");
    EXPECT_EQ(walker.runs[1].state.effectFlags, 0u);

    // Each break starts the next line below the current line's top.
    const std::pair<const wchar_t *, float> breaks[] = {
        { L"a<br>b", 10 }, { L"a<brx>b", 15 }, { L"a<p>b", 20 }, { L"a<BR>b", 10 } };
    for (const auto & [markup, drop] : breaks) {
        walker.runs.clear();
        Walk(markup);
        ASSERT_EQ(walker.runs.size(), 2u) << markup;
        EXPECT_EQ(walker.runs[0].top - walker.runs[1].top, drop) << markup;
    }
    // A taller style continues on a new line; indentation moves x0 by three font heights.
    walker.runs.clear();
    Walk(L"a<font=1>b</font><indent>c");
    ASSERT_EQ(walker.runs.size(), 3u);
    EXPECT_EQ(walker.runs[0].top - walker.runs[1].top, 10);
    EXPECT_EQ(walker.runs[2].state.indent, 1u);
    EXPECT_EQ(Logged(), L"");
}

TEST_F(CtlTextMlWalk, AnchorsTakeTheirValueColoursAndText) {
    Walk(L"<a=7 color=0xFFF0E000 text=hello world>Open</a>!");
    ASSERT_EQ(walker.runs.size(), 2u);
    const CtlTextMl::State & a = walker.runs[0].state;
    EXPECT_TRUE(a.anchor);
    EXPECT_EQ(a.anchorValue, 7);
    EXPECT_EQ(a.anchorColor, 0xFFF0E000u);
    EXPECT_EQ(a.hoverColor, 0xFFFFFE1Eu);
    EXPECT_EQ(std::wstring(a.anchorText), L"hello world");
    EXPECT_EQ(a.buttonValue, 256u);
    EXPECT_FALSE(walker.runs[1].state.anchor);
    EXPECT_EQ(walker.runs[1].state.anchorValue, -1);

    walker.runs.clear();
    Walk(L"<a hoverColor=#010203>x");
    EXPECT_EQ(walker.runs[0].state.anchorValue, -1);
    EXPECT_EQ(walker.runs[0].state.anchorColor, 0xFF64BEEBu);
    EXPECT_EQ(walker.runs[0].state.hoverColor, 0xFF010203u);
}

TEST_F(CtlTextMlWalk, ImagesAndBullets) {
    walker.images = true;
    Walk(L"<img=3>", 2);
    Walk(L"<img fileId=5 size=(32,32)>");
    Walk(L"<img>");
    Walk(L"<img=0>", 1);
    Walk(L"<img=0 size=(0,4)>", 1);
    const std::wstring logged = Logged();
    for (const wchar_t * part : {
             L"The image index of an image tag is 3, but only 2 image filenames have been specified (max image index = "
             L"1). Context: \"<img=3>\n",
             L"The image file specified using file ID 5 does not exist in this client's archive.",
             L"Either the image index or file ID of an image tag must be specified.",
             L"The placement size of an image tag must be specified.",
             L"All size parameters must have dimensions greater than zero." })
        EXPECT_NE(logged.find(part), std::wstring::npos) << part;
    EXPECT_TRUE(walker.placed.empty());

    // Bullets: the tag's size, else the bullet's view size, left of the indented text.
    Walk(L"<li size=(12,12)>a</li><li>b</li>");
    ASSERT_EQ(walker.placed.size(), 2u);
    const CtlTextMl::Image & sized = walker.placed[0];
    EXPECT_EQ(sized.source, CtlTextMl::IMAGE_BULLET);
    EXPECT_EQ(sized.box.x1 - sized.box.x0, 12);
    EXPECT_EQ(sized.box.y1 - sized.box.y0, 12);
    EXPECT_EQ(sized.box.x0, 0 - 12 - 5 + 30 + 1);
    EXPECT_EQ(walker.placed[1].box.x1 - walker.placed[1].box.x0, 8);
    EXPECT_EQ(walker.placed[1].box.y1 - walker.placed[1].box.y0, 6);

    // A left image narrows the text beside it; an index with a file id uses the index.
    walker.placed.clear();
    walker.runs.clear();
    MathRect bounds = Walk(L"<img=0 fileId=9 size=(32,40) artSize=(64,64) viewSize=(32,32)>ab", 1);
    EXPECT_NE(Logged().find(L"both an image index and a file ID"), std::wstring::npos);
    ASSERT_EQ(walker.placed.size(), 1u);
    EXPECT_EQ(walker.placed[0].source, CtlTextMl::IMAGE_INDEX);
    EXPECT_EQ(walker.placed[0].box.x0, 0);
    EXPECT_EQ(walker.placed[0].box.y1, 100);
    EXPECT_EQ(walker.placed[0].viewSize.x, 32);
    ASSERT_EQ(walker.runs.size(), 1u);
    EXPECT_EQ(walker.runs[0].top, 100);
    EXPECT_EQ(bounds.x0, 0);
    EXPECT_EQ(bounds.x1, 34);
    EXPECT_EQ(bounds.y0, 60);

    walker.placed.clear();
    Walk(L"<img fileId=9 size=(10,10) halign=right>");
    ASSERT_EQ(walker.placed.size(), 1u);
    EXPECT_EQ(walker.placed[0].source, CtlTextMl::IMAGE_FILE);
    EXPECT_EQ(walker.placed[0].box.x0, 190);
}

TEST_F(CtlTextMlWalk, PlainTextShowsExactlyAsTyped) {
    const std::wstring typed = L"hi <a=1 text=x>click</a><img=0 size=(9,9)> <c=#ff0000>red <quote=2>";
    TArray<wchar_t>    markup;
    CtlTextMl::AppendPlain(&markup, typed.c_str());
    markup.Add(0);
    walker.images = true;
    Walk(L"<b>" + std::wstring(markup.Ptr()) + L"</b> after", 1);
    EXPECT_EQ(Shown(), typed + L" after");
    EXPECT_TRUE(walker.placed.empty());
    for (const MlTestRun & run : walker.runs) {
        EXPECT_FALSE(run.state.anchor);
        EXPECT_EQ(run.state.textColor, 0u);
    }
    EXPECT_EQ(walker.runs.back().state.effectFlags, 0u);
    EXPECT_EQ(Logged(), L"");
}

// Random tag soup: every walk ends, reads nothing past the text and hands
// out no more characters than the text holds.
TEST_F(CtlTextMlWalk, RandomTagSequences) {
    const wchar_t * pieces[] = { L"<", L">", L"</", L"a", L"b", L"br", L"brx", L"p", L"img", L"quote", L"li",
                                 L"indent", L"font", L"c", L"u", L"s", L"=", L"7", L"#ff", L"@Quest", L"$Title",
                                 L"0x", L" ", L"size=(", L",", L")", L"text=", L"fileId=9", L"halign=right",
                                 L"textFlow=0", L"consumeV=1", L"x", L"\n", L"@", L"(", L"artSize=(1,1)" };
    walker.images = true;
    RandParkMiller random;
    RandParkMillerSeed(&random, 66);
    for (unsigned round = 0; round < 3000; ++round) {
        std::wstring text;
        const unsigned count = RandParkMillerRange(&random, 0, 24);
        for (unsigned i = 0; i < count; ++i)
            text += pieces[RandParkMillerRange(&random, 0, (unsigned) (sizeof(pieces) / sizeof(pieces[0]) - 1))];
        walker.runs.clear();
        Walk(text, 1);
        size_t shown = 0;
        for (const MlTestRun & run : walker.runs)
            shown += run.text.size();
        ASSERT_LE(shown, text.size()) << text;
        Logged();
    }
}

} // namespace
