// The advanced graphics panel. Applying always walks every setting in one
// fixed order, so the device, the map and the agent views see the same
// sequence whichever control moved; the settings that cost a device reset
// or a texture reload (shaders, texture detail, vertical sync, gamma) are
// only sent when their control changed (the pending bits).

#include "client/ui/dialog/dlgoptgraphicsadv.h"
#include "client/ui/dialog/dlgoptgr.h"

#include "client/param/param.h"
#include "client/pref/pref.h"
#include "client/present/av.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/dialog/dlgoptlocal.h"
#include "client/ui/ui.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctlinstance.h"
#include "engine/controls/ctlslider.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/gr/gr.h"
#include "engine/map/map.h"
#include "engine/services/postproc/postproc.h"
#include "engine/text/text.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace {

enum : FrameChildCode {
    DLGADV_HEADER        = 0,
    DLGADV_FORCE_FILTER  = 8,
    DLGADV_POST_PROCESS  = 9,
    DLGADV_VSYNC         = 10,
    DLGADV_PLAYER_RES    = 11,
    DLGADV_NO_LOD        = 12,
    DLGADV_INTERFACE     = 13,
    DLGADV_AUTO_DETECT   = 14,
    DLGADV_TERRAIN       = 15,
    DLGADV_REFLECT       = 16,
    DLGADV_TEXTURE       = 17,
    DLGADV_SHADOW        = 18,
    DLGADV_SHADER        = 19,
    DLGADV_FPS           = 20,
    DLGADV_GAMMA         = 21,
};

enum : uint32_t {
    DLGADV_PENDING_GAMMA   = 0x1,
    DLGADV_PENDING_SHADER  = 0x2,
    DLGADV_PENDING_TEXTURE = 0x4,
    DLGADV_PENDING_VSYNC   = 0x8,
    DLGADV_PENDING_ALL     = 0xffffffff,
};

// The words of PrefCalcDeviceDefaults.
enum : unsigned {
    DLGADV_DEFAULT_FORCE_FILTER = 0,
    DLGADV_DEFAULT_POST_PROCESS = 1,
    DLGADV_DEFAULT_REFLECTIONS  = 2,
    DLGADV_DEFAULT_SHADOWS      = 3,
    DLGADV_DEFAULT_TERRAIN      = 4,
    DLGADV_DEFAULT_TEXTURE      = 5,
    DLGADV_DEFAULTS             = 6,
};

constexpr unsigned DLGADV_INTERFACE_DX9   = 1;
constexpr unsigned DLGADV_FPS_LIMIT_MAX   = 3;
constexpr int32_t  DLGADV_GAMMA_DETECTED  = 166;
constexpr double   DLGADV_GAMMA_ONE       = 65536;
constexpr double   DLGADV_GAMMA_MIN       = 0.5;
constexpr double   DLGADV_GAMMA_SPAN      = 3;
constexpr double   DLGADV_GAMMA_READ_ALLOWANCE = 0.01;
constexpr uint32_t DLGADV_STYLE_LABEL     = CTLTEXT_STYLE_VCENTER;
constexpr uint32_t DLGADV_STYLE_CHECK     = CTL_BTN_STYLE_CHECKBOX;
constexpr uint32_t DLGADV_STYLE_BUTTON    = 0x220000;
constexpr float    DLGADV_MARGIN          = 3;
constexpr float    DLGADV_GROUP_MARGIN    = 5;
constexpr float    DLGADV_LABEL_EXTRA     = 25;
constexpr float    DLGADV_LABEL_MAX       = 300;

enum : unsigned {
    DLGADV_TEXT_TITLE      = 1349,
    DLGADV_TEXT_HEADER     = 1366,
    DLGADV_TEXT_DETECT     = 1367,
    DLGADV_TEXT_INTERFACE  = 1370,
    DLGADV_TEXT_DIRECT3D_9 = 1372,
};

struct DlgAdvItem {
    unsigned textId;
    uint32_t value;
};

struct DlgAdvRow {
    FrameChildCode   label;
    const wchar_t *  labelName;
    FrameChildCode   control;
    const wchar_t *  controlName;
    unsigned                    textId;
    std::span<const DlgAdvItem> items;  // empty for the slider
};

