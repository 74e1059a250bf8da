#pragma once
// What the own player does to the character state, as requests to the game
// server. Each operation checks its precondition, may change local state
// first (stopping the controlled character's local movement, remembering
// the last reported position) and then sends its message on the game
// connection. "The acting character" is the controlled character while it is
// alive; an operation that needs it does nothing without it. Requests 15 to 18
// are in charquest.h, the skill bar's and attributes' in chcliskill.h and
// chcliattrib.h.

#include "base/rtl/math.h"
#include "client/char/chclihero.h"
#include "engine/map/map.h"

#include <cstdint>

constexpr unsigned CHAR_VOTES             = 6;
constexpr unsigned CHAR_GUILD_SERVICE_ITEMS = 4;
constexpr unsigned CHAR_UPLOAD_DATA_BYTES = 256;
constexpr unsigned CHAR_TABARD_WORDS      = 7;
constexpr uint32_t CHAR_DIALOG_LEARN_SKILL = 0x0A000000;  // + skill id: a skill-learning choice

// Commands to the own agents and their heroes and pets.
void CharCliSetAiMode (uint32_t agent, unsigned mode);  // mode < CHAR_AI_MODES
void CharCliCommandAgentTarget (uint32_t agent, uint32_t target);
void CharCliCommandAgent (uint32_t agent);
void CharCliSendHotkeyUse (uint32_t agent, unsigned hotKey);  // hotKey < CHAR_SKILL_HOTKEYS
// Only in a game map.
void CharCliFlagHero (uint32_t agent, const MapPoint & point);
void CharCliFlagAllToPoint (const MapPoint & point);
void CharCliSelectAgents (uint32_t agentA, uint32_t agentB);

// Heroes: 1 <= hero < HEROES (remove also takes HEROES, all of them).
// Sent only in an outpost; the map kind is returned, 0 when sent.
unsigned CharCliRequestHeroAdd (unsigned hero);
unsigned CharCliRequestHeroRemove (unsigned hero);
// Mercenary slots: the hero's look is cleared or taken from the own
// character; the hero leaves the party first when in an outpost.
void CharCliMercenaryClear (unsigned hero);
void CharCliMercenarySet (unsigned hero, unsigned index);

// Plain requests: numbered by their message, no precondition.
void CharCliSendRequest30 (uint32_t value);
void CharCliSendRequest31 (uint32_t agent, uint32_t value);
void CharCliSendRequest32 (uint32_t agent, uint32_t value);
void CharCliRequestInteract (uint32_t flags, uint32_t agent);
void CharCliSendRequest34 (uint32_t agent, uint32_t value);
void CharCliSendRequest35 (uint32_t agent, uint32_t a, uint32_t b);
void CharCliSendRequest45 (uint32_t value);
void CharCliItemRequest46 (uint32_t item);
void CharCliItemRequest47 (uint32_t agent, uint32_t item);
void CharCliSelectWeaponSet (uint32_t slot);
void CharCliTemplateRequest63 (uint32_t agent, uint32_t value);
void CharCliSendRequest64 (uint32_t agent);
void CharCliSendRequest65 (uint32_t value);
void CharCliSendRequest66 (uint32_t value);
void CharCliItemRequest77 (uint32_t a, uint32_t b, uint32_t c);
void CharCliItemRequest78 (uint32_t agent, uint32_t a, uint32_t b, uint32_t c);
void CharCliSendRequest83 (uint32_t value);
void CharCliSendRequest85 (uint32_t a, uint32_t b);
void CharCliTitleRequest86 (uint32_t value);
void CharCliTitleRequest87 ();
void CharCliSkillCaptureRequest88 ();
void CharCliSkillCaptureRequest89 (uint32_t value);
void CharCliSendRequest94 (uint32_t a, uint32_t b);
void CharCliVote (const wchar_t name[], unsigned vote);  // vote < CHAR_VOTES

