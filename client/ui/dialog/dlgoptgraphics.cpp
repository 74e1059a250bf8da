// The graphics page applies a display change the moment a list changes. A
// change of the full-screen mode may leave the player with a black or
// unreadable screen, so it must be confirmed within the countdown or it goes
// back to the selections recorded last; a change the device refuses goes back
// at once. When even going back fails there is no mode left to show anything
// in, and the program ends after a native alert.

#include "client/ui/dialog/dlgoptgr_local.h"
#include "client/ui/dialog/dlgoptgraphicsadv.h"
#include "client/ui/dialog/dlgoptions.h"
#include "client/ui/dialog/dlgoptlocal.h"
#include "client/alert/alert.h"
#include "client/const/consttext.h"
#include "client/pref/pref.h"
#include "client/ui/controls/uictlchardlg.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctlinstance.h"
#include "engine/controls/ctlslider.h"
#include "engine/controls/ctltext.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/event/event.h"
#include "engine/frame/frtext.h"
#include "engine/gr/gr.h"
#include "engine/text/text.h"
#include "base/services/url.h"

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <vector>

namespace {

enum : FrameChildCode {
    DLGGR_TXT_RESOLUTION  = 1,
    DLGGR_TXT_REFRESH     = 2,
    DLGGR_TXT_MULTISAMPLE = 3,
    DLGGR_TXT_QUALITY     = 4,
    DLGGR_QUALITY_LOW     = 5,
    DLGGR_QUALITY_HIGH    = 6,
    DLGGR_TXT_SCALE       = 7,
    DLGGR_HEADER          = 10,
    DLGGR_LAST_NOTIFYING  = 7,  // children whose size change asks for a relayout
};

constexpr uint32_t DLGGR_STYLE_HIGH      = CTLTEXT_STYLE_RIGHT;
constexpr float    DLGGR_MARGIN          = 3;
constexpr float    DLGGR_LABEL_MARGIN    = 1;
constexpr float    DLGGR_FIRST_WIDTH     = 300;
constexpr uint32_t DLGGR_COUNTDOWN_STYLE = FRAME_STYLE_POPUP;
constexpr uint32_t DLGGR_FAILURE_STYLE   = (uint32_t) FRAME_STYLE_POPUP | DLG_MSG_STYLE_BTN5 | DLG_MSG_STYLE_ICON_0;
constexpr unsigned DLGGR_TEXT_DEFAULT_RATE = 1355;
constexpr unsigned DLGGR_TEXT_RATE       = 1354;
constexpr unsigned DLGGR_TEXT_SIZE       = 1352;
constexpr unsigned DLGGR_TEXT_FAILURE    = 1356;
constexpr unsigned DLGGR_TEXT_OK         = 23;
constexpr unsigned DLGGR_TEXT_COUNTDOWN  = 1373;
constexpr unsigned DLGGR_TEXT_REVERT     = 30;
constexpr unsigned DLGGR_TEXT_KEEP       = 1374;
constexpr unsigned DLGGR_TEXTEMB_NO_MODE = 60;
constexpr unsigned DLGGR_COLOR_BITS      = 24;
constexpr unsigned DLGGR_MIN_CX          = 800;
constexpr unsigned DLGGR_MIN_CY          = 600;
// The input state that rules multisampling out in full screen.
constexpr uint32_t DLGGR_INPUT_STATE_NO_MULTISAMPLE = 3;

// Metric of the full-screen mode that rules multisampling out there.
constexpr unsigned DLGGR_METRIC_NO_MULTISAMPLE = 2;

// What applying the selections did.
enum : unsigned {
    DLGGR_APPLY_INVALID    = 1,  // the device cannot be validated
    DLGGR_APPLY_FULLSCREEN = 2,  // the full-screen mode changed
};

struct DlgGrMultiSample {
    uint32_t value;
    int      capability;  // of the capability word; 0 always offered
    unsigned textId;
};
const DlgGrMultiSample s_dlgGrMultiSamples[] = {
    { 0, 0, 1360 }, { 1, 0x400, 1361 }, { 2, 0x800, 1362 }, { 3, 0x1000, 1363 }, { 4, 0x2000, 100268 },
};

struct DlgGrScale {
    int      step;
    unsigned textId;
};
const DlgGrScale s_dlgGrScales[] = { { -1, 1397 }, { 0, 1396 }, { 1, 1398 }, { 2, 1399 } };

const unsigned s_dlgGrWindowedTexts[] = { 1351, 78864, 100267 };

// In creation order.
const DlgOptLabelled s_dlgGrRows[] = {
    { DLGGR_TXT_RESOLUTION, 1350, L"TxtResolution", DLG_OPT_GR_CHILD_RESOLUTION, L"DropResolution" },
    { DLGGR_TXT_REFRESH, 1353, L"TxtRefresh", DLG_OPT_GR_CHILD_REFRESH, L"DropRefresh" },
    { DLGGR_TXT_MULTISAMPLE, 1364, L"TxtMultiSample", DLG_OPT_GR_CHILD_MULTISAMPLE, L"DropMultiSample" },
    { DLGGR_TXT_SCALE, 1395, L"TxtScale", DLG_OPT_GR_CHILD_SCALE, L"DropScale" },
};

// The labels sit above their lists, two columns of them.
struct DlgGrLayoutRow {
    FrameChildCode first;
    FrameChildCode second;
    bool           fill;
};
const DlgGrLayoutRow s_dlgGrLayoutRows[] = {
    { DLGGR_TXT_RESOLUTION, DLGGR_TXT_REFRESH, false },
    { DLG_OPT_GR_CHILD_RESOLUTION, DLG_OPT_GR_CHILD_REFRESH, true },
    { DLGGR_TXT_SCALE, DLGGR_TXT_MULTISAMPLE, false },
    { DLG_OPT_GR_CHILD_SCALE, DLG_OPT_GR_CHILD_MULTISAMPLE, true },
};

// A line of the resolution list: a windowed variant, or a full-screen size
// with its refresh rates, a run of the page's rate array.
struct DlgGrEntry {
    uint32_t mode;
    uint32_t variant;
    uint32_t width;
    uint32_t height;
    uint32_t firstRefresh;
    uint32_t refreshCount;
};

// 0 before the device has a mode.
int DlgGrMetric (unsigned mode, unsigned metric) {
    return mode < GR_MODES ? GrDeviceGetModeMetric(nullptr, mode, metric) : 0;
}

bool DlgGrMultiSampleLocked (unsigned mode) {
    return mode == GR_MODE_FULLSCREEN && DlgGrMetric(GR_MODE_FULLSCREEN, DLGGR_METRIC_NO_MULTISAMPLE);
}

int32_t DlgGrSelection (FrameId list, const char expression[]) {
    const int32_t index = CtlDropListGetSelection(list);
    CTL_ASSERT_NAMED(index >= 0, expression);
    return index;
}

class CDlgOptGraphics : public CDlgOptPage<CDlgOptGraphics> {
public:
    void Create (const FrameMsgHdr & hdr, void * msg);
    void BuildLayout (Ui::CLayout * layout);
    void Handle (const FrameMsgHdr & hdr, void * msg, void * reply);
    void OnRectChanged ();

private:
    FrameId  Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void     FillMultiSamples ();
    void     FillScales () const;
    void     BuildEntries ();
    void     AddFullscreenEntries ();
    void     RefreshFromDevice () const;
    void     FillRefresh (uint32_t entryIndex) const;
    void     SelectMultiSample () const;
    bool     ScaleAllowed () const;
    void     SelectScale () const;
    void     UpdateScale () const;
    void     RecordSelections () const;
    unsigned Apply () const;
    void     ApplyAndConfirm () const;
    bool     Revert () const;
    void     OpenCountdown () const;
    void     OpenFailure () const;
    void     OnChildNotify (const FrameNotifyMsg & note);

