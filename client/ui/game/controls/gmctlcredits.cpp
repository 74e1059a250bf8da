// The rolling list sits just below the control's area and moves up by the
// control's scroll offset; it has left the area once the offset passes the
// control's height plus its own. Time is the unsigned millisecond clock, so
// a wrap between two ticks still counts as the few milliseconds it was.

#include "client/ui/game/controls/gmctlcredits.h"

#include "base/rtl/time.h"
#include "client/const/consteula.h"
#include "client/const/constmission.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/credits/creditscategory.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlinstance.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frinput.h"
#include "engine/text/text.h"

namespace {

constexpr uint32_t CREDITS_VIEW_STYLES      = CTL_VIEW_STYLE_SCROLL_ON_RIGHT;
constexpr uint32_t CREDITS_CHILD_STYLES     = FRAME_STYLE_PARENT_LAYOUT;
constexpr float    CREDITS_MS_PER_SECOND    = 1000;

class CCreditsList : public CtlInstance::CBase {
public:
    void Create (const FrameMsgHdr & hdr, void * msg);
    void Handle (const FrameMsgHdr & hdr, void * msg, void * reply);
    void Layout (const MathVec2 & size);

private:
    bool IsWindow () const { return FrameTestStyles(m_frameId, CREDITS_LIST_STYLE_WINDOW) != 0; }
    void Fill (unsigned chapter);
    void Tick ();

    unsigned m_lastTickMs = 0;
    float    m_offset     = 0;
    float    m_endOffset  = 0;
};

void CCreditsList::Create (const FrameMsgHdr &, void *) {
    if (IsWindow()) {
        const FrameId view = FrameCreate(m_frameId, CREDITS_VIEW_STYLES, CREDITS_LIST_CHILD_LIST, UiCtlViewProc,
                                         nullptr, nullptr);
        CtlViewSetPage(view, 0, CtlFrameListProc, nullptr);
        const FrameId chapters = FrameCreate(m_frameId, CREDITS_CHILD_STYLES, CREDITS_LIST_CHILD_CHAPTERS,
                                             UiCtlDropListProc, nullptr, nullptr);
        for (unsigned chapter = CREDITS_CHAPTER_FIRST; chapter <= CREDITS_CHAPTER_LAST; ++chapter)
            CtlDropListAddItem(chapters, TextEncode(ConstChapterGetNameTextId(chapter)), chapter);
        return;
    }
    const FrameId list = FrameCreate(m_frameId, CREDITS_CHILD_STYLES, CREDITS_LIST_CHILD_LIST, CtlFrameListProc,
                                     nullptr, nullptr);
    FrameSetMouseFlags(list, 0, ~0u);
    FrameSetMouseFlags(m_frameId, 0, ~0u);
    m_lastTickMs = TimeGetMs();
    FrameRegisterMsg(m_frameId, FRAME_MSG_TICK);
}

void CCreditsList::Fill (unsigned chapter) {
    const FrameId chapters = FrameGetChild(m_frameId, CREDITS_LIST_CHILD_CHAPTERS);
    if (chapters && chapter >= CREDITS_CHAPTER_FIRST && chapter <= CREDITS_CHAPTER_LAST)
        CtlDropListSetSelection(chapters, (int32_t) (chapter - CREDITS_CHAPTER_FIRST));
    const FrameId list = FrameGetChild(m_frameId, CREDITS_LIST_CHILD_LIST);
    CtlFrameListRemoveAll(list);
    unsigned cursor = 0;
    while (const ConstCredits * record = ConstCreditsEnum(chapter, &cursor))
        CtlFrameListAddItem(list, 0, (FrameChildCode) cursor, CreditsCategoryProc, (void *) record);
    // The rolling list's place and end offset follow its new height.
    FrameInvalidateLayout(m_frameId);
}

void CCreditsList::Layout (const MathVec2 & size) {
    if (IsWindow()) {
        MathRect margins = { 0, 0, size.x, size.y };
        FramePlaceInMargins(FrameGetChild(m_frameId, CREDITS_LIST_CHILD_CHAPTERS),
                            FRAME_PLACE_TOP | FRAME_PLACE_FILL_H | FRAME_PLACE_CONSUME_H, &margins, nullptr);
        FramePlaceInMargins(FrameGetChild(m_frameId, CREDITS_LIST_CHILD_LIST), FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V,
                            &margins, nullptr);
        return;
    }
    const FrameId  list     = FrameGetChild(m_frameId, CREDITS_LIST_CHILD_LIST);
    const MathVec2 measured = FrameMeasure(list, { size.x, 0 });
    FrameSetRect(list, { 0, -measured.y }, measured);
    m_endOffset = size.y + measured.y;
}

void CCreditsList::Tick () {
    const unsigned now = TimeGetMs();
    m_offset += (float) (now - m_lastTickMs) * CREDITS_ROLL_SPEED / CREDITS_MS_PER_SECOND;
    m_lastTickMs = now;
    if (m_offset > m_endOffset) {
        FrameDestroy(m_frameId);
        return;
    }
    FrameSetScrollOffset(m_frameId, { 0, m_offset });
}

void CCreditsList::Handle (const FrameMsgHdr & hdr, void * msg, void *) {
    switch (hdr.msgId) {
        case CREDITS_LIST_MSG_SHOW_CHAPTER:
            Fill((unsigned) FrameMsgValue(msg));
            break;
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
            if (note.childCode == CREDITS_LIST_CHILD_CHAPTERS && note.notifyId == CTL_DROPLIST_NOTIFY_CHANGED)
                Fill(CtlDropListGetItemValue(note.childId, (unsigned) note.value));
            break;
        }
        case FRAME_MSG_TICK:
            if (!IsWindow())
                Tick();
            break;
    }
}

} // namespace

int CreditsListProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_RECT_CHANGED && hdr.param && *hdr.param)
        CtlInstance::Ptr<CCreditsList>(hdr)->Layout(((const FrameMsgRectChanged *) msg)->clientSize);
    return CtlInstance::Proc<CCreditsList>(hdr, msg, reply);
}
