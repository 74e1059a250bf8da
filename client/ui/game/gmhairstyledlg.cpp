// The hair style window: pickers for face, hair style, hair colour and skin
// colour, a size slider and the gender box over a 3D preview; Apply spends an
// account credit on the new look after a confirmation.

#include "client/ui/game/gmhairstyle.h"

#include "base/rtl/random.h"
#include "client/account/acctcli.h"
#include "client/char/chclireq.h"
#include "client/mission/mscli.h"
#include "client/present/cps.h"
#include "client/ui/controls/uictlchardlg.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/uiapi.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctldef.h"
#include "engine/controls/ctlslider.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/text/text.h"

namespace {

enum : FrameChildCode {
    HAIR_APPLY        = 0,
    HAIR_CANCEL       = 1,
    HAIR_RANDOM       = 3,
    HAIR_PREVIEW      = 4,
    HAIR_COLOR_LABEL  = 5,
    HAIR_STYLE_LABEL  = 6,
    HAIR_SIZE_LABEL   = 8,  // and the skin colour label
    HAIR_FACE_LABEL   = 9,
    HAIR_INFO         = 10,
    HAIR_COST         = 11,
    HAIR_GENDER       = 12,
    HAIR_HELM         = 13,
    HAIR_STYLE_PICKER = 14,
    HAIR_COLOR_PICKER = 15,
    HAIR_FACE_PICKER  = 16,
    HAIR_SKIN_PICKER  = 17,
    HAIR_SIZE_SLIDER  = 18,
    HAIR_CONFIRM      = 19,
};

constexpr uint32_t HAIR_CHECK_STYLES   = 0x8100;
constexpr uint32_t HAIR_BUTTON_STYLES  = 0x20000;
constexpr uint32_t HAIR_PREVIEW_STYLES = 0x1040;
constexpr uint32_t HAIR_CONFIRM_STYLES = 0x254000;
constexpr uint32_t HAIR_REFUSED_STYLES = 0x88000;
constexpr uint32_t HAIR_SOUND          = 144759;

enum : unsigned {
    HAIR_TEXT_OK        = 23,
    HAIR_TEXT_CANCEL    = 24,
    HAIR_TEXT_YES       = 25,
    HAIR_TEXT_NO        = 26,
    HAIR_TEXT_RANDOM    = 34,
    HAIR_TEXT_STYLE     = 84434,
    HAIR_TEXT_COLOR     = 84435,
    HAIR_TEXT_FACE      = 84436,
    HAIR_TEXT_SKIN      = 84437,
    HAIR_TEXT_SIZE      = 84438,
    HAIR_TEXT_GENDER    = 84439,
    HAIR_TEXT_HELM      = 84440,
    HAIR_TEXT_CREDITS   = 87540,
    HAIR_TEXT_NO_CREDITS_INFO = 87739,
    HAIR_TEXT_APPLY     = 87740,
    HAIR_TEXT_REFUSED   = 87741,
};

struct Label {
    FrameChildCode code;
    const wchar_t * name;
    unsigned        text;
};
const Label s_labels[] = {
    { HAIR_FACE_LABEL, L"FaceLabel", HAIR_TEXT_FACE },      { HAIR_STYLE_LABEL, L"StyleLabel", HAIR_TEXT_STYLE },
    { HAIR_COLOR_LABEL, L"ColorLabel", HAIR_TEXT_COLOR },   { HAIR_SIZE_LABEL, L"ScaleLabel", HAIR_TEXT_SIZE },
    { HAIR_SIZE_LABEL, L"SkinColorLabel", HAIR_TEXT_SKIN },
};

struct Picker {
    FrameChildCode code;
    const wchar_t * name;
    unsigned        slot;
};
const Picker s_pickers[] = {
    { HAIR_STYLE_PICKER, L"HairStylePicker", HAIR_SLOT_HAIR_STYLE },
    { HAIR_COLOR_PICKER, L"HairColorPicker", HAIR_SLOT_HAIR_COLOR },
    { HAIR_FACE_PICKER, L"FacePicker", HAIR_SLOT_FACE },
    { HAIR_SKIN_PICKER, L"SkinColorPicker", HAIR_SLOT_SKIN_COLOR },
};

uint32_t Summary () {
    CpsSummary summary = {};
    CpsGetSummary(nullptr, &summary);
    return summary.appearance;
}

uint32_t HairDraw () {
    return RandomNext();
}

class HairStyleDlg final : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) { query->baseProc = CtlDefDlgProc; }
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    FrameId Button (uint32_t styles, FrameChildCode code, const wchar_t * name, unsigned text);
    void    CreateChildren ();
    void    Ranges ();
    void    Set (const HairStyleLook & look);
    void    SetFace (uint32_t value);
    void    SetHairColor (uint32_t value);
    void    SetHairStyle (uint32_t value);
    void    SetSkinColor (uint32_t value);
    void    SetSize (uint32_t value);
    void    ApplyState ();
    void    ToggleGender ();
    void    Confirm ();
    void    Send ();
    bool    Flipped () const { return CtlBtnIsChecked(Child(HAIR_GENDER)); }

    HairStyleLook m_look       = {};
    HairStyleLook m_max        = {};
    bool          m_genderFlip = false;
};

