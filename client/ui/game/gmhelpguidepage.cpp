// The help guide's scrolled page: a heading and the general pages, then a
// heading and the groups of pages that fit what the player is doing. A
// group's item shows only while the group has an available page.

#include "client/ui/game/gmhelpguide.h"

#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/text/text.h"

namespace {

constexpr uint32_t GUIDE_PAGE_TEXT_STYLES     = 0x80300;
constexpr uint32_t GUIDE_PAGE_LIST_STYLES     = 0x300;
constexpr unsigned GUIDE_PAGE_TEXT_STYLE      = 8;
constexpr unsigned GUIDE_PAGE_TEXT_GENERAL    = 69096;
constexpr unsigned GUIDE_PAGE_TEXT_PERSONAL   = 70163;
constexpr float    GUIDE_PAGE_SECTION_GAP     = 12;
constexpr float    GUIDE_PAGE_MEASURE_HEIGHT  = 100000;
constexpr uint32_t GUIDE_PAGE_PLACE           = FRAME_PLACE_CONSUME_H | FRAME_PLACE_FILL_H | FRAME_PLACE_TOP;

constexpr unsigned s_guidePersonalGroups[] = { HELP_GUIDE_GROUP_QUESTS, HELP_GUIDE_GROUP_CHARACTER,
                                          HELP_GUIDE_GROUP_SKILLS, HELP_GUIDE_GROUP_MAPS,
                                          HELP_GUIDE_GROUP_GUILDS };

class HelpGuidePage final : public UiCtlInstance {
public:
    void OnCreate (void *) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    AddText (FrameChildCode code, unsigned textId);
    void    AddGroup (FrameChildCode listCode, unsigned groupType, uint32_t styles);
    // Both lists with their headings and the gap between the sections.
    template <class Place>
    void Layout (Place place, MathRect * margins) const;

    FrameChildCode m_nextItemCode = 0;
};

void HelpGuidePage::AddText (FrameChildCode code, unsigned textId) {
    const FrameId text = FrameCreate(m_frameId, GUIDE_PAGE_TEXT_STYLES, code, UiCtlTextProc, nullptr, nullptr);
    CtlTextSetCodedText(text, TextEncode(textId));
    FrameSetTextStyle(text, GUIDE_PAGE_TEXT_STYLE);
}

void HelpGuidePage::AddGroup (FrameChildCode listCode, unsigned groupType, uint32_t styles) {
    const FrameId        list  = Child(listCode);
    const FrameChildCode code  = m_nextItemCode++;
    const FrameId        group = CtlFrameListAddItem(list, styles, code, HelpGuideGroupProc,
                                                     FrameMsgFromValue(groupType));
    uint32_t hasPages = 0;
    FrameSendMsg(group, HELP_GUIDE_GROUP_MSG_HAS_PAGES, &hasPages, nullptr);
    CtlFrameListShowItem(list, code, hasPages != 0);
}

void HelpGuidePage::OnCreate (void *) {
    AddText(HELP_GUIDE_PAGE_CHILD_GENERAL_TEXT, GUIDE_PAGE_TEXT_GENERAL);
    FrameCreate(m_frameId, GUIDE_PAGE_LIST_STYLES, HELP_GUIDE_PAGE_CHILD_GENERAL_LIST, CtlFrameListProc, nullptr, nullptr);
    AddGroup(HELP_GUIDE_PAGE_CHILD_GENERAL_LIST, HELP_GUIDE_GROUP_GENERAL, 0);
    AddText(HELP_GUIDE_PAGE_CHILD_PERSONAL_TEXT, GUIDE_PAGE_TEXT_PERSONAL);
    FrameCreate(m_frameId, GUIDE_PAGE_LIST_STYLES, HELP_GUIDE_PAGE_CHILD_PERSONAL_LIST, CtlFrameListProc, nullptr, nullptr);
    for (unsigned groupType : s_guidePersonalGroups)
        AddGroup(HELP_GUIDE_PAGE_CHILD_PERSONAL_LIST, groupType, HELP_GUIDE_GROUP_STYLE_HEADER);
}

void HelpGuidePage::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    const bool fromList = note.childCode == HELP_GUIDE_PAGE_CHILD_GENERAL_LIST ||
                          note.childCode == HELP_GUIDE_PAGE_CHILD_PERSONAL_LIST;
    if (!fromList || note.notifyId != CTL_FRAMELIST_NOTIFY_ITEM)
        return;
    const FrameNotifyMsg & group = *(const FrameNotifyMsg *) note.value;
    if (group.notifyId == FRAME_NOTIFY_EX)
        CtlFrameListShowItem(note.childId, group.childCode, group.value != 0);
}

template <class Place>
void HelpGuidePage::Layout (Place place, MathRect * margins) const {
    place(Child(HELP_GUIDE_PAGE_CHILD_GENERAL_TEXT));
    place(Child(HELP_GUIDE_PAGE_CHILD_GENERAL_LIST));
    FrameMarginsShrink(GUIDE_PAGE_SECTION_GAP, FRAME_EDGE_TOP, margins);
    place(Child(HELP_GUIDE_PAGE_CHILD_PERSONAL_TEXT));
    place(Child(HELP_GUIDE_PAGE_CHILD_PERSONAL_LIST));
}

void HelpGuidePage::OnResize (void * msg) {
    const MathVec2 size    = ((const FrameMsgRectChanged *) msg)->clientSize;
    MathRect       margins = { 0, 0, size.x, size.y };
    Layout([&](FrameId child) { FramePlaceInMargins(child, GUIDE_PAGE_PLACE, &margins, nullptr); }, &margins);
}

void HelpGuidePage::OnMeasure (void * msg) {
    const auto & measure  = *(const FrameMsgMeasure *) msg;
    MathRect     margins  = { 0, 0, measure.availableWidth, GUIDE_PAGE_MEASURE_HEIGHT };
    MathVec2     occupied = { 0, 0 };
    Layout([&](FrameId child) { FrameMeasureInMargins(child, GUIDE_PAGE_PLACE, &margins, &occupied, nullptr); },
           &margins);
    *measure.answer = { measure.availableWidth, occupied.y + GUIDE_PAGE_SECTION_GAP };
}

} // namespace

int HelpGuidePageProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<HelpGuidePage>(hdr, msg, reply);
}
