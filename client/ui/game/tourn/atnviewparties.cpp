// The parties page: a tournament's title and state, the drop list of its
// instances, the party listing mode, the instance's parties and the
// tournament's detail.

#include "client/ui/game/tourn/atn_local.h"

#include "client/const/constaccount.h"
#include "client/pref/pref.h"
#include "client/ui/controls/uictldropmenu.h"
#include "client/ui/controls/uictlicontoggle.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

#include <algorithm>

namespace {

enum : FrameChildCode {
    PARTIES_DETAIL    = 0,
    PARTIES_BACK      = 1,
    PARTIES_CLOSE     = 2,
    PARTIES_TITLE     = 3,
    PARTIES_INSTANCES = 4,
    PARTIES_MODE      = 5,
    PARTIES_LIST   = 6,
};

constexpr unsigned ATN_TEXT_BACK     = 27;
constexpr unsigned ATN_TEXT_INSTANCE_REGISTRATION = 63454;
constexpr unsigned ATN_TEXT_INSTANCE_REGISTERED   = 63060;
constexpr unsigned ATN_TEXT_INSTANCE              = 63059;
constexpr unsigned ATN_TEXT_MODE_TIP[2]           = { 64052, 64054 };
constexpr unsigned ATN_TEXT_MODE_ENTRY[2]         = { 64051, 64053 };

// The mode selector's pictures, for the class's life.
HFrameImageList s_iconImageList;
HFrameImageList s_backgroundImageList;
HFrameImageList s_highlightImageList;

void AtnModeLookInit () {
    UI_ASSERT_NAMED(!s_iconImageList, "!s_iconImageList");
    s_iconImageList = FrameImageListCreateFromArt(19, 7, 18, { 24, 24 }, { 128, 32 }, UiArtName(293024), 4);
    UI_ASSERT_NAMED(!s_backgroundImageList, "!s_backgroundImageList");
    s_backgroundImageList = FrameImageListCreateFromArt(19, 7, 18, { 24, 24 }, { 64, 64 }, UiArtName(293022), 3);
    UI_ASSERT_NAMED(!s_highlightImageList, "!s_highlightImageList");
    s_highlightImageList = FrameImageListCreateFromArt(21, 14, 0x100000, { 32, 32 }, { 32, 32 }, UiArtName(152636), 1);
}

void AtnModeLookShutdown () {
    for (HFrameImageList * list : { &s_iconImageList, &s_backgroundImageList, &s_highlightImageList }) {
        HandleCloseSafe(*list);
        *list = nullptr;
    }
}

// False for an element without a picture.
bool AtnModeLookImage (const FrameMsgDraw & draw, HFrameImageList * list, unsigned * index) {
    switch (draw.element) {
        case 1:
            *list  = s_backgroundImageList;
            *index = 2;
            return true;
        case 2:
            *list  = s_backgroundImageList;
            *index = 1;
            return true;
        case 3:
            *list  = s_highlightImageList;
            *index = 0;
            return true;
        case 4:
        case 5:
            if (draw.flags > 1)
                return false;
            *list  = s_iconImageList;
            *index = (draw.flags == 0 ? 2 : 0) + (draw.element == 4);
            return true;
    }
    return false;
}

class AtnViewParties : public UiCtlInstance {
public:
    void OnCreate (void *) override;
    void OnChildNotify (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result);
    void OnResize (void * msg) override;

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    // Tells the window when the tournament has gone; true while it exists.
    bool    Exists (AtnTournament * tourn);
    void    SetTournament (uint32_t tournId);
    void    SelectInstance (uint32_t instance);
    void    SetMode (uint32_t mode);
    void    Refresh ();
    void    TableChanged ();
    void    RebuildInstances ();
    void    UpdateModeSelector ();
    void    FillModeMenu ();

