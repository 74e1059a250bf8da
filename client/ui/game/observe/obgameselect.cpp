// The game selection window: the observable games by category with the
// selected game's card, the watch button and the automatic observer that
// picks a game from the shuffle bag when its countdown runs out.

#include "client/ui/game/observe/observe.h"
#include "client/ui/game/observe/oblocal.h"

#include "base/rtl/log.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frtext.h"

#include <algorithm>

namespace {

enum : FrameChildCode {
    SELECT_TITLE = 0, SELECT_LIST = 1, SELECT_EMPTY = 2, SELECT_CLOSE = 3, SELECT_WATCH = 4, SELECT_AUTO = 5,
};

constexpr uint32_t SELECT_TEXT_STYLES   = 0x100;
constexpr uint32_t SELECT_VIEW_STYLES   = 0x20000;
constexpr uint32_t SELECT_BUTTON_STYLES = 0x20100;
constexpr unsigned SELECT_TEXT_TITLE    = 831;
constexpr unsigned SELECT_TEXT_EMPTY    = 832;
constexpr unsigned SELECT_TEXT_CLOSE    = 40;
constexpr unsigned SELECT_TEXT_WATCH    = 827;
constexpr uint32_t SELECT_TIMER         = 0;
constexpr float    SELECT_TIMER_SECONDS = 15;
constexpr uint32_t SELECT_ROW_PLACE     = 0x130;
constexpr uint32_t SELECT_BUTTON_PLACE  = 0x89;
constexpr uint32_t SELECT_FILL_PLACE    = 0x60;
constexpr float    SELECT_BUTTON_WIDTH  = 120;
constexpr uint32_t SELECT_FLAG_WATCHED  = 0x1;

class ObserveSelect final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    void OnTimer (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    FrameId Button (FrameChildCode code, unsigned text);
    void    ListKeys (uint32_t filter, TArray<uint32_t> * keys) const;
    void    Refresh ();
    void    UpdateBag (bool full);
    void    Select (uint32_t key);
    void    Watch ();
    void    AutoPick ();
    bool    CanWatch () const { return !(m_flags & SELECT_FLAG_WATCHED) && m_selected; }

    uint32_t m_flags    = 0;
    uint32_t m_selected = 0;
};

FrameId ObserveSelect::Button (FrameChildCode code, unsigned text) {
    return FrameCreate(m_frameId, SELECT_BUTTON_STYLES, code, UiCtlBtnProc, (void *) TextEncode(text), nullptr);
}

void ObserveSelect::OnCreate (void *) {
    const FrameId title = FrameCreate(m_frameId, SELECT_TEXT_STYLES, SELECT_TITLE, CtlTextProc, nullptr, nullptr);
    CtlTextSetCodedText(title, TextEncode(SELECT_TEXT_TITLE));
    const FrameId empty = FrameCreate(m_frameId, SELECT_VIEW_STYLES, SELECT_EMPTY, UiCtlViewProc, nullptr, nullptr);
    CtlViewSetPage(empty, 0, CtlTextMlProc, (void *) TextEncode(SELECT_TEXT_EMPTY));
    FrameSubclass(empty, UiCtlViewFrameProc, 0);
    FrameCreate(m_frameId, SELECT_TEXT_STYLES, SELECT_AUTO, ObAutoObserveProc, nullptr, nullptr);
    FrameShow(FrameCreate(m_frameId, 0, SELECT_LIST, ObGameListProc, nullptr, nullptr), false);
    Button(SELECT_CLOSE, SELECT_TEXT_CLOSE);
    Button(SELECT_WATCH, SELECT_TEXT_WATCH);
    FrameRegisterMsg(m_frameId, UI_MSG_OBSERVE_GAMES_CHANGED);
    m_selected = 0;
    FrameEnable(Child(SELECT_WATCH), false);
    FrameSetTimer(m_frameId, SELECT_TIMER, SELECT_TIMER_SECONDS);
    MissionCliRefreshObserveList();
}

void ObserveSelect::ListKeys (uint32_t filter, TArray<uint32_t> * keys) const {
    ObKeysQuery query = { filter, keys };
    FrameSendMsg(Child(SELECT_LIST), OB_LIST_MSG_KEYS, &query, nullptr);
}

void ObserveSelect::UpdateBag (bool full) {
    TArray<uint32_t> collapsed, expanded;
    ListKeys(OB_KEYS_COLLAPSED, &collapsed);
    if (full)
        ListKeys(OB_KEYS_EXPANDED, &expanded);
    ObShuffleBagUpdate(collapsed, full ? &expanded : nullptr);
}

void ObserveSelect::Refresh () {
    TArray<uint32_t> listed;
    ListKeys(OB_KEYS_ALL, &listed);
    std::sort(listed.begin(), listed.end());
    listed.ShrinkCount((unsigned) (std::unique(listed.begin(), listed.end()) - listed.begin()));

    const unsigned                     count = MissionCliGetObserveCount();
    TArray<const MissionObserveGame *> games;
    for (unsigned n = 0; n < count; ++n) {
        const MissionObserveGame * game = MissionCliGetObserveGame(n);
        UI_ASSERT_NAMED(game, "game");
        games.Add(game);
    }
    std::sort(games.begin(), games.end(), [] (auto a, auto b) { return a->gameKey < b->gameKey; });
    const auto inTable = [&] (uint32_t key) {
        return std::binary_search(games.begin(), games.end(), key,
                                  [] (auto a, auto b) {
                                      if constexpr (std::is_same_v<decltype(a), uint32_t>)
                                          return a < b->gameKey;
                                      else
                                          return a->gameKey < b;
                                  });
    };
    for (const uint32_t key : listed)
        if (!inTable(key))
            FrameSendMsg(Child(SELECT_LIST), OB_LIST_MSG_REMOVE, FrameMsgFromValue(key), nullptr);
    for (const MissionObserveGame * entry : games) {
        if (std::binary_search(listed.begin(), listed.end(), entry->gameKey))
            continue;
        const ObGame game = ObGameRead(*entry);
        FrameSendMsg(Child(SELECT_LIST), OB_LIST_MSG_ADD, (void *) &game, nullptr);
    }
    UpdateBag(true);
    if (!m_selected)
        FrameSendMsg(Child(SELECT_LIST), OB_LIST_MSG_SELECT_DEFAULT, nullptr, &m_selected);
    FrameEnable(Child(SELECT_WATCH), CanWatch());
    FrameShow(Child(SELECT_LIST), count != 0);
    FrameShow(Child(SELECT_EMPTY), count == 0);
}

void ObserveSelect::Select (uint32_t key) {
    if (key == m_selected)
        return;
    m_selected = key;
    FrameEnable(Child(SELECT_WATCH), CanWatch());
}

void ObserveSelect::Watch () {
    if (!CanWatch())
        return;
    // The table changes only through a refresh, which keeps the selection in it;
    // still, a key the table lacks is never asked for.
    if (!MissionCliFindObserveGame(m_selected)) {
        LogPrintf(LOG_ERROR, "Observe: game %u is not in the table\n", m_selected);
        return;
    }
    m_flags |= SELECT_FLAG_WATCHED;
    FrameEnable(Child(SELECT_WATCH), false);
    MissionCliObserveGame(m_selected);
}

void ObserveSelect::AutoPick () {
    const uint32_t key = ObShuffleBagPick();
    if (key && MissionCliFindObserveGame(key)) {
        Select(key);
        Watch();
    } else {
        FrameSendMsg(Child(SELECT_AUTO), OB_AUTO_MSG_RESTART, nullptr, nullptr);
    }
}

void ObserveSelect::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    switch (note.childCode) {
        case SELECT_LIST:
            if (note.notifyId == OB_LIST_NOTIFY_EXPANDED)
                UpdateBag(false);
            else if (note.notifyId == OB_LIST_NOTIFY_WATCH)
                FrameSendMsg(Child(SELECT_WATCH), CTL_BTN_MSG_CLICK, nullptr, nullptr);
            else if (note.notifyId == OB_LIST_NOTIFY_SELECTED)
                Select((uint32_t) note.value);
            break;
        case SELECT_CLOSE:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                FrameClose(m_frameId);
            break;
        case SELECT_WATCH:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                Watch();
            break;
        case SELECT_AUTO:
            if (note.notifyId == OB_AUTO_NOTIFY_EXPIRED)
                AutoPick();
            break;
    }
}

