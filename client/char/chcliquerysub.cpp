// The windows' entry points to the character client's sub-modules.

#include "client/char/chcliquerysub.h"

#include "client/char/chclimorale.h"
#include "client/char/chcliobserver.h"
#include "client/char/charcli.h"

const BuffSource * CharCliEnumBuffSources (uint32_t agent, unsigned * iterator) {
    return BuffEnumSources(agent, iterator);
}

const BuffTarget * CharCliEnumBuffTargets (uint32_t agent, unsigned * iterator) {
    return BuffEnumTargets(agent, iterator);
}

const CharHero * CharCliEnumHeroes (unsigned * iterator) {
    return HeroEnumActive(iterator);
}

const CharHeroData * CharCliEnumHeroData (unsigned * iterator) {
    return HeroEnumData(iterator);
}

unsigned CharCliGetHeroCount () {
    return HeroGetActiveCount();
}

unsigned CharCliGetHeroDataCount () {
    return HeroGetDataCount();
}

const CharHeroData * CharCliFindHeroByHeroId (uint32_t hero) {
    return HeroFindData(hero);
}

const CharHero * CharCliGetHero (uint32_t agent) {
    return HeroFindActive(agent);
}

uint32_t CharCliIsHeroDisabled (uint32_t hero) {
    return HeroIsDisabled(hero);
}

uint32_t CharCliEnumPets (unsigned * iterator) {
    CharPet pet;
    return PetEnum(iterator, &pet) ? pet.agent : 0;
}

int CharCliGetPetInfo (uint32_t agent, CharPet * pet) {
    return PetGet(agent, pet);
}

uint32_t CharCliGetMorale (uint32_t agent) {
    return MoraleGet(agent);
}

void CharCliObserverRank () {
    ObserverRank();
}

uint32_t CharCliEnumScores (uint32_t * iterator) {
    return CharCliScoreEnumTeams(iterator);
}

void CharCliGetScoreColumn (uint32_t team, unsigned column, TArray<uint32_t> * values) {
    CharCliScoreGetColumn(team, column, values);
}
