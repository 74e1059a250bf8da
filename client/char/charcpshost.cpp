// The game-state clients' answers to the composites: item data blocks from
// the item client, server settings from the mission client, and a monster's
// look word, class record and composite ids from the character client.

#include "client/char/chcli_local.h"

#include "base/rtl/prop.h"
#include "client/char/charagent.h"
#include "client/char/charagent_local.h"
#include "client/char/chardata.h"
#include "client/char/chcliquery.h"
#include "client/item/itcli.h"
#include "client/mission/mscli.h"
#include "client/mission/mscliserver.h"
#include "client/present/cpshost.h"

namespace {

// The composites may ask while the character client's context is swapped out.
bool CharCpsHasAgent (unsigned agent) {
    return agent && PropGet(PROP_SLOT_CHARACTER) && CharCliAgentGetChar(agent);
}

bool CharCpsGetItemData (unsigned itemId, CpsItemData * out) {
    *out                  = {};
    const ItemData * data = ItemCliFindData(itemId);
    if (!data)
        return false;
    *out = { data->fileId, data->type, data->dyeTint, data->dye, data->price, data->flags };
    return true;
}

int32_t CharCpsGetConfigValue (const char name[], int32_t defaultValue) {
    return PropGet(PROP_SLOT_MISSION) ? MissionCliGetConfigValue(name, defaultValue) : defaultValue;
}

unsigned CharCpsGetMap () {
    return PropGet(PROP_SLOT_MISSION) ? MissionCliGetMap() : 2;
}

// The agent's shown class when the agent exists, else the class itself.
bool CharCpsGetMonster (unsigned agent, unsigned monsterClass, CpsMonsterInfo * out) {
    *out = {};
    if (!PropGet(PROP_SLOT_CHARACTER))
        return false;
    const bool               real = CharCpsHasAgent(agent);
    const CharCliClassData * data = real ? CharCliAgentGetClassData(agent) : CharCliFindClassData(monsterClass);
    if (!data)
        return false;
    out->lookWord      = real ? CharCliAgentGetVisualWord(agent) : data->word[CHAR_CLASS_WORD_VISUAL];
    out->modelFileId   = data->word[0];
    out->textureFileId = data->word[1];
    out->flags         = data->word[CHAR_CLASS_WORD_FLAGS];
    return true;
}

uint32_t CharCpsEnumComposites (unsigned agent, unsigned * iterator) {
    uint32_t id = 0;
    if (!CharCpsHasAgent(agent) || !CharCliCharacterEnumCompositeData(agent, iterator, &id))
        return 0;
    return id;
}

constexpr CpsHost CHAR_CPS_HOST = { CharCpsGetItemData, CharCpsGetConfigValue, CharCpsGetMap, CharCpsGetMonster,
                                    CharCpsEnumComposites, CharDataAppearanceSlotUnpack };

} // namespace

void CharCliCpsHostRegister (bool on) {
    CpsSetHost(on ? &CHAR_CPS_HOST : nullptr);
}
