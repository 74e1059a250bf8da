// The general page. Each language is offered under its name in the current
// text language and, once known, its name in itself; those native names are
// decoded by switching the text language for each request, and the language
// lists stay disabled until all of them have arrived, so the player never
// picks from a list that is still changing.
//
// Size changes of the children (texts arriving in a new language) come in
// bursts; they are gathered into one relayout on a frame timer.

#include "client/ui/dialog/dlgoptlocal.h"
#include "client/lang/langapi.h"
#include "client/net/cli/gcapi.h"
#include "client/pref/pref.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/dialog/dlgoptions.h"
#include "client/ui/game/gmapi.h"
#include "client/ui/uierror.h"
#include "client/ui/uilanguage.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctlinstance.h"
#include "engine/controls/ctlslider.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"

namespace {

enum : FrameChildCode {
    DLGGEN_LANGUAGE_TEXT  = 0,
    DLGGEN_AUDIO_TEXT     = 1,
    DLGGEN_FILTER_TEXT    = 2,
    DLGGEN_CLOCK_TEXT     = 3,
    DLGGEN_CLOCK          = 4,
    DLGGEN_RATINGS        = 9,
    DLGGEN_LAST_NOTIFYING = 28,
    DLGGEN_HEADER         = 29,
    DLGGEN_LANGUAGE       = 30,
    DLGGEN_AUDIO          = 31,
    DLGGEN_FILTER         = 32,
};

constexpr unsigned DLGGEN_NATIVE_NAMES     = 11;
constexpr uint32_t DLGGEN_AUDIO_FOLLOWS    = 0xffff;
constexpr unsigned DLGGEN_FLAG_AUDIO_FOLLOWS = 19;
constexpr unsigned DLGGEN_FLAG_RATINGS     = 18;
constexpr uint32_t DLGGEN_STYLE_CHECK      = CTL_BTN_STYLE_CHECKBOX;
constexpr uint32_t DLGGEN_STYLE_LABEL      = CTLTEXT_STYLE_VCENTER;
constexpr float    DLGGEN_MARGIN           = 3;
constexpr float    DLGGEN_LABEL_EXTRA      = 10;
constexpr unsigned DLGGEN_LIST_ITEMS       = 3;

enum : unsigned {
    DLGGEN_TEXT_HEADER         = 38702,
    DLGGEN_TEXT_RATINGS        = 73953,
    DLGGEN_TEXT_AUDIO_FOLLOWS  = 56291,
    DLGGEN_TEXT_LANGUAGE_7     = 2573,
    DLGGEN_TEXT_WITH_NATIVE    = 71289,
    DLGGEN_TEXT_REFUSED_REGION = 1382,
    DLGGEN_TEXT_REFUSED_STORE  = 40930,
};

const unsigned s_dlgGenClockItems[DLGGEN_LIST_ITEMS]  = { 78874, 78875, 78876 };
const unsigned s_dlgGenFilterItems[DLGGEN_LIST_ITEMS] = { 1379, 1380, 1381 };

// The rows of a label and its list, in creation and layout order.
const DlgOptLabelled s_dlgGenLists[] = {
    { DLGGEN_LANGUAGE_TEXT, 1377, L"LanguagesText", DLGGEN_LANGUAGE, L"LanguagesDropList" },
    { DLGGEN_AUDIO_TEXT, 56290, L"LanguagesAudioText", DLGGEN_AUDIO, L"LanguagesAudioDropList" },
    { DLGGEN_FILTER_TEXT, 1378, L"FilterText", DLGGEN_FILTER, L"FilterDropList" },
    { DLGGEN_CLOCK_TEXT, 78873, L"ClockText", DLGGEN_CLOCK, L"ClockDropList" },
};

struct DlgGenSlider {
    DlgOptLabelled row;
    int32_t        min;
    int32_t        max;
    unsigned       pref;
};

const DlgGenSlider s_dlgGenSliders[] = {
    { { 26, 31686, L"FloaterScaleLabel", 33, L"FloaterScaleSlider" }, 0, 100, PREF_VALUE_FLOATER_SCALE },
    { { 27, 100272, L"CameraFovLabel", 34, L"CameraFovSlider" }, 50, 100, PREF_VALUE_CAMERA_FOV },
    { { 28, 100273, L"CameraRotateLabel", 35, L"CameraRotateSlider" }, 25, 175, PREF_VALUE_CAMERA_ROTATION_SPEED },
};

struct DlgGenCheck {
    FrameChildCode  code;
    const wchar_t * name;
    unsigned        textId;
    unsigned        flag;
    bool            inverted;
};

// In creation order.
const DlgGenCheck s_dlgGenChecks[] = {
    { 7, L"CheckMouseDisableWalk", 1393, 23, true },
    { 8, L"CheckMouseInvertVertical", 1394, 22, false },
    { 23, L"CheckWalkDoubleTap", 1415, 66, false },
    { 5, L"CheckCompassLock", 78871, 92, false },
    { 6, L"CheckMouseDisableAction", 1392, 21, true },
    { 19, L"CheckTargetEnableAutoForCombat", 73529, 57, false },
    { 20, L"CheckTargetEnableAutoForNonCombat", 73530, 58, false },
    { 21, L"CheckTargetHighlight", 1405, 59, false },
    { 24, L"CheckWindowDisableClose", 55111, 69, false },
    { 14, L"CheckSkillHotkeyDisableTip", 55110, 52, false },
    { 10, L"CheckSkillDescriptionUseConciseText", 76863, 50, false },
    { 11, L"CheckIgnoreNonFriendWhispers", 100269, 85, false },
    { 12, L"CheckChatTimestamps", 100271, 86, false },
    { 15, L"CheckInventoryCollapseBags", 100286, 87, false },
    { 16, L"CheckInventoryShowRarity", 100287, 88, false },
    { 17, L"CheckNameplatesShowOther", 1476, 89, false },
    { 18, L"CheckNameplatesShowTargets", 1478, 90, false },
    { 22, L"CheckTargetTagDistanceFadeEnable", 78225, 60, true },
    { 13, L"CheckSkillEffectDisableTip", 55297, 51, false },
    { 25, L"CheckFloaterSkillShowText", 56289, 17, false },
    { DLGGEN_RATINGS, L"CheckShowKoreanRatings", DLGGEN_TEXT_RATINGS, DLGGEN_FLAG_RATINGS, false },
};

const FrameChildCode s_dlgGenCheckLayout[] = { 5, 7, 8, 23, 6, 21, 24, 14, 13, 25, 19, 20, 22, 10, 11, 12, 15, 16, 17,
                                               18, DLGGEN_RATINGS };

const DlgGenCheck * DlgGenFindCheck (FrameChildCode code) {
    for (const DlgGenCheck & check : s_dlgGenChecks)
        if (check.code == code)
            return &check;
    return nullptr;
}

CodedText DlgGenLanguageName (unsigned language) {
    return TextEncode(LangGetNameTextId(language));
}

void DlgGenShowRefusal (unsigned reason, unsigned language) {
    unsigned textId = 0;
    if (reason == UI_LANGUAGE_REFUSED_REGION)
        textId = DLGGEN_TEXT_REFUSED_REGION;
    else if (reason == UI_LANGUAGE_REFUSED_STORE)
        textId = DLGGEN_TEXT_REFUSED_STORE;
    else
        return;
    const CodedText text = TextEncodeParams(textId, { { TEXT_PARAM_CODED_FIRST, DlgGenLanguageName(language) } });
    UiMsgBoxCreate(0, UI_LANGUAGE_BOX_CHILD, text, 0, 0);
}

void DlgGenFillList (FrameId list, const unsigned (&textIds)[DLGGEN_LIST_ITEMS], unsigned selected) {
    CtlDropListClear(list);
    for (unsigned index = 0; index < DLGGEN_LIST_ITEMS; ++index)
        CtlDropListAddItem(list, TextEncode(textIds[index]), index);
    CtlDropListSetSelection(list, (int32_t) std::min(selected, DLGGEN_LIST_ITEMS - 1));
}

class CDlgOptGeneral : public CDlgOptPage<CDlgOptGeneral> {
public:
    void Create (const FrameMsgHdr & hdr, void * msg);
    void BuildLayout (Ui::CLayout * layout);
    void Handle (const FrameMsgHdr & hdr, void * msg, void * reply);

private:
    FrameId   Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void      RequestNativeNames () const;
    void      StoreNativeName (const FrameMsgTextDecoded & decoded);
    bool      NativeNamesComplete () const;
    CodedText ItemText (unsigned language) const;
    void      FillLanguageLists () const;
    void      ChooseLanguage (unsigned language) const;
    void      ChooseAudio (uint32_t value) const;
    void      OnChildNotify (const FrameNotifyMsg & note);

