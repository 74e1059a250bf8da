#pragma once
// The guild window's bench: the game windows' fixture with the guild client
// fed by the server's guild messages (279 the own guild, 287 a guild's
// record, 283 the roster, 284 the own rank, 290 an invitation, 302 the
// message of the day, 286 a history event, 305 a request's result).

#include "client/guild/guildcli.h"
#include "client/const/constmission.h"
#include "client/mission/mscli_local.h"
#include "client/ui/game/gmcontext.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/guild/guild.h"
#include "client/ui/game/guild/guildlocal.h"
#include "client/ui/game/guild/guildtransaction.h"
#include "client/ui/game/tests/state/gmwindowtest.h"
#include "client/ui/game/gmsubcontext.h"
#include "client/ui/game/gmtext.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlpage.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"
#include "engine/dialog/dlgmsg.h"

#include <functional>
#include <string>
#include <vector>

class GuildFixture : public GmWindowFixture {
protected:
    static constexpr unsigned ROW_GUILD = 14;
    static constexpr uint32_t OWN_GUILD = 5;
    static constexpr uint8_t  OWN_SEED  = 7;

    void SetUp () override {
        GmWindowFixture::SetUp();
        GmContextCreate();
        ASSERT_TRUE(Receive({ 323, 1, 0 }));  // the own inventory, which invite edits read
    }
    void TearDown () override {
        while (const FrameId box = ErrorBox())
            FrameDestroy(box);
        FrameDestroyChildren(m_root);
        GmContextDestroy();
        GmWindowFixture::TearDown();
    }

    struct Guid {
        uint8_t bytes[16];
    };
    static Guid MakeGuid (uint8_t seed) {
        Guid guid;
        for (uint8_t & byte : guid.bytes)
            byte = seed;
        return guid;
    }

    // The own guild's record and membership at that rank.
    void Join (unsigned rank, unsigned status = 50, unsigned flags = 0) {
        Guid guid = MakeGuid(OWN_SEED);
        ASSERT_TRUE(Receive({ 287, OWN_GUILD, (uintptr_t) guid.bytes, (uintptr_t) L"Ours", (uintptr_t) L"OUR", status,
                              1, 2, 3, 4, 5, 600, 7, 1, 10, flags }));
        ASSERT_TRUE(Receive({ 279, OWN_GUILD, (uintptr_t) guid.bytes, rank }));
    }
    void RosterReady () { ASSERT_TRUE(Receive({ 283 })); }
    void Rank (unsigned rank) { ASSERT_TRUE(Receive({ 284, rank })); }
    void Done (uint32_t serial, uint32_t result) { ASSERT_TRUE(Receive({ 305, serial, result })); }
    // An invitation from the guild with that seed; minutes it had existed.
    void Invite (uint8_t seed, uint32_t kind, const wchar_t guild[], uint32_t minutes = 0) {
        Guid guid = MakeGuid(seed);
        ASSERT_TRUE(Receive({ 290, (uintptr_t) guid.bytes, (uintptr_t) guild, (uintptr_t) L"TG", (uintptr_t) L"Inviter",
                              1, minutes, kind }));
    }
    // The slot of the first invitation of that kind.
    static unsigned SlotOf (uint32_t kind) {
        unsigned slot = 0;
        while (const GuildInvitation * invitation = GuildCliEnumInvitations(&slot)) {
            if (invitation->kind == kind)
                return invitation->slot;
        }
        ADD_FAILURE() << "no invitation of kind " << kind;
        return 0;
    }
    void Motd (const wchar_t text[], const wchar_t author[]) {
        ASSERT_TRUE(Receive({ 302, (uintptr_t) text, (uintptr_t) author }));
    }

    // The player on the first map the rule tables give that matches.
    void PlaceOn (const std::function<bool(const ConstMissionClientData &)> & match) {
        for (unsigned mission = 0; mission < MISSIONS; ++mission) {
            if (match(ConstMissionGetClientData(mission))) {
                MissionCliGetContext()->missionId = mission;
                return;
            }
        }
        FAIL() << "no map matches";
    }
    void PlaceInWorld (bool world1) {
        PlaceOn([world1] (const ConstMissionClientData & data) { return (data.worldMapGroup == 1) == world1; });
    }

    FrameId Window () const { return GmFloatingDialogFind(m_view, ROW_GUILD); }
    FrameId Open () { return GmFloatingDialogOpen(m_view, ROW_GUILD); }
    FrameId Content () const { return FrameGetChild(Window(), GUILD_CHILD_CONTENT); }
    FrameId NavChild (FrameChildCode code) const { return FrameGetChild(Content(), code); }
    FrameId Page (unsigned code) const {
        return CtlPageGetPageFrame(NavChild(GUILD_NAV_CHILD_PAGES), (FrameChildCode) code);
    }
    static int32_t CurrentPage (FrameId pages) {
        int32_t current = -1;
        FrameSendMsg(pages, CTL_PAGE_MSG_GET_CURRENT, nullptr, &current);
        return current;
    }

    // The item codes of a frame list, in order.
    static std::vector<unsigned> Codes (FrameId list) {
        std::vector<unsigned> codes;
        FrameChildCode        code = 0;
        for (FrameId item = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_FIRST, 0, nullptr, &code); item;
             item = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_NEXT, code, nullptr, &code))
            codes.push_back(code);
        return codes;
    }
    // A player's name as the windows pass it into a text.
    static std::wstring Literal (const wchar_t name[]) {
        TArray<wchar_t> literal;
        return GmTextPlayerLiteral(&literal, name);
    }
    static void Click (FrameId button) { FrameSendMsg(button, CTL_BTN_MSG_CLICK, nullptr, nullptr); }
    static std::wstring Coded (FrameId text) {
        TArray<wchar_t> coded;
        CtlTextGetCodedText(text, &coded);
        return coded.Count() ? coded.Ptr() : L"";
    }
    // The text of a message box (UiMsgBoxCreate) or of a confirmation dialog.
    static std::wstring BoxText (FrameId box, bool inner = true) {
        TArray<wchar_t> text;
        const FrameId   dialog = inner ? FrameGetChild(box, 0) : box;
        CtlTextMlGetText(CtlViewGetPage(FrameGetChild(dialog, DLG_MSG_CHILD_TEXT)), &text);
        return text.Count() ? text.Ptr() : L"";
    }
    static FrameId ErrorBox () { return FrameGetChild(0, GUILD_TRANSACTION_CHILD_ERROR_BOX); }
};