    uint32_t                m_multiSampleIndex[std::size(s_dlgGrMultiSamples)] = {};
    std::vector<uint32_t>   m_rates;
    std::vector<DlgGrEntry> m_entries;
};

void CDlgOptGraphics::Create (const FrameMsgHdr &, void *) {
    FrameSetTextStyle(DlgOptCreateText(m_frameId, 0, DLGGR_HEADER, 1349, L"TxtHeader"), DLG_OPT_HEADER_TEXT_STYLE);
    for (const DlgOptLabelled & row : s_dlgGrRows)
        DlgOptCreateLabelled(m_frameId, 0, row, UiCtlDropListProc);
    DlgOptCreateText(m_frameId, 0, DLGGR_TXT_QUALITY, 1357, L"TxtQualityLabel");
    DlgOptCreateText(m_frameId, 0, DLGGR_QUALITY_LOW, 1358, L"TxtQualityLow");
    DlgOptCreateText(m_frameId, DLGGR_STYLE_HIGH, DLGGR_QUALITY_HIGH, 1359, L"TxtQualityHigh");
    DlgOptCreateSlider(m_frameId, 0, DLG_OPT_GR_CHILD_QUALITY, 0, DLG_OPT_GR_QUALITY_MAX, L"SliderQuality");
    FrameCreate(m_frameId, 0, DLG_OPT_GR_CHILD_ADVANCED, DlgOptGraphicsAdvProc, nullptr, L"Advanced");

    FillMultiSamples();
    FillScales();
    BuildEntries();
    RefreshFromDevice();
    RecordSelections();
    for (unsigned msgId : { FRAME_MSG_TEXT_SCALE, FRAME_MSG_INPUT_STATE, FRAME_MSG_SCREEN_SIZE })
        FrameRegisterMsg(m_frameId, msgId);
}

void CDlgOptGraphics::FillMultiSamples () {
    const FrameId list = Child(DLG_OPT_GR_CHILD_MULTISAMPLE);
    const int     caps = GrDeviceGetMetric(nullptr, GR_METRIC_CAPS);
    for (const DlgGrMultiSample & row : s_dlgGrMultiSamples) {
        if (row.capability && !(caps & row.capability))
            continue;
        m_multiSampleIndex[row.value] = CtlDropListGetCount(list);
        CtlDropListAddItem(list, TextEncode(row.textId), row.value);
    }
}

void CDlgOptGraphics::FillScales () const {
    const FrameId list = Child(DLG_OPT_GR_CHILD_SCALE);
    CtlDropListClear(list);
    FrameEnable(list, ScaleAllowed());
    for (const DlgGrScale & scale : s_dlgGrScales)
        CtlDropListAddItem(list, TextEncode(scale.textId), (uint32_t) scale.step);
    SelectScale();
}

void CDlgOptGraphics::SelectScale () const {
    const int step = FrameUpdateUiScale();
    for (unsigned i = 0; i < std::size(s_dlgGrScales); ++i)
        if (s_dlgGrScales[i].step == step)
            CtlDropListSetSelection(Child(DLG_OPT_GR_CHILD_SCALE), (int32_t) i);
}

// The interface can only grow where the screen has room beyond the smallest
// supported size, and not while the frame system picks the size itself.
bool CDlgOptGraphics::ScaleAllowed () const {
    const unsigned mode = GrDeviceGetMode(nullptr);
    return DlgGrMetric(mode, GR_METRIC_SCREEN_CX) > (int) DLGGR_MIN_CX
        && DlgGrMetric(mode, GR_METRIC_SCREEN_CY) > (int) DLGGR_MIN_CY && !FrameIsUiScaleAuto();
}

void CDlgOptGraphics::UpdateScale () const {
    const FrameId list    = Child(DLG_OPT_GR_CHILD_SCALE);
    const bool    allowed = ScaleAllowed();
    if (allowed)
        SelectScale();
    else
        CtlDropListSetSelection(list, 0);
    FrameEnable(list, allowed);
}

void CDlgOptGraphics::BuildEntries () {
    const FrameId list = Child(DLG_OPT_GR_CHILD_RESOLUTION);
    m_entries.clear();
    m_rates.assign(1, 0);
    for (uint32_t variant = 0; variant < std::size(s_dlgGrWindowedTexts); ++variant) {
        m_entries.push_back({ GR_MODE_WINDOWED, variant, 0, 0, 0, 1 });
        CtlDropListAddItem(list, TextEncode(s_dlgGrWindowedTexts[variant]), variant);
    }
    AddFullscreenEntries();
    for (uint32_t index = (uint32_t) std::size(s_dlgGrWindowedTexts); index < m_entries.size(); ++index) {
        wchar_t size[32];
        swprintf(size, std::size(size), L"%u x %u", m_entries[index].width, m_entries[index].height);
        CtlDropListAddItem(list, TextEncodeParams(DLGGR_TEXT_SIZE, { { TEXT_PARAM_LITERAL_FIRST, size } }), index);
    }
}

// Sizes in the order the adapter first names them, each with the device
// default rate first; sorted once all are known.
void CDlgOptGraphics::AddFullscreenEntries () {
    struct Group {
        unsigned              width, height;
        std::vector<uint32_t> rates;
    };
    std::vector<Group> groups;
    const unsigned     interfaceId = GrDeviceGetInterface(nullptr);
    unsigned           width, height, bits, rate;
    for (unsigned index = 0; GrDeviceEnumDisplayMode(interfaceId, 0, index, &width, &height, &bits, &rate); ++index) {
        if (bits < DLGGR_COLOR_BITS || width < DLGGR_MIN_CX || height < DLGGR_MIN_CY)
            continue;
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const Group & g) { return g.width == width && g.height == height; });
        if (group == groups.end())
            group = groups.insert(groups.end(), { width, height, { 0 } });
        group->rates.push_back(rate);
    }
    for (Group & group : groups) {
        m_entries.push_back({ GR_MODE_FULLSCREEN, 0, group.width, group.height, (uint32_t) m_rates.size(),
                              (uint32_t) group.rates.size() });
        std::sort(group.rates.begin(), group.rates.end());
        m_rates.insert(m_rates.end(), group.rates.begin(), group.rates.end());
    }
    std::sort(m_entries.begin() + (ptrdiff_t) std::size(s_dlgGrWindowedTexts), m_entries.end(),
              [](const DlgGrEntry & a, const DlgGrEntry & b) {
                  return a.width != b.width ? a.width < b.width : a.height < b.height;
              });
}

