// A later start on the archive an earlier one filled: the earlier start runs
// in a child of this test, against this test's world and on the archive in
// this test's folder, until the login page takes input and its downloads
// are done; then this process starts the client on that archive, and the
// world's transcript shows it asked for none of the files the earlier start
// fetched.

#include "testing/world/win32/play/worldplay.h"

#include <set>

namespace {

const char START_REQUEST[] = "file: request ";

// The files the world was asked for in lines [from, to) of its transcript.
std::multiset<std::string> StartRequests (const std::vector<std::string> & lines, size_t from, size_t to) {
    std::multiset<std::string> files;
    for (size_t i = from; i < to && i < lines.size(); ++i)
        if (!lines[i].rfind(START_REQUEST, 0))
            files.insert(lines[i].substr(sizeof(START_REQUEST) - 1));
    return files;
}

// The earlier start, run by the test below in a child process of its own.
class WorldStartFirst : public WorldPlayTest {
protected:
    bool StartWorld () override { return JoinParentWorld(); }
};

class WorldStartAgain : public WorldPlayTest {
protected:
    // The world and the archive, then the earlier start on them to its end.
    bool StartWorld () override {
        if (!WorldPlayTest::StartWorld())
            return false;
        m_firstEnded      = RunEarlierStart(L"WorldStartFirst.DISABLED_FillsTheArchive");
        m_firstTranscript = Transcript().size();
        return true;
    }

    DWORD  m_firstEnded      = STILL_ACTIVE;
    size_t m_firstTranscript = 0;
};

} // namespace

TEST_F(WorldStartFirst, DISABLED_FillsTheArchive) {
    WaitForLoginAndDownloads();
}

TEST_F(WorldStartAgain, FetchesNoneOfTheFilesTheArchiveHolds) {
    if (m_firstEnded)
        for (const std::string & line : WorldTestLines(m_folder + L"first.log"))
            printf("first: %s\n", line.c_str());
    ASSERT_EQ(m_firstEnded, 0u) << "the earlier start's process";
    const std::multiset<std::string> fetched = StartRequests(Transcript(), 0, m_firstTranscript);
    ASSERT_FALSE(fetched.empty()) << "the earlier start fetched nothing";

    WaitForLoginAndDownloads();
    const std::multiset<std::string> again = StartRequests(Transcript(), m_firstTranscript, SIZE_MAX);
    size_t                           held  = 0;
    for (const std::string & file : again)
        held += fetched.count(file) != 0;
    EXPECT_EQ(held, 0u) << again.size() << " files asked for again, of " << fetched.size() << " held";
}
