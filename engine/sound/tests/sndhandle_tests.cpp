// The sound handle: its own access key, released by closing, silent to
// close whether its sound still plays or has ended.

#include "testing/qvtest.h"

#include <string>
#include <vector>

#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "engine/sound/snd.h"
#include "testing/standintest.h"

namespace {

constexpr uint32_t SND_ACCESS_KEY = HandleKey("asnd");

unsigned OpenHandles () {
    unsigned allocCount = 0, chunkCount = 0;
    HandleGetCounts(&allocCount, &chunkCount);
    return allocCount;
}

std::vector<std::wstring> Drain (LogQueueReader * reader) {
    std::vector<std::wstring> lines;
    unsigned severity;
    while (const wchar_t * line = LogQueueRead(reader, &severity))
        lines.emplace_back(line);
    return lines;
}

TEST(SoundHandle, OwnKeyOnlyAndClosingNeverStopsOrLogs) {
    SndSetDeviceType(SND_DEVICE_MUTE);
    SndInitialize(1);
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, 63533);
    LogQueueReader * reader = LogQueueCreate(0);
    StandInLogClear();
    const unsigned before = OpenHandles();

    HSound playing = SndPlay(path, 0);
    HSound ended   = SndPlay(path, 0);
    ASSERT_NE(playing, nullptr);
    ASSERT_NE(ended, nullptr);
    EXPECT_EQ(OpenHandles(), before + 2);
    EXPECT_NE(HandleGet(playing, SND_ACCESS_KEY), nullptr);
    EXPECT_CHILD_EXIT(HandleGet(playing, HandleKey("file")), [](int code) { return code == 1; });

    SndStop(ended, 0);
    StandInLogClear();
    Drain(reader);
    // A one-shot keeps playing once its handle is closed: nothing is stopped.
    HandleClose(playing);
    HandleClose(ended);
    EXPECT_EQ(OpenHandles(), before);
    EXPECT_TRUE(StandInTake().empty());
    const std::vector<std::wstring> logged = Drain(reader);
    EXPECT_TRUE(logged.empty()) << (logged.empty() ? "" : std::string(logged[0].begin(), logged[0].end()));
    LogQueueDestroy(reader);
    SndDestroy();
}

} // namespace