void ObserveSelect::OnTimer (void * msg) {
    if (((const FrameMsgTimer *) msg)->code != SELECT_TIMER)
        return;
    MissionCliRefreshObserveList();
    FrameSetTimer(m_frameId, SELECT_TIMER, SELECT_TIMER_SECONDS);
}

bool ObserveSelect::OnControlMsg (const FrameMsgHdr & hdr, void *, void *, int * result) {
    if (hdr.msgId != UI_MSG_OBSERVE_GAMES_CHANGED)
        return false;
    Refresh();
    *result = 1;
    return true;
}

void ObserveSelect::OnResize (void * msg) {
    const MathVec2 size    = ((const FrameMsgRectChanged *) msg)->clientSize;
    MathRect       margins = { 0, 0, size.x, size.y };
    const float    line    = FrameGetTextHeight(m_frameId);
    for (FrameChildCode code : { SELECT_TITLE, SELECT_AUTO }) {
        FramePlaceInMargins(Child(code), SELECT_ROW_PLACE, &margins, nullptr);
        FrameMarginsShrink(line, FRAME_EDGE_TOP, &margins);
    }
    MathRect           row     = margins;
    FrameMarginsParams width   = { FrameMarginsParams::WIDTH_MAX, SELECT_BUTTON_WIDTH, 0, 0, 0, 0, 0 };
    float              buttons = 0;
    for (FrameChildCode code : { SELECT_CLOSE, SELECT_WATCH }) {
        FramePlaceInMargins(Child(code), SELECT_BUTTON_PLACE, &row, &width);
        buttons = std::max(buttons, FrameMeasure(Child(code), { 0, 0 }).y);
    }
    FrameMarginsShrink(std::max(buttons, 0.0f), FRAME_EDGE_BOTTOM, &margins);
    for (FrameChildCode code : { SELECT_LIST, SELECT_EMPTY })
        FramePlaceInMargins(Child(code), SELECT_FILL_PLACE, &margins, nullptr);
}

} // namespace

int ObserveSelectProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<ObserveSelect>(hdr, msg, reply);
}
