#pragma once
// What the character views ask of the game-state clients above them: the
// kind of the current map, the own player, a class's record and the own
// party. The character client registers its answers at start-up; without
// them the views see no map, no own player, no class and an empty party.

#include <cstdint>

#include "engine/text/text.h"

// The map kinds of the mission client.
enum : unsigned {
    AV_MAP_OUTPOST = 0,
    AV_MAP_GAME    = 1,
    AV_MAP_NONE    = 2,
};

constexpr uint8_t AV_LEVEL_UNKNOWN = 255;
// The mission flag of team games: names take their team's colour.
constexpr uint32_t AV_MISSION_FLAG_TEAM_COLORS = 0x40000;

struct AvCharClassInfo {
    uint32_t modelFileId;   // 0: the model comes from elsewhere (player composites)
    uint32_t flags;
    uint8_t  defaultLevel;  // AV_LEVEL_UNKNOWN: none
    uint8_t  bodyVariant;   // selects the variants of emotes and titles
    uint32_t appearance;    // the packed appearance of a player class
    uint32_t profession;    // the primary profession the class names, 0 none
};

// A character drawn like a player: its packed appearance and its five
// visible equipment slots (composite id in the low 16 bits, dye in the
// high 16) with their colours.
constexpr unsigned AV_LOOK_SLOTS = 5;
struct AvCharLook {
    uint32_t appearance;
    uint32_t equipment[AV_LOOK_SLOTS];
    uint32_t colors[AV_LOOK_SLOTS];
};

// What a cast or a skill attack shows of its skill.
struct AvSkillInfo {
    uint32_t type;        // 14: an attack skill
    uint32_t flags;       // 0x100: the alternate cast animations
    float    activation;  // seconds
    uint32_t groups[2];   // the skill's own animation groups, 0 none
    uint32_t trailClass;
    uint32_t nameTextId;  // the name shown with its numbers
    uint32_t effect;      // shown on the caster; 0 none
};

// A weapon trail's look: how many segments it makes, how long each takes
// to fade, its texture (0: a solid one) and colour.
struct AvStreakClass {
    uint32_t segments;
    float    fadeTime;       // seconds
    uint32_t textureFileId;
    uint32_t color;          // ARGB: the tint, and the start opacity in alpha
};

// A map marker: its point on the map and the word after its plane.
struct AvMarkerPoint {
    float    x, y;
    uint32_t plane, w;
};

struct AvCharHost {
    unsigned (*getMap) ();
    unsigned (*getOwnPlayer) ();
    // False for a class the client does not know.
    bool     (*getClass) (uint32_t classId, AvCharClassInfo * out);
    bool     (*ownPartyHasPlayer) (unsigned playerId);
    bool     (*ownPartyHasHenchman) (unsigned agent);
    bool     (*ownPartyHasHero) (unsigned agent);
    bool     (*hasDisplay) (unsigned agent);
    // The allegiance 1 to 6 a new view of the character takes.
    unsigned (*getAllegiance) (unsigned agent);
    // The current mission's flags; its team count on a game map.
    uint32_t (*getMissionFlags) ();
    unsigned (*getTeamCount) ();
    // The colour (ARGB) of a team's members, or of their names' text.
    uint32_t (*getTeamColor) (unsigned team, bool text);
    // The word of the player's entry that tells the name colour of other
    // players on an outpost (below 2: the lighter blue).
    uint32_t (*getPlayerNameWord) (unsigned playerId);
    // The character's coded display name (never null).
    CodedText (*getName) (unsigned agent);
    // A guild's tag (null when unknown), bit 0 of its flag word and its
    // count word; the own guild.
    const wchar_t * (*getGuildTag) (unsigned guildId);
    bool      (*testGuildFlag) (unsigned guildId);
    uint32_t  (*getGuildCountWord) (unsigned guildId);
    unsigned  (*getOwnGuildId) ();
    // While set, the own character's name shows no guild tag.
    bool      (*hasOwnNameOverride) ();
    // The coded title line under a player's name; null without one.
    CodedText (*getTitleLine) (unsigned playerId, bool bodyVariant);
    // False for a skill the client does not know.
    bool     (*getSkill) (uint32_t skill, AvSkillInfo * out);
    // Classes 0 to AV_STREAK_CLASSES - 1.
    void     (*getStreakClass) (unsigned streakClass, AvStreakClass * out);
    // True while the client watches a game as an observer.
    bool     (*isObserver) ();
    // The item the character holds in the hand (0 main, 1 off); 0 none.
    uint32_t (*getHeldItem) (unsigned agent, unsigned hand);
    // False when the character is not drawn like a player.
    bool     (*getPlayerLook) (unsigned agent, AvCharLook * out);
    // The stored choice of an enum preference (4: 4 is the far shadow range).
    int32_t  (*getEnumPref) (unsigned id);
    // The seven values of a guild's cape; null when the guild shows none.
    const uint32_t * (*getGuildCape) (unsigned guildId);
    // The current mission's id.
    unsigned (*getMissionId) ();
    // True while skills and effects show their alternate model files.
    bool     (*usesAlternateContent) ();
    // The third word of the current mission's record (3 and 19: players
    // carry the map marker); 0 without a map.
    uint32_t (*getMissionWord) ();
    // A flag preference (82: every character at full detail).
    uint32_t (*getFlagPref) (unsigned id);
    // Tells the server the current target and the marked automatic one.
    void     (*reportTarget) (unsigned current, unsigned marked);
    // A map marker's point; false when the marker does not exist.
    bool     (*getMarker) (unsigned marker, AvMarkerPoint * out);
};

constexpr unsigned AV_STREAK_CLASSES = 12;

// The trail classes of the rule tables.
void AvStreakClassFromTable (unsigned streakClass, AvStreakClass * out);

// Null restores the empty answers.
void AvCharSetHost (const AvCharHost * host);
const AvCharHost & AvCharGetHost ();
