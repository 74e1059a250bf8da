// The tabard colour picker: three slots (background, emblem, pattern), one
// edited at a time through a swatch grid of the sixteen guild colours and
// a brightness slider.

#include "client/ui/game/vendor/vnguildtabard.h"

#include "base/rtl/array.h"
#include "base/rtl/log.h"
#include "base/rtl/random.h"
#include "client/const/constcolor.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/controls/gmctlcolorpick.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctllocal.h"
#include "engine/controls/ctlslider.h"

namespace {

constexpr unsigned VN_COLOR_SWATCHES        = COLOR_COUNT_GUILD;
constexpr unsigned VN_COLOR_SWATCH_ROWS     = 4;
constexpr unsigned VN_COLOR_START_BRIGHTNESS = 8;
constexpr unsigned VN_COLOR_TEXT_EMBLEM     = 1029;
constexpr unsigned VN_COLOR_TEXT_BACKGROUND = 1030;
constexpr unsigned VN_COLOR_TEXT_PATTERN    = 1031;
constexpr uint32_t VN_COLOR_RADIO           = CTL_BTN_STYLE_RADIO;

// A guild colour word from the server; one the table cannot hold reads as 0.
ColorGuild VnColorUnpack (uint32_t packed) {
    if (packed >= COLOR_COUNT_GUILD * COLOR_COUNT_GUILD_BRIGHTNESS) {
        LogPrintf(LOG_ERROR, "Tabard colour picker: colour word %u out of range, read as 0\n", packed);
        packed = 0;
    }
    return ConstColorGuildUnpack(packed);
}

class VnGuildTabardColor : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    Load (const GuildTabard & tabard);
    void    SetSlider ();
    void    UpdateSwatches ();
    void    Randomize ();
    void    Changed () const { FrameNotify(m_frameId, VN_TABARD_PICKER_NOTIFY_CHANGED, 0, nullptr); }

    ColorGuild m_colors[VN_TABARD_COLOR_SLOTS] = {};
    unsigned   m_currColor                     = VN_TABARD_COLOR_SLOT_EMBLEM;
};

void VnGuildTabardColor::OnCreate (void * msg) {
    const auto * tabard = *(const GuildTabard * const *) msg;
    const struct {
        FrameChildCode code;
        uint32_t       styles;
        unsigned       text;
        const wchar_t * name;
    } buttons[] = {
        { VN_TABARD_COLOR_SLOT_EMBLEM, VN_COLOR_RADIO | CTL_BTN_STYLE_GROUP, VN_COLOR_TEXT_EMBLEM, L"BtnEmblem" },
        { VN_TABARD_COLOR_SLOT_BACKGROUND, VN_COLOR_RADIO, VN_COLOR_TEXT_BACKGROUND, L"BtnBackground" },
        { VN_TABARD_COLOR_SLOT_PATTERN, VN_COLOR_RADIO, VN_COLOR_TEXT_PATTERN, L"BtnPattern" },
    };
    for (const auto & button : buttons)
        CtlBtnSetText(FrameCreate(m_frameId, button.styles, button.code, UiCtlBtnProc, nullptr, button.name),
                      TextEncode(button.text));
    FrameSendMsg(Child(VN_TABARD_COLOR_SLOT_EMBLEM), CTL_BTN_MSG_SET_CHECKED, FrameMsgFromValue(1), nullptr);

    uint32_t values[VN_COLOR_SWATCHES];
    for (unsigned i = 0; i < VN_COLOR_SWATCHES; ++i)
        values[i] = ConstColorGuildPack({ i, VN_COLOR_START_BRIGHTNESS });
    const GmCtlColorPickCreate pick = { values, 1, 0, VN_COLOR_SWATCHES, VN_COLOR_SWATCH_ROWS, -1 };
    FrameCreate(m_frameId, 0, VN_TABARD_COLOR_CHILD_PICK, GmCtlColorPickProc, (void *) &pick, L"ColorPick");
    const FrameId slider = FrameCreate(m_frameId, 0, VN_TABARD_COLOR_CHILD_BRIGHTNESS, UiCtlSliderProc, nullptr,
                                       L"Brightness");
    const CtlSliderRange range = { 0, (int32_t) COLOR_COUNT_GUILD_BRIGHTNESS - 1 };
    FrameSendMsg(slider, CTL_SLIDER_MSG_SET_RANGE, (void *) &range, nullptr);
    if (tabard) {
        Load(*tabard);
    } else {
        for (ColorGuild & color : m_colors)
            color = { 0, VN_COLOR_START_BRIGHTNESS };
        SetSlider();
    }
    FrameSetForm(m_frameId, L"VnGuildTabardColor");
}

