#pragma once
// The agent views' tests: the default map, real agents in the client world,
// the manager set up for that map, the recording graphics back end, and one
// recorder of the views' broadcasts.

#include <filesystem>
#include <fstream>
#include <thread>

#include "client/present/av.h"
#include "engine/text/tests/textrecordbuild.h"
#include "testing/testlog.h"
#include "client/present/avmgr.h"
#include "client/present/tests/avtestworld.h"

#include "engine/frame/frame.h"
#include "engine/frame/frdrive.h"
#include "engine/gr/tests/grtest.h"
#include "engine/map/map.h"
#include "engine/map/mapvis.h"
#include "testing/agenttest.h"
#include "testing/archivetest.h"

#include <cstring>
#include <vector>

// A broadcast as delivered: the payload pointer (the agent id for "value"
// messages), for the name-label messages a copy of the record, and for the
// floating numbers their kind and first value.
struct AvTestBroadcast {
    unsigned       msgId;
    uintptr_t      payload;
    AvNameLabelMsg label;
    unsigned       numberKind  = 0;
    uint32_t       numberValue = 0;
    AvFocusMarkerMsg marker    = {};
    uint32_t       words[2]    = {};  // of a damage number or a screen flash
};

// The coded log lines of the views are string 1864 of the test's own string
// file: the value, then the line (the other strings are empty).
constexpr unsigned AV_TEST_STRINGS_PER_FILE = 2048;
constexpr unsigned AV_TEST_LOG_STRING       = 1864;

inline void AvTestTextOpen () {
    static const std::wstring path = [] {
        const std::filesystem::path file = std::filesystem::path(TestDataDir()) / "avtext.dat";
        std::vector<TextBytes>      records;
        for (unsigned id = 0; id < AV_TEST_STRINGS_PER_FILE; ++id)
            records.push_back(TextRecordRaw(id == AV_TEST_LOG_STRING ? L"%str1%%str2%" : L""));
        const TextBytes bytes = TextFileBuild(records);
        std::ofstream(file, std::ios::binary).write((const char *) bytes.data(), (std::streamsize) bytes.size());
        return file.wstring();
    }();
    const wchar_t * paths[] = { path.c_str() };
    TextSetDownloadFunc(nullptr, AV_TEST_STRINGS_PER_FILE);
    TextSetLanguageFiles(TEXT_LANGUAGE_ENGLISH, 1, paths);
}

// The log lines holding text once the text system has read the strings the
// coded lines wait for (the client's own clock steps it, not the wall's).
inline unsigned AvTestCodedLines (CTestLogLines & log, const wchar_t text[]) {
    unsigned count = 0;
    for (unsigned step = 0; step < 100000 && !count; ++step) {
        TextUpdate(32);
        count += log.Count(text);
        std::this_thread::yield();
    }
    return count;
}

class AvTest : public GrTest {
protected:
    void SetUp () override {
        GrTest::SetUp();
        AvTestTextOpen();
        FrameRootCreate();
        m_recorder = FrameCreate(0, 0, 0, Record, nullptr, nullptr);
        s_active   = this;
        for (unsigned msgId : { UI_MSG_AGENT_CHAR_CREATED, UI_MSG_AGENT_VIEW_REMOVED, UI_MSG_AGENT_NAME_SHOW,
                                UI_MSG_AGENT_VIEW_DESTROYED, UI_MSG_AGENT_NAME_UPDATE, UI_MSG_CONTROLLED_AGENT_CHANGED,
                                UI_MSG_AGENT_FLOAT_TEXT, UI_MSG_CAMERA_FOCUS_MARKER })
            FrameRegisterMsg(m_recorder, msgId);
        AvTestWorldOpen();
        AvSetCamera({ 0, 0, -1000 }, { 0, 1, -1000 });
        AvGadgetSetHost(&GADGET_HOST);
    }

