// The marked-up text control: anchor buttons and their clicks and texts,
// collected anchor texts, images as children and player text shown plainly.

#include "engine/controls/tests/ctltest.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctltextbtn.h"
#include "engine/controls/ctlimage.h"
#include "engine/text/text.h"
#include "base/rtl/prop.h"

#include <filesystem>
#include "base/rtl/file.h"
#include "base/rtl/log.h"

namespace {

class CtlTextMlCtl : public CtlTextFixture {
protected:
    // A control waiting for a string that no file holds, handed the markup
    // as the decoded text the frame system delivers.
    FrameId Markup (const std::wstring & markup, uint32_t styles = 0) {
        FrameId id = 0;
        InText([&] {
            const std::wstring coded = TextEncode(0);
            id = Control("M", CtlTextMlProc, styles, { 10, 10 }, { 300, 100 }, coded.c_str());
        });
        Deliver(id, markup);
        return id;
    }
    static void Deliver (FrameId id, const std::wstring & markup) {
        FrameMsgTextDecoded decoded = { 0, markup.c_str() };
        FrameMsgSend(FrameLookup(id), FRAME_MSG_TEXT_DECODED, &decoded, nullptr);
        FrameRectLayoutPass();
    }
    static std::wstring Decoded (FrameId id) {
        TArray<wchar_t> text;
        CtlTextMlGetDecodedText(id, &text);
        return text.Ptr();
    }
    static std::vector<FrameId> Children (FrameId id, FrameChildCode code) {
        std::vector<FrameId> found;
        for (FrameId child = FrameGetRelative(id, FRAME_REL_CHILD_FIRST, 0); child;
             child = FrameGetRelative(id, FRAME_REL_CHILD_NEXT, child)) {
            if (FrameGetChildCode(child) == code)
                found.push_back(child);
        }
        return found;
    }
    static std::wstring Shown (FrameId button) {
        wchar_t text[64] = L"x";
        CtlTextBtnGetText(button, text, 64);
        return text;
    }
};

TEST_F(CtlTextMlCtl, AnAnchorBecomesAButtonThatReportsItsValue) {
    FrameId m = Markup(L"Go <a=7 text=hello>Open</a> now");
    EXPECT_EQ(Decoded(m), L"Go <a=7 text=hello>Open</a> now");
    Notes();
    const std::vector<FrameId> buttons = Children(m, 2);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(Shown(buttons[0]), L"Open");
    Argb color = 0, hover = 0;
    FrameSendMsg(buttons[0], CTL_TEXTBTN_MSG_GET_COLOR, &color, nullptr);
    FrameSendMsg(buttons[0], CTL_TEXTBTN_MSG_GET_HOVER_COLOR, &hover, nullptr);
    EXPECT_EQ(color, 0xFF64BEEBu);
    EXPECT_EQ(hover, 0xFF78D2FFu);
    const MathRect box = FrameGetWindowRect(buttons[0]);
    EXPECT_GT(box.x1 - box.x0, 0);

    FrameSendMsg(buttons[0], CTL_TEXTBTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ(Notes(), "M 7 7");
    wchar_t text[16];
    CtlTextMlGetAnchorParam(m, 7, text, 16);
    EXPECT_EQ(std::wstring(text), L"hello");
    CtlTextMlGetAnchorText(m, 7, text, 16);
    EXPECT_EQ(std::wstring(text), L"Open");
    CtlTextMlGetAnchorParam(m, 8, text, 16);
    EXPECT_EQ(std::wstring(text), L"");

    // A new layout replaces the buttons.
    FrameSetRect(m, { 10, 10 }, { 280, 100 });
    FrameRectLayoutPass();
    EXPECT_EQ(Children(m, 2).size(), 1u);
}

TEST_F(CtlTextMlCtl, WithTheAnchorTextStyleTheParentGetsTheTexts) {
    std::vector<std::pair<int, std::wstring>> texts;
    onNote = [&](const FrameNotifyMsg & note) {
        if (note.notifyId != CTL_TEXTML_NOTIFY_ANCHOR_TEXTS)
            return;
        const auto & all = *(const CtlTextMlAnchorTexts *) note.value;
        for (unsigned i = 0; i < all.count; ++i)
            texts.push_back({ all.texts[i].anchorValue, all.texts[i].text });
    };
    FrameId m = Markup(L"a <a=3>one</a> b <a=4>two</a>", CTL_TEXTML_STYLE_ANCHOR_TEXT);
    EXPECT_EQ(texts, (std::vector<std::pair<int, std::wstring>>{ { 3, L"one" }, { 4, L"two" } }));
    EXPECT_TRUE(Children(m, 2).empty()) << "no buttons with the style";
}

TEST_F(CtlTextMlCtl, ImagesBecomeChildrenAndPlayerTextStaysText) {
    // An empty client archive: file id 5 is missing.
    const std::wstring archivePath = (std::filesystem::path(TestDataDir()) / L"ctltextml.dat").wstring();
    std::filesystem::remove(archivePath);
    HArchive archive = ArchiveOpen(archivePath.c_str(), FILE_OPEN_WRITE, nullptr, nullptr);
    ASSERT_TRUE(archive);
    ArchiveSetDefault(archive);
    LogQueueReader * reader = LogQueueCreate(0);
    const wchar_t *  files[] = { L"a.tga" };
    FrameId m = Control("M", CtlTextMlProc, 0, { 10, 10 }, { 300, 100 });
    InText([&] {
        const std::wstring    coded  = TextEncode(0);
        const CtlTextMlImages images = { coded.c_str(), 1, files };
        FrameSendMsg(m, CTL_TEXTML_MSG_SET_CODED_IMAGES, (void *) &images, nullptr);
    });
    Deliver(m, L"<img=0 size=(20,10)><a=2><img=0 size=(8,8)></a><img fileId=5 size=(32,32)>");
    ASSERT_EQ(Children(m, 0).size(), 1u);
    ASSERT_EQ(Children(m, 1).size(), 1u);
    const MathRect plain = FrameGetWindowRect(Children(m, 0)[0]);
    EXPECT_EQ(plain.x1 - plain.x0, 20);
    EXPECT_EQ(plain.y1 - plain.y0, 10);
    EXPECT_EQ(FrameGetUserData(Children(m, 1)[0]), 2u);
    bool fileError = false;
    unsigned severity;
    while (const wchar_t * line = LogQueueRead(reader, &severity))
        fileError |= std::wstring(line).find(L"file ID 5 does not exist") != std::wstring::npos;
    EXPECT_TRUE(fileError);
    LogQueueDestroy(reader);
    HandleClose(archive);

    // A chat line with an anchor and an image tag, inserted as player text.
    TArray<wchar_t> markup;
    CtlTextMlAppendPlain(&markup, L"see <a=1>this</a> <img=0 size=(9,9)>");
    markup.Add(0);
    FrameId chat = Markup(markup.Ptr());
    EXPECT_TRUE(Children(chat, 0).empty());
    EXPECT_TRUE(Children(chat, 2).empty());
    EXPECT_GT(FrameMeasure(chat, { 1000, 100 }).x, 0);
}

} // namespace