void CDlgOptGraphics::FillRefresh (uint32_t entryIndex) const {
    const FrameId      list  = Child(DLG_OPT_GR_CHILD_REFRESH);
    const DlgGrEntry & entry = m_entries[entryIndex];
    CtlDropListClear(list);
    CTL_ASSERT_NAMED(entry.refreshCount, "res.refreshCount");
    for (uint32_t i = 0; i < entry.refreshCount; ++i) {
        const uint32_t rate = m_rates[entry.firstRefresh + i];
        CtlDropListAddItem(list,
                           rate ? TextEncodeParams(DLGGR_TEXT_RATE, { { TEXT_PARAM_NUMBER_FIRST, rate } })
                                : TextEncode(DLGGR_TEXT_DEFAULT_RATE),
                           rate);
    }
    CtlDropListSetSelection(list, 0);
    FrameEnable(list, entry.mode == GR_MODE_FULLSCREEN);
}

void CDlgOptGraphics::SelectMultiSample () const {
    const FrameId  list  = Child(DLG_OPT_GR_CHILD_MULTISAMPLE);
    const unsigned mode  = GrDeviceGetMode(nullptr);
    const auto     value = (unsigned) DlgGrMetric(mode, GR_METRIC_MULTISAMPLE);
    CtlDropListSetSelection(list, value < std::size(m_multiSampleIndex) ? (int32_t) m_multiSampleIndex[value] : 0);
    FrameEnable(list, !DlgGrMultiSampleLocked(mode));
}

