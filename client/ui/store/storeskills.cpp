// A skill pack's skill list: the pack's skills grouped by profession, each
// group sorted by name once all its names are decoded, and the counts the
// details pane writes into the pack's description.

#include "client/ui/store/storeui.h"

#include "client/const/constskill.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frtext.h"
#include "base/rtl/array.h"
#include "base/rtl/str.h"

#include <algorithm>

namespace {

constexpr unsigned SKILL_CHAPTERS    = 6;
constexpr unsigned SKILL_PROFESSIONS = 11;
constexpr uint32_t SKILL_UNLISTED    = SKILLFLAG_LIMITED | SKILLFLAG_UNSOLD;

constexpr unsigned SKILLS_TITLE_TEXT  = 353;
constexpr Argb     SKILLS_TITLE_COLOR = 0xFFFFEAB8;
constexpr unsigned SKILLS_TEXT_STYLE  = 8;
constexpr uint32_t SKILLS_VIEW_STYLES = 0x20300;

enum : FrameChildCode {
    SKILLS_VIEW  = 0,
    SKILLS_TITLE = 1,
};

struct StorePack {
    unsigned entry;
    unsigned chapter;
    unsigned lastProfession;
    bool     core;
};

constexpr StorePack s_packs[] = {
    { 27, 1, 6, true }, { 28, 2, 8, true }, { 29, 3, 10, true }, { 49, 0, 6, false },
    { 50, 1, 6, false }, { 51, 2, 8, false }, { 52, 3, 10, false }, { 53, 4, 10, false },
};

// The decode request's argument names the group and the skill.
uintptr_t NameParam (unsigned chapter, unsigned profession, unsigned skillId) {
    return (uintptr_t) (profession | chapter << 8) << 16 | skillId;
}

class StoreSkillList final : public UiCtlInstance {
public:
    void OnCreate (void *) override {
        const FrameId title = FrameCreate(m_frameId, 0, SKILLS_TITLE, CtlTextProc,
                                          (void *) TextEncode(SKILLS_TITLE_TEXT), nullptr);
        CtlTextSetColor(title, SKILLS_TITLE_COLOR);
        FrameSetTextStyle(title, SKILLS_TEXT_STYLE);
        const FrameId view = FrameCreate(m_frameId, SKILLS_VIEW_STYLES, SKILLS_VIEW, UiCtlViewProc, nullptr, nullptr);
        CtlViewSetPage(view, 0, CtlFrameListProc, nullptr);
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
        if (hdr.msgId != STORE_SKILLS_MSG_FILL)
            return false;
        *result = 1;
        const StoreSkillCounts counts = Fill((unsigned) FrameMsgValue(msg));
        if (reply)
            *(StoreSkillCounts *) reply = counts;
        return true;
    }
    void OnTextDecoded (void * msg) override {
        const FrameMsgTextDecoded & decoded = *(const FrameMsgTextDecoded *) msg;
        NameArrived(decoded.param, decoded.text);
    }
    void OnResize (void *) override {
        MathRect margins = StoreLocalRect(m_frameId);
        FramePlaceInMargins(FrameGetChild(m_frameId, SKILLS_TITLE), FRAME_PLACE_TOP | FRAME_PLACE_FILL_H | FRAME_PLACE_CONSUME_H,
                            &margins, nullptr);
        FrameMarginsShrink(FrameGetTextHeight(m_frameId) / 2, FRAME_EDGE_TOP, &margins);
        FramePlaceInMargins(FrameGetChild(m_frameId, SKILLS_VIEW), FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V, &margins, nullptr);
    }

private:
    FrameId List () const { return CtlViewGetPage(FrameGetChild(m_frameId, SKILLS_VIEW)); }

