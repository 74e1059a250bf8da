// A category of the game list: the collapsible header over its games,
// the newest game on top.

#include "client/ui/game/observe/oblocal.h"

#include "client/pref/pref.h"
#include "client/ui/controls/uictlgroupheader.h"
#include "client/ui/controls/uictlinstance.h"
#include "engine/controls/ctlframelist.h"

namespace {

enum : FrameChildCode { CATEGORY_HEADER = 0, CATEGORY_GAMES = 1 };

constexpr uint32_t CATEGORY_CHILD_STYLES = 0x300;
constexpr uint32_t CATEGORY_PLACE        = 0x130;

uint32_t ObLineMinutes (FrameId line) {
    ObGame game = {};
    return ObGameFind((uint32_t) FrameGetChildCode(line), &game) ? game.minutes : 0;
}

// Lines are coded by their game key; a game running longer goes lower.
int ObGameSortsAfter (FrameId a, FrameId b) {
    return ObLineMinutes(a) > ObLineMinutes(b);
}

class ObGameCategoryCtl final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    FrameId Games () const { return Child(CATEGORY_GAMES); }
    bool    Expanded () const { return FrameIsShown(Games()); }
    void    Expand (bool expanded);
    void    Keys (const ObKeysQuery & query) const;
    uint32_t SelectFirst ();

    unsigned m_category = OB_CATEGORY_NONE;
};

void ObGameCategoryCtl::OnCreate (void * msg) {
    const auto * create = *(const ObCategoryCreate * const *) msg;
    UI_ASSERT_NAMED(create, "msg.createParam");
    m_category = create->category;
    const FrameId header = FrameCreate(m_frameId, CATEGORY_CHILD_STYLES, CATEGORY_HEADER, UiCtlGroupHeaderProc,
                                       (void *) create->name, nullptr);
    const FrameId games  = FrameCreate(m_frameId, CATEGORY_CHILD_STYLES, CATEGORY_GAMES, CtlFrameListSelectProc,
                                       nullptr, nullptr);
    CtlFrameListSetSortFunc(games, ObGameSortsAfter);
    FrameSetMouseFlags(header, 0, ~0u);
    FrameSetMouseFlags(games, 0, ~0u);
    unsigned flag     = 0;
    const bool expanded = !ObCategoryPrefFlag(m_category, &flag) || !PrefGetFlag(flag);
    FrameSendMsg(header, UI_GROUPHEADER_MSG_SET_OPEN, FrameMsgFromValue(expanded), nullptr);
    Expand(expanded);
}

void ObGameCategoryCtl::Expand (bool expanded) {
    FrameShow(Games(), expanded);
    FrameInvalidateLayout(m_frameId);
    FrameSizeChanged(m_frameId);
}

void ObGameCategoryCtl::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    const FrameId          self = m_frameId;
    if (note.childCode == CATEGORY_HEADER && note.notifyId == FRAME_NOTIFY_EX) {
        const bool expanded = note.value != 0;
        // Categories past the flags' range (9 among them) keep no collapsed state.
        unsigned flag = 0;
        if (ObCategoryPrefFlag(m_category, &flag))
            PrefSetFlag(flag, !expanded);
        FrameSendMsg(Child(CATEGORY_HEADER), UI_GROUPHEADER_MSG_SET_OPEN, FrameMsgFromValue(expanded), nullptr);
        Expand(expanded);
        FrameNotify(self, OB_CATEGORY_NOTIFY_EXPANDED, expanded, nullptr);
    } else if (note.childCode == CATEGORY_HEADER && note.notifyId == FRAME_NOTIFY_EX + 1) {
        FrameNotify(self, OB_CATEGORY_NOTIFY_REPLACE, 0, nullptr);
    } else if (note.childCode == CATEGORY_GAMES && note.notifyId == CTL_FRAMELIST_NOTIFY_SELECT) {
        FrameNotify(self, OB_CATEGORY_NOTIFY_SELECT, 0, nullptr);
        if (FrameIsValid(self))
            FrameNotify(self, OB_CATEGORY_NOTIFY_SELECTED, note.value, nullptr);
    } else if (note.childCode == CATEGORY_GAMES && note.notifyId == CTL_FRAMELIST_NOTIFY_ITEM
               && ((const FrameNotifyMsg *) note.value)->notifyId == OB_ENTRY_NOTIFY_DOUBLE_CLICKED) {
        FrameNotify(self, OB_CATEGORY_NOTIFY_WATCH, 0, nullptr);
    }
}

