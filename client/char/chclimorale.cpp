// Morale: the last value per agent, kept until the context is reset.

#include "client/char/chcli_local.h"

#include "client/char/chclirecv.h"
#include "client/char/chcliui.h"

uint32_t MoraleGet (uint32_t agent) {
    const CharMorale * node = CharCliContextGet()->morale.Find(CharMoraleKey(agent));
    return node ? node->m_morale : 0;
}

void MoraleClear (CharMoraleTable * table) {
    while (CharMorale * node = table->Head()) {
        table->Remove(node);
        delete node;
    }
}

int CharCliRecv155 (unsigned agent, unsigned morale) {
    CharMoraleTable & table = CharCliContextGet()->morale;
    CharMorale *      node  = table.Find(CharMoraleKey(agent));
    if (!node) {
        node = new CharMorale(agent);
        table.Add(node);
    }
    node->m_morale         = morale;
    UiMsgMoraleChanged msg = { agent, morale };
    CharCliBroadcast(UI_MSG_MORALE_CHANGED, &msg);
    return 1;
}
