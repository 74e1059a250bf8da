// A skill pack's skill list: the pack's skills grouped by profession, and the
// counts the details pane writes into the pack's description.

#include "client/ui/store/storeui.h"

#include "client/const/constskill.h"
#include "client/ui/controls/uictlinstance.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frtext.h"
#include "base/rtl/array.h"

#include <iterator>

namespace {

constexpr unsigned SKILL_CHAPTERS    = 6;
constexpr unsigned SKILL_PROFESSIONS = 11;
constexpr unsigned SKILL_NAME_CHARS  = 128;
constexpr uint32_t SKILL_UNLISTED    = SKILLFLAG_LIMITED | SKILLFLAG_UNSOLD;

constexpr unsigned SKILLS_TITLE_TEXT  = 353;
constexpr Argb     SKILLS_TITLE_COLOR = 0xFFFFEAB8;
constexpr unsigned SKILLS_TEXT_STYLE  = 8;

enum : FrameChildCode {
    SKILLS_VIEW  = 0,
    SKILLS_TITLE = 1,
};

struct StoreSkillRecord {
    unsigned chapter;
    unsigned profession;
    wchar_t  name[SKILL_NAME_CHARS];
    unsigned skillId;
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

class StoreSkillList final : public UiCtlInstance {
public:
    void OnCreate (void *) override {
        const FrameId title = FrameCreate(m_frameId, 0, SKILLS_TITLE, CtlTextProc,
                                          (void *) TextEncode(SKILLS_TITLE_TEXT), nullptr);
        CtlTextSetColor(title, SKILLS_TITLE_COLOR);
        FrameSetTextStyle(title, SKILLS_TEXT_STYLE);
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

private:
    StoreSkillCounts Fill (unsigned entry) {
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
            for (unsigned p = 0; p <= pack.lastProfession; ++p) {
                m_shown[pack.chapter][p] = true;
                if (pack.core)
                    counts.core += Collect(0, p, pack.chapter);
                const unsigned found = Collect(pack.chapter, p, pack.chapter);
                counts.chapter += found;
                // Without core skills an empty profession has nothing to head.
                if (!pack.core && !found)
                    m_shown[pack.chapter][p] = false;
            }
        }
        return counts;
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

    TArray<StoreSkillRecord> m_groups[SKILL_CHAPTERS][SKILL_PROFESSIONS];
    bool                     m_shown[SKILL_CHAPTERS][SKILL_PROFESSIONS] = {};
};

} // namespace

int StoreSkillListProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<StoreSkillList>(hdr, msg, reply);
}
