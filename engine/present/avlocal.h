#pragma once
// Shared by the views' stand-in files: the agents that have views, their
// levels and the automatic selection.

// playerId: the player of a player character's view, else 0.
void AvStandInAddView (unsigned agent, unsigned playerId = 0);
void AvStandInRemoveView (unsigned agent);
void AvStandInSetProfessions (unsigned agent, unsigned primary, unsigned secondary);
// Of an agent that has a view.
void AvStandInSetLevel (unsigned agent, unsigned level);
void AvStandInSetAuto (unsigned agent);
