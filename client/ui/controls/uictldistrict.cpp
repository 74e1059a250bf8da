// The district control keeps the player's district (current) and the one
// its list shows (shown). Every change of either rebuilds the list's
// entries from scratch; entries are found again by what they mean, not by
// index. Four wait types (counts asked for, travel under way, dialog open,
// confirmation open) each keep the list disabled while set.

#include "client/ui/controls/uictldistrict_local.h"

#include "client/const/constmission.h"
#include "client/mission/mscli.h"
#include "client/net/cli/gcapi.h"
#include "client/party/partycli.h"
#include "client/pref/pref.h"
#include "client/ui/controls/uictlchardlg.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/uidistrictcountscontext.h"
#include "client/ui/uigame.h"
#include "client/ui/uilanguage.h"
#include "engine/controls/ctldroplist.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/frame/frinput.h"
#include "net/gamelib/gmterritory.h"

namespace {

enum : unsigned {
    WAIT_COUNTS  = 0,
    WAIT_TRAVEL  = 1,
    WAIT_DIALOG  = 2,
    WAIT_CONFIRM = 3,
    WAIT_TYPES   = 4,
};

constexpr uint32_t DISTRICT_DIALOG_STYLES      = FRAME_STYLE_MODAL;
constexpr uint32_t DISTRICT_CONFIRM_STYLES     = 0x200000 | DLG_MSG_STYLE_ICON_1 | DLG_MSG_STYLE_BTN6 | DLG_MSG_STYLE_BTN4;
constexpr unsigned DISTRICT_TEXT_CONFIRM       = 1144;
constexpr unsigned DISTRICT_TEXT_CONFIRM_YES   = 25;
constexpr unsigned DISTRICT_TEXT_CONFIRM_NO    = 26;
constexpr unsigned DISTRICT_PREF_LAST_LANGUAGE = 5;
constexpr unsigned DISTRICT_PREF_LAST_TERRITORY = 6;
constexpr uint32_t DISTRICT_LAST_LANGUAGES     = 11;
constexpr uint32_t DISTRICT_MAP_TYPE_INTERNATIONAL = 19;
constexpr int32_t  DISTRICT_WALK[]             = { 0, 2, 1, 4, 3, 6, 5, DISTRICT_INTERNATIONAL };
constexpr District DISTRICT_NONE = { DISTRICT_MISSION_NONE, DISTRICT_TERRITORY_NONE, DISTRICT_LANGUAGE_NONE,
                                     DISTRICT_INSTANCE_NONE };

struct UiCtlDistrict {
    FrameId  frameId;
    District current;
    District shown;
    uint32_t waitFlags;
};

bool DistrictEqual (const District & a, const District & b) {
    return a.mission == b.mission && a.territory == b.territory && a.language == b.language
        && a.instance == b.instance;
}

bool DistrictHasNumber (const District & district) {
    return district.instance != DISTRICT_INSTANCE_ANY && district.instance != DISTRICT_INSTANCE_NONE;
}

UiCtlDistrict * DistrictPtr (const FrameMsgHdr & hdr) {
    UI_ASSERT_NAMED(*hdr.param, "*hdr.param");
    return (UiCtlDistrict *) *hdr.param;
}

FrameId DistrictList (const UiCtlDistrict & control) {
    const FrameId list = FrameGetChild(control.frameId, UI_CTL_DISTRICT_CHILD_LIST);
    UI_ASSERT_NAMED(list, "droplistFrameId");
    return list;
}

void DistrictUpdateEnabled (const UiCtlDistrict & control) {
    FrameEnable(DistrictList(control), FrameIsEnabled(control.frameId) && !control.waitFlags);
}

void DistrictSetWait (UiCtlDistrict * control, unsigned waitType, bool set) {
    UI_ASSERT_NAMED(waitType < WAIT_TYPES, "waitType < WAIT_TYPES");
    const bool     waited = control->waitFlags != 0;
    const uint32_t bit    = 1u << waitType;
    control->waitFlags    = set ? control->waitFlags | bit : control->waitFlags & ~bit;
    if (waited != (control->waitFlags != 0))
        DistrictUpdateEnabled(*control);
}

// Entry texts.
CodedText DistrictEntryText (int32_t territory, uint32_t language, unsigned kind, uint32_t number) {
    if (kind == UI_CTL_DISTRICT_ENTRY_CHOOSE)
        return TextEncode(DISTRICT_TEXT_CHOOSE);
    const wchar_t * name = UiCtlDistrictGetName(territory, language);
    const wchar_t * what = kind == UI_CTL_DISTRICT_ENTRY_NUMBER
                               ? TextEncodeParams(DISTRICT_TEXT_NUMBER, { { TEXT_PARAM_NUMBER_FIRST, number } })
                               : TextEncode(DISTRICT_TEXT_ANY);
    return TextEncodeParams(DISTRICT_TEXT_ENTRY, { { TEXT_PARAM_CODED_FIRST, name }, { TEXT_PARAM_CODED_FIRST + 1, what } });
}

void DistrictAdd (FrameId list, int32_t territory, uint32_t language, unsigned kind, uint32_t number) {
    CtlDropListAddItem(list, DistrictEntryText(territory, language, kind, number),
                       UiCtlDistrictPackEntry(territory, language, kind, number));
}

// From the last item back, the first of the kind that matches.
bool DistrictSelectEntry (FrameId list, uint32_t value) {
    const unsigned kind = UiCtlDistrictEntryKind(value);
    for (unsigned index = CtlDropListGetCount(list); index-- > 0;) {
        const uint32_t item = CtlDropListGetItemValue(list, index);
        if (UiCtlDistrictEntryKind(item) != kind)
            continue;
        const bool same = kind == UI_CTL_DISTRICT_ENTRY_CHOOSE
                       || (UiCtlDistrictEntryTerritory(item) == UiCtlDistrictEntryTerritory(value)
                           && UiCtlDistrictEntryLanguage(item) == UiCtlDistrictEntryLanguage(value)
                           && (kind != UI_CTL_DISTRICT_ENTRY_NUMBER
                               || UiCtlDistrictEntryNumber(item) == UiCtlDistrictEntryNumber(value)));
        if (same) {
            CtlDropListSetSelection(list, (int32_t) index);
            return true;
        }
    }
    return false;
}

uint32_t DistrictEntryOf (const District & district) {
    return DistrictHasNumber(district)
               ? UiCtlDistrictPackEntry(district.territory, district.language, UI_CTL_DISTRICT_ENTRY_NUMBER,
                                        district.instance)
               : UiCtlDistrictPackEntry(district.territory, district.language, UI_CTL_DISTRICT_ENTRY_ANY, 0);
}

// The last visited district outside the international territory, or the
// home territory in the text language.
void DistrictLastVisited (int32_t * territory, uint32_t * language) {
    const uint32_t home      = UiCtlDistrictHome();
    const uint32_t lastTerr  = PrefGetValue(DISTRICT_PREF_LAST_TERRITORY);
    const uint32_t lastLang  = PrefGetValue(DISTRICT_PREF_LAST_LANGUAGE);
    if (lastTerr < TERRITORIES && lastLang < DISTRICT_LAST_LANGUAGES && TerritoryIsCompatible(lastTerr, home)
        && TerritoryValidateLanguage(lastTerr, lastLang) == lastLang) {
        *territory = (int32_t) lastTerr;
        *language  = lastLang;
        return;
    }
    *territory = (int32_t) home;
    *language  = TerritoryValidateLanguage(home, (unsigned) UiLanguageGetPrimary(LANGUAGE_USE_TEXT));
}

bool DistrictTerritoryOffersOther (int32_t territory, const District & current) {
    unsigned         count     = 0;
    const unsigned * languages = TerritoryGetLanguages((unsigned) territory, &count);
    for (unsigned i = 0; i < count; ++i)
        if (territory != current.territory || languages[i] != current.language)
            return true;
    return false;
}

// The shortcut to the international territory, or back from it, and the
// entry that opens the dialog.
void DistrictAddShortcuts (FrameId list, const District & current) {
    const uint32_t home      = UiCtlDistrictHome();
    const bool     intlHome  = TerritoryIsCompatible(home, TERRITORY_INTERNATIONAL);
    if (current.mission < DISTRICT_MISSION_NONE
        && ConstMissionGetClientData(current.mission).mapType == DISTRICT_MAP_TYPE_INTERNATIONAL && intlHome)
        return;
    for (int32_t territory : DISTRICT_WALK) {
        if (!TerritoryIsCompatible(home, (uint32_t) territory) || !DistrictTerritoryOffersOther(territory, current))
            continue;
        if (current.territory == DISTRICT_INTERNATIONAL) {
            int32_t  lastTerritory = 0;
            uint32_t lastLanguage  = 0;
            DistrictLastVisited(&lastTerritory, &lastLanguage);
            DistrictAdd(list, lastTerritory, lastLanguage, UI_CTL_DISTRICT_ENTRY_ANY, 0);
        } else if (intlHome) {
            DistrictAdd(list, DISTRICT_INTERNATIONAL, TerritoryValidateLanguage(TERRITORY_INTERNATIONAL, 0),
                        UI_CTL_DISTRICT_ENTRY_ANY, 0);
        }
        DistrictAdd(list, DISTRICT_TERRITORY_NONE, DISTRICT_LANGUAGE_NONE, UI_CTL_DISTRICT_ENTRY_CHOOSE, 0);
        return;
    }
}

void DistrictRebuild (const UiCtlDistrict & control) {
    const FrameId   list      = DistrictList(control);
    const int32_t   selection = CtlDropListGetSelection(list);
    const uint32_t  remembered = selection >= 0 ? CtlDropListGetItemValue(list, (unsigned) selection)
                                                : UiCtlDistrictPackEntry(0, 0, UI_CTL_DISTRICT_ENTRY_NONE, 0);
    const District & current  = control.current;
    const District & shown    = control.shown;
    CtlDropListClear(list);

    DistrictAdd(list, current.territory, current.language, UI_CTL_DISTRICT_ENTRY_ANY, 0);
    const uint32_t count = UiCtlDistrictCount(current.mission, current.territory, current.language);
    for (uint32_t number = 1; number <= count; ++number)
        DistrictAdd(list, current.territory, current.language, UI_CTL_DISTRICT_ENTRY_NUMBER, number);
    if (DistrictHasNumber(current) && current.instance > count)
        DistrictAdd(list, current.territory, current.language, UI_CTL_DISTRICT_ENTRY_NUMBER, current.instance);

    const bool shownElsewhere = shown.territory != current.territory || shown.language != current.language
                             || (shown.instance > count && shown.instance != current.instance);
    if (shown.mission != DISTRICT_MISSION_NONE && shownElsewhere)
        DistrictAdd(list, shown.territory, shown.language,
                    DistrictHasNumber(shown) ? UI_CTL_DISTRICT_ENTRY_NUMBER : UI_CTL_DISTRICT_ENTRY_ANY,
                    DistrictHasNumber(shown) ? shown.instance : 0);

    unsigned         languageCount = 0;
    const unsigned * languages     = TerritoryGetLanguages((unsigned) current.territory, &languageCount);
    const int        primary       = UiLanguageGetPrimary(LANGUAGE_USE_TEXT);
    for (unsigned i = 0; i < languageCount; ++i)
        if (languages[i] != current.language && (languages[i] == 0 || (int) languages[i] == primary))
            DistrictAdd(list, current.territory, languages[i], UI_CTL_DISTRICT_ENTRY_ANY, 0);

    DistrictAddShortcuts(list, current);

    if (UiCtlDistrictEntryKind(remembered) != UI_CTL_DISTRICT_ENTRY_NONE && DistrictSelectEntry(list, remembered))
        return;
    UI_ASSERT_NAMED(DistrictSelectEntry(list, DistrictEntryOf(current)), "entryWasFound");
}

void DistrictShow (UiCtlDistrict * control, const District & district) {
    if (DistrictEqual(control->shown, district))
        return;
    control->shown = district;
    DistrictRebuild(*control);
    UI_ASSERT_NAMED(DistrictSelectEntry(DistrictList(*control), DistrictEntryOf(district)), "entryWasFound");
}

void DistrictTravel (UiCtlDistrict * control, const District & district) {
    UiMsgTravelRequest request = {};
    request.language           = district.language;
    request.territory          = district.territory;
    request.map                = district.mission;
    request.district           = district.instance;
    DistrictSetWait(control, WAIT_TRAVEL, true);
    FrameBroadcastMsg(UI_MSG_TRAVEL_REQUEST, &request, nullptr);
}

// The owner hears of the choice, or the control travels itself.
void DistrictChoose (UiCtlDistrict * control, const FrameMsgHdr & hdr, District district) {
    if (district.language < DISTRICT_COUNT_LANGUAGES
        && DistrictCountsGetState(district.mission, (uint32_t) district.territory)
        && !DistrictCountsGet(district.mission, (uint32_t) district.territory, district.language))
        district.instance = DISTRICT_INSTANCE_ANY;
    if (hdr.styles & UI_CTL_DISTRICT_STYLE_TRAVEL)
        DistrictTravel(control, district);
    else
        FrameNotify(hdr.frameId, UI_CTL_DISTRICT_NOTIFY_CHOSEN, 0, &district);
}

void DistrictOpenDialog (UiCtlDistrict * control, const FrameMsgHdr & hdr, const District & target) {
    UI_ASSERT_NAMED(!FrameGetChild(control->frameId, UI_CTL_DISTRICT_CHILD_DIALOG),
                    "!FrameGetChild(m_frameId, CHILD_SELECTION_DIALOG)");
    const uint32_t travel = hdr.styles & UI_CTL_DISTRICT_STYLE_TRAVEL ? UI_CTL_DISTRICT_DLG_STYLE_TRAVEL : 0;
    const FrameId  dialog = FrameCreate(control->frameId, DISTRICT_DIALOG_STYLES | travel,
                                        UI_CTL_DISTRICT_CHILD_DIALOG, UiCtlDistrictDlgProc, nullptr, nullptr);
    FrameSendMsg(dialog, UI_CTL_DISTRICT_DLG_MSG_FILL, (void *) &target, nullptr);
    DistrictSetWait(control, WAIT_DIALOG, true);
}

bool DistrictIsCurrentMap (const District & district) {
    return district.mission == MissionCliGetMissionId() && district.territory == GcApiGetTerritory()
        && district.language == MissionCliGetDistrictLanguage()
        && district.instance == (uint32_t) MissionCliGetDistrict();
}

void DistrictConfirm (UiCtlDistrict * control) {
    const FrameId box = FrameCreate(control->frameId, DISTRICT_CONFIRM_STYLES, UI_CTL_DISTRICT_CHILD_CONFIRM,
                                    UiCharDlgProc, (void *) TextEncode(DISTRICT_TEXT_CONFIRM), nullptr);
    FrameSubclass(box, UiCtlDlgProc, 0);
    FrameSendMsg(box, DLG_MSG_SET_BTN6, (void *) TextEncode(DISTRICT_TEXT_CONFIRM_YES), nullptr);
    FrameSendMsg(box, DLG_MSG_SET_BTN4, (void *) TextEncode(DISTRICT_TEXT_CONFIRM_NO), nullptr);
    DistrictSetWait(control, WAIT_CONFIRM, true);
}

void DistrictOnEntryChosen (UiCtlDistrict * control, const FrameMsgHdr & hdr, uint32_t value) {
    const District & current = control->current;
    const unsigned   kind    = UiCtlDistrictEntryKind(value);
    District         target  = { current.mission, UiCtlDistrictEntryTerritory(value),
                                 UiCtlDistrictEntryLanguage(value), DISTRICT_INSTANCE_ANY };
    if (kind == UI_CTL_DISTRICT_ENTRY_CHOOSE)
        target = { current.mission, current.territory, current.language, DISTRICT_INSTANCE_ANY };
    else if (kind == UI_CTL_DISTRICT_ENTRY_NUMBER)
        target.instance = UiCtlDistrictEntryNumber(value);
    DistrictShow(control, target);
    if (kind == UI_CTL_DISTRICT_ENTRY_ANY_DIALOG || kind == UI_CTL_DISTRICT_ENTRY_CHOOSE) {
        DistrictOpenDialog(control, hdr, target);
        return;
    }
    if (!(hdr.styles & UI_CTL_DISTRICT_STYLE_TRAVEL))
        DistrictChoose(control, hdr, target);
    else if (!DistrictIsCurrentMap(target))
        DistrictConfirm(control);
}

void DistrictOnDropDown (UiCtlDistrict * control) {
    const FrameId list = DistrictList(*control);
    CtlDropListClose(list);
    if (DistrictCountsGetState(control->current.mission, (uint32_t) control->current.territory)
        == DISTRICT_COUNTS_FRESH) {
        DistrictRebuild(*control);
        CtlDropListOpen(list);
        return;
    }
    DistrictCountsRequest(control->current.mission, (uint32_t) control->current.territory);
    DistrictSetWait(control, WAIT_COUNTS, true);
}

void DistrictOnChildNotify (UiCtlDistrict * control, const FrameMsgHdr & hdr, const FrameNotifyMsg & note) {
    switch (note.childCode) {
        case UI_CTL_DISTRICT_CHILD_LIST:
            if (note.notifyId == CTL_DROPLIST_NOTIFY_CHANGED && (int32_t) note.value >= 0)
                DistrictOnEntryChosen(control, hdr, CtlDropListGetItemValue(note.childId, (unsigned) note.value));
            else if (note.notifyId == CTL_DROPLIST_NOTIFY_OPENED)
                DistrictOnDropDown(control);
            break;
        case UI_CTL_DISTRICT_CHILD_DIALOG:
            if (note.notifyId == UI_CTL_DISTRICT_DLG_NOTIFY_OK) {
                DistrictSetWait(control, WAIT_DIALOG, false);
                DistrictChoose(control, hdr, *(const District *) note.param);
            } else if (note.notifyId == UI_CTL_DISTRICT_DLG_NOTIFY_CANCEL) {
                DistrictSetWait(control, WAIT_DIALOG, false);
                DistrictShow(control, control->current);
            } else if (note.notifyId == UI_CTL_DISTRICT_DLG_NOTIFY_CHANGED) {
                DistrictShow(control, *(const District *) note.param);
            }
            break;
        case UI_CTL_DISTRICT_CHILD_CONFIRM:
            if (note.notifyId == DLG_MSG_NOTIFY_BTN6) {
                DistrictSetWait(control, WAIT_CONFIRM, false);
                DistrictTravel(control, control->shown);
            } else if (note.notifyId == DLG_MSG_NOTIFY_BTN4) {
                DistrictSetWait(control, WAIT_CONFIRM, false);
                DistrictShow(control, control->current);
            }
            break;
    }
}

void DistrictSetCurrent (UiCtlDistrict * control, const District & district) {
    if (DistrictEqual(control->current, district))
        return;
    control->current = district;
    const FrameId list = DistrictList(*control);
    CtlDropListClose(list);
    DistrictRebuild(*control);
    if (FrameIsEnabled(list))
        DistrictShow(control, control->current);
}

void DistrictTravelEnded (UiCtlDistrict * control) {
    DistrictSetWait(control, WAIT_TRAVEL, false);
    DistrictShow(control, control->current);
}

void DistrictCreate (const FrameMsgHdr & hdr) {
    UI_ASSERT_NAMED(!*hdr.param, "!*hdr.param");
    UiCtlDistrict * control = new UiCtlDistrict{ hdr.frameId, DISTRICT_NONE, DISTRICT_NONE, 0 };
    *hdr.param              = control;
    FrameSetMouseFlags(hdr.frameId, 0, ~0u);
    const FrameId list = FrameCreate(hdr.frameId, 0, UI_CTL_DISTRICT_CHILD_LIST, UiCtlDropListProc, nullptr, nullptr);
    CtlDropListSetListHeight(list, DISTRICT_LIST_HEIGHT);
    DistrictUpdateEnabled(*control);
    FrameRegisterMsg(hdr.frameId, UI_MSG_PARTY_NOTICE);
    FrameRegisterMsg(hdr.frameId, UI_MSG_PARTY_ENTRY_STATE_CHANGED);
    FrameRegisterMsg(hdr.frameId, UI_MSG_DISTRICT_COUNTS_READY);
    FrameRegisterMsg(hdr.frameId, UI_MSG_UI_NOTIFY_171);
}

} // namespace

int UiCtlDistrictProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            DistrictCreate(hdr);
            break;

        case FRAME_MSG_DESTROY:
            delete DistrictPtr(hdr);
            *hdr.param = nullptr;
            break;

        case FRAME_MSG_ENABLE: {
            const UiCtlDistrict & control = *DistrictPtr(hdr);
            FrameEnable(DistrictList(control), FrameMsgValue(msg) && !control.waitFlags);
            break;
        }

        case FRAME_MSG_RECT_CHANGED: {
            const FrameId  list  = DistrictList(*DistrictPtr(hdr));
            const MathVec2 space = ((const FrameMsgRectChanged *) msg)->clientSize;
            MathVec2       size  = FrameMeasure(list, { space.x, 0 });
            if (hdr.styles & UI_CTL_DISTRICT_STYLE_FULL_WIDTH)
                size.x = space.x;
            FrameSetRect(list, { 0, 0 }, size);
            break;
        }

        case FRAME_MSG_MEASURE: {
            const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
            *measure.answer = FrameMeasure(DistrictList(*DistrictPtr(hdr)), { measure.availableWidth, 0 });
            return 1;
        }

        case UI_CTL_DISTRICT_MSG_SET_CURRENT:
            DistrictSetCurrent(DistrictPtr(hdr), *(const District *) msg);
            return 1;

        case FRAME_MSG_CHILD_NOTIFY:
            DistrictOnChildNotify(DistrictPtr(hdr), hdr, *(const FrameNotifyMsg *) msg);
            break;

        case UI_MSG_PARTY_NOTICE:
        case UI_MSG_UI_NOTIFY_171:
            DistrictTravelEnded(DistrictPtr(hdr));
            break;

        case UI_MSG_PARTY_ENTRY_STATE_CHANGED:
            if (!*(const uint32_t *) msg)
                DistrictTravelEnded(DistrictPtr(hdr));
            break;

        case UI_MSG_DISTRICT_COUNTS_READY: {
            UiCtlDistrict *                  control = DistrictPtr(hdr);
            const UiMsgDistrictCountsReady & ready   = *(const UiMsgDistrictCountsReady *) msg;
            if (ready.map != control->current.mission || ready.territory != (uint32_t) control->current.territory
                || !(control->waitFlags & 1u << WAIT_COUNTS))
                break;
            DistrictSetWait(control, WAIT_COUNTS, false);
            DistrictRebuild(*control);
            CtlDropListOpen(DistrictList(*control));
            break;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}