    void TearDown () override {
        AvGadgetSetHost(nullptr);
        AvTestWorldClose();
        s_active = nullptr;
        FrameRootDestroy();
        FrameReleasePendingIds();
        GrTest::TearDown();
    }

    // A real agent standing at (x, y) facing +x.
    static void Agent (unsigned agent, float x = 0, float y = 0) {
        AgentTestCreate(agent, 1, 0, 0, { x, y, 0, nullptr });
    }

    std::vector<AvTestBroadcast> Take () {
        std::vector<AvTestBroadcast> taken;
        taken.swap(m_broadcasts);
        return taken;
    }

    FrameId                      m_recorder = 0;
    std::vector<AvTestBroadcast> m_broadcasts;
    TestArchive                  m_archive;  // item markers and gadgets load from it

private:
    static int Record (const FrameMsgHdr & hdr, void * msg, void *) {
        if (!s_active)
            return 0;
        AvTestBroadcast broadcast = { hdr.msgId, (uintptr_t) msg, {} };
        if (hdr.msgId == UI_MSG_AGENT_NAME_SHOW || hdr.msgId == UI_MSG_AGENT_NAME_UPDATE)
            memcpy(&broadcast.label, msg, sizeof(broadcast.label));
        if (hdr.msgId == UI_MSG_AGENT_FLOAT_NUMBER) {
            const auto * number   = (const AvFloatNumberMsg *) msg;
            broadcast.numberKind  = number->kind;
            broadcast.numberValue = number->kind == AV_FLOAT_KIND_SKILL ? ((const AvFloatSkillMsg *) msg)->values[0]
                                                                        : number->values[0];
        }
        if (hdr.msgId == UI_MSG_AGENT_DAMAGE || hdr.msgId == UI_MSG_SCREEN_FLASH)
            memcpy(broadcast.words, msg, sizeof(broadcast.words));
        if (hdr.msgId == UI_MSG_CAMERA_FOCUS_MARKER)
            broadcast.marker = *(const AvFocusMarkerMsg *) msg;
        s_active->m_broadcasts.push_back(broadcast);
        return 1;
    }

    static inline AvTest * s_active = nullptr;

    // Every gadget definition a targetable one without a model.
    static inline const AvGadgetHost GADGET_HOST = {
        [](unsigned, AvGadgetDefInfo * out) { *out = { 0, 0x2, 100 }; return true; },
        [](unsigned) -> CodedText { return nullptr; },
        [](uint32_t, unsigned *, const uint32_t **) { return false; },
    };
};

// A view of a given kind whose label record, ring art and models the test
// decides.
class CAvTestView : public CAgentView {
public:
    CAvTestView (unsigned agent, uint32_t kind = AV_KIND_CHAR) : CAgentView(agent, kind) {}
    ~CAvTestView () override { HandleCloseSafe(pickModel); }

    unsigned GetSelectArt (bool selected, AvSelectArt * out) override {
        ringArts.push_back(selected);
        *out = { 0xFF00FF00, selected ? 1u : 2u };
        return 0;
    }

    void GetNameInfo (AvNameInfo * record, AvNameInfo * extra) override {
        *record = name;
        if (extra)
            *extra = { L"title", 0, 8, 0, 7 };
    }

    bool CollectModels (bool culled, float seconds, TArray<HGrModel> * models) override {
        collected.push_back(!culled);
        if (culled)
            return false;
        if (m_model)
            ModelDraw(m_model, seconds, models, 0);
        if (pickModel)
            models->Add(pickModel);
        return m_model || pickModel;
    }

    AvNameInfo        name = { L"name", 0, 0xFFFFFFFF, 0xFF808080, 5 };
    std::vector<bool> ringArts;   // the selected argument of every ring made
    std::vector<bool> collected;  // per collection: not culled
    HGrModel          pickModel = nullptr;  // drawn with the view
};

inline CAvTestView * AvTestAddView (unsigned agent, uint32_t kind = AV_KIND_CHAR) {
    auto * view = new CAvTestView(agent, kind);
    ManagerAddView(view);
    return view;
}