    uint32_t m_instanceCount = 0;
    uint32_t m_instance      = 0;
    int      m_state         = ATN_STATE_NONE;
    uint32_t m_tournId       = 0;
};

void AtnViewParties::OnCreate (void *) {
    FrameSetTextStyle(FrameCreate(m_frameId, 0x80100, PARTIES_TITLE, CtlTextProc, nullptr, nullptr), 8);
    FrameCreate(m_frameId, 0x100, PARTIES_INSTANCES, UiCtlDropListProc, nullptr, nullptr);
    UiDropMenuCreate menu = { AtnModeButtonLookProc, FrameMsgFromValue(0) };
    FrameCreate(m_frameId, 0x100, PARTIES_MODE, UiCtlDropMenuProc, &menu, nullptr);
    FrameCreate(m_frameId, ATN_BUTTON_STYLES, PARTIES_BACK, UiCtlBtnProc, (void *) TextEncode(ATN_TEXT_BACK), nullptr);
    FrameCreate(m_frameId, ATN_BUTTON_STYLES, PARTIES_CLOSE, UiCtlBtnProc, (void *) TextEncode(ATN_TEXT_CLOSE), nullptr);
    FrameCreate(m_frameId, 0, PARTIES_LIST, AtnPartyListProc, nullptr, nullptr);
    FrameCreate(m_frameId, 0x100, PARTIES_DETAIL, AtnTournamentDetailProc, nullptr, nullptr);
}

bool AtnViewParties::Exists (AtnTournament * tourn) {
    if (AtnGetTournament(m_tournId, tourn))
        return true;
    FrameNotify(m_frameId, FrameIsShown(Child(PARTIES_BACK)) ? ATN_NOTIFY_BACK_OR_CLOSE : ATN_NOTIFY_SHOW, 0, nullptr);
    return false;
}

void AtnViewParties::SetTournament (uint32_t tournId) {
    m_tournId = tournId;
    FrameSendMsg(Child(PARTIES_DETAIL), ATN_DETAIL_MSG_SET, FrameMsgFromValue(tournId), nullptr);
    m_instanceCount = AtnTournamentGet(m_tournId).instanceCount;
    RebuildInstances();
    UpdateModeSelector();
}

void AtnViewParties::SelectInstance (uint32_t instance) {
    UI_ASSERT_NAMED(instance, "instanceId");
    m_instance = instance;
    if (instance - 1 < CtlDropListGetCount(Child(PARTIES_INSTANCES)))
        CtlDropListSetSelection(Child(PARTIES_INSTANCES), (int32_t) (instance - 1));
    const uint32_t set[2] = { m_tournId, instance };
    FrameSendMsg(Child(PARTIES_LIST), ATN_PARTIES_MSG_SET, (void *) set, nullptr);
}

void AtnViewParties::SetMode (uint32_t mode) {
    PrefSetValue(ATN_PREF_PARTY_SORT, mode);
    FrameSendMsg(Child(PARTIES_MODE), UI_DROPMENU_MSG_SET_IMAGE, FrameMsgFromValue(mode), nullptr);
    FrameId button = 0;
    FrameSendMsg(Child(PARTIES_MODE), UI_DROPMENU_MSG_GET_BUTTON, nullptr, &button);
    AtnSetTooltip(button, 0, TextEncode(mode < 2 ? ATN_TEXT_MODE_TIP[mode] : ATN_TEXT_NONE));
    FrameSendMsg(Child(PARTIES_LIST), ATN_PARTIES_MSG_MODE, FrameMsgFromValue(mode), nullptr);
}

void AtnViewParties::Refresh () {
    AtnTournament tourn;
    if (!m_tournId || !m_instance || !Exists(&tourn))
        return;
    FrameSendMsg(Child(PARTIES_LIST), ATN_PARTIES_MSG_REFRESH, nullptr, nullptr);
    FrameSendMsg(Child(PARTIES_DETAIL), ATN_DETAIL_MSG_REFRESH, nullptr, nullptr);
    CodedText title;
    switch (tourn.period) {
        case 0:
        case 5:
            title = TextEncode(59860);
            break;
        case 1:
            title = TextEncode(59858);
            break;
        default:
            title = TextEncodeParams(73505, { { TEXT_PARAM_CODED_FIRST,
                                                ConstTournamentGetProgressText(tourn.progressKind, tourn.progressTotal,
                                                                               tourn.progressDone) } });
            break;
    }
    CtlTextSetCodedText(Child(PARTIES_TITLE), title);
}

void AtnViewParties::TableChanged () {
    AtnTournament tourn;
    if (!m_tournId || !Exists(&tourn))
        return;
    FrameSendMsg(Child(PARTIES_DETAIL), ATN_DETAIL_MSG_REFRESH, nullptr, nullptr);
    const bool countChanged = tourn.instanceCount != m_instanceCount;
    m_instanceCount         = tourn.instanceCount;
    if (AtnGetTournamentState(tourn) != m_state) {
        UpdateModeSelector();
        RebuildInstances();
    }
    else if (countChanged) {
        RebuildInstances();
    }
}

void AtnViewParties::RebuildInstances () {
    const AtnTournament tourn      = AtnTournamentGet(m_tournId);
    const uint32_t      registered = AtnGetRegisteredInstance(m_tournId);
    const FrameId       list       = Child(PARTIES_INSTANCES);
    const int           state      = AtnGetTournamentState(tourn);
    CtlDropListClear(list);
    FrameShow(list, tourn.instanceCount != 0);
    for (uint32_t i = 1; i <= tourn.instanceCount; ++i) {
        const unsigned text = state == 0          ? ATN_TEXT_INSTANCE_REGISTRATION
                              : i == registered ? ATN_TEXT_INSTANCE_REGISTERED
                                                : ATN_TEXT_INSTANCE;
        CtlDropListAddItem(list, TextEncodeParams(text, { { TEXT_PARAM_NUMBER_FIRST, i } }), 0);
    }
    if (m_instance - 1 < tourn.instanceCount)
        CtlDropListSetSelection(list, (int32_t) (m_instance - 1));
}

void AtnViewParties::UpdateModeSelector () {
    const AtnTournament tourn = AtnTournamentGet(m_tournId);
    m_state                   = AtnGetTournamentState(tourn);
    FrameShow(Child(PARTIES_MODE), m_state != 0 && tourn.instanceCount != 0);
    FrameInvalidateLayout(m_frameId);
}

void AtnViewParties::FillModeMenu () {
    for (uint32_t mode : { 1u, 0u }) {
        const UiDropMenuEntry entry = { mode,
                                        { nullptr, AtnModeButtonLookProc, FrameMsgFromValue(mode),
                                          TextEncode(ATN_TEXT_MODE_ENTRY[mode]) } };
        FrameSendMsg(Child(PARTIES_MODE), UI_DROPMENU_MSG_ADD_ENTRY, (void *) &entry, nullptr);
    }
}

void AtnViewParties::OnChildNotify (void * msg) {
    const auto & notify = *(const FrameNotifyMsg *) msg;
    switch (notify.childCode) {
        case PARTIES_BACK:
            if (notify.notifyId == CTL_NOTIFY_CLICKED)
                FrameNotify(m_frameId, ATN_NOTIFY_BACK_OR_CLOSE, 0, nullptr);
            break;
        case PARTIES_CLOSE:
            if (notify.notifyId == CTL_NOTIFY_CLICKED)
                FrameNotify(m_frameId, ATN_NOTIFY_SHOW, 0, nullptr);
            break;
        case PARTIES_INSTANCES:
            if (notify.notifyId == CTL_DROPLIST_NOTIFY_CHANGED)
                FrameNotify(m_frameId, ATN_NOTIFY_INSTANCE, notify.value + 1, nullptr);
            break;
        case PARTIES_MODE:
            if (notify.notifyId == UI_DROPMENU_NOTIFY_OPENED)
                FillModeMenu();
            else if (notify.notifyId == UI_DROPMENU_NOTIFY_CHOSEN)
                FrameNotify(m_frameId, ATN_NOTIFY_MODE, notify.value, nullptr);
            break;
    }
}

bool AtnViewParties::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    const uint32_t value = (uint32_t) FrameMsgValue(msg);
    switch (hdr.msgId) {
        case ATN_PAGE_MSG_SHOW_BACK:
            FrameShow(Child(PARTIES_BACK), value != 0);
            FrameInvalidateLayout(m_frameId);
            break;
        case ATN_PAGE_MSG_REFRESH:
            Refresh();
            break;
        case ATN_PAGE_MSG_INSTANCE:
            SelectInstance(value);
            break;
        case ATN_PAGE_MSG_MODE:
            SetMode(value);
            break;
        case ATN_PAGE_MSG_TABLE:
            TableChanged();
            break;
        case ATN_PAGE_MSG_TOURNAMENT:
            SetTournament(value);
            break;
        default:
            return false;
    }
    *result = 1;
    return true;
}