    StoreSkillCounts Fill (unsigned entry) {
        CtlFrameListRemoveAll(List());
        m_items = 0;
        for (auto & chapter : m_groups)
            for (auto & group : chapter)
                group.SetCount(0);
        for (auto & chapter : m_shown)
            for (bool & shown : chapter)
                shown = false;
        StoreSkillCounts counts = {};
        for (const StorePack & pack : s_packs) {
            if (pack.entry != entry)
                continue;
            for (unsigned p = 0; p <= pack.lastProfession; ++p)
                AddGroup(pack.chapter, p, pack.core, &counts);
        }
        return counts;
    }
    void AddGroup (unsigned chapter, unsigned profession, bool core, StoreSkillCounts * counts) {
        const FrameChildCode header = m_items++;
        CtlFrameListAddItem(List(), 0, header, StoreSkillHeaderProc, (void *) (uintptr_t) profession);
        m_shown[chapter][profession] = true;
        if (core)
            counts->core += Collect(0, profession, chapter);
        counts->chapter += Collect(chapter, profession, chapter);
        const TArray<StoreSkillRecord> & group = m_groups[chapter][profession];
        for (unsigned row = 0; row < (group.Count() + 1) / 2; ++row)
            CtlFrameListAddItem(List(), 0, m_items++, StoreSkillRowProc, nullptr);
        // With core skills the header stays: the pack still names the profession.
        if (!core && !group.Count())
            CtlFrameListShowItem(List(), header, false);
        // A name may arrive within the request; only the group's last one
        // sorts it, and that is the last request of the loop.
        for (unsigned i = 0; i < group.Count(); ++i) {
            const unsigned skillId = group[i].skillId;
            FrameRequestText(m_frameId, TextEncode(ConstSkillGetData(skillId)->nameTextId),
                             NameParam(chapter, profession, skillId));
        }
    }
    // Appends the listed skills of (chapter, profession) to the group of
    // (into, profession); the number appended.
    unsigned Collect (unsigned chapter, unsigned profession, unsigned into) {
        TArray<StoreSkillRecord> & group = m_groups[into][profession];
        unsigned found = 0;
        unsigned index = 0, skillId = 0;
        while (ConstSkillIterate(&index, chapter, profession, &skillId)) {
            if (ConstSkillGetData(skillId)->flags & SKILL_UNLISTED)
                continue;
            group.Add({ into, profession, {}, skillId });
            ++found;
        }
        return found;
    }
    void NameArrived (uintptr_t param, const wchar_t text[]) {
        const unsigned chapter    = (unsigned) (param >> 24 & 0xFF);
        const unsigned profession = (unsigned) (param >> 16 & 0xFF);
        const unsigned skillId    = (unsigned) (param & 0xFFFF);
        if (chapter >= SKILL_CHAPTERS || profession >= SKILL_PROFESSIONS)
            return;
        TArray<StoreSkillRecord> & group = m_groups[chapter][profession];
        StoreSkillRecord * const   begin = group.Ptr();
        StoreSkillRecord * const   end   = begin + group.Count();
        StoreSkillRecord * const   found = std::find_if(begin, end, [&](const StoreSkillRecord & r) {
            return r.skillId == skillId;
        });
        if (found == end)
            return;
        StrCopy(found->name, text, STORE_SKILL_NAME_CHARS);
        if (std::any_of(begin, end, [](const StoreSkillRecord & r) { return !r.name[0]; }))
            return;
        std::stable_sort(begin, end, [](const StoreSkillRecord & a, const StoreSkillRecord & b) {
            return StrCmp(a.name, b.name) < 0;
        });
        ShowRows();
    }
    // Item codes run through the groups in order: a header, then its rows.
    void ShowRows () {
        FrameChildCode code = 0;
        for (unsigned c = 0; c < SKILL_CHAPTERS; ++c) {
            for (unsigned p = 0; p < SKILL_PROFESSIONS; ++p) {
                if (m_shown[c][p])
                    ++code;
                const TArray<StoreSkillRecord> & group = m_groups[c][p];
                for (unsigned i = 0; i < group.Count(); i += 2) {
                    StoreSkillRecord pair[2] = { group[i], {} };
                    if (i + 1 < group.Count())
                        pair[1] = group[i + 1];
                    FrameSendMsg(CtlFrameListGetItemFrameId(List(), code++), STORE_SKILL_ROW_MSG_SET, pair, nullptr);
                }
            }
        }
    }

    TArray<StoreSkillRecord> m_groups[SKILL_CHAPTERS][SKILL_PROFESSIONS];
    bool                     m_shown[SKILL_CHAPTERS][SKILL_PROFESSIONS] = {};
    FrameChildCode           m_items = 0;
};

} // namespace

int StoreSkillListProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<StoreSkillList>(hdr, msg, reply);
}
