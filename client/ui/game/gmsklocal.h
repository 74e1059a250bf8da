#pragma once
// The skill helpers' rules on a skill record, for the helpers and their tests.

#include "client/const/constskill.h"
#include "engine/text/text.h"

// alt: the concise form, which tells the touch and half-range variants.
unsigned  GmSkTypeTextIdOf (const ConstSkillData & skill, bool shortForm, bool alt);
CodedText GmSkBuildDescriptionOf (const ConstSkillData & skill, unsigned low, unsigned high, bool alt);