constexpr DlgAdvItem s_dlgAdvTerrainItems[] = { { 1389, 1 }, { 1390, 2 }, { 1391, 3 } };
constexpr DlgAdvItem s_dlgAdvReflectItems[] = { { 1384, 0 }, { 1385, 1 }, { 1386, 2 }, { 1387, 3 } };
constexpr DlgAdvItem s_dlgAdvTextureItems[] = { { 1407, 2 }, { 1408, 1 }, { 1409, 0 } };
constexpr DlgAdvItem s_dlgAdvShadowItems[]  = { { 1401, 0 }, { 1402, 1 }, { 1403, 2 }, { 1404, 3 }, { 100274, 4 } };
constexpr DlgAdvItem s_dlgAdvShaderItems[]  = { { 44169, 1 }, { 44170, 2 }, { 44171, 3 } };
constexpr DlgAdvItem s_dlgAdvFpsItems[]     = { { 1360, 0 }, { 78866, 1 }, { 78867, 2 }, { 78868, 3 } };

// The label and control rows, in creation and layout order; the gamma row
// holds the slider.
const DlgAdvRow s_dlgAdvRows[] = {
    { 1, L"TxtTerrainQlty", DLGADV_TERRAIN, L"CboTerrainQlty", 1388, s_dlgAdvTerrainItems },
    { 2, L"TxtReflectQlty", DLGADV_REFLECT, L"CboReflectQlty", 1383, s_dlgAdvReflectItems },
    { 3, L"TxtTextureQlty", DLGADV_TEXTURE, L"CboTextureQlty", 1406, s_dlgAdvTextureItems },
    { 4, L"TxtShadowQlty", DLGADV_SHADOW, L"CboShadowQlty", 1400, s_dlgAdvShadowItems },
    { 5, L"TxtShaderQlty", DLGADV_SHADER, L"CboShaderQlty", 44168, s_dlgAdvShaderItems },
    { 6, L"TxtFps", DLGADV_FPS, L"CboFpsLimit", 78865, s_dlgAdvFpsItems },
    { 7, L"TxtGamma", DLGADV_GAMMA, L"SliderGamma", 1368, {} },
};

struct DlgAdvCheck {
    FrameChildCode  code;
    const wchar_t * name;
    unsigned        textId;
};

// In creation order.
const DlgAdvCheck s_dlgAdvChecks[] = {
    { DLGADV_FORCE_FILTER, L"ChkForceFiltering", 73189 },
    { DLGADV_POST_PROCESS, L"ChkPostProcess", 1365 },
    { DLGADV_VSYNC, L"ChkVsync", 1369 },
    { DLGADV_PLAYER_RES, L"ChkPlayerResolution", 94122 },
    { DLGADV_NO_LOD, L"ChkNoLod", 78869 },
};

constexpr FrameChildCode s_dlgAdvCheckLayout[] = { DLGADV_VSYNC, DLGADV_POST_PROCESS, DLGADV_FORCE_FILTER,
                                                   DLGADV_NO_LOD, DLGADV_PLAYER_RES, DLGADV_AUTO_DETECT };

class CDlgOptGraphicsAdv : public CDlgOptPage<CDlgOptGraphicsAdv> {
public:
    void Create (const FrameMsgHdr & hdr, void * msg);
    void BuildLayout (Ui::CLayout * layout);
    void Handle (const FrameMsgHdr & hdr, void * msg, void * reply);

private:
    FrameId  Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    uint32_t ListValue (FrameChildCode code) const;
    void     SelectValue (FrameChildCode code, uint32_t value) const;
    bool     Checked (FrameChildCode code) const { return CtlBtnIsChecked(Child(code)); }
    void     Refresh () const;
    void     AutoDetect ();
    void     Apply ();
    void     OnChildNotify (const FrameNotifyMsg & note);

    bool     m_postProcAvailable = false;
    uint32_t m_pending           = 0;
};

