#pragma once
// Shared by the views' stand-in files: the agents that have views.

void AvStandInAddView (unsigned agent);
void AvStandInRemoveView (unsigned agent);
void AvStandInSetProfessions (unsigned agent, unsigned primary, unsigned secondary);
