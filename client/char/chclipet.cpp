// Pets: one record per pet agent, sorted by agent, each owning its name.

#include "client/char/chcli_local.h"

#include "base/rtl/log.h"
#include "client/char/chclirecv.h"
#include "client/char/chclisortedagents.h"
#include "client/char/chcliui.h"

namespace {

TArray<CharPetRecord *> & PetRecords () {
    return CharCliContextGet()->pets;
}

CharPetRecord * PetFind (uint32_t agent) {
    return CharCliAgentFindRecord(PetRecords(), agent);
}

void PetCopy (const CharPetRecord & record, CharPet * out) {
    *out = { record.agent, record.owner, record.name.Ptr(), record.value1, record.value2, record.aiMode,
             record.stateAgent };
}

void PetRemove (uint32_t agent) {
    CharCliAgentDeleteRecord(PetRecords(), agent);
    CharCliBroadcastValue(UI_MSG_PET_REMOVED, agent);
}

} // namespace

int PetEnum (unsigned * index, CharPet * out) {
    ASSERT(index && out);
    const TArray<CharPetRecord *> & pets = PetRecords();
    if (*index >= pets.Count())
        return 0;
    PetCopy(*pets[(*index)++], out);
    return 1;
}

int PetGet (uint32_t agent, CharPet * out) {
    ASSERT(out);
    const CharPetRecord * pet = PetFind(agent);
    if (!pet)
        return 0;
    PetCopy(*pet, out);
    return 1;
}

void PetSetAiMode (uint32_t agent, uint32_t aiMode) {
    CharPetRecord * pet = PetFind(agent);
    if (!pet)
        return;
    pet->aiMode       = aiMode;
    UiMsgPetAdded msg = { agent, aiMode };
    CharCliBroadcast(UI_MSG_PET_AI_MODE_SET, &msg);
}

void PetSetStateAgent (uint32_t agent, uint32_t stateAgent) {
    CharPetRecord * pet = PetFind(agent);
    if (!pet)
        return;
    pet->stateAgent           = stateAgent;
    UiMsgPetStateAgentSet msg = { agent, stateAgent };
    CharCliBroadcast(UI_MSG_PET_STATE_AGENT_SET, &msg);
}

void PetRemoveInternal (uint32_t agent) {
    if (PetFind(agent))
        PetRemove(agent);
}

int CharCliRecv177 (unsigned agent, unsigned owner, const wchar_t name[], unsigned value1, unsigned value2,
                    unsigned aiMode) {
    TArray<CharPetRecord *> & pets  = PetRecords();
    unsigned                  index = CharCliAgentLowerBound(pets, agent);
    if (index < pets.Count() && pets[index]->agent == agent) {
        LogPrintf(LOG_ERROR, "PetAdd (agent %d, aiMode %d): Pet already added", (int) agent, (int) aiMode);
        return 1;
    }
    CharPetRecord * pet = new CharPetRecord;
    pet->agent          = agent;
    pet->owner          = owner;
    CharCliTextSet(&pet->name, name);
    pet->value1 = value1;
    pet->value2 = value2;
    pet->aiMode = aiMode;
    pets.Insert(index, pet);
    UiMsgPetAdded msg = { agent, aiMode };
    CharCliBroadcast(UI_MSG_PET_ADDED, &msg);
    return 1;
}

int CharCliRecv178 (unsigned agent) {
    if (!PetFind(agent)) {
        LogPrintf(LOG_ERROR, "PetRemove (agent %d): Pet not added", (int) agent);
        return 1;
    }
    PetRemove(agent);
    return 1;
}

int CharCliRecv179 (unsigned agent, const wchar_t name[]) {
    CharPetRecord * pet = PetFind(agent);
    if (!pet) {
        LogPrintf(LOG_ERROR, "PetRename (agent %d): Pet data not reported", (int) agent);
        return 1;
    }
    CharCliTextSet(&pet->name, name);
    CharCliBroadcastValue(UI_MSG_PET_RENAMED, agent);
    return 1;
}
