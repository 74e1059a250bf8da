// The rows of the party search window's hero and henchman lists: one line
// with professions and name, and a note while the hero or henchman is with
// the own party. A hero's custom name is the player's text, shown as typed.

#include "client/ui/game/party/ptsearch_local.h"

#include "client/char/charagent.h"
#include "client/char/chcliquerysub.h"
#include "client/const/constchar.h"
#include "client/ui/game/controls/gmctlselection.h"
#include "client/ui/game/gmprof.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frinput.h"


namespace {

enum : FrameChildCode {
    SM_LINE      = 0,
    SM_NOTE      = 1,
    SM_HIGHLIGHT = 2,
};

enum : uint32_t {
    SM_FLAG_IN_PARTY = 0x1,
    SM_FLAG_SELECTED = 0x2,
};

constexpr uint32_t PT_MEMBER_TEXT_STYLES  = 0x80000;
constexpr int      PT_MEMBER_HIGHLIGHT_LAYER = -1;
constexpr unsigned PT_TEXT_MEMBER_LINE    = 1222;
constexpr unsigned PT_TEXT_MEMBER_NOTE    = 57760;
constexpr float    PT_MEMBER_ROW_HEIGHT   = 24;

constexpr Argb PT_COLOR_IN_PARTY          = 0xFFA0A0A0;
constexpr Argb PT_COLOR_IN_PARTY_SELECTED = 0xFFB4B4B4;
constexpr Argb PT_COLOR_LINE              = 0xFFF0F0F0;
constexpr Argb PT_COLOR_LINE_SELECTED     = 0xFFFFEAB8;

class PtSearchMemberEntry : public PtLaidOut {
public:
    void OnMouseDown (void * msg) override { PtSearchNotifyPress(m_frameId, msg); }
    void OnMouseHover (void * msg) override {
        FrameSendMsg(Child(SM_HIGHLIGHT), GM_CTL_SELECTION_MSG_SET_HOVERED, msg, nullptr);
    }
    void OnMeasure (void * msg) override {
        const auto & measure = *(const FrameMsgMeasure *) msg;
        *measure.answer      = { measure.availableWidth, PT_MEMBER_ROW_HEIGHT };
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

protected:
    ~PtSearchMemberEntry () = default;
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    // Makes the children around the line's text.
    void    Create (CodedText line);
    void    Layout (PtPlacer * placer) override;

private:
    void SetFlags (uint32_t flags);

    uint32_t m_flags = 0;
};

void PtSearchMemberEntry::Create (CodedText line) {
    CtlTextSetCodedText(FrameCreate(m_frameId, PT_MEMBER_TEXT_STYLES, SM_LINE, CtlTextProc, nullptr, nullptr), line);
    const FrameId note = FrameCreate(m_frameId, PT_MEMBER_TEXT_STYLES, SM_NOTE, CtlTextProc, nullptr, nullptr);
    CtlTextSetCodedText(note, TextEncode(PT_TEXT_MEMBER_NOTE));
    FrameShow(note, false);
    const FrameId highlight = FrameCreate(m_frameId, 0, SM_HIGHLIGHT, GmCtlSelectionProc, nullptr, nullptr);
    FrameSetLayer(highlight, PT_MEMBER_HIGHLIGHT_LAYER);
    FrameSetMouseFlags(highlight, 0, ~0u);
    SetFlags(0);
}

void PtSearchMemberEntry::SetFlags (uint32_t flags) {
    m_flags             = flags;
    const bool selected = flags & SM_FLAG_SELECTED;
    const bool inParty  = flags & SM_FLAG_IN_PARTY;
    FrameSendMsg(Child(SM_HIGHLIGHT), GM_CTL_SELECTION_MSG_SET_SELECTED, FrameMsgFromValue(selected), nullptr);
    CtlTextSetColor(Child(SM_LINE), selected ? (inParty ? PT_COLOR_IN_PARTY_SELECTED : PT_COLOR_LINE_SELECTED)
                                                : (inParty ? PT_COLOR_IN_PARTY : PT_COLOR_LINE));
    CtlTextSetColor(Child(SM_NOTE), selected ? PT_COLOR_IN_PARTY_SELECTED : PT_COLOR_IN_PARTY);
    const FrameId note = Child(SM_NOTE);
    if (FrameIsShown(note) != inParty) {
        FrameShow(note, inParty);
        FrameInvalidateLayout(m_frameId);
    }
}

bool PtSearchMemberEntry::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    switch (hdr.msgId) {
        case CTL_FRAMELIST_ITEM_MSG_DESELECTED:
            SetFlags(m_flags & ~SM_FLAG_SELECTED);
            break;
        case CTL_FRAMELIST_ITEM_MSG_SELECTED:
            SetFlags(m_flags | SM_FLAG_SELECTED);
            break;
        case PT_SEARCH_MEMBER_MSG_MARK:
            SetFlags(FrameMsgValue(msg) ? m_flags | SM_FLAG_IN_PARTY : m_flags & ~SM_FLAG_IN_PARTY);
            break;
        default:
            return false;
    }
    *result = 1;
    return true;
}

void PtSearchMemberEntry::Layout (PtPlacer * placer) {
    constexpr uint32_t rows = FRAME_EDGE_TOP | FRAME_EDGE_BOTTOM, sides = FRAME_EDGE_LEFT | FRAME_EDGE_RIGHT;
    placer->Shrink(2, rows);
    placer->Place(Child(SM_HIGHLIGHT), 0x60, 0x60);
    placer->Shrink(2, rows);
    placer->Shrink(4, sides);
    placer->Place(Child(SM_NOTE), 138, 138);
    placer->Place(Child(SM_LINE), 34, 34);
}

class PtSearchHeroEntry : public PtSearchMemberEntry {
public:
    void OnCreate (void * msg) override;
    void OnPlaced (void * msg) override { PtSearchPlaceTip(m_frameId, ((const FrameMsgMoved *) msg)->size); }
};

void PtSearchHeroEntry::OnCreate (void * msg) {
    const uint32_t hero = (uint32_t) FrameMsgValue(*(void **) msg);
    PT_ASSERT_NAMED(hero, "msg.createParam");
    const CharHeroData * data = CharCliFindHeroByHeroId(hero);
    PT_ASSERT_NAMED(data, "charHeroData");
    const CodedText profession = GmFormatProfessionText(data->primary, data->secondary, data->level);
    if (data->name[0]) {
        const PtSearchPlain name(data->name);
        Create(TextEncodeParams(PT_TEXT_MEMBER_LINE, { { TEXT_PARAM_CODED_FIRST, profession },
                                                       { TEXT_PARAM_LITERAL_FIRST + 1, name.text } }));
        return;
    }
    const ConstHeroClientData * table = hero < HEROES ? ConstHeroGetClientData(hero) : nullptr;
    Create(TextEncodeParams(PT_TEXT_MEMBER_LINE, { { TEXT_PARAM_CODED_FIRST, profession },
                                                   { TEXT_PARAM_CODED_FIRST + 1, TextEncode(table ? table->nameTextId : 0) } }));
}

class PtSearchHenchmanEntry : public PtSearchMemberEntry {
public:
    void OnCreate (void * msg) override {
        const uint32_t agent = (uint32_t) FrameMsgValue(*(void **) msg);
        PT_ASSERT_NAMED(agent, "msg.createParam");
        Create(TextEncodeParams(PT_TEXT_MEMBER_LINE, { { TEXT_PARAM_CODED_FIRST, PtMemberProfession(agent) },
                                                       { TEXT_PARAM_CODED_FIRST + 1, CharCliAgentGetName(agent) } }));
    }
};

} // namespace

int PtSearchHeroEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<PtSearchHeroEntry>(hdr, msg, reply);
}

int PtSearchHenchmanEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<PtSearchHenchmanEntry>(hdr, msg, reply);
}
