// The tabard pattern picker: a base design and a pattern, stepped by four
// arrow buttons. The small arrows walk every pair in order; the large ones
// change the base alone.

#include "client/ui/game/vendor/vnguildtabard.h"

#include "base/rtl/log.h"
#include "base/rtl/random.h"
#include "client/const/constaccount.h"
#include "client/guild/guildcli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctllocal.h"
#include "engine/controls/ctltext.h"

namespace {

constexpr unsigned VN_PATTERN_TEXT = 1028;

class VnGuildTabardPattern : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    void Load (const GuildTabard & tabard);
    void StepBase (int step);

    unsigned m_base    = 0;
    unsigned m_pattern = 0;
};

void VnGuildTabardPattern::OnCreate (void * msg) {
    const auto * tabard = *(const GuildTabard * const *) msg;
    CtlTextSetCodedText(FrameCreate(m_frameId, 0, VN_TABARD_PATTERN_CHILD_TEXT, UiCtlTextProc, nullptr, L"TxtPattern"),
                        TextEncode(VN_PATTERN_TEXT));
    const struct {
        FrameChildCode  code;
        uint32_t        param;
        const wchar_t * name;
    } arrows[] = {
        { VN_TABARD_PATTERN_CHILD_LEFT_LARGE, VN_TABARD_ARROW_LEFT_LARGE, L"BtnLeftLarge" },
        { VN_TABARD_PATTERN_CHILD_LEFT, VN_TABARD_ARROW_LEFT, L"BtnLeft" },
        { VN_TABARD_PATTERN_CHILD_RIGHT, VN_TABARD_ARROW_RIGHT, L"BtnRight" },
        { VN_TABARD_PATTERN_CHILD_RIGHT_LARGE, VN_TABARD_ARROW_RIGHT_LARGE, L"BtnRightLarge" },
    };
    for (const auto & arrow : arrows)
        FrameSubclass(FrameCreate(m_frameId, 0, arrow.code, UiCtlBtnProc, nullptr, arrow.name), VnTabardArrowBtnProc,
                      arrow.param);
    if (tabard)
        Load(*tabard);
    FrameSetForm(m_frameId, L"VnGuldTabardPattern");
}

// The server's words; one the rule table does not have reads as 0.
void VnGuildTabardPattern::Load (const GuildTabard & tabard) {
    m_base    = tabard.base;
    m_pattern = tabard.pattern;
    if (m_base >= ConstGuildGetTabardPatternCount()) {
        LogPrintf(LOG_ERROR, "Tabard pattern picker: base %u out of range, read as 0\n", m_base);
        m_base = 0;
    }
    if (m_pattern >= ConstGuildGetTabardDesignCount()) {
        LogPrintf(LOG_ERROR, "Tabard pattern picker: pattern %u out of range, read as 0\n", m_pattern);
        m_pattern = 0;
    }
}

void VnGuildTabardPattern::StepBase (int step) {
    const unsigned bases = ConstGuildGetTabardPatternCount();
    m_base               = (m_base + bases + step) % bases;
}

void VnGuildTabardPattern::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.notifyId != CTL_NOTIFY_CLICKED)
        return;
    const unsigned patterns = ConstGuildGetTabardDesignCount();
    switch (note.childCode) {
        case VN_TABARD_PATTERN_CHILD_LEFT_LARGE:
            StepBase(-1);
            break;
        case VN_TABARD_PATTERN_CHILD_LEFT:
            if (m_pattern == 0) {
                m_pattern = patterns;
                StepBase(-1);
            }
            --m_pattern;
            break;
        case VN_TABARD_PATTERN_CHILD_RIGHT:
            if (++m_pattern == patterns) {
                m_pattern = 0;
                StepBase(1);
            }
            break;
        case VN_TABARD_PATTERN_CHILD_RIGHT_LARGE:
            StepBase(1);
            break;
        default:
            return;
    }
    FrameNotify(m_frameId, VN_TABARD_PICKER_NOTIFY_CHANGED, 0, nullptr);
}

bool VnGuildTabardPattern::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    switch (hdr.msgId) {
        case VN_TABARD_PICKER_MSG_RANDOMIZE:
            m_base    = RandomNext() % ConstGuildGetTabardPatternCount();
            m_pattern = RandomNext() % ConstGuildGetTabardDesignCount();
            break;
        case VN_TABARD_PICKER_MSG_WRITE: {
            UI_ASSERT_NAMED(reply, "tabard");
            GuildTabard & tabard = *(GuildTabard *) reply;
            tabard.base          = m_base;
            tabard.pattern       = m_pattern;
            // The overlay is the guild's own; this page never edits it.
            const uint32_t * current = GuildCliGetGuildCape(GuildCliGetOwnGuildId());
            tabard.overlay           = current ? GuildTabardFromWords(current).overlay : 0;
            break;
        }
        case VN_TABARD_PICKER_MSG_LOAD:
            if (msg)
                Load(*(const GuildTabard *) msg);
            break;
        default:
            return false;
    }
    *result = 1;
    return true;
}

} // namespace

int VnGuildTabardPatternProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<VnGuildTabardPattern>(hdr, msg, reply);
}
