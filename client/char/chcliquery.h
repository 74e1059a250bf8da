#pragma once
// The character client's entry points for the windows that charcli.h,
// charagent.h and charquest.h do not already offer: the controlled
// character's movement state, the agent effects, and forwarders to the
// attributes, professions, skill bars and skill inventory. Each fetches the
// calling thread's context; a forwarder passes its arguments unchanged and
// returns the sub-module's answer.

#include "base/rtl/math.h"
#include "client/char/chcliattrib.h"

#include <cstdint>

// 1 with the next composite id of a monster-class agent (the display class's
// when it has one) whose bit is clear in the agent's composite mask; 0 at the
// end or for a player. Start *iterator at 0. The agent must be a character
// agent.
uint32_t CharCliCharacterEnumCompositeData (uint32_t agent, unsigned * iterator, uint32_t * compositeId);
// The name the server set for the own player, null when none.
const wchar_t * CharCliGetOwnNameOverride ();

uint32_t CharCliGetEffectStateA ();
uint32_t CharCliGetEffectStateB ();
uint32_t CharCliGetLastEventAgent ();

// The controlled character's movement direction, {0, 0} without one.
void     CharCliGetControlledMoveDir (MathVec2 * direction);
// 1 when its direction changed less than 2500 ms ago on the agent sync clock.
uint32_t CharCliControlledDirectionRecent ();
uint32_t CharCliControlledMoveSuspended ();

// 4 when the shown stats 1 and 3 are equal, 1 when stat 3 is greater, else 0.
uint32_t CharCliCompareStats1And3 ();

// An agent whose attributes the server has not sent has none listed, no
// points, and takes no requests; the first query for it is logged.
void                CharCliAttribDecrease (uint32_t agent, unsigned attrib);
void                CharCliAttribIncrease (uint32_t agent, unsigned attrib);
void                CharCliAttribSetRanks (uint32_t agent, unsigned count, const uint32_t ids[],
                                           const uint32_t ranks[]);
const AttribEntry * CharCliEnumAttribs (uint32_t agent, unsigned * iterator);
const AttribEntry * CharCliGetAttrib (uint32_t agent, unsigned attrib);  // attrib < CHAR_ATTRIBS; null before the agent's attributes arrived
int32_t             CharCliGetAttribPointsAvail (uint32_t agent);
uint32_t            CharCliGetAttribPointsTotal (uint32_t agent);

uint32_t CharCliAgentGetPrimaryProfession (uint32_t agent);
uint32_t CharCliAgentGetSecondaryProfession (uint32_t agent);
uint32_t CharCliAgentGetProfessionMask (uint32_t agent);

void     CharCliHotKeyUseSkill (uint32_t agent, unsigned hotKey, uint32_t target);
void     CharCliHotKeyCancelSkill (uint32_t agent, unsigned hotKey);
unsigned CharCliHotKeySetSkill (uint32_t agent, unsigned hotKey, uint32_t skill, uint32_t copy);
unsigned CharCliSkillBarSetSkills (uint32_t agent, unsigned count, const uint32_t skills[]);
void     CharCliHotKeySwap (uint32_t agent, unsigned hotKeyA, unsigned hotKeyB);

// Agent 0 only in a synthetic client instance.
void     CharCliGetHotkeySkill (uint32_t agent, unsigned hotKey, uint32_t * skill, uint32_t * copy);
uint32_t CharCliGetHotkeyAdrenaline (uint32_t agent, unsigned hotKey);
uint32_t CharCliGetHotkeyFlag (uint32_t agent, unsigned hotKey);
bool     CharCliHotkeyIsPending (uint32_t agent, unsigned hotKey);
bool     CharCliHotkeyIsActive (uint32_t agent, unsigned hotKey);
uint32_t CharCliGetHotkeyRecharge (uint32_t agent, unsigned hotKey);

bool     CharCliEnumSkillInventory (uint32_t * iterator, uint32_t * skill, uint32_t * copies);
uint32_t CharCliGetSkillOwnedCount (uint32_t skill);

// The next usable skill after *index of the chapter and profession: 1 with
// *index and *found set to it, else 0 with both SKILLS.
uint32_t CharCliFindSkill (uint32_t chapter, uint32_t profession, uint32_t * index, uint32_t * found);