void CDlgOptGraphicsAdv::Create (const FrameMsgHdr &, void *) {
    uint32_t defaults[DLGADV_DEFAULTS];
    PrefCalcDeviceDefaults(true, defaults);
    m_postProcAvailable = defaults[DLGADV_DEFAULT_POST_PROCESS] != 0;

    FrameSetTitle(m_frameId, TextEncode(DLGADV_TEXT_TITLE));
    const FrameId header = DlgOptCreateText(m_frameId, 0, DLGADV_HEADER, DLGADV_TEXT_HEADER, L"TxtHeader");
    FrameSetTextStyle(header, DLG_OPT_HEADER_TEXT_STYLE);
    for (const DlgAdvRow & row : s_dlgAdvRows) {
        CtlTextSetColor(DlgOptCreateText(m_frameId, DLGADV_STYLE_LABEL, row.label, row.textId, row.labelName),
                        UI_TEXT_COLOR_SELECTED);
        if (row.items.empty()) {
            DlgOptCreateSlider(m_frameId, 0, row.control, 0, DLG_OPT_ADV_GAMMA_MAX, row.controlName);
            continue;
        }
        const FrameId list = FrameCreate(m_frameId, 0, row.control, UiCtlDropListProc, nullptr, row.controlName);
        for (const DlgAdvItem & item : row.items)
            CtlDropListAddItem(list, TextEncode(item.textId), item.value);
    }
    if (ParamGetValue(PARAM_VALUE_FPS))
        FrameEnable(Child(DLGADV_FPS), false);
    for (const DlgAdvCheck & check : s_dlgAdvChecks)
        DlgOptCreateButton(m_frameId, DLGADV_STYLE_CHECK, check.code, check.textId, check.name);
    FrameEnable(Child(DLGADV_POST_PROCESS), m_postProcAvailable);
    DlgOptCreateButton(m_frameId, DLGADV_STYLE_BUTTON, DLGADV_AUTO_DETECT, DLGADV_TEXT_DETECT, L"BtnAutoDetect");
    if (GrDeviceGetInterface(nullptr) == DLGADV_INTERFACE_DX9) {
        const FrameId text = FrameCreate(m_frameId, 0, DLGADV_INTERFACE, UiCtlTextStyle3Proc, nullptr,
                                         L"TxtInterface");
        CtlTextSetCodedText(text, TextEncodeParams(DLGADV_TEXT_INTERFACE,
                                                   { { TEXT_PARAM_CODED_FIRST, TextEncode(DLGADV_TEXT_DIRECT3D_9) } }));
    }
    FrameRegisterMsg(m_frameId, FRAME_MSG_TEXT_SCALE);
    Refresh();
}

uint32_t CDlgOptGraphicsAdv::ListValue (FrameChildCode code) const {
    const FrameId list      = Child(code);
    const int32_t selection = CtlDropListGetSelection(list);
    return selection < 0 ? 0 : CtlDropListGetItemValue(list, (unsigned) selection);
}

void CDlgOptGraphicsAdv::SelectValue (FrameChildCode code, uint32_t value) const {
    const FrameId list  = Child(code);
    const int     index = DlgOptFindValue(list, value);
    if (index >= 0)
        CtlDropListSetSelection(list, index);
}

void CDlgOptGraphicsAdv::Refresh () const {
    SelectValue(DLGADV_FPS, std::min((uint32_t) PrefGetEnum(PREF_ENUM_FPS_LIMIT), DLGADV_FPS_LIMIT_MAX));
    SelectValue(DLGADV_SHADER, (uint32_t) GrDeviceGetMetric(nullptr, GR_METRIC_SHADER_QUALITY));
    SelectValue(DLGADV_SHADOW, AvGetShadowPref(0));
    SelectValue(DLGADV_TERRAIN, MapPrefGet(DLG_OPT_GR_MAP_TERRAIN));
    SelectValue(DLGADV_REFLECT, MapPrefGet(DLG_OPT_GR_MAP_REFLECTIONS));
    SelectValue(DLGADV_TEXTURE, (uint32_t) GrDeviceGetMetric(nullptr, GR_METRIC_TEXTURE_LOD));
    CtlBtnSetChecked(Child(DLGADV_FORCE_FILTER), GrDeviceGetMetric(nullptr, GR_METRIC_TEXTURE_FILTER) != 0);
    CtlBtnSetChecked(Child(DLGADV_POST_PROCESS), m_postProcAvailable && PostProcIsSupported());
    CtlBtnSetChecked(Child(DLGADV_PLAYER_RES), PrefGetFlag(DLG_OPT_GR_FLAG_PLAYER_RESOLUTION) != 0);
    const int32_t gamma = DlgOptAdvSliderFromGamma(
        GrDeviceGetModeMetric(nullptr, GR_MODE_FULLSCREEN, GR_METRIC_GAMMA));
    FrameSendMsg(Child(DLGADV_GAMMA), CTL_SLIDER_MSG_SET_VALUE, FrameMsgFromValue((uintptr_t) gamma), nullptr);
    CtlBtnSetChecked(Child(DLGADV_VSYNC), GrDeviceGetMetric(nullptr, GR_METRIC_VSYNC) != 0);
    CtlBtnSetChecked(Child(DLGADV_NO_LOD), PrefGetFlag(DLG_OPT_GR_FLAG_NO_LOD) != 0);
}

