#pragma once
// Shared by the views' stand-in files: the agents that have views and the
// automatic selection.

void AvStandInAddView (unsigned agent);
void AvStandInRemoveView (unsigned agent);
void AvStandInSetProfessions (unsigned agent, unsigned primary, unsigned secondary);
void AvStandInSetAuto (unsigned agent);
