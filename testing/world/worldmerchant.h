#pragma once
// The villager keeps a stall: talked to, it offers its goods for sale, and
// a purchase asked of it is written to the transcript. The goods are items
// of their own, sent with the offer, and the player gets a purse to pay with.

#include "net/msg/tests/msgtestpeer.h"

// The client's interaction with an agent (message 33 {flags, agent}): the
// villager answers with its offer, anyone else with nothing.
bool WorldMerchantOnInteract (CMsgTestPeer & peer, const CMsgTestPeer::Message & msg);
// The client's merchant request (message 75): its service, the gold given
// and the first item asked for with its quantity go to the transcript.
bool WorldMerchantOnTransaction (const CMsgTestPeer::Message & msg);
