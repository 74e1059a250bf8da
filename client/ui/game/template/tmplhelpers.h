#pragma once
// The rules every template window shares: whether a skill or equipment
// template can be applied to an agent and why not, applying it, capturing an
// agent's build, and the word that names a template kind. Template data may
// come from another player's code: every reader here bounds its ids first.

#include "client/account/accttemplate.h"
#include "engine/text/text.h"

#include <cstdint>

enum : uint32_t {
    TEMPLATE_APPLY_ERROR_LOCATION         = 0x1,
    TEMPLATE_APPLY_ERROR_SECONDARY_LOCKED = 0x2,
    TEMPLATE_APPLY_ERROR_PROFESSION       = 0x10,
};

// A failed check with no bit set means the template cannot be applied at
// all (ids out of range, or the own character of a player who may not).
// The profession out is the one the armour needs, 11 for any.
bool TemplatesEquipmentCanApply (uint32_t targetAgentId, const AccountTemplateDataEquip & templateData,
                                 uint32_t * canApplyErrorFlags, uint32_t * profession);
bool TemplatesSkillsCanApply (uint32_t targetAgentId, const AccountTemplateDataSkill & templateData,
                              uint32_t * canApplyErrorFlags);
// Both require a passing check.
void TemplatesEquipmentApply (uint32_t targetAgentId, const AccountTemplateDataEquip & templateData);
void TemplatesSkillsApply (uint32_t targetAgentId, const AccountTemplateDataSkill & templateData);
// The player-facing reason of a failed check; null when there is none to
// show (only bit 0x1, or no bit).
CodedText TemplatesGetApplyErrorText (uint32_t targetAgentId, uint32_t canApplyErrorFlags,
                                      uint32_t templatePrimaryProfession, uint32_t templateSecondaryProfession);
void      TemplatesSkillDataFromAgent (uint32_t agentId, AccountTemplateDataSkill * skillData);
// The skills as a chat link names them: each as a template stores it.
AccountTemplateDataSkill TemplatesSkillsForLink (const AccountTemplateDataSkill & skills);
CodedText TemplatesGetKindText (unsigned store, unsigned templateType);

// Whether every id of the data is inside the rule tables.
bool TemplatesSkillDataIsValid (const AccountTemplateDataSkill & data);
bool TemplatesEquipDataIsValid (const AccountTemplateDataEquip & data);
