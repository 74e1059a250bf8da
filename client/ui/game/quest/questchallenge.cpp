// The details page of a challenge: its task lines, where it comes from and
// its description. The server sends the details on request; until they
// arrive the page stays empty.

#include "client/ui/game/quest/quest_local.h"

#include "base/rtl/log.h"
#include "client/char/charquest.h"
#include "client/char/chcliui.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frtext.h"

namespace {

constexpr uint32_t QUEST_PAGE_CHILD_STYLES = FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE;
constexpr unsigned QUEST_TEXT_FROM         = 1126;
constexpr unsigned QUEST_TEXT_FROM_IN      = 1127;
constexpr uint32_t QUEST_PLACE_ROW         = FRAME_PLACE_CONSUME_H | FRAME_PLACE_FILL_H | FRAME_PLACE_TOP;

class QuestChallengePage : public QuestLaidOut {
public:
    void OnCreate (void * msg) override;
    void OnTextScale (void * msg) override;
    void OnTextDecoded (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    bool    Fill ();
    void    SetLocation (CodedText origin, CodedText map);
    float   Layout (MathRect margins, bool measuring) override;

    uint32_t m_challengeCode = 0;
};

void QuestChallengePage::OnCreate (void * msg) {
    const QuestTag & tag = QuestCreateTag(msg);
    UI_ASSERT_NAMED(tag.questType == QUEST_TYPE_CHALLENGE, "QUEST_TYPE_CHALLENGE == questTag.questType");
    m_challengeCode = tag.challengeCode;
    FrameRegisterMsg(m_frameId, FRAME_MSG_TEXT_SCALE);
    FrameRegisterMsg(m_frameId, UI_MSG_QUEST_CHALLENGE_CHANGED);
    FrameCreate(m_frameId, QUEST_PAGE_CHILD_STYLES, QUEST_CHALLENGE_PAGE_CHILD_TASKS, CtlFrameListProc, nullptr,
                nullptr);
    const FrameId location = FrameCreate(m_frameId, QUEST_PAGE_CHILD_STYLES, QUEST_CHALLENGE_PAGE_CHILD_LOCATION,
                                         CtlTextProc, nullptr, nullptr);
    CtlTextSetColor(location, QUEST_COLOR_HEADING);
    FrameCreate(m_frameId, QUEST_PAGE_CHILD_STYLES, QUEST_CHALLENGE_PAGE_CHILD_DESCRIPTION, CtlTextMlProc, nullptr,
                nullptr);
    if (!Fill())
        CharCliChallengeRequest16(m_challengeCode);
}

void QuestChallengePage::SetLocation (CodedText origin, CodedText map) {
    const FrameId location = Child(QUEST_CHALLENGE_PAGE_CHILD_LOCATION);
    FrameShow(location, origin || map);
    if (origin && map)
        CtlTextSetCodedText(location, TextEncodeParams(QUEST_TEXT_FROM_IN, { { TEXT_PARAM_CODED_FIRST, origin },
                                                                              { TEXT_PARAM_CODED_FIRST + 1, map } }));
    else if (origin || map)
        CtlTextSetCodedText(location,
                            TextEncodeParams(QUEST_TEXT_FROM, { { TEXT_PARAM_CODED_FIRST, origin ? origin : map } }));
}

bool QuestChallengePage::Fill () {
    QuestChallengeDetails details = {};
    if (!QuestGetChallengeDetails(m_challengeCode, &details))
        return false;
    SetLocation(*details.origin ? details.origin : nullptr, QuestMapName(details.missionId));
    if (*details.objectives)
        FrameRequestText(m_frameId, details.objectives, 0);
    else
        CtlFrameListRemoveAll(Child(QUEST_CHALLENGE_PAGE_CHILD_TASKS));
    CodedText description = details.description;
    if (!*description) {
        description = TextEncode(QUEST_TEXT_EMPTY);
        LogPrintf(LOG_ERROR, "No description text found for challenge %u", m_challengeCode);
    }
    CtlTextMlSetCodedText(Child(QUEST_CHALLENGE_PAGE_CHILD_DESCRIPTION), description);
    FrameInvalidateLayout(m_frameId);
    return true;
}

void QuestChallengePage::OnTextScale (void *) {
    QuestChallengeDetails details = {};
    if (QuestGetChallengeDetails(m_challengeCode, &details) && *details.objectives)
        FrameRequestText(m_frameId, details.objectives, 0);
}

void QuestChallengePage::OnTextDecoded (void * msg) {
    QuestTaskSplit(Child(QUEST_CHALLENGE_PAGE_CHILD_TASKS), ((const FrameMsgTextDecoded *) msg)->text);
    FrameInvalidateLayout(m_frameId);
    FrameSizeChanged(m_frameId);
}

// Tasks, a gap, the location line and a gap when it shows, the description.
float QuestChallengePage::Layout (MathRect margins, bool measuring) {
    const float gap      = FrameGetTextHeight(m_frameId);
    MathVec2    occupied = { 0, 0 };
    auto        row      = [&](FrameId child) {
        if (measuring)
            FrameMeasureInMargins(child, QUEST_PLACE_ROW, &margins, &occupied, nullptr);
        else
            FramePlaceInMargins(child, QUEST_PLACE_ROW, &margins, nullptr);
    };
    auto skip = [&] {
        occupied.y += gap;
        FrameMarginsShrink(gap, FRAME_EDGE_TOP, &margins);
    };
    row(Child(QUEST_CHALLENGE_PAGE_CHILD_TASKS));
    skip();
    const FrameId location = Child(QUEST_CHALLENGE_PAGE_CHILD_LOCATION);
    if (FrameIsShown(location)) {
        row(location);
        skip();
    }
    row(Child(QUEST_CHALLENGE_PAGE_CHILD_DESCRIPTION));
    return occupied.y;
}

bool QuestChallengePage::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    *result = 0;
    switch (hdr.msgId) {
        case QUEST_PAGE_MSG_GET_TAG:
            *(QuestTag *) reply = { QUEST_TYPE_CHALLENGE, m_challengeCode };
            return true;
        case UI_MSG_QUEST_CHALLENGE_CHANGED:
            if (((const CharCliChallengeEvent *) msg)->id == m_challengeCode)
                UI_ASSERT_NAMED(Fill(), "set");
            *result = 1;
            return true;
    }
    return false;
}

} // namespace

int QuestChallengePageProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<QuestChallengePage>(hdr, msg, reply);
}