// The shader and frame-rate lists keep the player's choice: the device
// defaults say nothing about them.
void CDlgOptGraphicsAdv::AutoDetect () {
    uint32_t defaults[DLGADV_DEFAULTS];
    PrefCalcDeviceDefaults(true, defaults);
    CtlBtnSetChecked(Child(DLGADV_FORCE_FILTER), defaults[DLGADV_DEFAULT_FORCE_FILTER] != 0);
    CtlBtnSetChecked(Child(DLGADV_POST_PROCESS), defaults[DLGADV_DEFAULT_POST_PROCESS] != 0);
    SelectValue(DLGADV_REFLECT, defaults[DLGADV_DEFAULT_REFLECTIONS]);
    SelectValue(DLGADV_SHADOW, defaults[DLGADV_DEFAULT_SHADOWS]);
    SelectValue(DLGADV_TERRAIN, defaults[DLGADV_DEFAULT_TERRAIN]);
    SelectValue(DLGADV_TEXTURE, defaults[DLGADV_DEFAULT_TEXTURE]);
    CtlBtnSetChecked(Child(DLGADV_VSYNC), true);
    CtlBtnSetChecked(Child(DLGADV_PLAYER_RES), false);
    CtlBtnSetChecked(Child(DLGADV_NO_LOD), false);
    FrameSendMsg(Child(DLGADV_GAMMA), CTL_SLIDER_MSG_SET_VALUE, FrameMsgFromValue(DLGADV_GAMMA_DETECTED), nullptr);
    m_pending = DLGADV_PENDING_ALL;
    Apply();
}

void CDlgOptGraphicsAdv::Apply () {
    PrefSetEnum(PREF_ENUM_FPS_LIMIT, (int32_t) ListValue(DLGADV_FPS));
    UiSetFrameRateLimit(0);
    if (m_pending & DLGADV_PENDING_SHADER)
        DlgOptGrApplySetting(DLG_OPT_GR_SHADER_QUALITY, ListValue(DLGADV_SHADER));
    DlgOptGrApplySetting(DLG_OPT_GR_SHADOWS, ListValue(DLGADV_SHADOW));
    DlgOptGrApplySetting(DLG_OPT_GR_TERRAIN, ListValue(DLGADV_TERRAIN));
    DlgOptGrApplySetting(DLG_OPT_GR_REFLECTIONS, ListValue(DLGADV_REFLECT));
    const bool noLod = Checked(DLGADV_NO_LOD);
    MapPrefSet(DLG_OPT_GR_MAP_NO_LOD, noLod);
    PrefSetFlag(DLG_OPT_GR_FLAG_NO_LOD, noLod);
    if (m_pending & DLGADV_PENDING_TEXTURE)
        DlgOptGrApplySetting(DLG_OPT_GR_TEXTURE_LOD, ListValue(DLGADV_TEXTURE));
    DlgOptGrApplySetting(DLG_OPT_GR_TEXTURE_FILTER, Checked(DLGADV_FORCE_FILTER));
    if (m_postProcAvailable)
        DlgOptGrApplySetting(DLG_OPT_GR_POST_PROCESS, Checked(DLGADV_POST_PROCESS));
    MapApplyTerrainPrefs();
    if (m_pending & DLGADV_PENDING_VSYNC) {
        const bool vsync = Checked(DLGADV_VSYNC);
        DlgOptGrSetModesMetric(GR_METRIC_VSYNC, vsync);
        PrefSetFlag(DLG_OPT_GR_FLAG_VERTICAL_SYNC, vsync);
    }
    if (m_pending & DLGADV_PENDING_GAMMA) {
        int32_t slider = 0;
        FrameSendMsg(Child(DLGADV_GAMMA), CTL_SLIDER_MSG_GET_VALUE, &slider, nullptr);
        const uint32_t gamma = DlgOptAdvGammaFromSlider(slider);
        DlgOptGrSetModesMetric(GR_METRIC_GAMMA, (int) gamma);
        PrefSetValue(PREF_VALUE_FULLSCREEN_GAMMA, gamma);
    }
    DlgOptGrApplySetting(DLG_OPT_GR_PLAYER_RESOLUTION, Checked(DLGADV_PLAYER_RES));

    FrameNotify(m_frameId, DLG_OPT_ADV_NOTIFY_APPLIED, 0, nullptr);
    m_pending = 0;
}

