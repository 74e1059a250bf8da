// The kind texts of map links: what a map of each type is called in its
// outpost and in its game map.

#include "client/ui/game/gmhelpguide_local.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "client/const/constmission.h"

#include <iterator>

namespace {

constexpr unsigned GUIDE_KIND_TEXT_NONE = 0;
constexpr unsigned GUIDE_KIND_TEXT_EMPTY = 3;

struct GuideKindTexts {
    unsigned outpost;
    unsigned game;
};

// By map type.
constexpr GuideKindTexts s_guideKindTexts[] = {
    { 70144, 70143 },           // 0
    { 70151, 70150 },           // 1
    { GUIDE_KIND_TEXT_NONE, 70145 },  // 2
    { GUIDE_KIND_TEXT_NONE, 70146 },  // 3
    { 70147, GUIDE_KIND_TEXT_NONE },  // 4
    { 70149, 70148 },           // 5
    { 70149, 70148 },           // 6
    { 70149, 70148 },           // 7
    { 70149, 70148 },           // 8
    { 70149, 70148 },           // 9
    { 70152, GUIDE_KIND_TEXT_NONE },  // 10
    { 70154, 70153 },           // 11
    { 70151, 70150 },           // 12
    { 70155, GUIDE_KIND_TEXT_NONE },  // 13
    { GUIDE_KIND_TEXT_NONE, GUIDE_KIND_TEXT_NONE },  // 14
    { 70142, GUIDE_KIND_TEXT_NONE },  // 15
    { 70141, 70140 },           // 16
    { GUIDE_KIND_TEXT_NONE, GUIDE_KIND_TEXT_NONE },  // 17
    { GUIDE_KIND_TEXT_NONE, 71286 },  // 18
    { 77604, GUIDE_KIND_TEXT_NONE },  // 19
    { GUIDE_KIND_TEXT_NONE, GUIDE_KIND_TEXT_EMPTY },  // 20
};

} // namespace

unsigned HelpGuideMissionKindTextId (uint32_t missionId, uint32_t missionMap) {
    if (missionMap > 1)
        ASSERT_SWITCH(missionMap);
    const uint32_t mapType = ConstMissionGetClientData(missionId).mapType;
    unsigned       textId  = GUIDE_KIND_TEXT_NONE;
    if (mapType < std::size(s_guideKindTexts))
        textId = missionMap ? s_guideKindTexts[mapType].game : s_guideKindTexts[mapType].outpost;
    if (textId != GUIDE_KIND_TEXT_NONE)
        return textId;
    LogPrintf(LOG_ERROR,
              "CHelpEntryGroupFrame::CreateEntryForWikiMission() ERROR: There's no type string for missionId %u and "
              "missionMap (%u)",
              missionId, missionMap);
    return GUIDE_KIND_TEXT_EMPTY;
}
