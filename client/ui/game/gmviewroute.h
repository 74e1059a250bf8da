#pragma once
// The game view's routing of the party, commander, template and vendor
// windows' messages to its floating dialogs (gmviewmsg.h).

#include "client/char/charquestui.h"
#include "client/ui/game/gmviewmsg.h"
#include "engine/frame/frame.h"

// At the view's creation: registers the routed messages and creates the
// party frame (and, for an observer, the observed-parties strip).
void GmViewRouteRegister (FrameId view);
// False for a message the routing does not take.
bool GmViewRoute (FrameId view, unsigned msgId, void * msg);
// The party frame's key closes it as its close box does, or brings it back;
// false for another key.
bool GmViewPartyKey (FrameId view, uint32_t key);

// One service the vendor offers: opens the vendor dialog (or the NPC one
// for its service) and hands it the record; a new conversation starts from
// a fresh dialog.
void     GmViewOnVendorService (FrameId view, const CharCliOfferRecord & record);
// The vendor of the last conversation, 0 before any.
uint32_t GmViewVendorAgent ();
// A conversation with the agent began.
void     GmViewRememberSpeaker (uint32_t agent);