FrameId HairStyleDlg::Button (uint32_t styles, FrameChildCode code, const wchar_t * name, unsigned text) {
    const FrameId button = FrameCreate(m_frameId, styles, code, UiCtlBtnProc, nullptr, name);
    CtlBtnSetText(button, TextEncode(text));
    return button;
}

void HairStyleDlg::CreateChildren () {
    Button(HAIR_CHECK_STYLES, HAIR_GENDER, L"CheckboxGender", HAIR_TEXT_GENDER);
    Button(HAIR_CHECK_STYLES, HAIR_HELM, L"CheckboxHelm", HAIR_TEXT_HELM);
    Button(HAIR_BUTTON_STYLES, HAIR_APPLY, L"Apply", HAIR_TEXT_APPLY);
    Button(HAIR_BUTTON_STYLES, HAIR_CANCEL, L"Cancel", HAIR_TEXT_CANCEL);
    Button(HAIR_BUTTON_STYLES, HAIR_RANDOM, L"Random", HAIR_TEXT_RANDOM);
    FrameCreate(m_frameId, HAIR_PREVIEW_STYLES, HAIR_PREVIEW, HairStylePreviewProc, nullptr, L"Preview");
    for (const Label & label : s_labels) {
        const FrameId text = FrameCreate(m_frameId, 0, label.code, CtlTextProc, nullptr, label.name);
        CtlTextSetCodedText(text, TextEncode(label.text));
    }
    FrameCreate(m_frameId, 0, HAIR_INFO, CtlTextMlProc, nullptr, L"InfoText");
    const FrameId cost = FrameCreate(m_frameId, 0, HAIR_COST, CtlTextMlProc, nullptr, L"CostText");
    CtlTextMlSetCodedText(cost, TextEncode(HAIR_TEXT_COST));
    FrameShow(cost, false);
    for (const Picker & picker : s_pickers) {
        const FrameId id = FrameCreate(m_frameId, 0, picker.code, HairStylePickerProc, nullptr, picker.name);
        FrameSendMsg(id, HAIR_PICKER_MSG_KIND, FrameMsgFromValue(picker.slot), nullptr);
    }
    CtlSliderRange range  = { 0, (int32_t) HAIR_MAX_SIZE };
    const FrameId  slider = FrameCreate(m_frameId, 0, HAIR_SIZE_SLIDER, UiCtlSliderProc, nullptr, L"SizeSlider");
    FrameSendMsg(slider, CTL_SLIDER_MSG_SET_RANGE, &range, nullptr);
    FrameSetForm(m_frameId, L"GmView-Hair");
}

void HairStyleDlg::OnCreate (void *) {
    CreateChildren();
    const uint32_t ordinary = AccountCliGetCounterRemaining(HAIR_COUNTER_ORDINARY);
    const uint32_t extended = AccountCliGetCounterRemaining(HAIR_COUNTER_EXTENDED);
    CtlTextMlSetCodedText(Child(HAIR_INFO),
                          TextEncodeParams(ordinary || extended ? HAIR_TEXT_CREDITS : HAIR_TEXT_NO_CREDITS_INFO,
                                           { { TEXT_PARAM_NUMBER_FIRST, ordinary },
                                             { TEXT_PARAM_NUMBER_FIRST + 1, extended } }));
    const HairStyleLook summary = HairStyleLookOf(Summary());
    m_genderFlip                = false;
    CtlBtnSetChecked(Child(HAIR_GENDER), false);
    FrameSendMsg(Child(HAIR_PREVIEW), HAIR_PREVIEW_MSG_GENDER_FLIP, FrameMsgFromValue(0), nullptr);
    Ranges();
    m_look = { ~0u, ~0u, ~0u, ~0u, ~0u };
    Set(summary);
    ApplyState();
    for (const Picker & picker : s_pickers)
        FrameSendMsg(Child(picker.code), HAIR_PICKER_MSG_REFILL, nullptr, nullptr);
}

