// The tabard designer page: a guild member of high enough rank designs the
// guild's tabard on a doll of the own character and buys it. A player
// without a guild sees a help text; joining or leaving a guild while the
// page is open rebuilds it.

#include "client/ui/game/vendor/vnguildtabard.h"

#include "client/char/charcli.h"
#include "client/char/chclireq.h"
#include "client/guild/guildcli.h"
#include "client/item/itcli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/controls/gmctlgold.h"
#include "client/ui/game/gmagentdoll.h"
#include "client/ui/game/vendor/vnframe.h"
#include "client/ui/game/vendor/vnlocal.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctllocal.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frtext.h"

#include <cstdint>

static_assert(GUILD_TABARD_WORDS == CHAR_TABARD_WORDS && GUILD_TABARD_WORDS == GUILD_CAPE_VALUES,
              "one tabard record for the guild client, the request and the pages");

GuildTabard GuildTabardFromWords (const uint32_t words[]) {
    GuildTabard tabard = {};
    if (!words)
        return tabard;
    tabard.backColor    = words[0];
    tabard.patternColor = words[1];
    tabard.emblemColor  = words[2];
    tabard.base         = words[3];
    tabard.pattern      = words[4];
    tabard.emblem       = words[5];
    tabard.overlay      = words[6];
    return tabard;
}

void GuildTabardToWords (const GuildTabard & tabard, uint32_t words[GUILD_TABARD_WORDS]) {
    words[0] = tabard.backColor;
    words[1] = tabard.patternColor;
    words[2] = tabard.emblemColor;
    words[3] = tabard.base;
    words[4] = tabard.pattern;
    words[5] = tabard.emblem;
    words[6] = tabard.overlay;
}

bool GuildTabardEquals (const GuildTabard & tabard, const uint32_t words[GUILD_TABARD_WORDS]) {
    uint32_t own[GUILD_TABARD_WORDS];
    GuildTabardToWords(tabard, own);
    for (unsigned i = 0; i < GUILD_TABARD_WORDS; ++i) {
        if (own[i] != words[i])
            return false;
    }
    return true;
}

namespace {

enum VnTabardMode : uint32_t {
    VN_TABARD_MODE_UNINITIALIZED = 0,
    VN_TABARD_MODE_EMPTY         = 1,
    VN_TABARD_MODE_FULL          = 2,
};

constexpr unsigned VN_TABARD_TEXT_NO_GUILD  = 1037;
constexpr unsigned VN_TABARD_TEXT_HELP      = 1027;
constexpr unsigned VN_TABARD_TEXT_CANCEL    = 967;
constexpr unsigned VN_TABARD_TEXT_ACCEPT    = 35;
constexpr unsigned VN_TABARD_TEXT_RANDOM    = 34;
constexpr int      VN_TABARD_HELP_STYLE     = 8;
constexpr int      VN_TABARD_DOLL_LAYER     = -1;
constexpr int32_t  VN_TABARD_MIN_RANK       = 5;
constexpr uint32_t VN_TABARD_PRESET_NEAR    = 6;
constexpr uint32_t VN_TABARD_PRESET_FULL    = 1;

constexpr unsigned VN_TABARD_FULL_MSGS[] = { UI_MSG_MERCHANT_RESULT, UI_MSG_MERCHANT_DONE, UI_MSG_INVENTORY_GOLD_CHANGED,
                                            UI_MSG_GUILD_OWN_RANK_CHANGED, UI_MSG_GUILD_LEFT };
constexpr FrameChildCode VN_TABARD_PICKERS[] = { VN_TABARD_CHILD_COLOR, VN_TABARD_CHILD_EMBLEM,
                                                 VN_TABARD_CHILD_PATTERN };

class VnGuildTabard : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    FrameId Button (FrameChildCode code, unsigned text, const wchar_t name[]);
    void    BuildEmpty ();
    void    BuildFull ();
    void    Rebuild (bool full);
    void    ShowOnDoll ();
    void    Randomize ();
    void    UpdateAccept ();
    void    Accept ();

    VnPagePending m_pending{ CHAR_TRANSACTION_GUILD_TABARD, VN_TABARD_CHILD_MSG_BOX, nullptr };
    uint32_t      m_price  = 0;
    VnTabardMode  m_mode   = VN_TABARD_MODE_UNINITIALIZED;
    GuildTabard   m_tabard = {};
    bool          m_zoom   = true;
};

