#pragma once
// For the tests of the clients that feed the character views: the work
// queued on every view, described as "agent: action code (values)" or
// "agent: effect code (values)" with the trailing zero words left out.

#include <string>
#include <vector>

// The word of a float value, as the descriptions show it.
std::string AvQueueWord (float value);
// Describes the queued work of the character views in agent order, then of
// the placeholder view, and drops it unshown; the callbacks it held back run.
std::vector<std::string> AvQueueTake ();
// Holds back the queued callbacks with an action on the agent's view (made
// when missing) until AvQueueTake drops it.
void AvQueueHold (unsigned agent);
