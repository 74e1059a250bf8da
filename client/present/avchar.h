#pragma once
// The agent views' entry points for one character: actions, effects and
// settings that the character client hands on from the server's agent events
// and equipment messages.

#include <cstdint>

#include "engine/map/map.h"
#include "engine/sound/snd.h"

void AvCharAction0 (unsigned agent);
void AvCharAction1 (unsigned agent);
void AvCharAction2 (unsigned agent);
void AvCharAction3 (unsigned agent, unsigned source, uint32_t value);
void AvCharAction5 (unsigned agent, uint32_t value, uint32_t a, uint32_t b);
void AvCharAction6 (unsigned agent, uint32_t value, uint32_t a);
void AvCharAction7 (unsigned agent, uint32_t value, uint32_t a);
void AvCharAction8 (unsigned agent, uint32_t value, uint32_t a);
// position: 0..8, the view's equipment positions.
void AvCharAction9 (unsigned agent, unsigned position, uint32_t item);
// A missile toward the point; the arrival with the key (action 12) completes it.
void AvCharAction11 (unsigned agent, const MapPoint & point, float seconds, uint32_t effect, uint32_t key);
void AvCharAction12 (unsigned agent, uint32_t key, uint32_t value);
void AvCharAction13 (unsigned agent, uint32_t value);
void AvCharAction15 (unsigned agent);
void AvCharAction17 (unsigned agent);
void AvCharAction18 (unsigned agent);
void AvCharAction19 (unsigned agent);
void AvCharAction21 (unsigned agent, unsigned source, uint32_t value);
void AvCharAction22 (unsigned agent);
void AvCharAction23 (unsigned agent);
void AvCharAction24 (unsigned agent, float value);
void AvCharAction25 (unsigned agent, unsigned source, uint32_t value);
void AvCharAction27 (unsigned agent, unsigned position);

// on: 1 adds the effect, 0 removes it.
void AvCharEffect0 (unsigned agent, uint32_t effect, unsigned on);
void AvCharEffect1 (unsigned agent);
// Damage as a fraction of the health (not above 0); skill: the skill that
// dealt it (0 none); flags: AV_DAMAGE_FLAG_*.
void AvCharEffect2 (unsigned agent, unsigned source, float fraction, uint32_t skill, unsigned flags);
void AvCharEffect3 (unsigned agent, uint32_t value);
void AvCharEffect7 (unsigned agent, unsigned source, uint32_t value);
// Queues the allegiance update.
void AvCharEffect8 (unsigned agent, unsigned allegiance);
void AvCharEffect9 (unsigned agent, unsigned source, uint32_t value);
void AvCharEffect10 (const MapPoint & point, unsigned agent, unsigned effect, unsigned count, unsigned color);
// kind 0 drains the energy, others heal (fraction above 0) or harm.
void AvCharEffect11 (unsigned agent, unsigned source, unsigned kind, float fraction, uint32_t skill, unsigned flags);
void AvCharEffect12 (unsigned agent, unsigned stat, float fraction, float rate);
void AvCharEffect13 (unsigned agent, unsigned stat, uint32_t value);
void AvCharEffect14 (unsigned agent, unsigned stat, uint32_t value);
void AvCharEffect15 (unsigned agent, unsigned stat, float rate);
// stat must be the energy; server data, so another is logged and dropped.
void AvCharEffect16 (unsigned agent, unsigned stat, float delta);
void AvCharEffect19 (unsigned agent, float value);

void AvCharSetGlow (unsigned agent, uint32_t glow);
// The monster class the character shows in place of its own body (0: its
// own); forcing builds the body anew even when the id is the same.
void AvCharSetModelId (unsigned agent, uint32_t modelId);
void AvCharForceModelId (unsigned agent, uint32_t modelId);
void AvCharSetLevelEffect (unsigned agent, uint32_t level);
void AvCharSetStatusFlags (unsigned agent, uint32_t flags);
void AvCharUpdateStatusFlags (unsigned agent, uint32_t flags);
void AvCharShowNpcBang (unsigned agent, uint32_t marker);
void AvCharEndPendingEffects (unsigned agent);
void AvCharFlagNextAction (unsigned agent);
void AvCharUpdateEquipment (unsigned agent, uint32_t value);

// The agent's record (with or without a view; an agent id beyond the
// agents' cap is logged and dropped). stat: 0 energy, 1 health; byte 7: the
// pose.
void AvCharSetLevel (unsigned agent, uint32_t level);
void AvCharSetStatValue (unsigned agent, unsigned stat, float fraction);
void AvCharSetTeam (unsigned agent, uint32_t team);
// The character's guild (0 none): its tag and its cape.
void AvCharSetGuild (unsigned agent, uint32_t guild);
void AvCharSetByte7 (unsigned agent, uint32_t value);
// A bar of the agent's record: fraction min(fillA, fillB) clamped to 0..1,
// value fillA not below 0; a dead character's fraction and rate are 0, an
// agent without a record answers fraction 1 and the rest 0.
struct AvCharBarInfo {
    float    fraction;
    uint32_t maximum;
    float    rate;  // per second
    float    value;
    uint32_t status;
};
void AvGetHealthBar (unsigned agent, AvCharBarInfo * out);
void AvGetEnergyBar (unsigned agent, AvCharBarInfo * out);
// The view's; nothing without one. base and modifier must not be 0.
void AvCharSetAttackTiming (unsigned agent, float base, float modifier);
void AvCharSetVisible (unsigned agent, unsigned visible);
// A voice at the character: nothing while its last voice still plays; flag
// 0x10000 also moves its mouth with the sound.
void AvCharPlaySound (unsigned agent, const wchar_t path[], unsigned flags);

// Scripted animation: a free sequence of the group; held, it runs until
// AvCharEndAnim. variant 0 picks a member at random, n the member n - 1.
void AvCharPlayAnim (unsigned agent, uint32_t group, unsigned hold, unsigned variant);
void AvCharEndAnim (unsigned agent);
// Queues action 9 for each hand the character client names an item for;
// emptyToo: action 27 for each hand it names none for.
void AvCharRefreshHeldItems (unsigned agent, unsigned emptyToo);
// A sequence over the body's animation; once: it plays once, else loops.
void AvCharPlaySequence (unsigned agent, uint32_t sequenceId, unsigned once);
void AvCharStopSequence (unsigned agent, uint32_t sequenceId);
void AvCharSetSequencePhase (unsigned agent, uint32_t sequenceId, float fraction);
// The view's fade toward target (0 to 1) over the milliseconds.
void AvCharSetFade (unsigned agent, float target, unsigned milliseconds);
// The mouth follows the sound's level until it ends or is stopped.
void AvCharStartLipSync (unsigned agent, HSound sound);
void AvCharStopLipSync (unsigned agent);

// A gadget's missile (server message 163): it flies at the gadget's launch
// toward the point; the arrival of its key (message 166) completes the hit.
void AvGadgetAnimate (unsigned agent, const MapPoint & point, float seconds, uint32_t effect, uint32_t key);
void AvGadgetAction (unsigned agent, uint32_t key, uint32_t value);

