#pragma once
// The auto-tournament window's bench: the game windows' bench with the game
// context, tournaments, battle entries and party lists fed through the
// loopback peer, and readers of the window's pages.

#include "client/ui/game/tourn/atn_local.h"

#include "client/char/charquestui.h"
#include "client/char/chcliui.h"
#include "client/ui/game/gmcontext.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/gmviewmsg.h"
#include "client/ui/game/tests/state/gmwindowtest.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frdrive.h"
#include "engine/frame/frlocal.h"

#include <string>
#include <vector>

// The fields of a tournament message the window reads.
struct AtnTestTourn {
    uint32_t id;
    uint32_t start     = 1000;
    uint32_t instances = 2;
    uint32_t period    = 2;
    uint32_t total     = 10;
    uint32_t done      = 0;
    uint32_t type      = 0;
    uint32_t prize     = 100298;
    uint32_t end       = 2000;
    uint32_t kind      = 1;
};

// A party of an instance: name, opponent index (0xFFFF none), status, place,
// active flag and the first counters.
struct AtnTestParty {
    const wchar_t * name;
    uint32_t        opponent = 0xFFFF;
    uint32_t        status   = 1;
    uint32_t        active   = 1;
    uint32_t        place    = 0;
};

// Records the coded items a drop list is given, pushed onto it.
inline std::vector<std::wstring> s_atnItems;
inline int AtnRecordItems (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == CTL_DROPLIST_MSG_ADD_ITEM)
        s_atnItems.emplace_back(((const CtlDropListAddMsg *) msg)->text);
    else if (hdr.msgId == CTL_DROPLIST_MSG_CLEAR)
        s_atnItems.clear();
    return FrameDefProc(hdr, msg, reply);
}

class AtnFixture : public GmWindowFixture {
protected:
    static constexpr unsigned ROW = 9;

    void SetUp () override {
        GmWindowFixture::SetUp();
        GmContextCreate();
        s_atnItems.clear();
    }
    void TearDown () override {
        if (const FrameId window = Window())
            FrameDestroy(window);
        GmContextDestroy();
        GmWindowFixture::TearDown();
    }

    void Tournament (const AtnTestTourn & t) {
        ASSERT_TRUE(Receive({ 368, t.id, t.type, 5000 + t.id, t.prize, 0, t.start, t.end, 3000, 8, 9, t.total, t.kind,
                              t.done, t.instances, 14, 15, 0, 17, 1, 19, t.period, 21, 1 }));
    }
    void RemoveTournament (uint32_t id) { ASSERT_TRUE(Receive({ 369, id })); }
    // The own party registered in an instance of the tournament.
    void Register (uint32_t id, uint32_t instance) {
        ASSERT_TRUE(Receive({ 372, id, instance, 1, (uintptr_t) L"Cup" }));
    }
    void Parties (uint32_t id, uint32_t instance, const std::vector<AtnTestParty> & parties) {
        uint32_t number = 0;
        for (const AtnTestParty & p : parties) {
            ++number;
            // g2 .. g5 and g7, g6 are counters A0 .. A5; g8 .. g11 and g13,
            // g12 counters B; g14 the place, g15 the active flag, g17 status.
            ASSERT_TRUE(Receive({ 375, number, (uintptr_t) p.name, (uintptr_t) L"", p.opponent, 1, 2, 3, 4, 6, 1234,
                                  11, 12, 13, 14, 16, 15, p.place, p.active, 0, p.status }));
        }
        ASSERT_TRUE(Receive({ 376, id, instance, 1 }));
    }

    FrameId Open () {
        UiMsgOpenAgentValue open = { 0, 0, 0 };
        FrameBroadcastMsg(UI_MSG_OPEN_AUTO_TOURN, &open, nullptr);
        return Window();
    }
    FrameId Select (uint32_t id) {
        FrameBroadcastMsg(UI_MSG_BATTLE_SELECTION, &id, nullptr);
        return Window();
    }
    FrameId Window () const { return GmFloatingDialogFind(m_view, ROW); }
    FrameId Parties () const { return FrameGetChild(Window(), 0); }
    FrameId ListPage () const { return FrameGetChild(Window(), 1); }
    FrameId PartiesChild (FrameChildCode code) const { return FrameGetChild(Parties(), code); }
    FrameId TournamentList () const { return CtlViewGetPage(FrameGetChild(FrameGetChild(ListPage(), 3), 0)); }
    FrameId Categories () const { return CtlViewGetPage(FrameGetChild(PartiesChild(6), 0)); }
    // Items of a frame list, in order.
    static std::vector<FrameId> Items (FrameId list) {
        std::vector<FrameId> items;
        FrameChildCode       code = 0;
        FrameId              item = 0;
        for (CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_FIRST, 0, &item, &code); item;) {
            items.push_back(item);
            if (!CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_NEXT, code, &item, &code))
                break;
        }
        return items;
    }
    static std::wstring Coded (FrameId text) {
        TArray<wchar_t> coded;
        CtlTextGetCodedText(text, &coded);
        return coded.Count() ? std::wstring(coded.Ptr()) : std::wstring();
    }
    static std::wstring CodedMl (FrameId text) {
        TArray<wchar_t> coded;
        FrameSendMsg(text, CTL_TEXTML_MSG_GET_TEXT, nullptr, &coded);
        return coded.Count() ? std::wstring(coded.Ptr()) : std::wstring();
    }
    static Argb Color (FrameId text) {
        Argb color = 0;
        FrameSendMsg(text, CTLTEXT_MSG_GET_COLOR, nullptr, &color);
        return color;
    }
    // The round requests sent since the last call, as {tournament, round}.
    std::vector<std::vector<uint32_t>> Requests () {
        std::vector<std::vector<uint32_t>> requests;
        for (const GameStateSent & sent : TakeSent())
            if (sent.id == 148)
                requests.push_back({ sent.Word(1), sent.Word(2) });
        return requests;
    }
};
