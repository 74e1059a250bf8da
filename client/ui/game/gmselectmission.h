#pragma once
// The select mission window: one map of the offered list, or a random one,
// with one foe option, or a random one. It reports the choice to its parent
// (notification SELECT_MISSION_NOTIFY_CHOSEN with a SelectMissionResult) and
// goes; it sends nothing itself.

#include "base/rtl/array.h"
#include "engine/frame/frame.h"

#include <cstdint>

struct SelectMissionFoeOption {
    uint32_t value;
    uint32_t nameTextId;
    uint32_t descTextId;
};

// The create param: both lists not empty, every mission below MISSIONS.
struct SelectMissionParam {
    TArray<uint32_t>               missions;
    TArray<SelectMissionFoeOption> foes;
};

struct SelectMissionResult {
    uint32_t mission;
    uint32_t foeValue;
};

constexpr unsigned SELECT_MISSION_NOTIFY_CHOSEN = FRAME_NOTIFY_EX;  // param: const SelectMissionResult *

int SelectMissionProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The lists come from the server: empty ones or an unknown mission are
// logged and no window opens. The open window, else 0.
FrameId SelectMissionOpen (FrameId view, const SelectMissionParam & param);