void CDlgOptGraphics::RefreshFromDevice () const {
    const unsigned mode    = GrDeviceGetMode(nullptr);
    const auto     variant = (uint32_t) DlgGrMetric(mode, GR_METRIC_BORDERLESS);
    const auto     width   = (uint32_t) DlgGrMetric(mode, GR_METRIC_SCREEN_CX);
    const auto     height  = (uint32_t) DlgGrMetric(mode, GR_METRIC_SCREEN_CY);
    uint32_t       current = 0;
    for (uint32_t index = 0; index < m_entries.size(); ++index) {
        const DlgGrEntry & entry = m_entries[index];
        if (entry.mode == mode && entry.variant == variant
            && (mode != GR_MODE_FULLSCREEN || (entry.width == width && entry.height == height))) {
            current = index;
            break;
        }
    }
    CtlDropListSetSelection(Child(DLG_OPT_GR_CHILD_RESOLUTION), (int32_t) current);
    FillRefresh(current);

    const FrameId  refresh = Child(DLG_OPT_GR_CHILD_REFRESH);
    const auto     rate    = (uint32_t) DlgGrMetric(mode, GR_METRIC_REFRESH_RATE);
    const unsigned count   = CtlDropListGetCount(refresh);
    for (unsigned item = 0; item < count; ++item)
        if (CtlDropListGetItemValue(refresh, item) == rate) {
            CtlDropListSetSelection(refresh, (int32_t) item);
            break;
        }

    SelectMultiSample();
    FrameSendMsg(Child(DLG_OPT_GR_CHILD_QUALITY), CTL_SLIDER_MSG_SET_VALUE,
                 FrameMsgFromValue((uintptr_t) DlgOptGrCurrentQuality()), nullptr);
}