// The maxima and the pickers' choices for the sex shown.
void HairStyleDlg::Ranges () {
    const uint32_t summary = Summary();
    m_max                  = HairStyleMaxima(summary, m_genderFlip);
    const uint32_t base    = HairStylePackOver(summary, { ~0u, ~0u, ~0u, ~0u, ~0u }, m_genderFlip);
    const uint32_t maxima[] = { m_max.hairStyle, m_max.hairColor, m_max.face, m_max.skinColor };
    for (unsigned i = 0; i < std::size(s_pickers); ++i) {
        const FrameId picker = Child(s_pickers[i].code);
        FrameSendMsg(picker, HAIR_PICKER_MSG_MAX, FrameMsgFromValue(maxima[i]), nullptr);
        FrameSendMsg(picker, HAIR_PICKER_MSG_BASE, FrameMsgFromValue(base), nullptr);
    }
}

// The setters in the window's order: style, colour, face, skin, size.
void HairStyleDlg::Set (const HairStyleLook & look) {
    SetHairStyle(look.hairStyle);
    SetHairColor(look.hairColor);
    SetFace(look.face);
    SetSkinColor(look.skinColor);
    SetSize(look.size);
}

void HairStyleDlg::SetFace (uint32_t value) {
    m_look.face = HairStyleLimit(value, m_max.face);
    FrameSendMsg(Child(HAIR_PREVIEW), HAIR_PREVIEW_MSG_FACE, FrameMsgFromValue(m_look.face), nullptr);
    FrameSendMsg(Child(HAIR_FACE_PICKER), HAIR_PICKER_MSG_SELECT, FrameMsgFromValue(m_look.face), nullptr);
}

void HairStyleDlg::SetHairColor (uint32_t value) {
    m_look.hairColor = HairStyleLimit(value, m_max.hairColor);
    FrameSendMsg(Child(HAIR_PREVIEW), HAIR_PREVIEW_MSG_HAIR_COLOR, FrameMsgFromValue(m_look.hairColor), nullptr);
    FrameSendMsg(Child(HAIR_COLOR_PICKER), HAIR_PICKER_MSG_SELECT, FrameMsgFromValue(m_look.hairColor), nullptr);
}

void HairStyleDlg::SetHairStyle (uint32_t value) {
    m_look.hairStyle = HairStyleLimit(value, m_max.hairStyle);
    FrameSendMsg(Child(HAIR_PREVIEW), HAIR_PREVIEW_MSG_HAIR_STYLE, FrameMsgFromValue(m_look.hairStyle), nullptr);
    FrameSendMsg(Child(HAIR_STYLE_PICKER), HAIR_PICKER_MSG_SELECT, FrameMsgFromValue(m_look.hairStyle), nullptr);
}

void HairStyleDlg::SetSkinColor (uint32_t value) {
    m_look.skinColor = HairStyleLimit(value, m_max.skinColor);
    FrameSendMsg(Child(HAIR_PREVIEW), HAIR_PREVIEW_MSG_SKIN_COLOR, FrameMsgFromValue(m_look.skinColor), nullptr);
    FrameSendMsg(Child(HAIR_SKIN_PICKER), HAIR_PICKER_MSG_SELECT, FrameMsgFromValue(m_look.skinColor), nullptr);
}

void HairStyleDlg::SetSize (uint32_t value) {
    if (value == m_look.size)
        return;
    m_look.size = HairStyleLimit(value, HAIR_MAX_SIZE);
    FrameSendMsg(Child(HAIR_PREVIEW), HAIR_PREVIEW_MSG_SIZE, FrameMsgFromValue(m_look.size), nullptr);
    FrameSendMsg(Child(HAIR_SIZE_SLIDER), CTL_SLIDER_MSG_SET_VALUE, FrameMsgFromValue(m_look.size), nullptr);
}

void HairStyleDlg::ApplyState () {
    const HairStyleCost cost = HairStyleCostOf(Summary(), m_look, Flipped(), AccountCliGetCounterRemaining(HAIR_COUNTER_ORDINARY),
                                               AccountCliGetCounterRemaining(HAIR_COUNTER_EXTENDED));
    if (cost.changed)
        CtlTextMlSetCodedText(Child(HAIR_COST), TextEncode(cost.costText));
    FrameShow(Child(HAIR_COST), cost.changed);
    FrameEnable(Child(HAIR_APPLY), cost.changed);
}

