// The own character's skill inventory: the owned skills and, for skills held
// more than once or given an explicit count, the number of copies. An owned
// skill without a count is one copy.

#include "client/char/chcli_local.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "client/char/chclirecv.h"
#include "client/char/chcliui.h"
#include "client/const/constskill.h"

#include <algorithm>

namespace {

unsigned SkillCountLowerBound (const TArray<SkillInventoryCount> & counts, uint32_t skill) {
    const SkillInventoryCount * at = std::lower_bound(counts.begin(), counts.end(), skill,
                                                      [] (const SkillInventoryCount & c, uint32_t s) {
                                                          return c.skill < s;
                                                      });
    return (unsigned) (at - counts.begin());
}

SkillInventoryCount * SkillCountFind (SkillInventory & inventory, uint32_t skill) {
    TArray<SkillInventoryCount> & counts = inventory.m_inventoryCountSortArray;
    unsigned index = SkillCountLowerBound(counts, skill);
    return index < counts.Count() && counts[index].skill == skill ? &counts[index] : nullptr;
}

void SkillCountSet (SkillInventory & inventory, uint32_t skill, uint32_t copies) {
    if (SkillInventoryCount * entry = SkillCountFind(inventory, skill)) {
        entry->copies = copies;
        return;
    }
    TArray<SkillInventoryCount> & counts = inventory.m_inventoryCountSortArray;
    counts.Insert(SkillCountLowerBound(counts, skill), SkillInventoryCount{ skill, copies });
}

void SkillCountRemove (SkillInventory & inventory, uint32_t skill) {
    if (SkillInventoryCount * entry = SkillCountFind(inventory, skill))
        inventory.m_inventoryCountSortArray.DeleteOrdered((unsigned) (entry - inventory.m_inventoryCountSortArray.begin()));
}

uint32_t SkillCopiesOf (SkillInventory & inventory, uint32_t skill) {
    if (!inventory.owned.BitTest(skill))
        return 0;
    const SkillInventoryCount * entry = SkillCountFind(inventory, skill);
    return entry ? entry->copies : 1;
}

// The controlled character's bar: copies of the source that went move up
// into the place of the removed one, which holds the target now.
void SkillBarReplaceSkill (uint32_t targetSkill, uint32_t sourceSkill, uint32_t sourceCopy) {
    uint32_t      agent       = CharCliAgentGetControlled();
    HotKeyState * hotKeyState = HotKeyStateFind(agent);
    if (!hotKeyState)
        return;
    for (HotKey & slot : hotKeyState->hotKey) {
        if (slot.skill != sourceSkill)
            continue;
        if (slot.copy == sourceCopy)
            HotKeySlotLoad(&slot, targetSkill, 0);
        else if (slot.copy > sourceCopy)
            --slot.copy;
    }
    SkillPreloadEffects(targetSkill);
    UiMsgSkillBarChanged msg = { agent };
    CharCliBroadcast(UI_MSG_SKILL_BAR_CHANGED, &msg);
}

// Each copy is announced on its own: a count past the bound would keep the
// client announcing for hours.
bool SkillCopiesValid (unsigned skill, unsigned copies) {
    if (copies <= CHAR_SKILL_COPIES_MAX)
        return true;
    LogPrintf(LOG_ERROR, "Skill %u: %u copies past %u refused", skill, copies, CHAR_SKILL_COPIES_MAX);
    return false;
}

} // namespace

bool SkillInventoryEnum (uint32_t * iterator, uint32_t * skill, uint32_t * copies) {
    ASSERT(iterator && skill && copies);
    SkillInventory & inventory = CharCliContextGet()->skillInventory;
    // Skill 0 is no skill, whatever the server's bits say.
    int found = inventory.owned.FindSet(std::max<uint32_t>(*iterator, 1));
    if (found < 0) {
        *skill  = 0;
        *copies = 0;
        return false;
    }
    *skill    = (uint32_t) found;
    *copies   = SkillCopiesOf(inventory, *skill);
    *iterator = *skill + 1;
    ASSERT(*skill);
    ASSERT(*copies);
    return true;
}

