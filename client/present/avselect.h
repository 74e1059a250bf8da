#pragma once
// Selection, private to the agent views: what the manager, the views and
// the per-frame update tell it, and the rings it draws under the views.

#include "client/present/avview.h"
#include "engine/map/overlay/mapoverlay.h"

// Ring arts: dashed, double, plain.
constexpr unsigned SELECT_ART = 3;

void        AvSelectInit ();
void        AvSelectShutdown ();
void        AvSelectUpdate (float seconds);
void        AvSelectViewCreated (unsigned agent);
void        AvSelectRemoveAgent (unsigned agent, bool isChar);
// The marks of one agent again, after its view changed what they show.
void        AvSelectRefreshAgent (unsigned agent);
// On before the views are hidden, off after they are shown again.
void        AvSelectSuspend (bool on);
HMapOverlay AvSelectArtCreate (float radius, unsigned art);
// How squarely the camera looks at the view from the focus point (0 to
// about 1.17); 0 beyond 1250 units.
float       AvSelectViewScore (const IAgentView::CAgentData & view);
