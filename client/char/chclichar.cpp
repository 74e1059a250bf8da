// The owner of the character agent definition: one character object per
// character agent, listed in the context while its agent exists.

#include "client/char/chcli_local.h"

namespace {

void CharCliCharacterNotify (const AgentNotify & notify) {
    CharCliCharacter * character = (CharCliCharacter *) notify.userData;
    ASSERT(character && character->agent == notify.targetAgent);
    if (notify.code != AGENT_NOTIFY_DESTROY)
        return;
    CharCliContext * context = CharCliContextGet();
    if (context->playerControlledChar == character)
        context->playerControlledChar = nullptr;
    delete character;
}

} // namespace

void CharCliCharacterCreate (unsigned agent, uint32_t classValue, FAgentNotify * notifyProc, void ** userData) {
    ASSERT(notifyProc && userData);
    CharCliCharacter * character = new CharCliCharacter;
    character->agent   = agent;
    character->classId = classValue;
    CharCliContextGet()->characters.LinkTail(character);
    *notifyProc = CharCliCharacterNotify;
    *userData   = character;
}
