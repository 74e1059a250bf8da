#pragma once
// What the skill capture, placement and tome dialogs share.

#include "client/ui/game/controls/gmctlsklist.h"
#include "engine/frame/frame.h"

#include <cstdint>

// Skill-list flags of a skill the character owns.
constexpr uint32_t SKILL_DIALOG_OWNED = 3;

// A wide button with its text.
FrameId SkillDialogButton (FrameId parent, FrameChildCode code, uint32_t styles, unsigned text,
                           const wchar_t control[] = nullptr);
// Lists the skill, marked owned when the character owns it; true when owned.
bool SkillDialogAdd (FrameId list, uint32_t skill);
GmCtlSkillEntry SkillDialogSelection (FrameId list);
bool SkillDialogListed (FrameId list, uint32_t skill);