// The selections a revert goes back to.
void CDlgOptGraphics::RecordSelections () const {
    for (FrameChildCode code : { DLG_OPT_GR_CHILD_RESOLUTION, DLG_OPT_GR_CHILD_REFRESH }) {
        const FrameId list = Child(code);
        FrameSetUserData(list, (uintptr_t) CtlDropListGetSelection(list));
    }
}

unsigned CDlgOptGraphics::Apply () const {
    unsigned           result = 0;
    const int32_t      resIndex = DlgGrSelection(Child(DLG_OPT_GR_CHILD_RESOLUTION), "resIndex != CTL_DROPLIST_INDEX_NULL");
    const DlgGrEntry & entry    = m_entries[(size_t) resIndex];
    if (entry.mode == GR_MODE_WINDOWED) {
        if ((uint32_t) DlgGrMetric(GR_MODE_WINDOWED, GR_METRIC_BORDERLESS) != entry.variant) {
            GrDeviceSetModeMetric(nullptr, GR_MODE_WINDOWED, GR_METRIC_BORDERLESS, (int) entry.variant);
            PrefSetValue(PREF_VALUE_SCREEN_BORDERLESS, entry.variant);
        }
    } else {
        if ((uint32_t) DlgGrMetric(GR_MODE_FULLSCREEN, GR_METRIC_SCREEN_CX) != entry.width
            || (uint32_t) DlgGrMetric(GR_MODE_FULLSCREEN, GR_METRIC_SCREEN_CY) != entry.height) {
            GrDeviceSetModeMetric(nullptr, GR_MODE_FULLSCREEN, GR_METRIC_SCREEN_CX, (int) entry.width);
            GrDeviceSetModeMetric(nullptr, GR_MODE_FULLSCREEN, GR_METRIC_SCREEN_CY, (int) entry.height);
            result |= DLGGR_APPLY_FULLSCREEN;
        }
        const FrameId  refresh      = Child(DLG_OPT_GR_CHILD_REFRESH);
        const int32_t  refreshIndex = DlgGrSelection(refresh, "refreshIndex != CTL_DROPLIST_INDEX_NULL");
        const uint32_t rate         = CtlDropListGetItemValue(refresh, (unsigned) refreshIndex);
        if ((uint32_t) DlgGrMetric(GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE) != rate) {
            GrDeviceSetModeMetric(nullptr, GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE, (int) rate);
            PrefSetValue(PREF_VALUE_REFRESH, rate);
            result |= DLGGR_APPLY_FULLSCREEN;
        }
    }
    if (GrDeviceGetMode(nullptr) != entry.mode) {
        GrDeviceSetMode(nullptr, entry.mode);
        if (entry.mode == GR_MODE_WINDOWED)
            PrefSetFlag(DLG_OPT_GR_FLAG_WINDOWED, 1);
        else
            result |= DLGGR_APPLY_FULLSCREEN;
    }
    const FrameId  multiSample      = Child(DLG_OPT_GR_CHILD_MULTISAMPLE);
    const int32_t  multiSampleIndex = DlgGrSelection(multiSample, "multiSampleIndex != CTL_DROPLIST_INDEX_NULL");
    const uint32_t samples          = CtlDropListGetItemValue(multiSample, (unsigned) multiSampleIndex);
    if ((uint32_t) DlgGrMetric(entry.mode, GR_METRIC_MULTISAMPLE) != samples) {
        GrDeviceSetModeMetric(nullptr, GR_MODE_WINDOWED, GR_METRIC_MULTISAMPLE, (int) samples);
        if (!DlgGrMetric(GR_MODE_FULLSCREEN, DLGGR_METRIC_NO_MULTISAMPLE))
            GrDeviceSetModeMetric(nullptr, GR_MODE_FULLSCREEN, GR_METRIC_MULTISAMPLE, (int) samples);
        PrefSetEnum(PREF_ENUM_MULTI_SAMPLE, (int32_t) samples);
    }
    if (!GrDeviceValidate(nullptr))
        result |= DLGGR_APPLY_INVALID;
    return result;
}

