#include "testing/frametest.h"

#include "base/rtl/prop.h"
#include "engine/text/text.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace {

constexpr unsigned STRINGS_PER_FILE = 2;

// Frames with a text context of their own, whose one string file (strings 0
// and 1) appears when the test writes it.
class FrameText : public FrameTestFixture {
protected:
    void SetUp () override {
        m_previous = PropContextGet();
        m_context  = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
        PropContextSet(m_context);
        FrameTestFixture::SetUp();

        m_path = (std::filesystem::path(TestDataDir()) / "frtext.dat").wstring();
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
        const wchar_t * paths[] = { m_path.c_str() };
        TextSetDownloadFunc(nullptr, STRINGS_PER_FILE);
        TextSetLanguageFiles(TEXT_LANGUAGE_ENGLISH, 1, paths);

        log.only    = { FRAME_MSG_TEXT_DECODED };
        log.handler = [this] (const FrameMsgHdr & hdr, void * msg, void *, int *) {
            if (hdr.msgId == FRAME_MSG_TEXT_DECODED) {
                const FrameMsgTextDecoded * decoded = (const FrameMsgTextDecoded *) msg;
                char param[16];
                snprintf(param, sizeof(param), " p%u ", (unsigned) decoded->param);
                std::wstring text(decoded->text);
                received.push_back(log.NameOf(hdr.frameId) + param + std::string(text.begin(), text.end()));
            }
            return false;
        };
    }
    void TearDown () override {
        FrameTestFixture::TearDown();
        PropContextSet(m_previous);
        PropContextDestroy(m_context);
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }

    // Writes the file and updates until count messages in all have come.
    void Arrive (size_t count) {
        FILE * file = _wfopen(m_path.c_str(), L"wb");
        ASSERT_TRUE(file);
        const unsigned char records[] = { 14, 0, 0, 0, 16, 0, 'z', 0, 'e', 0, 'r', 0, 'o', 0,
                                          12, 0, 0, 0, 16, 0, 'o', 0, 'n', 0, 'e', 0 };
        fwrite(records, 1, sizeof(records), file);
        fclose(file);
        for (unsigned step = 0; step < 100000 && received.size() < count; ++step) {
            TextUpdate(32);
            std::this_thread::yield();
        }
    }

    std::vector<std::string> received;

private:
    PropContext * m_previous = nullptr;
    PropContext * m_context  = nullptr;
    std::wstring  m_path;
};

TEST_F(FrameText, ALaterRequestWithTheSameParamReplacesTheEarlierOne) {
    FrameId f = Make("F");
    FrameId g = Make("G");
    FrameRequestText(f, TextEncode(0), 7);
    FrameRequestText(f, TextEncode(1), 7);
    FrameRequestText(f, TextEncode(0), 8);
    FrameRequestText(g, TextEncode(0), 7);
    Arrive(3);
    TextUpdate(32);
    std::sort(received.begin(), received.end());
    EXPECT_EQ(received, (std::vector<std::string>{ "F p7 one", "F p8 zero", "G p7 zero" }));

    // Cached strings arrive before the call returns.
    received.clear();
    FrameRequestText(g, TextEncode(1), 9);
    EXPECT_EQ(received, std::vector<std::string>{ "G p9 one" });
}

TEST_F(FrameText, RequestsEndWithTheirFrame) {
    FrameId f = Make("F");
    FrameId g = Make("G");
    FrameRequestText(f, TextEncode(0), 1);
    FrameRequestText(g, TextEncode(1), 1);
    FrameDestroy(f);
    Arrive(1);
    TextUpdate(32);
    EXPECT_EQ(received, std::vector<std::string>{ "G p1 one" });
}

} // namespace