uint32_t SkillInventoryGetCopies (uint32_t skill) {
    return SkillCopiesOf(CharCliContextGet()->skillInventory, skill);
}

int CharCliRecv210 (unsigned count, const uint32_t words[]) {
    CharCliContextGet()->skillInventory.extraBits.SetBytes(words, count * sizeof(uint32_t));
    return 1;
}

int CharCliRecv213 (unsigned targetSkill, unsigned sourceSkill, unsigned sourceSkillCopy) {
    SkillInventory & inventory = CharCliContextGet()->skillInventory;
    if (targetSkill == sourceSkill || targetSkill >= SKILLS || SkillCountFind(inventory, targetSkill))
        return 0;
    const SkillInventoryCount * sourceEntry = SkillCountFind(inventory, sourceSkill);
    uint32_t copies = sourceEntry ? sourceEntry->copies : 1;
    if (sourceSkillCopy >= copies)
        return 0;

    inventory.owned.SetBit(targetSkill);
    UiMsgSkillCopiesChanged added = { targetSkill, 0, -1 };
    CharCliBroadcast(UI_MSG_SKILL_COPIES_CHANGED, &added);
    if (copies >= 2 && sourceEntry) {
        SkillCountSet(inventory, sourceSkill, copies - 1);
    } else {
        SkillCountRemove(inventory, sourceSkill);
        inventory.owned.ClearBit(sourceSkill);
    }
    UiMsgSkillInventoryChanged removed = { sourceSkill, sourceSkillCopy };
    CharCliBroadcast(UI_MSG_SKILL_INVENTORY_CHANGED, &removed);
    SkillBarReplaceSkill(targetSkill, sourceSkill, sourceSkillCopy);
    CharCliBroadcastValue(UI_MSG_SKILL_REPLACED, targetSkill);
    return 1;
}

int CharCliRecv218 (unsigned count, const uint32_t words[]) {
    CharCliContextGet()->skillInventory.owned.SetBytes(words, count * sizeof(uint32_t));
    CharCliBroadcast(UI_MSG_SKILLS_UNLOCKED_CHANGED, nullptr);
    return 1;
}

int CharCliRecv219 (unsigned skill, unsigned copies) {
    if (!copies || !SkillCopiesValid(skill, copies))
        return 0;
    SkillInventory & inventory = CharCliContextGet()->skillInventory;
    inventory.owned.SetBit(skill);
    SkillCountSet(inventory, skill, copies);
    UiMsgSkillCopiesChanged msg = { skill, copies - 1, -1 };
    CharCliBroadcast(UI_MSG_SKILL_COPIES_CHANGED, &msg);
    return 1;
}

int CharCliRecv220 (unsigned skill, unsigned copies) {
    if (!SkillCopiesValid(skill, copies))
        return 0;
    SkillInventory & inventory = CharCliContextGet()->skillInventory;
    if (copies)
        inventory.owned.SetBit(skill);
    else
        inventory.owned.ClearBit(skill);
    if (copies > 1)
        SkillCountSet(inventory, skill, copies);
    else
        SkillCountRemove(inventory, skill);
    return 1;
}

int CharCliRecv221 (unsigned skill) {
    SkillInventory & inventory = CharCliContextGet()->skillInventory;
    inventory.owned.ClearBit(skill);
    uint32_t copies = 1;
    if (const SkillInventoryCount * entry = SkillCountFind(inventory, skill)) {
        copies = entry->copies;
        SkillCountRemove(inventory, skill);
    }
    for (uint32_t copy = copies; copy > 0; --copy) {
        UiMsgSkillInventoryChanged msg = { skill, copy - 1 };
        CharCliBroadcast(UI_MSG_SKILL_INVENTORY_CHANGED, &msg);
    }
    return 1;
}