void VnGuildTabardColor::Load (const GuildTabard & tabard) {
    m_colors[VN_TABARD_COLOR_SLOT_BACKGROUND] = VnColorUnpack(tabard.backColor);
    m_colors[VN_TABARD_COLOR_SLOT_EMBLEM]     = VnColorUnpack(tabard.emblemColor);
    m_colors[VN_TABARD_COLOR_SLOT_PATTERN]    = VnColorUnpack(tabard.patternColor);
    SetSlider();
    UpdateSwatches();
}

void VnGuildTabardColor::SetSlider () {
    FrameSendMsg(Child(VN_TABARD_COLOR_CHILD_BRIGHTNESS), CTL_SLIDER_MSG_SET_VALUE,
                 FrameMsgFromValue(m_colors[m_currColor].brightness), nullptr);
}

void VnGuildTabardColor::UpdateSwatches () {
    const ColorGuild & current = m_colors[m_currColor];
    uint32_t           values[VN_COLOR_SWATCHES];
    for (unsigned i = 0; i < VN_COLOR_SWATCHES; ++i)
        values[i] = ConstColorGuildPack({ i, current.brightness });
    const GmCtlColorPickColors colors = { values, (int32_t) current.colorId };
    FrameSendMsg(Child(VN_TABARD_COLOR_CHILD_PICK), GM_CTL_COLOR_PICK_MSG_SET_COLORS, (void *) &colors, nullptr);
}

// The slider keeps its position: only a slot button or a load moves it.
void VnGuildTabardColor::Randomize () {
    for (ColorGuild & color : m_colors) {
        color.brightness = RandomNext() & (COLOR_COUNT_GUILD_BRIGHTNESS - 1);
        color.colorId    = RandomNext() & (COLOR_COUNT_GUILD - 1);
    }
    UpdateSwatches();
}

void VnGuildTabardColor::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    switch (note.childCode) {
        case VN_TABARD_COLOR_SLOT_BACKGROUND:
        case VN_TABARD_COLOR_SLOT_EMBLEM:
        case VN_TABARD_COLOR_SLOT_PATTERN:
            if (note.notifyId != CTL_NOTIFY_CLICKED)
                break;
            m_currColor = note.childCode;
            UI_ASSERT_NAMED(m_currColor < arrsize(m_colors), "m_currColor < arrsize(m_colors)");
            SetSlider();
            UpdateSwatches();
            break;
        case VN_TABARD_COLOR_CHILD_PICK:
            if (note.notifyId != GM_CTL_COLOR_PICK_NOTIFY_PICKED || (uint32_t) note.value >= COLOR_COUNT_GUILD)
                break;
            m_colors[m_currColor].colorId = (unsigned) note.value;
            Changed();
            break;
        case VN_TABARD_COLOR_CHILD_BRIGHTNESS:
            if (note.notifyId != CTL_SLIDER_NOTIFY_CHANGED && note.notifyId != CTL_SLIDER_NOTIFY_RELEASED)
                break;
            m_colors[m_currColor].brightness = (unsigned) note.value & (COLOR_COUNT_GUILD_BRIGHTNESS - 1);
            UpdateSwatches();
            Changed();
            break;
    }
}

bool VnGuildTabardColor::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    switch (hdr.msgId) {
        case VN_TABARD_PICKER_MSG_RANDOMIZE:
            Randomize();
            break;
        case VN_TABARD_PICKER_MSG_WRITE: {
            UI_ASSERT_NAMED(reply, "tabard");
            GuildTabard & tabard = *(GuildTabard *) reply;
            tabard.backColor     = ConstColorGuildPack(m_colors[VN_TABARD_COLOR_SLOT_BACKGROUND]);
            tabard.emblemColor   = ConstColorGuildPack(m_colors[VN_TABARD_COLOR_SLOT_EMBLEM]);
            tabard.patternColor  = ConstColorGuildPack(m_colors[VN_TABARD_COLOR_SLOT_PATTERN]);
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

int VnGuildTabardColorProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<VnGuildTabardColor>(hdr, msg, reply);
}
