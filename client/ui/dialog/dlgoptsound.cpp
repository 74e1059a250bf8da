// The sound page applies a volume or the quality while its slider moves, so
// the player hears the level before letting go; every step is stored too.
// Apart from the master volume the controls show what the sound system
// holds, not the preferences: the sound system is the one that clamps and may
// refuse (no hardware channels, no reverb).

#include "client/ui/dialog/dlgoptlocal.h"
#include "client/pref/pref.h"
#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlinstance.h"
#include "engine/controls/ctlslider.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frtext.h"
#include "engine/sound/snd.h"
#include "engine/text/text.h"

namespace {

enum : FrameChildCode {
    DLGSND_HEADER        = 0,
    DLGSND_BACKGROUND    = 13,
    DLGSND_QUALITY_LABEL = 14,
    DLGSND_QUALITY_LOW   = 15,
    DLGSND_QUALITY_HIGH  = 16,
    DLGSND_QUALITY       = 17,
    DLGSND_STEREO        = 18,
    DLGSND_SPEAKERS      = 19,
    DLGSND_HW_ACCEL      = 20,
    DLGSND_REVERB        = 21,
    DLGSND_DEFAULTS      = 22,
    DLGSND_STATUS        = 23,
};

constexpr uint32_t DLGSND_STYLE          = 0x300;
constexpr uint32_t DLGSND_STYLE_CHECK    = 0x8300;
constexpr uint32_t DLGSND_STYLE_DEFAULTS = 0x220300;
constexpr unsigned DLGSND_TEXT_SPEAKERS  = 83470;
constexpr unsigned DLGSND_TEXT_DEFAULTS  = 22;
constexpr float    DLGSND_INDENT         = 20;
constexpr int32_t  DLGSND_VOLUME_MAX     = 100;

// The volume rows: master first, then the five sound types, each a label
// (its child code) with its slider (the next code).
struct DlgSndVolume {
    FrameChildCode label;
    unsigned       textId;
    int            type;  // -1 the master volume
    unsigned       pref;
};

const DlgSndVolume s_dlgSndVolumes[] = {
    { 1, 78870, -1, PREF_VALUE_VOL_MASTER },
    { 3, 1413, SND_TYPE_MUSIC, PREF_VALUE_VOL_MUSIC },
    { 5, 1411, SND_TYPE_BACKGROUND, PREF_VALUE_VOL_BACKGROUND },
    { 7, 1412, SND_TYPE_EFFECTS, PREF_VALUE_VOL_EFFECT },
    { 9, 38705, SND_TYPE_DIALOG, PREF_VALUE_VOL_DIALOG },
    { 11, 38706, SND_TYPE_INTERFACE, PREF_VALUE_VOL_UI },
};

struct DlgSndCheck {
    FrameChildCode code;
    unsigned       textId;
};

// In creation order.
const DlgSndCheck s_dlgSndChecks[] = {
    { DLGSND_HW_ACCEL, 38707 },
    { DLGSND_REVERB, 38708 },
    { DLGSND_STEREO, 83476 },
};

unsigned DlgSndSpeakerText () {
    switch (SndGetSpeakerMode()) {
        case 1: return 83472;
        case 2: return 83473;
        case 3: return 83474;
        case 4: return 83475;
        default: return 83471;
    }
}

uint32_t DlgSndPercent (float scale) {
    return (uint32_t) (scale * DLGSND_VOLUME_MAX);
}

class CDlgOptSound : public CtlInstance::CBase {
public:
    void Create (const FrameMsgHdr & hdr, void * msg);
    void BuildLayout (Ui::CLayout * layout);
    void Handle (const FrameMsgHdr & hdr, void * msg, void * reply);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    Check (FrameChildCode code, bool enabled, bool checked) const;
    void    Refresh () const;
    void    OnChildNotify (const FrameNotifyMsg & note) const;
    void    StoreDefaults () const;
};

void CDlgOptSound::Create (const FrameMsgHdr &, void *) {
    const FrameId header = DlgOptCreateText(m_frameId, DLGSND_STYLE, DLGSND_HEADER, 1410);
    FrameSetTextStyle(header, DLG_OPT_HEADER_TEXT_STYLE);
    for (const DlgSndVolume & row : s_dlgSndVolumes) {
        DlgOptCreateText(m_frameId, DLGSND_STYLE, row.label, row.textId);
        DlgOptCreateSlider(m_frameId, DLGSND_STYLE, row.label + 1, 0, DLGSND_VOLUME_MAX);
    }
    DlgOptCreateButton(m_frameId, DLGSND_STYLE_CHECK, DLGSND_BACKGROUND, 50543);
    DlgOptCreateText(m_frameId, DLGSND_STYLE, DLGSND_QUALITY_LABEL, 1414);
    DlgOptCreateText(m_frameId, DLGSND_STYLE, DLGSND_QUALITY_LOW, 50541);
    DlgOptCreateText(m_frameId, DLGSND_STYLE, DLGSND_QUALITY_HIGH, 50542);
    DlgOptCreateSlider(m_frameId, DLGSND_STYLE, DLGSND_QUALITY, 0, SND_QUALITY_MAX);
    for (const DlgSndCheck & check : s_dlgSndChecks)
        DlgOptCreateButton(m_frameId, DLGSND_STYLE_CHECK, check.code, check.textId);
    const CodedText speakers = TextEncodeParams(DLGSND_TEXT_SPEAKERS,
                                                { { TEXT_PARAM_CODED_FIRST, TextEncode(DlgSndSpeakerText()) } });
    CtlTextSetCodedText(FrameCreate(m_frameId, DLGSND_STYLE, DLGSND_SPEAKERS, UiCtlTextProc, nullptr, nullptr), speakers);
    DlgOptCreateButton(m_frameId, DLGSND_STYLE_DEFAULTS, DLGSND_DEFAULTS, DLGSND_TEXT_DEFAULTS);
    FrameCreate(m_frameId, DLGSND_STYLE, DLGSND_STATUS, DlgOptSoundStatusProc, nullptr, L"DirectSongStatus");
    FrameSetLayer(Child(DLGSND_STATUS), 1);
    Refresh();
}

void CDlgOptSound::BuildLayout (Ui::CLayout * layout) {
    using L = Ui::CLayout;
    Refresh();
    const float margin = FrameGetTextHeight(m_frameId) / 2;
    layout->BeginColumn(L::H_FILL, L::V_TOP, true);
    layout->AddChild(DLGSND_HEADER, L::H_FILL, L::V_TOP, true);
    for (const DlgSndVolume & row : s_dlgSndVolumes) {
        layout->AddMargin(margin, L::H_LEFT, L::V_TOP);
        layout->AddChild(row.label, L::H_FILL, L::V_TOP, true);
        layout->AddChild(row.label + 1, L::H_FILL, L::V_TOP, true);
    }
    layout->AddMargin(margin, L::H_LEFT, L::V_TOP);
    layout->AddChild(DLGSND_BACKGROUND, L::H_LEFT, L::V_TOP, true);
    layout->AddMargin(margin, L::H_LEFT, L::V_TOP);
    layout->AddChild(DLGSND_QUALITY_LABEL, L::H_FILL, L::V_TOP, true);
    layout->AddChild(DLGSND_QUALITY_LOW, L::H_LEFT, L::V_TOP, false);
    layout->AddChild(DLGSND_QUALITY_HIGH, L::H_RIGHT, L::V_TOP, true);
    layout->AddChild(DLGSND_QUALITY, L::H_FILL, L::V_TOP, true);
    layout->AddMargin(margin, L::H_LEFT, L::V_TOP);
    layout->AddChild(DLGSND_HW_ACCEL, L::H_LEFT, L::V_TOP, true);
    layout->BeginRow(L::H_FILL, L::V_TOP, true);
    layout->AddMargin(DLGSND_INDENT, L::H_LEFT, L::V_TOP);
    layout->AddChild(DLGSND_REVERB, L::H_LEFT, L::V_TOP, true);
    layout->End();
    layout->AddMargin(margin, L::H_LEFT, L::V_TOP);
    layout->AddChild(DLGSND_STEREO, L::H_LEFT, L::V_TOP, true);
    layout->AddMargin(margin, L::H_LEFT, L::V_TOP);
    layout->AddChild(DLGSND_SPEAKERS, L::H_FILL, L::V_TOP, true);
    layout->AddChild(DLGSND_DEFAULTS, L::H_CENTER, L::V_TOP, true);
    layout->AddChild(DLGSND_STATUS, L::H_CENTER, L::V_TOP, true);
    layout->End();
}

void CDlgOptSound::Check (FrameChildCode code, bool enabled, bool checked) const {
    const FrameId box = Child(code);
    FrameEnable(box, enabled);
    CtlBtnSetChecked(box, checked);
}

void CDlgOptSound::Refresh () const {
    for (const DlgSndVolume & row : s_dlgSndVolumes) {
        const uint32_t value = row.type < 0 ? PrefGetValue(row.pref) : DlgSndPercent(SndGetTypeVolume(row.type));
        FrameSendMsg(Child(row.label + 1), CTL_SLIDER_MSG_SET_VALUE, FrameMsgFromValue(value), nullptr);
    }
    CtlBtnSetChecked(Child(DLGSND_BACKGROUND), !SndGetPlayInBackground());
    FrameSendMsg(Child(DLGSND_QUALITY), CTL_SLIDER_MSG_SET_VALUE, FrameMsgFromValue((uintptr_t) SndGetQuality()),
                 nullptr);
    const bool hwAccel = SndGetHwAccel();
    Check(DLGSND_HW_ACCEL, SndIsHwAccelSupported(), SndIsHwAccelSupported() && hwAccel);
    Check(DLGSND_REVERB, hwAccel && SndIsEaxSupported(), hwAccel && SndGetEaxEnabled());
    Check(DLGSND_STEREO, true, SndGetForceStereo());
}

void CDlgOptSound::StoreDefaults () const {
    SndResetOptions();
    PrefSetFlag(DLG_OPT_FLAG_SOUND_STEREO, SndGetForceStereo());
    PrefSetFlag(DLG_OPT_FLAG_SOUND_HW_ACCEL, SndGetHwAccel());
    PrefSetFlag(DLG_OPT_FLAG_SOUND_REVERB, SndGetEaxEnabled());
    PrefSetFlag(DLG_OPT_FLAG_SOUND_BACKGROUND, SndGetPlayInBackground());
    PrefSetValue(PREF_VALUE_VOL_MASTER, DLGSND_VOLUME_MAX);
    for (unsigned pref = PREF_VALUE_VOL_BACKGROUND; pref <= PREF_VALUE_VOL_UI; ++pref)
        for (const DlgSndVolume & row : s_dlgSndVolumes)
            if (row.pref == pref)
                PrefSetValue(pref, DlgSndPercent(SndGetTypeVolume(row.type)));
    PrefSetValue(PREF_VALUE_SOUND_QUALITY, (uint32_t) SndGetQuality());
    Refresh();
}

void CDlgOptSound::OnChildNotify (const FrameNotifyMsg & note) const {
    const bool checked   = note.notifyId == CTL_NOTIFY_CHECKED;
    const bool unchecked = note.notifyId == CTL_NOTIFY_UNCHECKED;
    switch (note.childCode) {
        case DLGSND_BACKGROUND:
            if (checked || unchecked) {
                SndSetPlayInBackground(unchecked);
                PrefSetFlag(DLG_OPT_FLAG_SOUND_BACKGROUND, unchecked);
            }
            return;
        case DLGSND_STEREO:
            if (checked || unchecked) {
                SndSetForceStereo(checked);
                PrefSetFlag(DLG_OPT_FLAG_SOUND_STEREO, checked);
            }
            return;
        case DLGSND_REVERB:
            if (checked || unchecked) {
                SndSetEaxEnabled(checked);
                PrefSetFlag(DLG_OPT_FLAG_SOUND_REVERB, checked);
            }
            return;
        case DLGSND_HW_ACCEL:
            if (!checked && !unchecked)
                return;
            // The reverb box keeps its own flag: it only waits for the
            // hardware to come back.
            if (checked)
                FrameEnable(Child(DLGSND_REVERB), SndIsEaxSupported());
            else
                Check(DLGSND_REVERB, false, false);
            SndSetHwAccel(checked);
            PrefSetFlag(DLG_OPT_FLAG_SOUND_HW_ACCEL, checked);
            return;
        case DLGSND_QUALITY:
            if (note.notifyId == CTL_SLIDER_NOTIFY_CHANGED) {
                SndSetQuality((int) note.value);
                PrefSetValue(PREF_VALUE_SOUND_QUALITY, (uint32_t) note.value);
            }
            return;
        case DLGSND_DEFAULTS:
            if (note.notifyId == FRAME_NOTIFY_EX)
                StoreDefaults();
            return;
        default:
            break;
    }
    if (note.notifyId != CTL_SLIDER_NOTIFY_CHANGED)
        return;
    for (const DlgSndVolume & row : s_dlgSndVolumes) {
        if (note.childCode != row.label + 1)
            continue;
        const float scale = (float) note.value / DLGSND_VOLUME_MAX;
        if (row.type < 0)
            SndSetMasterVolume(scale);
        else
            SndSetTypeVolume(row.type, scale);
        PrefSetValue(row.pref, (uint32_t) note.value);
    }
}

void CDlgOptSound::Handle (const FrameMsgHdr & hdr, void * msg, void *) {
    if (hdr.msgId == FRAME_MSG_CHILD_NOTIFY)
        OnChildNotify(*(const FrameNotifyMsg *) msg);
}

} // namespace

int DlgOptSoundProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return CtlInstance::Proc<CDlgOptSound>(hdr, msg, reply);
}
