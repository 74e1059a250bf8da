#pragma once
// The guild faction page: the player gives 5000 of the character's points
// in the vendor's faction to the standing of the guild's alliance. A status
// text explains where the player stands; the donation needs the own
// character name typed into the confirmation box.

#include "engine/frame/frame.h"

#include <cstdint>

enum : FrameChildCode {
    VN_FACTION_CHILD_STATUS      = 0,
    VN_FACTION_CHILD_REQUIREMENT = 1,
    VN_FACTION_CHILD_DONATE      = 2,
    VN_FACTION_CHILD_CANCEL      = 3,
    VN_FACTION_CHILD_BOX         = 4,
    VN_FACTION_CHILD_MSG_BOX     = 5,
};

enum : FrameChildCode {
    VN_FACTION_BOX_CHILD_TITLE  = 0,
    VN_FACTION_BOX_CHILD_PROMPT = 1,
    VN_FACTION_BOX_CHILD_EDIT   = 2,  // its user data: 1 while the typed name matches
};

constexpr uint32_t VN_FACTION_DONATION = 5000;
constexpr uint32_t VN_FACTION_HALF     = 2500;

// The texts of one faction's page.
struct VnFactionInfo {
    unsigned ownStat;    // the character's points in this faction
    unsigned otherStat;  // ... and in the other
    unsigned requirementTextId;
    unsigned readyTextId;
    unsigned leaningTextId;
    unsigned lowTextId;
    unsigned allianceTextId;
    unsigned halfTextId;
    unsigned noGuildTextId;
    unsigned boxTitleTextId;
    unsigned promptTextId;
};
// faction < 2.
const VnFactionInfo & VnFactionGetInfo (uint32_t faction);

// Create parameter: const uint32_t *, the faction.
int VnGuildFactionConfirmProc (const FrameMsgHdr & hdr, void * msg, void * reply);
