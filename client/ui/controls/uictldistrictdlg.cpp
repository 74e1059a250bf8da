// The district dialog: region, language and district number lists. The
// lists only ever grow wider, so the dialog does not shrink while they are
// refilled. A region's territory follows from the region and, for the
// region of several territories, from the language.

#include "client/ui/controls/uictldistrict_local.h"

#include "client/lang/langapi.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/uidistrictcountscontext.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctldroplist.h"
#include "net/gamelib/gmterritory.h"

#include <algorithm>

namespace {

constexpr unsigned DLG_TEXT_OK     = 35;
constexpr unsigned DLG_TEXT_TRAVEL = 687;
constexpr unsigned DLG_TEXT_CANCEL = 24;
constexpr unsigned DLG_TEXT_INTL   = 3;
constexpr unsigned DLG_REGION_ORDER[] = { 0, 4, 3, 1, 2, 5 };
constexpr unsigned DLG_LISTS       = 3;
constexpr uint32_t DLG_NO_SELECTION = 0xFFFFFFFF;

struct UiCtlDistrictDlg {
    FrameId  frameId;
    float    widths[DLG_LISTS];  // districts, languages, regions
    uint32_t mission;
    bool     waitingForCounts;
};

UiCtlDistrictDlg * DlgPtr (const FrameMsgHdr & hdr) {
    UI_ASSERT_NAMED(*hdr.param, "*hdr.param");
    return (UiCtlDistrictDlg *) *hdr.param;
}

FrameId DlgChild (const UiCtlDistrictDlg & dlg, FrameChildCode code) {
    const FrameId child = FrameGetChild(dlg.frameId, code);
    UI_ASSERT_NAMED(child, "droplistFrameId");
    return child;
}

uint32_t DlgSelectedValue (FrameId list) {
    const int32_t selection = CtlDropListGetSelection(list);
    return selection < 0 ? DLG_NO_SELECTION : CtlDropListGetItemValue(list, (unsigned) selection);
}

bool DlgSelectValue (FrameId list, uint32_t value) {
    for (unsigned index = 0; index < CtlDropListGetCount(list); ++index)
        if (CtlDropListGetItemValue(list, index) == value) {
            CtlDropListSetSelection(list, (int32_t) index);
            return true;
        }
    return false;
}

int32_t DlgTerritoryOf (uint32_t region, uint32_t language) {
    switch (region) {
        case 0: return 0;
        case 1: return 6;
        case 2: return 5;
        case 3:
            if (language == 1)
                return 1;
            if (language == 6)
                return 3;
            if (language == 8)
                return 4;
            return DISTRICT_TERRITORY_NONE;
        case 4: return 2;
        case DISTRICT_REGION_INTL: return DISTRICT_INTERNATIONAL;
    }
    return DISTRICT_TERRITORY_NONE;
}

bool DlgTerritoryCompatible (int32_t territory) {
    return TerritoryIsCompatible(UiCtlDistrictHome(), (uint32_t) territory);
}

// The district the lists select; members are "none" where a list has no
// selection.
District DlgSelection (const UiCtlDistrictDlg & dlg) {
    const uint32_t region    = DlgSelectedValue(DlgChild(dlg, UI_CTL_DISTRICT_DLG_CHILD_REGIONS));
    const uint32_t shown     = DlgSelectedValue(DlgChild(dlg, UI_CTL_DISTRICT_DLG_CHILD_LANGUAGES));
    const uint32_t number    = DlgSelectedValue(DlgChild(dlg, UI_CTL_DISTRICT_DLG_CHILD_DISTRICTS));
    District       district  = { dlg.mission, DISTRICT_TERRITORY_NONE, DISTRICT_LANGUAGE_NONE, number };
    if (region == DLG_NO_SELECTION || shown == DLG_NO_SELECTION)
        return district;
    district.territory = DlgTerritoryOf(region, shown);
    if (district.territory != DISTRICT_TERRITORY_NONE)
        district.language = TerritoryValidateLanguage((uint32_t) district.territory, shown);
    return district;
}

District DlgReadSelection (const UiCtlDistrictDlg & dlg) {
    const District district = DlgSelection(dlg);
    UI_ASSERT_NAMED(DISTRICT_MISSION_NONE != district.mission, "MISSIONS != district.mission");
    UI_ASSERT_NAMED(DISTRICT_TERRITORY_NONE != district.territory, "TERRITORIES != district.territory");
    UI_ASSERT_NAMED(DISTRICT_LANGUAGE_NONE != district.language, "LANGUAGES != district.language");
    UI_ASSERT_NAMED(DISTRICT_INSTANCE_NONE != district.instance, "(unsigned)-1 != district.instance");
    return district;
}

void DlgGrowWidth (UiCtlDistrictDlg * dlg, unsigned index, FrameId list) {
    dlg->widths[index] = std::max(dlg->widths[index], FrameMeasure(list, { 0, 0 }).x);
}

void DlgUpdateEnabled (const UiCtlDistrictDlg & dlg) {
    for (FrameChildCode code : { UI_CTL_DISTRICT_DLG_CHILD_DISTRICTS, UI_CTL_DISTRICT_DLG_CHILD_LANGUAGES,
                                 UI_CTL_DISTRICT_DLG_CHILD_REGIONS }) {
        const FrameId list = DlgChild(dlg, code);
        FrameEnable(list, !dlg.waitingForCounts && CtlDropListGetCount(list) >= 2);
    }
}

void DlgFillDistricts (UiCtlDistrictDlg * dlg, uint32_t number) {
    const FrameId  list     = DlgChild(*dlg, UI_CTL_DISTRICT_DLG_CHILD_DISTRICTS);
    const District district = DlgSelection(*dlg);
    CtlDropListClear(list);
    CtlDropListAddItem(list, TextEncode(DISTRICT_TEXT_ANY), DISTRICT_INSTANCE_ANY);
    uint32_t count = 1;
    if (district.territory != DISTRICT_TERRITORY_NONE)
        count = UiCtlDistrictCount(dlg->mission, district.territory, district.language);
    for (uint32_t n = 1; n <= count; ++n)
        CtlDropListAddItem(list, TextEncodeParams(DISTRICT_TEXT_NUMBER, { { TEXT_PARAM_NUMBER_FIRST, n } }), n);
    if (number != DISTRICT_INSTANCE_NONE && number > count && number <= UI_CTL_DISTRICT_NUMBER_MAX)
        CtlDropListAddItem(list, TextEncodeParams(DISTRICT_TEXT_NUMBER, { { TEXT_PARAM_NUMBER_FIRST, number } }),
                           number);
    if (!DlgSelectValue(list, number))
        DlgSelectValue(list, DISTRICT_INSTANCE_ANY);
    DlgGrowWidth(dlg, 0, list);
    DlgUpdateEnabled(*dlg);
}

void DlgFillLanguages (UiCtlDistrictDlg * dlg, uint32_t language) {
    const FrameId  list   = DlgChild(*dlg, UI_CTL_DISTRICT_DLG_CHILD_LANGUAGES);
    const uint32_t region = DlgSelectedValue(DlgChild(*dlg, UI_CTL_DISTRICT_DLG_CHILD_REGIONS));
    UI_ASSERT_NAMED(region < DISTRICT_REGIONS, "region < DISTRICT_REGIONS");
    CtlDropListClear(list);
    if (region == DISTRICT_REGION_INTL) {
        unsigned         count     = 0;
        const unsigned * languages = TerritoryGetLanguages(TERRITORY_INTERNATIONAL, &count);
        UI_ASSERT_NAMED(count, "outpostLanguageCount");
        CtlDropListAddItem(list, TextEncode(DLG_TEXT_INTL), languages[0]);
    } else {
        bool offered[DISTRICT_LANGUAGE_NONE] = {};
        for (int32_t territory = 0; territory < (int32_t) TERRITORIES; ++territory) {
            if (UiCtlDistrictRegionOfTerritory(territory) != region || !DlgTerritoryCompatible(territory))
                continue;
            unsigned         count     = 0;
            const unsigned * languages = TerritoryGetLanguages((unsigned) territory, &count);
            for (unsigned i = 0; i < count; ++i) {
                const uint32_t shown = UiCtlDistrictShownLanguage(territory, languages[i]);
                if (shown < DISTRICT_LANGUAGE_NONE)
                    offered[shown] = true;
            }
        }
        for (uint32_t shown = 0; shown < DISTRICT_LANGUAGE_NONE; ++shown)
            if (offered[shown])
                CtlDropListAddItem(list, TextEncode(LangGetNameTextId(shown)), shown);
    }
    if (!DlgSelectValue(list, language) && CtlDropListGetCount(list))
        CtlDropListSetSelection(list, 0);
    const bool show = region != DISTRICT_REGION_INTL;
    if (FrameIsShown(list) != show) {
        FrameShow(list, show);
        FrameInvalidateLayout(dlg->frameId);
    }
    DlgGrowWidth(dlg, 1, list);
}

void DlgFill (UiCtlDistrictDlg * dlg, const District & district) {
    dlg->mission          = district.mission;
    const FrameId regions = DlgChild(*dlg, UI_CTL_DISTRICT_DLG_CHILD_REGIONS);
    bool          present[DISTRICT_REGIONS] = {};
    for (int32_t territory = 6; territory >= 0; --territory)
        if (DlgTerritoryCompatible(territory))
            present[UiCtlDistrictRegionOfTerritory(territory)] = true;
    present[DISTRICT_REGION_INTL] = DlgTerritoryCompatible(DISTRICT_INTERNATIONAL);
    CtlDropListClear(regions);
    for (unsigned region : DLG_REGION_ORDER)
        if (present[region])
            CtlDropListAddItem(regions, TextEncode(UiCtlDistrictRegionTextId(region)), region);
    UI_ASSERT_NAMED(DlgSelectValue(regions, UiCtlDistrictRegionOfTerritory(district.territory)), "regionWasFound");
    DlgGrowWidth(dlg, 2, regions);
    DlgFillLanguages(dlg, UiCtlDistrictShownLanguage(district.territory, district.language));
    DlgFillDistricts(dlg, district.instance);
}

void DlgNotifyChanged (const UiCtlDistrictDlg & dlg) {
    District district = DlgSelection(dlg);
    FrameNotify(dlg.frameId, UI_CTL_DISTRICT_DLG_NOTIFY_CHANGED, 0, &district);
}

void DlgOnDistrictsDropDown (UiCtlDistrictDlg * dlg, FrameId list) {
    UI_ASSERT_NAMED(!dlg->waitingForCounts, "!m_waitingForDistrictCountUpdate");
    CtlDropListClose(list);
    const District district = DlgSelection(*dlg);
    if (district.territory == DISTRICT_TERRITORY_NONE)
        return;
    if (DistrictCountsGetState(dlg->mission, (uint32_t) district.territory) == DISTRICT_COUNTS_FRESH) {
        DlgFillDistricts(dlg, DlgSelectedValue(list));
        CtlDropListOpen(list);
        return;
    }
    DistrictCountsRequest(dlg->mission, (uint32_t) district.territory);
    dlg->waitingForCounts = true;
    DlgUpdateEnabled(*dlg);
}

void DlgClose (UiCtlDistrictDlg * dlg, unsigned notifyId) {
    const FrameId frameId = dlg->frameId;
    if (notifyId == UI_CTL_DISTRICT_DLG_NOTIFY_OK) {
        District district = DlgReadSelection(*dlg);
        FrameNotify(frameId, notifyId, 0, &district);
    } else {
        FrameNotify(frameId, notifyId, 0, nullptr);
    }
    FrameDestroy(frameId);
}

void DlgOnChildNotify (UiCtlDistrictDlg * dlg, const FrameNotifyMsg & note) {
    switch (note.childCode) {
        case UI_CTL_DISTRICT_DLG_CHILD_OK:
        case UI_CTL_DISTRICT_DLG_CHILD_CANCEL:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                DlgClose(dlg, note.childCode == UI_CTL_DISTRICT_DLG_CHILD_OK ? UI_CTL_DISTRICT_DLG_NOTIFY_OK
                                                                            : UI_CTL_DISTRICT_DLG_NOTIFY_CANCEL);
            return;
        case UI_CTL_DISTRICT_DLG_CHILD_REGIONS:
            if (note.notifyId != CTL_DROPLIST_NOTIFY_CHANGED)
                return;
            DlgFillLanguages(dlg, DlgSelectedValue(DlgChild(*dlg, UI_CTL_DISTRICT_DLG_CHILD_LANGUAGES)));
            DlgFillDistricts(dlg, DISTRICT_INSTANCE_ANY);
            DlgNotifyChanged(*dlg);
            return;
        case UI_CTL_DISTRICT_DLG_CHILD_LANGUAGES:
            if (note.notifyId != CTL_DROPLIST_NOTIFY_CHANGED)
                return;
            DlgFillDistricts(dlg, DISTRICT_INSTANCE_ANY);
            DlgNotifyChanged(*dlg);
            return;
        case UI_CTL_DISTRICT_DLG_CHILD_DISTRICTS:
            if (note.notifyId == CTL_DROPLIST_NOTIFY_CHANGED)
                DlgNotifyChanged(*dlg);
            else if (note.notifyId == CTL_DROPLIST_NOTIFY_OPENED)
                DlgOnDistrictsDropDown(dlg, note.childId);
            return;
    }
}

void DlgOnCountsReady (UiCtlDistrictDlg * dlg, const UiMsgDistrictCountsReady & ready) {
    const District district = DlgSelection(*dlg);
    if (!dlg->waitingForCounts || ready.map != dlg->mission || ready.territory != (uint32_t) district.territory)
        return;
    dlg->waitingForCounts = false;
    const FrameId list    = DlgChild(*dlg, UI_CTL_DISTRICT_DLG_CHILD_DISTRICTS);
    DlgFillDistricts(dlg, DlgSelectedValue(list));
    CtlDropListOpen(list);
}

FrameId DlgCreateButton (FrameId dialog, FrameChildCode code, unsigned textId) {
    const FrameId button = FrameCreate(dialog, 0, code, UiCtlBtnProc, nullptr, nullptr);
    FrameSetSubclassFlags(button, UiCtlBtnProc, UI_CTL_BTN_CLASS_WIDE, 0);
    CtlBtnSetText(button, TextEncode(textId));
    return button;
}

void DlgCreate (const FrameMsgHdr & hdr) {
    UI_ASSERT_NAMED(!*hdr.param, "!*hdr.param");
    *hdr.param = new UiCtlDistrictDlg{ hdr.frameId, {}, DISTRICT_MISSION_NONE, false };
    DlgCreateButton(hdr.frameId, UI_CTL_DISTRICT_DLG_CHILD_OK,
                    hdr.styles & UI_CTL_DISTRICT_DLG_STYLE_TRAVEL ? DLG_TEXT_TRAVEL : DLG_TEXT_OK);
    DlgCreateButton(hdr.frameId, UI_CTL_DISTRICT_DLG_CHILD_CANCEL, DLG_TEXT_CANCEL);
    for (FrameChildCode code : { UI_CTL_DISTRICT_DLG_CHILD_DISTRICTS, UI_CTL_DISTRICT_DLG_CHILD_LANGUAGES,
                                 UI_CTL_DISTRICT_DLG_CHILD_REGIONS })
        FrameCreate(hdr.frameId, 0, code, UiCtlDropListProc, nullptr, nullptr);
    CtlDropListSetListHeight(FrameGetChild(hdr.frameId, UI_CTL_DISTRICT_DLG_CHILD_DISTRICTS), DISTRICT_LIST_HEIGHT);
    FrameRegisterMsg(hdr.frameId, UI_MSG_DISTRICT_COUNTS_READY);
}

// Buttons in a row at the top right; below them the lists from the right:
// districts, languages while shown, regions in the rest.
void DlgLayOut (const UiCtlDistrictDlg & dlg, const MathVec2 & space) {
    const FrameId  ok       = DlgChild(dlg, UI_CTL_DISTRICT_DLG_CHILD_OK);
    const FrameId  cancel   = DlgChild(dlg, UI_CTL_DISTRICT_DLG_CHILD_CANCEL);
    const MathVec2 okSize   = FrameMeasure(ok, { 0, 0 });
    const MathVec2 cnSize   = FrameMeasure(cancel, { 0, 0 });
    const float    buttonsH = std::max(okSize.y, cnSize.y);
    FrameSetRect(cancel, { space.x - cnSize.x, space.y - cnSize.y }, cnSize);
    FrameSetRect(ok, { space.x - cnSize.x - okSize.x, space.y - okSize.y }, okSize);

    float right = space.x;
    for (unsigned index = 0; index < DLG_LISTS; ++index) {
        const FrameId list = DlgChild(dlg, UI_CTL_DISTRICT_DLG_CHILD_DISTRICTS + (FrameChildCode) index);
        if (!FrameIsShown(list))
            continue;
        const float    width = index + 1 == DLG_LISTS ? right : std::min(dlg.widths[index], right);
        const MathVec2 size  = { width, FrameMeasure(list, { width, 0 }).y };
        FrameSetRect(list, { right - width, space.y - buttonsH - size.y }, size);
        right -= width;
    }
}

MathVec2 DlgMeasure (const UiCtlDistrictDlg & dlg) {
    const MathVec2 okSize = FrameMeasure(DlgChild(dlg, UI_CTL_DISTRICT_DLG_CHILD_OK), { 0, 0 });
    const MathVec2 cnSize = FrameMeasure(DlgChild(dlg, UI_CTL_DISTRICT_DLG_CHILD_CANCEL), { 0, 0 });
    float          lists  = 0;
    float          tallest = 0;
    for (unsigned index = 0; index < DLG_LISTS; ++index) {
        const FrameId list = DlgChild(dlg, UI_CTL_DISTRICT_DLG_CHILD_DISTRICTS + (FrameChildCode) index);
        lists += dlg.widths[index];
        tallest = std::max(tallest, FrameMeasure(list, { dlg.widths[index], 0 }).y);
    }
    return { std::max(okSize.x + cnSize.x, lists), std::max(okSize.y, cnSize.y) + tallest };
}

} // namespace

int UiCtlDistrictDlgProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE: {
            auto * query = (FrameClassBaseQuery *) msg;
            *query->styles |= FRAME_STYLE_POPUP;
            query->baseProc  = UiCtlDlgProc;
            query->baseFlags = 0;
            break;
        }
        case FRAME_MSG_CREATE:
            DlgCreate(hdr);
            break;
        case FRAME_MSG_DESTROY:
            delete DlgPtr(hdr);
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_RECT_CHANGED:
            DlgLayOut(*DlgPtr(hdr), ((const FrameMsgRectChanged *) msg)->clientSize);
            break;
        case FRAME_MSG_MEASURE:
            *((const FrameMsgMeasure *) msg)->answer = DlgMeasure(*DlgPtr(hdr));
            return 1;
        case UI_CTL_DISTRICT_DLG_MSG_FILL:
            DlgFill(DlgPtr(hdr), *(const District *) msg);
            return 1;
        case FRAME_MSG_CHILD_NOTIFY:
            DlgOnChildNotify(DlgPtr(hdr), *(const FrameNotifyMsg *) msg);
            break;
        case UI_MSG_DISTRICT_COUNTS_READY:
            DlgOnCountsReady(DlgPtr(hdr), *(const UiMsgDistrictCountsReady *) msg);
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}