void VnGuildTabard::OnCreate (void * msg) {
    const auto * record = *(const VendorServiceRecord * const *) msg;
    UI_ASSERT_NAMED(record, "msg.createParam");
    UI_ASSERT_NAMED(record->type == CHAR_TRANSACTION_GUILD_TABARD, "tabDesc->service == CHAR_TRANSACTION_GUILD_TABARD");
    m_price = record->word2;  // this service's price
    if (GuildCliGetOwnGuildId())
        BuildFull();
    else
        BuildEmpty();
}

FrameId VnGuildTabard::Button (FrameChildCode code, unsigned text, const wchar_t name[]) {
    const FrameId button = FrameCreate(m_frameId, CTL_BTN_STYLE_NO_CHECK_ELEMENT, code, UiCtlBtnProc, nullptr, name);
    if (text)
        CtlBtnSetText(button, TextEncode(text));
    return button;
}

void VnGuildTabard::BuildEmpty () {
    m_mode = VN_TABARD_MODE_EMPTY;
    CtlTextSetCodedText(FrameCreate(m_frameId, 0, VN_TABARD_CHILD_HELP, UiCtlTextProc, nullptr, L"TxtHelp"),
                        TextEncode(VN_TABARD_TEXT_NO_GUILD));
    Button(VN_TABARD_CHILD_CANCEL, VN_TABARD_TEXT_CANCEL, L"BtnCancel");
    FrameRegisterMsg(m_frameId, UI_MSG_GUILD_INFO_CHANGED);
    FrameSetForm(m_frameId, L"VnGuildTabard-Empty");
}

void VnGuildTabard::BuildFull () {
    m_mode = VN_TABARD_MODE_FULL;
    for (unsigned msgId : VN_TABARD_FULL_MSGS)
        FrameRegisterMsg(m_frameId, msgId);
    const uint32_t *  cape    = GuildCliGetGuildCape(0);
    const GuildTabard current = GuildTabardFromWords(cape);

    const FrameId help = FrameCreate(m_frameId, 0, VN_TABARD_CHILD_HELP, UiCtlTextProc, nullptr, L"TxtHelp");
    FrameSetTextStyle(help, VN_TABARD_HELP_STYLE);
    CtlTextSetCodedText(help, TextEncode(VN_TABARD_TEXT_HELP));
    const FrameId doll = FrameCreate(m_frameId, 0, VN_TABARD_CHILD_DOLL, GmAgentDollProc, nullptr, L"Doll");
    FrameSetLayer(doll, VN_TABARD_DOLL_LAYER);
    const uint32_t agent = CharCliAgentGetControlled();
    FrameSendMsg(doll, GM_AGENT_DOLL_MSG_SET_AGENT, (void *) &agent, nullptr);
    const GmAgentDollView view = { VN_TABARD_PRESET_FULL, 0 };
    FrameSendMsg(doll, GM_AGENT_DOLL_MSG_SET_VIEW, (void *) &view, nullptr);

    FrameSubclass(Button(VN_TABARD_CHILD_ZOOM, 0, L"BtnZoom"), VnTabardArrowBtnProc, VN_TABARD_ARROW_ZOOM);
    const GuildTabard * start = cape ? &current : nullptr;
    FrameCreate(m_frameId, 0, VN_TABARD_CHILD_COLOR, VnGuildTabardColorProc, (void *) start, L"ColorPicker");
    FrameCreate(m_frameId, 0, VN_TABARD_CHILD_PATTERN, VnGuildTabardPatternProc, (void *) start, L"PatternPicker");
    FrameCreate(m_frameId, 0, VN_TABARD_CHILD_EMBLEM, VnGuildTabardEmblemProc, (void *) start, L"EmblemPicker");
    FrameSendMsg(FrameCreate(m_frameId, 0, VN_TABARD_CHILD_GOLD, GmGoldProc, nullptr, L"Gold"), GM_GOLD_MSG_SET_AMOUNT,
                 FrameMsgFromValue(m_price), nullptr);
    Button(VN_TABARD_CHILD_ACCEPT, VN_TABARD_TEXT_ACCEPT, L"BtnAccept");
    Button(VN_TABARD_CHILD_RANDOM, VN_TABARD_TEXT_RANDOM, L"BtnRandom");
    Button(VN_TABARD_CHILD_CANCEL, VN_TABARD_TEXT_CANCEL, L"BtnCancel");
    if (cape) {
        m_tabard = current;
        ShowOnDoll();
    } else {
        Randomize();
    }
    UpdateAccept();
    FrameSetForm(m_frameId, L"VnGuildTabard-Full");
}