void ObGameCategoryCtl::Keys (const ObKeysQuery & query) const {
    UI_ASSERT_NAMED(query.keys, "gameKeys");
    if ((query.filter == OB_KEYS_COLLAPSED && Expanded()) || (query.filter == OB_KEYS_EXPANDED && !Expanded()))
        return;
    FrameChildCode code = 0;
    for (FrameId line = CtlFrameListGetRelatedItem(Games(), CTL_FRAMELIST_REL_FIRST, 0, nullptr, &code); line;
         line = CtlFrameListGetRelatedItem(Games(), CTL_FRAMELIST_REL_NEXT, code, nullptr, &code))
        query.keys->Add((uint32_t) code);
}

uint32_t ObGameCategoryCtl::SelectFirst () {
    FrameChildCode code = 0;
    if (!CtlFrameListGetRelatedItem(Games(), CTL_FRAMELIST_REL_FIRST, 0, nullptr, &code))
        return 0;
    CtlFrameListSelectItem(Games(), code);
    return (uint32_t) code;
}

bool ObGameCategoryCtl::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    switch (hdr.msgId) {
        case OB_CATEGORY_MSG_DESELECT:
            CtlFrameListClearSelection(Games());
            break;
        case OB_CATEGORY_MSG_ADD: {
            const ObGame & game = *(const ObGame *) msg;
            CtlFrameListAddItem(Games(), 0, (FrameChildCode) game.key, ObGameEntryProc, (void *) &game);
            CtlFrameListResortItem(Games(), (FrameChildCode) game.key);
        } break;
        case OB_CATEGORY_MSG_KEYS:
            Keys(*(const ObKeysQuery *) msg);
            break;
        case OB_CATEGORY_MSG_IS_EMPTY:
            UI_ASSERT_NAMED(reply, "isEmpty");
            *(uint32_t *) reply = CtlFrameListIsEmpty(Games());
            break;
        case OB_CATEGORY_MSG_NAME:
            UI_ASSERT_NAMED(msg, "name");
            FrameSendMsg(Child(CATEGORY_HEADER), UI_GROUPHEADER_MSG_GET_NAME, msg, nullptr);
            break;
        case OB_CATEGORY_MSG_SELECTED: {
            UI_ASSERT_NAMED(reply, "selectedGameKey");
            const CtlFrameListSelection selection = CtlFrameListGetSelection(Games());
            *(uint32_t *) reply = selection.selected ? (uint32_t) selection.code : 0;
        } break;
        case OB_CATEGORY_MSG_REMOVE: {
            const FrameChildCode code = (FrameChildCode) FrameMsgValue(msg);
            if (CtlFrameListGetItemFrameId(Games(), code))
                CtlFrameListRemoveItem(Games(), code);
        } break;
        case OB_CATEGORY_MSG_SELECT_FIRST:
            *(uint32_t *) reply = SelectFirst();
            break;
        default:
            return false;
    }
    *result = 1;
    return true;
}

void ObGameCategoryCtl::OnResize (void * msg) {
    const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
    MathRect       rect = { 0, 0, size.x, size.y };
    FramePlaceInMargins(Child(CATEGORY_HEADER), CATEGORY_PLACE, &rect, nullptr);
    if (Expanded())
        FramePlaceInMargins(Games(), CATEGORY_PLACE, &rect, nullptr);
}

void ObGameCategoryCtl::OnMeasure (void * msg) {
    const auto & measure  = *(const FrameMsgMeasure *) msg;
    MathRect     rect     = { 0, 0, measure.availableWidth, 100000 };
    MathVec2     occupied = { 0, 0 };
    FrameMeasureInMargins(Child(CATEGORY_HEADER), CATEGORY_PLACE, &rect, &occupied, nullptr);
    if (Expanded())
        FrameMeasureInMargins(Games(), CATEGORY_PLACE, &rect, &occupied, nullptr);
    *measure.answer = { measure.availableWidth, occupied.y };
}

} // namespace

int ObGameCategoryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<ObGameCategoryCtl>(hdr, msg, reply);
}
