// The game messages of character creation. The records are written byte by
// byte so that both builds send the same bytes whatever their struct
// layout.

#include "client/ui/game/charcreate/crlocal.h"

#include "client/char/charcli.h"
#include "client/item/itcli.h"
#include "client/net/cli/gcgame.h"
#include "client/ui/game/gmitem.h"
#include "client/ui/game/charcreate/crpages.h"
#include "net/msg/msg.h"

namespace {

constexpr uint32_t CRSEND_MSG_PROFESSION = 94;
constexpr uint32_t CRSEND_MSG_DYE        = 130;
constexpr uint32_t CRSEND_MSG_CREATE     = 137;

uint8_t * CrPut32 (uint8_t * p, uint32_t value) {
    for (unsigned i = 0; i < 4; ++i)
        p[i] = (uint8_t) (value >> (8 * i));
    return p + 4;
}

void CrSendRecord (const uint8_t * record, unsigned bytes) {
    if (MsgConn * conn = GcApiGetGameConnection())
        MsgConnSendPacked(conn, bytes, record);
}

void CrSendPair (uint32_t msgId, uint32_t first, uint32_t second) {
    uint8_t record[12];
    CrPut32(CrPut32(CrPut32(record, msgId), first), second);
    CrSendRecord(record, sizeof(record));
}

} // namespace

void CrSendProfession (uint32_t chapter, uint32_t profession) {
    CrSendPair(CRSEND_MSG_PROFESSION, chapter, profession);
}

void CrSendDye (uint32_t equipSlot, uint32_t color) {
    CrSendPair(CRSEND_MSG_DYE, equipSlot, color);
}

void CrSendPvpItem (uint32_t pvpItem, uint32_t color, uint32_t equipSlot) {
    // The item request names the inventory that receives the item; without
    // one the plain dye still gets the preview an answer.
    if (const unsigned inventory = GmItemGetAgentInventory(CharCliAgentGetControlled()))
        ItemCliRequestPvpItem(inventory, pvpItem, 0, nullptr, color, equipSlot, 0);
    else
        CrSendDye(equipSlot, color);
}

void CrSendCreate (const wchar_t name[], uint32_t appearance) {
    uint8_t   record[4 + 2 * CR_NAME_CHARS + 8] = {};
    uint8_t * p     = CrPut32(record, CRSEND_MSG_CREATE);
    bool      ended = false;
    for (unsigned i = 0; i < CR_NAME_CHARS; ++i, p += 2) {
        // The last unit stays the terminator.
        const uint16_t unit = (ended || i + 1 == CR_NAME_CHARS) ? 0 : (uint16_t) name[i];
        ended               = ended || !unit;
        p[0]                = (uint8_t) unit;
        p[1]                = (uint8_t) (unit >> 8);
    }
    CrPut32(CrPut32(p, appearance), 0);
    CrSendRecord(record, sizeof(record));
}