    TArray<wchar_t> m_decodedNativeLanguageNames[DLGGEN_NATIVE_NAMES];
};

void CDlgOptGeneral::Create (const FrameMsgHdr &, void * msg) {
    const auto * argument     = (const uint32_t *) *(void **) msg;
    const bool   noFilter     = argument && *argument;
    const int    homeTerritory = GcApiGetHomeTerritory();

    const FrameId header = DlgOptCreateText(m_frameId, 0, DLGGEN_HEADER, DLGGEN_TEXT_HEADER, L"HeaderText");
    FrameSetTextStyle(header, DLG_OPT_HEADER_TEXT_STYLE);
    if (homeTerritory == 1) {
        const DlgGenCheck & ratings = *DlgGenFindCheck(DLGGEN_RATINGS);
        CtlBtnSetChecked(DlgOptCreateButton(m_frameId, DLGGEN_STYLE_CHECK, ratings.code, ratings.textId, ratings.name),
                         PrefGetFlag(ratings.flag) != 0);
    }
    for (const DlgOptLabelled & row : s_dlgGenLists)
        DlgOptCreateLabelled(m_frameId, DLGGEN_STYLE_LABEL, row, UiCtlDropListProc);
    FrameEnable(Child(DLGGEN_LANGUAGE), false);
    FrameEnable(Child(DLGGEN_AUDIO), false);
    if (noFilter || homeTerritory == 5 || homeTerritory == 6)
        FrameEnable(Child(DLGGEN_FILTER), false);
    for (const DlgGenCheck & check : s_dlgGenChecks) {
        if (check.code == DLGGEN_RATINGS)
            continue;
        const FrameId box = DlgOptCreateButton(m_frameId, DLGGEN_STYLE_CHECK, check.code, check.textId, check.name);
        CtlBtnSetChecked(box, (PrefGetFlag(check.flag) != 0) != check.inverted);
    }
    for (const DlgGenSlider & slider : s_dlgGenSliders) {
        DlgOptCreateText(m_frameId, 0, slider.row.label, slider.row.textId, slider.row.labelName);
        const FrameId id = DlgOptCreateSlider(m_frameId, 0, slider.row.control, slider.min, slider.max,
                                              slider.row.controlName);
        FrameSendMsg(id, CTL_SLIDER_MSG_SET_VALUE, FrameMsgFromValue(PrefGetValue(slider.pref)), nullptr);
    }

    RequestNativeNames();
    DlgGenFillList(Child(DLGGEN_CLOCK), s_dlgGenClockItems, PrefGetValue(PREF_VALUE_CLOCK_MODE));
    DlgGenFillList(Child(DLGGEN_FILTER), s_dlgGenFilterItems, PrefGetChatFilterMode());
    FillLanguageLists();
    FrameRegisterMsg(m_frameId, FRAME_MSG_TEXT_SCALE);
}

// The names are requested last to first and the text language is put back,
// so the page and everything after it decode in the player's language.
void CDlgOptGeneral::RequestNativeNames () const {
    const unsigned current = TextGetLanguage();
    for (unsigned language = DLGGEN_NATIVE_NAMES; language-- > 0;) {
        TextSetLanguage(language);
        FrameRequestText(m_frameId, DlgGenLanguageName(language), language);
    }
    TextSetLanguage(current);
}

void CDlgOptGeneral::StoreNativeName (const FrameMsgTextDecoded & decoded) {
    const uintptr_t language = decoded.param;
    CTL_ASSERT_NAMED(language < DLGGEN_NATIVE_NAMES, "language < arrsize(m_decodedNativeLanguageNames)");
    TArray<wchar_t> & name = m_decodedNativeLanguageNames[language];
    name.SetCount(0);
    CtlAppendText(&name, decoded.text);
    if (!NativeNamesComplete())
        return;
    FrameEnable(Child(DLGGEN_LANGUAGE), true);
    FrameEnable(Child(DLGGEN_AUDIO), true);
    FillLanguageLists();
}

bool CDlgOptGeneral::NativeNamesComplete () const {
    for (const TArray<wchar_t> & name : m_decodedNativeLanguageNames)
        if (name.Count() <= 1)
            return false;
    return true;
}

CodedText CDlgOptGeneral::ItemText (unsigned language) const {
    CodedText text = DlgGenLanguageName(language);
    if (language == TEXT_LANGUAGE_CHINESE_SIMP)
        text = TextEncodeParams(DLGGEN_TEXT_LANGUAGE_7, { { TEXT_PARAM_CODED_FIRST, text } });
    const bool current = (int) language == UiLanguageGetCurrent(LANGUAGE_USE_TEXT);
    if (current || language >= DLGGEN_NATIVE_NAMES || m_decodedNativeLanguageNames[language].Count() <= 1)
        return text;
    return TextEncodeParams(DLGGEN_TEXT_WITH_NATIVE,
                            { { TEXT_PARAM_CODED_FIRST, text },
                              { TEXT_PARAM_LITERAL_FIRST + 1, m_decodedNativeLanguageNames[language].Ptr() } });
}

void CDlgOptGeneral::FillLanguageLists () const {
    const FrameId textList  = Child(DLGGEN_LANGUAGE);
    const FrameId audioList = Child(DLGGEN_AUDIO);
    CtlDropListClear(textList);
    CtlDropListClear(audioList);
    CtlDropListAddItem(audioList, TextEncode(DLGGEN_TEXT_AUDIO_FOLLOWS), DLGGEN_AUDIO_FOLLOWS);
    for (unsigned index = 0; index < LANG_COUNT; ++index) {
        const unsigned language = LangGetEnumByIndex(index);
        if (!LangIsTextLanguage(language))
            continue;
        if (UiLanguageIsAllowed(language, LANGUAGE_USE_TEXT, nullptr))
            CtlDropListAddItem(textList, ItemText(language), language);
        if (LangIsAudioLanguage(language) && UiLanguageIsAllowed(language, LANGUAGE_USE_AUDIO, nullptr))
            CtlDropListAddItem(audioList, ItemText(language), language);
    }
    CtlDropListSetSelection(textList, DlgOptFindValue(textList, UiLanguageGetPrimary(LANGUAGE_USE_TEXT)));
    const int audio = PrefGetFlag(DLGGEN_FLAG_AUDIO_FOLLOWS)
                          ? 0
                          : DlgOptFindValue(audioList, UiLanguageGetPrimary(LANGUAGE_USE_AUDIO));
    if (audio >= 0)
        CtlDropListSetSelection(audioList, audio);
}

void CDlgOptGeneral::ChooseLanguage (unsigned language) const {
    if ((int) language == UiLanguageGetPrimary(LANGUAGE_USE_TEXT))
        return;
    unsigned reason = UI_LANGUAGE_REFUSED_NONE;
    if (UiLanguageSet(language, LANGUAGE_USE_TEXT, &reason)) {
        if (PrefGetFlag(DLGGEN_FLAG_AUDIO_FOLLOWS))
            UiLanguageSet(language, LANGUAGE_USE_AUDIO, nullptr);
        return;
    }
    const FrameId list    = Child(DLGGEN_LANGUAGE);
    const int     current = DlgOptFindValue(list, UiLanguageGetPrimary(LANGUAGE_USE_TEXT));
    if (current < 0)
        return;
    CtlDropListSetSelection(list, current);
    DlgGenShowRefusal(reason, language);
}

// A refused audio language puts the follow flag back as it was: the flag
// must never claim that the audio follows the text when it does not.
void CDlgOptGeneral::ChooseAudio (uint32_t value) const {
    const bool     follow     = value == DLGGEN_AUDIO_FOLLOWS;
    const uint32_t wasFollow  = PrefGetFlag(DLGGEN_FLAG_AUDIO_FOLLOWS);
    if (follow && wasFollow)
        return;
    PrefSetFlag(DLGGEN_FLAG_AUDIO_FOLLOWS, follow);
    const int target = follow ? UiLanguageGetPrimary(LANGUAGE_USE_TEXT) : (int) value;
    if (target < 0 || target == UiLanguageGetPrimary(LANGUAGE_USE_AUDIO))
        return;
    unsigned reason = UI_LANGUAGE_REFUSED_NONE;
    if (UiLanguageSet((unsigned) target, LANGUAGE_USE_AUDIO, &reason))
        return;
    const FrameId list = Child(DLGGEN_AUDIO);
    PrefSetFlag(DLGGEN_FLAG_AUDIO_FOLLOWS, wasFollow);
    if (wasFollow) {
        CtlDropListSetSelection(list, 0);
    }
    else {
        const int current = DlgOptFindValue(list, UiLanguageGetPrimary(LANGUAGE_USE_AUDIO));
        if (current < 0)
            return;
        CtlDropListSetSelection(list, current);
    }
    DlgGenShowRefusal(reason, (unsigned) target);
}

void CDlgOptGeneral::OnChildNotify (const FrameNotifyMsg & note) {
    if (RelayoutOnRect(note, 0, DLGGEN_LAST_NOTIFYING))
        return;
    if (const DlgGenCheck * check = DlgGenFindCheck(note.childCode)) {
        if (note.notifyId == CTL_NOTIFY_CHECKED || note.notifyId == CTL_NOTIFY_UNCHECKED)
            PrefSetFlag(check->flag, (note.notifyId == CTL_NOTIFY_CHECKED) != check->inverted);
        return;
    }
    for (const DlgGenSlider & slider : s_dlgGenSliders) {
        if (note.childCode != slider.row.control || note.notifyId != CTL_SLIDER_NOTIFY_RELEASED)
            continue;
        const uint32_t value = (uint32_t) note.value;
        PrefSetValue(slider.pref, value);
        if (slider.pref == PREF_VALUE_CAMERA_FOV)
            GmApiSetCameraFov((float) value);
        else if (slider.pref == PREF_VALUE_CAMERA_ROTATION_SPEED)
            GmApiSetCameraRotationSpeed((float) value / 100);
        return;
    }
    if (note.notifyId != CTL_DROPLIST_NOTIFY_CHANGED)
        return;
    const uint32_t index = (uint32_t) note.value;
    switch (note.childCode) {
        case DLGGEN_CLOCK:
            PrefSetValue(PREF_VALUE_CLOCK_MODE, index);
            break;
        case DLGGEN_FILTER: {
            uint32_t mode = index;
            PrefSetChatFilterMode(mode);
            FrameBroadcastMsg(UI_MSG_CHAT_FILTER_CHANGED, &mode, nullptr);
            break;
        }
        case DLGGEN_LANGUAGE:
            ChooseLanguage(CtlDropListGetItemValue(note.childId, index));
            break;
        case DLGGEN_AUDIO:
            ChooseAudio(CtlDropListGetItemValue(note.childId, index));
            break;
        default:
            break;
    }
}

void CDlgOptGeneral::BuildLayout (Ui::CLayout * layout) {
    using L = Ui::CLayout;
    float width = 0;
    for (const DlgOptLabelled & row : s_dlgGenLists)
        width = std::max(width, FrameGetPreferredSize(Child(row.label)).x);
    for (const DlgGenSlider & slider : s_dlgGenSliders)
        width = std::max(width, FrameGetPreferredSize(Child(slider.row.label)).x);
    width += DLGGEN_LABEL_EXTRA;

    layout->BeginColumn(L::H_FILL, L::V_TOP, true);
    layout->AddChild(DLGGEN_HEADER, L::H_FILL, L::V_TOP, true);
    layout->AddMargin(DLGGEN_MARGIN, L::H_LEFT, L::V_TOP);
    for (const DlgOptLabelled & row : s_dlgGenLists)
        DlgOptAddLabelledRow(layout, row.label, row.control, width, DLGGEN_MARGIN);
    for (const DlgGenSlider & slider : s_dlgGenSliders)
        DlgOptAddLabelledRow(layout, slider.row.label, slider.row.control, width, DLGGEN_MARGIN);
    for (FrameChildCode code : s_dlgGenCheckLayout) {
        layout->AddMargin(DLGGEN_MARGIN, L::H_LEFT, L::V_TOP);
        layout->AddChild(code, L::H_LEFT, L::V_TOP, true);
    }
    layout->End();
}

void CDlgOptGeneral::Handle (const FrameMsgHdr & hdr, void * msg, void *) {
    switch (hdr.msgId) {
        case FRAME_MSG_CHILD_NOTIFY:
            OnChildNotify(*(const FrameNotifyMsg *) msg);
            break;
        case FRAME_MSG_TEXT_DECODED:
            StoreNativeName(*(const FrameMsgTextDecoded *) msg);
            break;
        case FRAME_MSG_TIMER:
            OnRelayoutTimer();
            break;
        case FRAME_MSG_TEXT_SCALE:
            FillLanguageLists();
            Relayout();
            break;
        default:
            break;
    }
}

} // namespace

int DlgOptGeneralProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return CtlInstance::Proc<CDlgOptGeneral>(hdr, msg, reply);
}