// Actions of the acting character; the "core" and view actions stop its
// local movement first.
void CharCliCoreAction36 (uint32_t agent, uint32_t value);  // game map only
void CharCliSendRequest38 ();
void CharCliSendRequest39 (uint32_t value);  // needs only a controlled character
void CharCliSendRequest42 (uint32_t value);  // game map only
void CharCliSendRequest42Pair (uint32_t a, uint32_t b);  // game map only
void CharCliDropBundle ();  // when it holds a bundle
void CharCliCoreAction49 (uint32_t agent);
void CharCliCoreAction55 (uint32_t agent, uint32_t value);
void CharCliCoreAction61 (uint32_t agent, uint32_t value);
void CharCliCoreAction71 (uint32_t agent);
void CharCliCoreAction79 (uint32_t agent, uint32_t value);
void CharCliViewAction80 (uint32_t agent, uint32_t value);
void CharCliSkillPlaceRequest (uint32_t value);
void CharCliNpcRequest81 (uint32_t value);

// The requests of the vendor, dialog, guild, tabard and account-name pages:
// each returns whether it was sent, so that a page shows a pending request
// only when one left.
bool CharCliSendDialogChoice (uint32_t choice);
// A gadget's dialog answers through the same request.
bool CharCliSendGadgetChoice (uint32_t choice);
// A binding quote (flag 0) or price information (flag 1) for at most
// CHAR_MAX_TRANSACT_ITEM_COUNT items a side; the cancel drops the open quote
// of the transaction.
bool CharCliRequestQuote (uint32_t transaction, bool priceInfo, uint32_t goldGiven, unsigned giveCount,
                          const uint32_t give[], uint32_t goldReceived, unsigned recvCount, const uint32_t recv[]);
bool CharCliCancelQuote (uint32_t transaction);
// Guild services. count <= CHAR_GUILD_SERVICE_ITEMS.
bool CharCliGuildService (uint32_t selection, uint32_t value, unsigned count, const uint32_t items[]);
bool CharCliGuildAdjustFaction (uint32_t a, uint32_t b, uint32_t c);
// The texts are cut to 31 and 5 units.
bool CharCliGuildRegister (uint32_t value, const wchar_t name[], const wchar_t tag[]);
// words: the tabard record's seven values, the sixth sent as 16 bits and the
// others as 8.
bool CharCliGuildTabard (uint32_t value, const uint32_t words[CHAR_TABARD_WORDS]);
bool CharCliSetAccountName (uint32_t value, const wchar_t name[]);

// Minimap drawing: count <= CHAR_MAX_DRAW_MINIMAP_KNOT_COUNT knots of {x, y}.
void CharCliSendCompassDrawing (uint32_t value, unsigned count, const int32_t knots[][2]);

// Movement of the acting character.
// direction is a unit vector, scale its length; forward and side are the
// signs of the forward and strafe input. send: also tell the server.
void CharCliWalkDirection (const MathVec2 & direction, float scale, int forward, int side, bool send);
// Both need the point inside the map rectangle. Walking predicts the move
// locally; moving (the world map windows) only asks the server.
void CharCliWalkToPoint (const MapPoint & point);
void CharCliMoveToPoint (const MapPoint & point);
// Sends the controlled agent's position when it moved by a unit or more (or
// changed plane) since the last report.
void CharCliReportPosition ();
void CharCliTurn (float rotation);  // -1 <= rotation <= 1
void CharCliSetControlledMoveDir (const MathVec2 & direction);
void CharCliSetFacingEnabled (bool enabled);

// Uses the skill on the controlled character's hot key: 0 when the request
// was sent, else why not (the map kind outside a game map, the remaining
// recharge time, the missing chapter bit, or another non-zero value).
uint32_t CharCliUseHotkeySkill (uint32_t agent, unsigned hotKey, uint32_t target, uint32_t flag);

// Merchant transaction of the acting character, at most
// CHAR_MAX_TRANSACT_ITEM_COUNT items a side; quantities may be null. Returns
// whether it was sent.
bool CharCliRequestTransaction (uint32_t type, uint32_t value, unsigned giveCount, const uint32_t giveItems[],
                                const uint8_t giveQuantities[], uint32_t recvValue, unsigned recvCount,
                                const uint32_t recvItems[], const uint8_t recvQuantities[]);

// The preference module's character data, while a character is controlled;
// bytes <= CHAR_UPLOAD_DATA_BYTES.
void CharCliUploadCharacterData (unsigned bytes, const void * data);