void CDlgOptGraphics::ApplyAndConfirm () const {
    const unsigned result = Apply();
    if (result & DLGGR_APPLY_INVALID) {
        if (Revert())
            OpenFailure();
    } else if (result & DLGGR_APPLY_FULLSCREEN) {
        OpenCountdown();
    } else {
        RecordSelections();
    }
}

// False when the way back failed too and the program is ending.
bool CDlgOptGraphics::Revert () const {
    const auto resIndex = (int32_t) FrameGetUserData(Child(DLG_OPT_GR_CHILD_RESOLUTION));
    CtlDropListSetSelection(Child(DLG_OPT_GR_CHILD_RESOLUTION), resIndex);
    FillRefresh((uint32_t) resIndex);
    CtlDropListSetSelection(Child(DLG_OPT_GR_CHILD_REFRESH), (int32_t) FrameGetUserData(Child(DLG_OPT_GR_CHILD_REFRESH)));
    CtlDropListSetSelection(Child(DLG_OPT_GR_CHILD_MULTISAMPLE), 0);
    if (!(Apply() & DLGGR_APPLY_INVALID))
        return true;
    AlertShow(ConstTextEmbGetString(DLGGR_TEXTEMB_NO_MODE), URL_ID_3D_INIT_FAILURE);
    EventQuit();
    return false;
}

void CDlgOptGraphics::OpenCountdown () const {
    const FrameId dialog = FrameCreate(m_frameId, DLGGR_COUNTDOWN_STYLE, DLG_OPT_GR_CHILD_COUNTDOWN,
                                       DlgOptGrTimeoutProc, (void *) TextEncode(DLGGR_TEXT_COUNTDOWN), nullptr);
    FrameSubclass(dialog, UiCtlDlgProc, 0);
    FrameSendMsg(dialog, DLG_MSG_SET_BTN4, (void *) TextEncode(DLGGR_TEXT_REVERT), nullptr);
    FrameSendMsg(dialog, DLG_MSG_SET_BTN6, (void *) TextEncode(DLGGR_TEXT_KEEP), nullptr);
    FrameSetTimer(dialog, DLG_OPT_GR_TIMEOUT_SECONDS, 0);
}

void CDlgOptGraphics::OpenFailure () const {
    const FrameId dialog = FrameCreate(m_frameId, DLGGR_FAILURE_STYLE, DLG_OPT_GR_CHILD_FAILURE, UiCharDlgProc,
                                       (void *) TextEncode(DLGGR_TEXT_FAILURE), nullptr);
    FrameSubclass(dialog, UiCtlDlgProc, 0);
    FrameSendMsg(dialog, DLG_MSG_SET_BTN5, (void *) TextEncode(DLGGR_TEXT_OK), nullptr);
}