void HairStyleDlg::ToggleGender () {
    m_genderFlip = Flipped();
    CtlBtnSetChecked(Child(HAIR_GENDER), m_genderFlip);
    FrameSendMsg(Child(HAIR_PREVIEW), HAIR_PREVIEW_MSG_GENDER_FLIP, FrameMsgFromValue(m_genderFlip), nullptr);
    Ranges();
    Set(m_look);
    ApplyState();
    // The summary's look at the middle size with the sex shown.
    const HairStyleLook summary = HairStyleLookOf(Summary());
    const uint32_t      shown   = HairStylePackAppearance(
        { summary.face, summary.hairColor, summary.hairStyle, summary.skinColor, HAIR_MID_SIZE }, m_genderFlip);
    for (const Picker & picker : s_pickers)
        FrameSendMsg(Child(picker.code), HAIR_PICKER_MSG_BASE, FrameMsgFromValue(shown), nullptr);
}

void HairStyleDlg::Confirm () {
    const HairStyleCost cost = HairStyleCostOf(Summary(), m_look, Flipped(), AccountCliGetCounterRemaining(HAIR_COUNTER_ORDINARY),
                                               AccountCliGetCounterRemaining(HAIR_COUNTER_EXTENDED));
    if (const FrameId open = Child(HAIR_CONFIRM))
        FrameDestroy(open);
    // The credits are only the client's look before asking: the server decides.
    const bool allowed = MissionCliIsGameMaster() || AccountCliGetCounterRemaining(cost.counter);
    const FrameId box =
        FrameCreate(m_frameId, allowed ? HAIR_CONFIRM_STYLES : HAIR_REFUSED_STYLES, HAIR_CONFIRM, UiCharDlgProc,
                    (void *) TextEncode(allowed ? cost.confirmText : HAIR_TEXT_REFUSED), nullptr);
    FrameSubclass(box, UiCtlDlgProc, 0);
    if (allowed) {
        FrameSendMsg(box, DLG_MSG_SET_BTN6, (void *) TextEncode(HAIR_TEXT_YES), nullptr);
        FrameSendMsg(box, DLG_MSG_SET_BTN4, (void *) TextEncode(HAIR_TEXT_NO), nullptr);
    } else {
        FrameSendMsg(box, DLG_MSG_SET_BTN5, (void *) TextEncode(HAIR_TEXT_OK), nullptr);
    }
}

void HairStyleDlg::Send () {
    CharCliSendRequest83(HairStylePackAppearance(m_look, Flipped()));
    UiPlaySound(UiArtName(HAIR_SOUND), nullptr);
    FrameDestroy(m_frameId);
}

void HairStyleDlg::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note   = *(const FrameNotifyMsg *) msg;
    const uint32_t         value  = (uint32_t) note.value;
    const bool             picked = note.notifyId == HAIR_PICKER_NOTIFY_PICK;
    const bool             click  = note.notifyId == CTL_NOTIFY_CLICKED;
    switch (note.childCode) {
        case HAIR_APPLY:
            if (click)
                Confirm();
            return;
        case HAIR_CANCEL:
            if (click)
                FrameDestroy(m_frameId);
            return;
        case HAIR_RANDOM:
            if (!click)
                return;
            {
                const HairStyleLook look = HairStyleRandomLook(m_look, Summary(), m_genderFlip, HairDraw);
                SetFace(look.face);
                SetHairColor(look.hairColor);
                SetHairStyle(look.hairStyle);
                SetSkinColor(look.skinColor);
            }
            break;
        case HAIR_GENDER:
            if (click)
                ToggleGender();
            return;
        case HAIR_HELM:
            if (click)
                FrameSendMsg(Child(HAIR_PREVIEW), HAIR_PREVIEW_MSG_HELM,
                             FrameMsgFromValue(CtlBtnIsChecked(Child(HAIR_HELM))), nullptr);
            return;
        case HAIR_STYLE_PICKER:
            if (!picked)
                return;
            SetHairStyle(value);
            break;
        case HAIR_COLOR_PICKER:
            if (!picked)
                return;
            SetHairColor(value);
            break;
        case HAIR_FACE_PICKER:
            if (!picked)
                return;
            SetFace(value);
            break;
        case HAIR_SKIN_PICKER:
            if (!picked)
                return;
            SetSkinColor(value);
            break;
        case HAIR_SIZE_SLIDER:
            if (note.notifyId != CTL_SLIDER_NOTIFY_CHANGED && note.notifyId != CTL_SLIDER_NOTIFY_RELEASED)
                return;
            SetSize(value);
            break;
        case HAIR_CONFIRM:
            if (note.notifyId == DLG_MSG_NOTIFY_BTN6)
                Send();
            return;
        default:
            return;
    }
    ApplyState();
}

} // namespace

int HairStyleDlgProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<HairStyleDlg>(hdr, msg, reply);
}