// The detail on top, a row of title, instances and mode under it, the
// buttons along the bottom and the parties between.
void AtnViewParties::OnResize (void * msg) {
    const MathVec2 size    = ((const FrameMsgRectChanged *) msg)->clientSize;
    const float    line    = FrameGetTextHeight(m_frameId);
    MathRect       margins = { 0, 0, size.x, size.y };
    FramePlaceInMargins(Child(PARTIES_DETAIL), 0x130, &margins, nullptr);
    FrameMarginsShrink(line, FRAME_EDGE_TOP, &margins);

    const bool     modeShown = FrameIsShown(Child(PARTIES_MODE));
    const MathVec2 mode      = modeShown ? FrameMeasure(Child(PARTIES_MODE), { 0, 0 }) : MathVec2{ 0, 0 };
    const MathVec2 instances = FrameMeasure(Child(PARTIES_INSTANCES), { 0, 0 });
    const MathVec2 title     = FrameMeasure(Child(PARTIES_TITLE), { margins.x1 - margins.x0, 0 });
    const float    height    = std::max({ mode.y, instances.y, title.y });
    MathRect       row       = margins;
    row.y0                   = std::max(row.y0, row.y1 - height);
    if (modeShown) {
        FrameMarginsParams given = { FrameMarginsParams::WIDTH_GIVEN | FrameMarginsParams::HEIGHT_GIVEN, mode.x, mode.y };
        FramePlaceInMargins(Child(PARTIES_MODE), 0x8a, &row, &given);
    }
    FrameMarginsParams given = { FrameMarginsParams::WIDTH_GIVEN | FrameMarginsParams::HEIGHT_GIVEN, instances.x,
                                 instances.y };
    FramePlaceInMargins(Child(PARTIES_INSTANCES), 0x8a, &row, &given);
    FramePlaceInMargins(Child(PARTIES_TITLE), 6, &row, nullptr);
    margins.y1 = row.y0;
    FrameMarginsShrink(line / 2, FRAME_EDGE_TOP, &margins);

    MathRect           buttons = margins;
    FrameMarginsParams wide    = { FrameMarginsParams::WIDTH_MAX, ATN_BUTTON_WIDTH, 0, 0, 0, 0, 0 };
    FramePlaceInMargins(Child(PARTIES_CLOSE), 0x89, &buttons, &wide);
    if (FrameIsShown(Child(PARTIES_BACK)))
        FramePlaceInMargins(Child(PARTIES_BACK), 9, &buttons, &wide);
    FrameMarginsShrink(line + FrameMeasure(Child(PARTIES_CLOSE), { 0, 0 }).y, FRAME_EDGE_BOTTOM, &margins);
    FramePlaceInMargins(Child(PARTIES_LIST), 0x60, &margins, nullptr);
}

} // namespace

int AtnViewPartiesProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<AtnViewParties>(hdr, msg, reply);
}

int AtnModeButtonLookProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            AtnModeLookInit();
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            AtnModeLookShutdown();
            break;
        case FRAME_MSG_CREATE:
            FrameSubclass(hdr.frameId, UiCtlIconToggleProc, 0);
            FrameSendMsg(hdr.frameId, UI_ICONTOGGLE_MSG_SET_IMAGE, *(void **) msg, nullptr);
            break;
        case FRAME_MSG_MEASURE:
            *((const FrameMsgMeasure *) msg)->answer = { 24, 24 };
            return 1;
        case FRAME_MSG_DRAW: {
            const auto &    draw  = *(const FrameMsgDraw *) msg;
            HFrameImageList list  = nullptr;
            unsigned        index = 0;
            if (!AtnModeLookImage(draw, &list, &index))
                return 1;
            UI_ASSERT_NAMED(list, "imageList");
            FrameDrawImage(hdr.frameId, draw.rect, list, index, draw.layer, draw.out);
        } return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