void CDlgOptGraphicsAdv::OnChildNotify (const FrameNotifyMsg & note) {
    if (RelayoutOnRect(note, DLGADV_HEADER, DLGADV_AUTO_DETECT))
        return;
    switch (note.childCode) {
        case DLGADV_AUTO_DETECT:
            if (note.notifyId == FRAME_NOTIFY_EX)
                AutoDetect();
            return;
        case DLGADV_TERRAIN:
        case DLGADV_REFLECT:
        case DLGADV_SHADOW:
        case DLGADV_FPS:
        case DLGADV_TEXTURE:
        case DLGADV_SHADER:
            if (note.notifyId != CTL_DROPLIST_NOTIFY_CHANGED)
                return;
            if (note.childCode == DLGADV_TEXTURE)
                m_pending |= DLGADV_PENDING_TEXTURE;
            else if (note.childCode == DLGADV_SHADER)
                m_pending |= DLGADV_PENDING_SHADER;
            Apply();
            return;
        case DLGADV_GAMMA:
            if (note.notifyId != CTL_SLIDER_NOTIFY_CHANGED)
                return;
            m_pending |= DLGADV_PENDING_GAMMA;
            Apply();
            return;
        case DLGADV_FORCE_FILTER:
        case DLGADV_POST_PROCESS:
        case DLGADV_VSYNC:
        case DLGADV_PLAYER_RES:
        case DLGADV_NO_LOD:
            if (note.notifyId != CTL_NOTIFY_CHECKED && note.notifyId != CTL_NOTIFY_UNCHECKED)
                return;
            if (note.childCode == DLGADV_VSYNC)
                m_pending |= DLGADV_PENDING_VSYNC;
            Apply();
            return;
        default:
            return;
    }
}

void CDlgOptGraphicsAdv::BuildLayout (Ui::CLayout * layout) {
    using L = Ui::CLayout;
    float width = 0;
    for (const DlgAdvRow & row : s_dlgAdvRows)
        width = std::max(width, FrameGetPreferredSize(Child(row.label)).x);
    width = std::min(width + DLGADV_LABEL_EXTRA, DLGADV_LABEL_MAX);

    layout->BeginColumn(L::H_FILL, L::V_TOP, true);
    layout->AddMargin(DLGADV_MARGIN, L::H_LEFT, L::V_TOP);
    layout->AddChild(DLGADV_HEADER, L::H_FILL, L::V_TOP, true);
    layout->BeginColumn(L::H_FILL, L::V_TOP, true)
        ->SetMargins({ DLGADV_GROUP_MARGIN, DLGADV_GROUP_MARGIN, DLGADV_GROUP_MARGIN, DLGADV_GROUP_MARGIN });
    for (const DlgAdvRow & row : s_dlgAdvRows)
        DlgOptAddLabelledRow(layout, row.label, row.control, width, DLGADV_MARGIN);
    layout->End();
    for (FrameChildCode code : s_dlgAdvCheckLayout) {
        layout->AddChild(code, L::H_LEFT, L::V_TOP, true);
        layout->AddMargin(DLGADV_MARGIN, L::H_LEFT, L::V_TOP);
    }
    layout->AddChild(DLGADV_INTERFACE, L::H_FILL, L::V_TOP, true);
    layout->End();
}

void CDlgOptGraphicsAdv::Handle (const FrameMsgHdr & hdr, void * msg, void *) {
    switch (hdr.msgId) {
        case FRAME_MSG_CHILD_NOTIFY:
            OnChildNotify(*(const FrameNotifyMsg *) msg);
            break;
        case FRAME_MSG_TIMER:
            OnRelayoutTimer();
            break;
        case FRAME_MSG_TEXT_SCALE:
            Relayout();
            break;
        case DLG_OPT_ADV_MSG_REFRESH:
            Refresh();
            break;
        default:
            break;
    }
}

} // namespace

uint32_t DlgOptAdvGammaFromSlider (int32_t slider) {
    const double factor = (double) slider / DLG_OPT_ADV_GAMMA_MAX * DLGADV_GAMMA_SPAN + DLGADV_GAMMA_MIN;
    return (uint32_t) std::floor(factor * DLGADV_GAMMA_ONE);
}

int32_t DlgOptAdvSliderFromGamma (int32_t metric) {
    const double factor = metric ? metric / DLGADV_GAMMA_ONE : 1.0;
    // The metric a slider position stores is floored to 1/65536 and reads
    // back up to half a hundredth of a position low: without the allowance
    // each reopening of the page would move the slider one step down.
    const double slider = std::floor((factor - DLGADV_GAMMA_MIN) / DLGADV_GAMMA_SPAN * DLG_OPT_ADV_GAMMA_MAX
                                     + DLGADV_GAMMA_READ_ALLOWANCE);
    return (int32_t) std::clamp(slider, 0.0, (double) DLG_OPT_ADV_GAMMA_MAX);
}

int DlgOptGraphicsAdvProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return CtlInstance::Proc<CDlgOptGraphicsAdv>(hdr, msg, reply);
}