void CDlgOptGraphics::OnChildNotify (const FrameNotifyMsg & note) {
    if (RelayoutOnRect(note, 0, DLGGR_LAST_NOTIFYING))
        return;
    switch (note.childCode) {
        case DLG_OPT_GR_CHILD_ADVANCED:
            if (note.notifyId == DLG_OPT_ADV_NOTIFY_APPLIED)
                RefreshFromDevice();
            break;
        case DLG_OPT_GR_CHILD_COUNTDOWN:
            if (note.notifyId == DLG_MSG_NOTIFY_BTN6)
                RecordSelections();
            else if (note.notifyId == DLG_MSG_NOTIFY_BTN4)
                Revert();
            break;
        case DLG_OPT_GR_CHILD_RESOLUTION:
            if (note.notifyId == CTL_DROPLIST_NOTIFY_CHANGED) {
                FillRefresh((uint32_t) note.value);
                ApplyAndConfirm();
            }
            break;
        case DLG_OPT_GR_CHILD_REFRESH:
        case DLG_OPT_GR_CHILD_MULTISAMPLE:
            if (note.notifyId == CTL_DROPLIST_NOTIFY_CHANGED)
                ApplyAndConfirm();
            break;
        case DLG_OPT_GR_CHILD_QUALITY:
            if (note.notifyId == CTL_SLIDER_NOTIFY_CHANGED) {
                DlgOptGrApplyQuality((int) note.value);
                FrameSendMsg(Child(DLG_OPT_GR_CHILD_ADVANCED), DLG_OPT_ADV_MSG_REFRESH, nullptr, nullptr);
            }
            break;
        case DLG_OPT_GR_CHILD_SCALE:
            if (note.notifyId == CTL_DROPLIST_NOTIFY_CHANGED) {
                const auto step = (int) CtlDropListGetItemValue(note.childId, (unsigned) note.value);
                FrameSetUiScale(step);
                PrefSetEnum(PREF_ENUM_UI_SCALE, step);
            }
            break;
        default:
            break;
    }
}

void CDlgOptGraphics::OnRectChanged () {
    RefreshFromDevice();
    if (!Child(DLG_OPT_GR_CHILD_COUNTDOWN))
        RecordSelections();
}

void CDlgOptGraphics::BuildLayout (Ui::CLayout * layout) {
    using L = Ui::CLayout;
    layout->BeginColumn(L::H_FILL, L::V_FILL, true);
    layout->AddChild(DLGGR_HEADER, L::H_FILL, L::V_TOP, true);
    layout->AddMargin(DLGGR_MARGIN, L::H_LEFT, L::V_TOP);
    for (const DlgGrLayoutRow & row : s_dlgGrLayoutRows) {
        layout->AddMargin(DLGGR_MARGIN, L::H_LEFT, L::V_TOP);
        layout->BeginRow(L::H_FILL, L::V_TOP, true);
        layout->AddChild(row.first, L::H_LEFT, L::V_TOP, true)->SetSize({ DLGGR_FIRST_WIDTH, 0 }, L::DIMS_FIXED);
        layout->AddChild(row.second, row.fill ? L::H_FILL : L::H_LEFT, L::V_TOP, true);
        layout->End();
    }
    layout->AddMargin(DLGGR_MARGIN, L::H_LEFT, L::V_TOP);
    layout->AddChild(DLGGR_TXT_QUALITY, L::H_FILL, L::V_TOP, true);
    layout->AddMargin(DLGGR_LABEL_MARGIN, L::H_LEFT, L::V_TOP);
    layout->BeginRow(L::H_FILL, L::V_TOP, true);
    layout->AddChild(DLGGR_QUALITY_LOW, L::H_LEFT, L::V_TOP, true);
    layout->AddChild(DLGGR_QUALITY_HIGH, L::H_RIGHT, L::V_TOP, true);
    layout->End();
    layout->AddChild(DLG_OPT_GR_CHILD_QUALITY, L::H_FILL, L::V_TOP, true);
    layout->AddChild(DLG_OPT_GR_CHILD_ADVANCED, L::H_FILL, L::V_FILL, true);
    layout->End();
}

void CDlgOptGraphics::Handle (const FrameMsgHdr & hdr, void * msg, void *) {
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
        case FRAME_MSG_INPUT_STATE:
            if (((const FrameMsgInputState *) msg)->current == DLGGR_INPUT_STATE_NO_MULTISAMPLE)
                SelectMultiSample();
            break;
        case FRAME_MSG_SCREEN_SIZE:
            UpdateScale();
            break;
        default:
            break;
    }
}

} // namespace

int DlgOptGraphicsProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    // The lists follow the device before the layout places them.
    if (hdr.msgId == FRAME_MSG_RECT_CHANGED && hdr.param && *hdr.param)
        CtlInstance::Ptr<CDlgOptGraphics>(hdr)->OnRectChanged();
    return CtlInstance::Proc<CDlgOptGraphics>(hdr, msg, reply);
}
