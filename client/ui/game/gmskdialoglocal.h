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
// The selected skill the main button acts on; there must be one.
uint32_t SkillDialogChosenSkill (FrameId list);
// The right then the left button at the lower right, each at least width
// wide; the margins above them are what is left.
void SkillDialogPlaceButtons (FrameId dialog, FrameChildCode right, FrameChildCode left, float width,
                              const MathVec2 & size, MathRect * margins);
bool SkillDialogListed (FrameId list, uint32_t skill);