// A mode change starts the page again: a design in progress is lost.
void VnGuildTabard::Rebuild (bool full) {
    FrameDestroyChildren(m_frameId);
    if (m_mode == VN_TABARD_MODE_FULL) {
        for (unsigned msgId : VN_TABARD_FULL_MSGS)
            FrameUnregisterMsg(m_frameId, msgId);
    } else {
        FrameUnregisterMsg(m_frameId, UI_MSG_GUILD_INFO_CHANGED);
    }
    m_mode = VN_TABARD_MODE_UNINITIALIZED;
    if (full)
        BuildFull();
    else
        BuildEmpty();
}

void VnGuildTabard::ShowOnDoll () {
    FrameSendMsg(Child(VN_TABARD_CHILD_DOLL), GM_AGENT_DOLL_MSG_SET_TABARD, &m_tabard, nullptr);
}

void VnGuildTabard::Randomize () {
    for (FrameChildCode picker : VN_TABARD_PICKERS)
        FrameSendMsg(Child(picker), VN_TABARD_PICKER_MSG_RANDOMIZE, nullptr, nullptr);
    for (FrameChildCode picker : VN_TABARD_PICKERS)
        FrameSendMsg(Child(picker), VN_TABARD_PICKER_MSG_WRITE, nullptr, &m_tabard);
    ShowOnDoll();
    UpdateAccept();
}

void VnGuildTabard::UpdateAccept () {
    const uint32_t * cape    = GuildCliGetGuildCape(0);
    const bool       enabled = !m_pending.IsPending() && GuildCliGetOwnGuildId() && ItemCliGetGold() >= m_price &&
                         (int32_t) GuildCliGetOwnRank() >= VN_TABARD_MIN_RANK &&
                         (!cape || !GuildTabardEquals(m_tabard, cape));
    FrameEnable(Child(VN_TABARD_CHILD_ACCEPT), enabled);
}

void VnGuildTabard::Accept () {
    uint32_t words[GUILD_TABARD_WORDS];
    GuildTabardToWords(m_tabard, words);
    FrameEnable(Child(VN_TABARD_CHILD_ACCEPT), false);
    m_pending.Sent(CharCliGuildTabard(m_price, words));
    // Nothing went out: the player may try again.
    UpdateAccept();
}

static_assert(VN_TABARD_PICKER_NOTIFY_CHANGED == CTL_NOTIFY_CLICKED, "the pickers and buttons notify alike");

void VnGuildTabard::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.notifyId != CTL_NOTIFY_CLICKED)
        return;
    switch (note.childCode) {
        case VN_TABARD_CHILD_COLOR:
        case VN_TABARD_CHILD_EMBLEM:
        case VN_TABARD_CHILD_PATTERN:
            FrameSendMsg(note.childId, VN_TABARD_PICKER_MSG_WRITE, nullptr, &m_tabard);
            ShowOnDoll();
            UpdateAccept();
            break;
        case VN_TABARD_CHILD_ZOOM: {
            const GmAgentDollView view = { m_zoom ? VN_TABARD_PRESET_NEAR : VN_TABARD_PRESET_FULL, 0 };
            FrameSendMsg(Child(VN_TABARD_CHILD_DOLL), GM_AGENT_DOLL_MSG_SET_VIEW, (void *) &view, nullptr);
            m_zoom = !m_zoom;
            break;
        }
        case VN_TABARD_CHILD_ACCEPT:
            Accept();
            break;
        case VN_TABARD_CHILD_RANDOM:
            Randomize();
            break;
        case VN_TABARD_CHILD_CANCEL:
            FrameNotify(m_frameId, VN_PAGE_NOTIFY_CLOSE, 0, nullptr);
            break;
    }
}

bool VnGuildTabard::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    switch (hdr.msgId) {
        case UI_MSG_GUILD_INFO_CHANGED:
            if (m_mode == VN_TABARD_MODE_EMPTY)
                Rebuild(true);
            return false;
        case UI_MSG_GUILD_LEFT:
            if (m_mode == VN_TABARD_MODE_FULL)
                Rebuild(false);
            return false;
        case UI_MSG_GUILD_OWN_RANK_CHANGED:
        case UI_MSG_INVENTORY_GOLD_CHANGED:
            if (m_mode == VN_TABARD_MODE_FULL)
                UpdateAccept();
            return false;
    }
    // Done closes the window: nothing more for this frame.
    if (hdr.msgId == UI_MSG_MERCHANT_DONE && m_pending.OnMsg(m_frameId, hdr.msgId, msg)) {
        FrameNotify(m_frameId, VN_PAGE_NOTIFY_CLOSE, 0, nullptr);
        *result = 1;
        return true;
    }
    // A refusal keeps the design.
    if (m_pending.OnMsg(m_frameId, hdr.msgId, msg))
        UpdateAccept();
    return false;
}

} // namespace

int VnGuildTabardProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<VnGuildTabard>(hdr, msg, reply);
}
