#pragma once
// The fixture of the buff, hero, pet, morale and observer tests: the agent
// fixture, a frame that sees structured broadcasts while their payloads live,
// and the log's warnings.

#include "client/char/tests/charagenttest.h"
#include "base/rtl/log.h"
#include "engine/frame/frame.h"

#include <bit>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

inline std::function<void(unsigned, const void *)> & CharSubSeen () {
    static std::function<void(unsigned, const void *)> s_seen;
    return s_seen;
}

inline int CharSubTestProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (CharSubSeen())
        CharSubSeen()(hdr.msgId, msg);
    return FrameDefProc(hdr, msg, reply);
}

inline uintptr_t CharSubFloat (float value) {
    return std::bit_cast<uint32_t>(value);
}

class CharSubTest : public CharAgentTest {
protected:
    void SetUp () override {
        CharAgentTest::SetUp();
        m_frame = FrameCreate(m_root, 0, 0, CharSubTestProc, nullptr, nullptr);
        m_log   = LogQueueCreate(0);
    }
    void TearDown () override {
        CharSubSeen() = nullptr;
        LogQueueDestroy(m_log);
        CharAgentTest::TearDown();
    }

    // Every later broadcast of the ids reaches seen while its payload lives.
    void See (std::initializer_list<unsigned> msgIds, std::function<void(unsigned, const void *)> seen) {
        for (unsigned msgId : msgIds)
            FrameRegisterMsg(m_frame, msgId);
        CharSubSeen() = std::move(seen);
    }

    // The lines logged since the last call above the stand-ins' debug lines,
    // each checked to be a warning.
    std::vector<std::wstring> Warnings () {
        std::vector<std::wstring> lines;
        unsigned                  severity = 0;
        while (const wchar_t * line = LogQueueRead(m_log, &severity)) {
            if (severity == LOG_DEBUG)
                continue;
            EXPECT_EQ(LOG_ERROR, severity) << line;
            lines.push_back(line);
        }
        return lines;
    }

    FrameId          m_frame = 0;
    LogQueueReader * m_log   = nullptr;
};
