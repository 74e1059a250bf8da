#include "client/ui/game/controls/gmctlcharstat.h"

#include "client/char/charquest.h"
#include "client/char/chcliui.h"
#include "engine/controls/ctlinstance.h"
#include "engine/controls/ctltext.h"

namespace {

constexpr uint32_t CHAR_STAT_TEXT_STYLES =
    (uint32_t) FRAME_STYLE_PARENT_LAYOUT | CTLTEXT_STYLE_SINGLE_LINE | CTLTEXT_STYLE_VCENTER;
constexpr unsigned CHAR_STAT_TEXT_NUMBER       = 4;
constexpr unsigned CHAR_STAT_TEXT_LEVEL        = 768;
constexpr unsigned CHAR_STAT_TEXT_SKILL_POINTS = 772;
constexpr float    CHAR_STAT_GAP               = 4;

class CGmCharStat : public CtlInstance::CBase {
public:
    void Create (const FrameMsgHdr & hdr, void * msg);
    void BuildLayout (Ui::CLayout * layout);
    void Handle (const FrameMsgHdr & hdr, void * msg, void * reply);

private:
    void Refresh ();

    uint32_t m_stat = 0;
};

void CGmCharStat::Create (const FrameMsgHdr & hdr, void * msg) {
    m_stat = (uint32_t) (uintptr_t) *(void **) msg;
    CTL_ASSERT_NAMED(m_stat == GM_CHAR_STAT_LEVEL || m_stat == GM_CHAR_STAT_SKILL_POINTS, "stat");
    const unsigned label = m_stat == GM_CHAR_STAT_LEVEL ? CHAR_STAT_TEXT_LEVEL : CHAR_STAT_TEXT_SKILL_POINTS;
    FrameCreate(hdr.frameId, CHAR_STAT_TEXT_STYLES, GM_CHAR_STAT_CHILD_LABEL, CtlTextProc, (void *) TextEncode(label),
                nullptr);
    FrameCreate(hdr.frameId, CHAR_STAT_TEXT_STYLES, GM_CHAR_STAT_CHILD_VALUE, CtlTextProc, nullptr, nullptr);
    Refresh();
    FrameRegisterMsg(hdr.frameId, UI_MSG_CHAR_POINTS_CHANGED);
}

void CGmCharStat::BuildLayout (Ui::CLayout * layout) {
    layout->BeginRow(Ui::CLayout::H_LEFT, Ui::CLayout::V_FILL, true);
    layout->AddChild(GM_CHAR_STAT_CHILD_LABEL, Ui::CLayout::H_LEFT, Ui::CLayout::V_CENTER, true);
    layout->AddMargin(CHAR_STAT_GAP, Ui::CLayout::H_LEFT, Ui::CLayout::V_CENTER);
    layout->AddChild(GM_CHAR_STAT_CHILD_VALUE, Ui::CLayout::H_LEFT, Ui::CLayout::V_CENTER, true);
    layout->End();
}

void CGmCharStat::Refresh () {
    CtlTextSetCodedText(FrameGetChild(m_frameId, GM_CHAR_STAT_CHILD_VALUE),
                        TextEncodeParams(CHAR_STAT_TEXT_NUMBER, { { TEXT_PARAM_NUMBER_FIRST, CharCliGetStat(m_stat) } }));
}

void CGmCharStat::Handle (const FrameMsgHdr & hdr, void * msg, void *) {
    if (hdr.msgId == UI_MSG_CHAR_POINTS_CHANGED && FrameMsgValue(msg) == m_stat)
        Refresh();
}

} // namespace

int GmCharStatProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return CtlInstance::Proc<CGmCharStat>(hdr, msg, reply);
}
