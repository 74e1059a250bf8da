#pragma once
// The select mission window's rows and foe pane.

#include "client/ui/game/gmselectmission.h"

enum : unsigned {
    SELECT_MISSION_FOE_MSG_VALUE   = FRAME_MSG_EX,      // reply: uint32_t, the chosen option's value
    SELECT_MISSION_FOE_MSG_MISSION = FRAME_MSG_EX + 1,  // value: the selected mission, 0 the random row
};
enum : unsigned {
    SELECT_MISSION_ROW_NOTIFY_DOUBLE_CLICK = FRAME_NOTIFY_EX + 2,
};

constexpr uint32_t SELECT_MISSION_RANDOM     = 0;
constexpr unsigned SELECT_MISSION_TEXT_RANDOM_NAME = 841;

int SelectMissionRowProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Create param: const TArray<SelectMissionFoeOption> *, not empty.
int SelectMissionFoeProc (const FrameMsgHdr & hdr, void * msg, void * reply);
