#pragma once
// The score windows of a game between teams: the score chart (floating
// dialog 41) with its scrolling history chart, the score summary line the
// game view shows as its child 100, and the score boxes that the mission
// status panel lists as its child 0.

#include "engine/frame/frame.h"

#include <cstdint>

constexpr unsigned       CHAR_SCORES_TEAM    = 3;
constexpr FrameChildCode SCORE_SUMMARY_CHILD = 100;
constexpr FrameChildCode SCORE_BOX_LIST_CHILD = 0;
constexpr uint32_t       SCORE_BOX_LIST_STYLE = FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE;

// Messages of the chart window and of its history: a team's line shown or
// hidden (both), the score type and the scroll (the history).
enum : unsigned {
    SCORE_MSG_TEAM_ENABLE       = FRAME_MSG_EX,      // const ScoreTeamEnable *
    SCORE_HISTORY_MSG_SET_TYPE  = FRAME_MSG_EX + 1,  // value: score type below CHAR_SCORES_TEAM
    SCORE_HISTORY_MSG_SET_SCROLL = FRAME_MSG_EX + 2, // value: the x of the view's left edge
};
// The summary's and a box's update.
constexpr unsigned SCORE_MSG_UPDATE = FRAME_MSG_EX;  // the summary: const UiMsgScoreSummary *; a box: const UiMsgMissionScore *

// The history's notification: the scroll extent grew or shrank (value).
constexpr unsigned SCORE_HISTORY_NOTIFY_EXTENT = FRAME_NOTIFY_EX;

struct ScoreTeamEnable {
    uint32_t series;   // index in the list of teams
    uint32_t enabled;
};

// Create param: none (the window reopens on the score last chosen).
int ScoreChartProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Create param: the score type as a value.
int ScoreHistoryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Create param: const UiMsgScoreSummary *.
int ScoreSummaryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Create param: none.
int ScoreBoxListProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The game view's side: the summary on UI_MSG_SCORE_SUMMARY.
void ScoreViewRegister (FrameId view);
bool ScoreViewRoute (FrameId view, unsigned msgId, void * msg);
