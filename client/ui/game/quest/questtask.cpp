// A task line of a quest page: a bullet (unless the line has none) and the
// task's text, greyed and struck through once the task is done; and the split
// of a challenge's decoded objectives text into such lines.

#include "client/ui/game/quest/quest_local.h"

#include "base/rtl/array.h"
#include "base/rtl/str.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/uistartvalues.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltextml.h"

#include <algorithm>

namespace {

constexpr uint32_t QUEST_TASK_CHILD_STYLES = 0x300;
constexpr uint32_t QUEST_TASK_DONE_FLAGS   = 128;
constexpr float    QUEST_TASK_INSET        = 1;
constexpr unsigned QUEST_TEXT_LITERAL      = 8;
constexpr unsigned QUEST_LINE_CHUNK        = 128;

class QuestTask : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Bullet () const { return FrameGetChild(m_frameId, QUEST_TASK_CHILD_BULLET); }
    FrameId Text () const { return FrameGetChild(m_frameId, QUEST_TASK_CHILD_TEXT); }
    void    SetDone (bool done);
    void    SetText (const wchar_t codedText[]);
};

void QuestTask::OnCreate (void * msg) {
    const auto * param = *(const QuestTaskParam **) msg;
    UI_ASSERT_NAMED(param, "param");
    FrameCreate(m_frameId, QUEST_TASK_CHILD_STYLES, QUEST_TASK_CHILD_TEXT, CtlTextMlProc, nullptr, nullptr);
    if (!FrameTestStyles(m_frameId, QUEST_TASK_STYLE_NO_BULLET))
        FrameCreate(m_frameId, QUEST_TASK_CHILD_STYLES, QUEST_TASK_CHILD_BULLET, UiCtlBulletProc, nullptr, nullptr);
    SetDone(param->done != 0);
    SetText(param->codedText);
}

void QuestTask::SetDone (bool done) {
    const FrameId text = Text();
    CtlTextMlSetColor3(text, done ? QUEST_COLOR_DONE : QUEST_COLOR_NORMAL);
    CtlTextMlSetFlags(text, done ? QUEST_TASK_DONE_FLAGS : 0);
    if (const FrameId bullet = Bullet())
        FrameSendMsg(bullet, UI_CTL_BULLET_MSG_SET, FrameMsgFromValue(done), nullptr);
}

void QuestTask::SetText (const wchar_t codedText[]) {
    UI_ASSERT_NAMED(codedText && codedText[0], "codedText && codedText[0]");
    CtlTextMlSetCodedText(Text(), codedText);
}

// The bullet at the top left, the text beside it centred on the line.
void QuestTask::OnResize (void * msg) {
    const MathVec2 size   = ((const FrameMsgRectChanged *) msg)->clientSize;
    float          left   = 0;
    if (const FrameId bullet = Bullet()) {
        const MathVec2 measured = FrameMeasure(bullet, { 0, 0 });
        FrameSetRect(bullet, { 0, size.y - QUEST_TASK_INSET - measured.y }, measured);
        left = measured.x;
    }
    const float    width    = std::max(0.0f, size.x - left);
    const MathVec2 measured = FrameMeasure(Text(), { width, 0 });
    const float    height   = std::min(measured.y, std::max(0.0f, size.y - 2 * QUEST_TASK_INSET));
    FrameSetRect(Text(), { left, (size.y - height) / 2 }, { width, height });
}

void QuestTask::OnMeasure (void * msg) {
    const auto & measure = *(const FrameMsgMeasure *) msg;
    MathVec2     bullet  = { 0, 0 };
    if (Bullet())
        bullet = FrameMeasure(Bullet(), { 0, 0 });
    const float    width = measure.availableWidth > bullet.x ? measure.availableWidth - bullet.x : 0;
    const MathVec2 text  = FrameMeasure(Text(), { width, 0 });
    *measure.answer      = { bullet.x + text.x, std::max(bullet.y, text.y) + 2 * QUEST_TASK_INSET };
}

bool QuestTask::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    *result = 0;
    switch (hdr.msgId) {
        case QUEST_TASK_MSG_SET_DONE:
            SetDone(FrameMsgValue(msg) != 0);
            return true;
        case QUEST_TASK_MSG_SET_TEXT:
            SetText((const wchar_t *) msg);
            return true;
    }
    return false;
}

void QuestTaskAdd (FrameId list, const TArray<wchar_t> & line, bool done) {
    const QuestTaskParam param = { TextEncodeParams(QUEST_TEXT_LITERAL, { { TEXT_PARAM_LITERAL_FIRST, line.Ptr() } }),
                                   done };
    CtlFrameListAddItem(list, 0, 0, QuestTaskProc, (void *) &param);
}

} // namespace

int QuestTaskProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<QuestTask>(hdr, msg, reply);
}

void QuestTaskSplit (FrameId list, const wchar_t decoded[]) {
    CtlFrameListRemoveAll(list);
    TArray<wchar_t> line{ QUEST_LINE_CHUNK };
    const wchar_t * cursor = decoded;
    while (cursor && *cursor) {
        unsigned marker = 0;
        const bool done = TokenTableMatchPrefix(&UiQuestKeywords(), &cursor, &marker)
                       && marker == UI_QUEST_KEYWORD_SC;
        if (!*cursor)
            break;
        const wchar_t * end = StrChr(cursor + 1, L'{');
        if (!end)
            end = cursor + StrLen(cursor);
        const unsigned length = (unsigned) (end - cursor);
        line.SetCount(length + 1);
        std::copy(cursor, end, line.Ptr());
        line[length] = 0;
        QuestTaskAdd(list, line, done);
        cursor = end;
    }
}
