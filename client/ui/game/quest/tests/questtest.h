#pragma once
// The quest log's bench: the game windows' fixture, whose peer sends the
// challenges (79 without a marker, 72 with one, made active), their details
// (75), their removal (81) and the mission objectives (186 to 188). The
// strings come from a file of their own, so texts decode: names, group
// names and objectives are string ids of that file.

#include "client/char/charquest.h"
#include "client/const/constmission.h"
#include "client/ui/controls/uictlgroupheader.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/quest/quest_local.h"
#include "client/ui/game/tests/state/gmwindowtest.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frlocal.h"
#include "engine/text/tests/textrecordbuild.h"

#include <bit>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

class QuestFixture : public GmWindowFixture {
protected:
    static constexpr unsigned ROW_QUEST = 39;
    static constexpr uint32_t NO_MAP    = 877;
    // Strings of the bench file: group and entry names, objectives.
    enum : unsigned {
        S_ALPHA = 200, S_BETA, S_ZED, S_UMLAUT, S_AAA, S_ZZZ, S_ORIGIN, S_DESC,
        S_OBJ_MARKED, S_OBJ_PLAIN, S_OBJ_DONE_FIRST, S_OBJ_STRAY, S_OBJ_CASE,
        S_CAT_FIRST = 300,  // categories of their own, one per test
    };

    void SetUp () override {
        GmWindowFixture::SetUp();
        std::map<unsigned, std::wstring> strings = {
            { 1, L"" }, { 8, L"%str1%" }, { 1121, L"%str1% (marked)" }, { 1122, L"Current Mission" },
            { 1123, L"%str1%" }, { 1124, L"Primary" }, { 1125, L"%str1%" }, { 1126, L"From %str1%" },
            { 1127, L"From %str1% in %str2%" }, { 71288, L"%str1% (side)" },
            { S_ALPHA, L"alpha" }, { S_BETA, L"beta" }, { S_ZED, L"Zed" }, { S_UMLAUT, L"\u00c4rger" },
            { S_AAA, L"aaa" }, { S_ZZZ, L"zzz" }, { S_ORIGIN, L"Elder" }, { S_DESC, L"Go there." },
            { S_OBJ_MARKED, L"{s}Find the key{sc}Open the door" }, { S_OBJ_PLAIN, L"Just walk" },
            { S_OBJ_DONE_FIRST, L"{sc}Met the guide{s}Leave town" }, { S_OBJ_STRAY, L"Before{s}A {x} b{S}c" },
            { S_OBJ_CASE, L"{SC}Shouted" },
        };
        const unsigned mapName = ConstMissionGetClientData(OUTPOST_MISSION).nameTextId;
        strings.emplace(mapName, L"Town");
        for (unsigned i = 0; i < 16; ++i)
            strings.emplace(S_CAT_FIRST + i, L"cat" + std::to_wstring(i));
        UseStrings("quest_strings.dat", strings);
    }
    void TearDown () override {
        FrameDestroyChildren(m_root);
        GmWindowFixture::TearDown();
    }

    // The server's records. A category or name of 0 is the empty text.
    static uintptr_t Coded (unsigned id) {
        return (uintptr_t) (id ? TextEncode(id) : L"");
    }
    void Challenge (uint32_t id, uint32_t flags, unsigned category, unsigned name, unsigned origin = 0,
                    uint32_t map = NO_MAP) {
        ASSERT_TRUE(Receive({ 79, id, flags, Coded(category), Coded(name), Coded(origin), map }));
    }
    // With a marker (none when x is +infinity); the server makes it active.
    void Active (uint32_t id, uint32_t flags, unsigned category, unsigned name, float x = 1.0f) {
        ASSERT_TRUE(Receive({ 72, id, std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(x), 0, NO_MAP, flags,
                              Coded(category), Coded(name), Coded(0), NO_MAP }));
    }
    void Details (uint32_t id, unsigned description, unsigned objectives) {
        ASSERT_TRUE(Receive({ 75, id, Coded(description), Coded(objectives) }));
    }
    void Objective (uint32_t key, uint32_t flags, unsigned text) {
        ASSERT_TRUE(Receive({ 186, key, flags, Coded(text) }));
    }
    void Remove (uint32_t id) {
        ASSERT_TRUE(Receive({ 81, id }));
    }

