#pragma once
// The bench of the skill and unlock pages: the vendor bench (its device
// gives skill and item pictures their texture formats), the game context
// (the skill list keeps its groups' states there), the reward points and
// the skill list's queries.

#include "client/ui/game/controls/gmctlsklist.h"
#include "client/ui/game/gmcontext.h"
#include "client/ui/game/vendor/tests/vntest.h"
#include "client/ui/uiart.h"
#include "engine/frame/frdraw.h"
#include "engine/gr/gr.h"

class VnSkillFixture : public VnFixture {
protected:
    static constexpr uint32_t SKILL_PLAIN   = 40;
    static constexpr uint32_t SKILL_REGULAR = 3429;  // listed as its variant where alternates apply
    static constexpr uint32_t SKILL_VARIANT = 3432;

    void SetUp () override {
        VnFixture::SetUp();
        GmContextCreate();
    }
    void TearDown () override {
        FrameDestroyChildren(m_root);
        GmContextDestroy();
        FrameFreeModelCache();
        VnFixture::TearDown();
    }

    // The character's reward points (stat 11), as the server sends them.
    void Points (uint32_t points) {
        std::vector<uintptr_t> record(16, 0);
        record[0]      = 232;
        record[1 + 11] = points;
        ASSERT_TRUE(Receive(record));
    }
    static void Select (FrameId list, uint32_t skill) {
        FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SELECT, FrameMsgFromValue(skill), nullptr);
    }
    static GmCtlSkillEntry Selection (FrameId list) {
        GmCtlSkillEntry entry = {};
        FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_GET_SELECTION, nullptr, &entry);
        return entry;
    }
    static uint32_t Listed (FrameId list, uint32_t skill) {
        uint32_t count = 0;
        FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_COUNT, FrameMsgFromValue(skill), &count);
        return count;
    }
    // The dialog choices sent since the last call.
    std::vector<uint32_t> Choices () {
        std::vector<uint32_t> choices;
        for (const GameStateSent & sent : TakeSent()) {
            if (sent.id == 57)
                choices.push_back(sent.Word(1));
        }
        return choices;
    }
    static std::wstring SoundName (uint32_t fileId) {
        // The stand-in logs the archive path's characters past ASCII as '?'.
        std::wstring path = std::wstring(UiArtName(fileId));
        for (wchar_t & ch : path)
            ch = ch < 128 ? ch : L'?';
        return path;
    }
};