    FrameId Open () { return GmFloatingDialogOpen(m_view, ROW_QUEST); }
    FrameId Log () const { return GmFloatingDialogFind(m_view, ROW_QUEST); }
    FrameId ListView () const { return FrameGetChild(Log(), 3); }
    FrameId Groups () const { return FrameGetChild(CtlViewGetPage(ListView()), QUEST_LIST_CHILD_GROUPS); }
    FrameId Drop () const { return FrameGetChild(Log(), 0); }
    FrameId Confirm () const { return FrameGetChild(Log(), 1); }
    FrameId Page () const { return CtlViewGetPage(FrameGetChild(Log(), 6)); }
    FrameId Group (FrameChildCode code) const { return CtlFrameListGetItemFrameId(Groups(), code); }
    static FrameId Entries (FrameId group) { return FrameGetChild(group, QUEST_GROUP_CHILD_ENTRIES); }
    static FrameChildCode EntryCode (uint32_t id) { return (FrameChildCode) (ITEM_CODE_CHALLENGE_FIRST + id); }
    static FrameChildCode CategoryCode (unsigned category) {
        return (FrameChildCode) StrHash(TextEncode(category));
    }
    FrameId Entry (FrameChildCode group, FrameChildCode code) const {
        return CtlFrameListGetItemFrameId(Entries(Group(group)), code);
    }

    // Item codes of a frame list in its order.
    static std::vector<FrameChildCode> Order (FrameId list) {
        std::vector<FrameChildCode> codes;
        FrameChildCode              code = 0;
        for (bool more = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_FIRST, 0, nullptr, &code); more;
             more      = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_NEXT, code, nullptr, &code))
            codes.push_back(code);
        return codes;
    }
    static std::wstring Decoded (FrameId group) {
        TArray<wchar_t> name{ 16 };
        FrameSendMsg(group, QUEST_GROUP_MSG_GET_NAME, nullptr, &name);
        return name.Count() ? std::wstring(name.Ptr()) : std::wstring();
    }

    QuestTag Selected () const {
        QuestTag tag = QUEST_TAG_NONE;
        FrameSendMsg(ListView(), QUEST_LIST_MSG_SELECTED, nullptr, &tag);
        return tag;
    }
    QuestTag PageTag () const {
        QuestTag tag = QUEST_TAG_NONE;
        if (const FrameId page = Page())
            FrameSendMsg(page, QUEST_PAGE_MSG_GET_TAG, nullptr, &tag);
        return tag;
    }
    // A press of the left button on the entry, as the player clicks it.
    static void Click (FrameId entry) {
        FrameMouseMsg mouse = { 0, 0, 1, 1, 1, 1, 0 };
        FrameMsgSend(FrameGet(entry), FRAME_MSG_MOUSE_DOWN, &mouse, nullptr);
    }
    // The quest requests sent since the last call, {id, fields...}: drops
    // (15) and the active quest (17, 18), with details requests (16) when asked.
    std::vector<std::vector<uint32_t>> TakeRequests (bool details = false) {
        std::vector<std::vector<uint32_t>> requests;
        for (const GameStateSent & sent : TakeSent()) {
            if (sent.id == 17)
                requests.push_back({ 17 });
            else if (sent.id == 18)
                requests.push_back({ 18, sent.Word(1), sent.Word(2) & 0xFF });
            else if (sent.id == 15 || (details && sent.id == 16))
                requests.push_back({ sent.id, sent.Word(1) });
        }
        return requests;
    }

    // The task lines of a list: the literal of each line and its done flag
    // as the bullet shows it (-1 without a bullet).
    struct Task {
        std::wstring text;
        int          done;
        bool operator== (const Task &) const = default;
    };
    static std::vector<Task> Tasks (FrameId list) {
        std::vector<Task> tasks;
        // The challenge page's lines all have code 0: walked as children.
        for (FrameId item = FrameGetRelative(list, FRAME_REL_CHILD_FIRST, 0); item;
             item         = FrameGetRelative(list, FRAME_REL_CHILD_NEXT, item)) {
            TArray<wchar_t> coded{ 16 };
            CtlTextMlGetText(FrameGetChild(item, QUEST_TASK_CHILD_TEXT), &coded);
            coded.Add(0);
            int done = -1;
            if (const FrameId bullet = FrameGetChild(item, QUEST_TASK_CHILD_BULLET)) {
                uint32_t index = 0;
                FrameSendMsg(bullet, CTL_IMAGELIST_MSG_GET_INDEX, nullptr, &index);
                done = index == 0 ? 1 : 0;
            }
            tasks.push_back({ coded.Ptr(), done });
        }
        return tasks;
    }
    static std::wstring Line (const wchar_t literal[]) {
        return TextEncodeParams(8, { { TEXT_PARAM_LITERAL_FIRST, literal } });
    }

};
