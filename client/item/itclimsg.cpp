// The item client's descriptions of the game protocol: requests 99 to 115, 117
// to 133 to the server; messages 308 to 328, 330 to 364 from it.

#include "client/item/itclimsg.h"

#include "client/item/itclirecv.h"

#include "net/msg/msg.h"

#include <iterator>

namespace {

// Client to server.
constexpr MsgField CMSG_99[] = { 99, MsgFieldInt(4) };
constexpr MsgField CMSG_100[] = { 100, MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(1) };
constexpr MsgField CMSG_101[] = {
    101, MsgFieldInt(4), MsgFieldInt(1), MsgFieldInt(2), MsgFieldInt(1)
};
constexpr MsgField CMSG_102[] = { 102, MsgFieldInt(2) };
constexpr MsgField CMSG_103[] = { 103, MsgFieldInt(4) };
constexpr MsgField CMSG_104[] = { 104, MsgFieldInt(4), MsgFieldCount(4, 4), MsgFieldVar() };
constexpr MsgField CMSG_105[] = { 105, MsgFieldInt(4), MsgFieldInt(1) };
constexpr MsgField CMSG_106[] = { 106, MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField CMSG_107[] = { 107, MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField CMSG_108[] = { 108, MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField CMSG_109[] = { 109, MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField CMSG_110[] = { 110, MsgFieldInt(4) };
constexpr MsgField CMSG_111[] = {
    111, MsgFieldInt(1), MsgFieldStruct(6), MsgFieldInt(1), MsgFieldInt(4)
};
constexpr MsgField CMSG_112[] = { 112, MsgFieldInt(4), MsgFieldInt(2), MsgFieldInt(1) };
constexpr MsgField CMSG_113[] = { 113, MsgFieldInt(2) };
constexpr MsgField CMSG_114[] = { 114, MsgFieldInt(1), MsgFieldInt(1) };
constexpr MsgField CMSG_115[] = {
    115, MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(2), MsgFieldInt(1)
};
constexpr MsgField CMSG_117[] = { 117, MsgFieldInt(2), MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField CMSG_118[] = { 118 };
constexpr MsgField CMSG_119[] = { 119 };
constexpr MsgField CMSG_120[] = { 120 };
constexpr MsgField CMSG_121[] = { 121, MsgFieldInt(1) };
constexpr MsgField CMSG_122[] = { 122, MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField CMSG_123[] = { 123, MsgFieldInt(4), MsgFieldInt(2), MsgFieldInt(1) };
constexpr MsgField CMSG_124[] = { 124, MsgFieldInt(4) };
constexpr MsgField CMSG_125[] = { 125, MsgFieldInt(1), MsgFieldInt(4) };
constexpr MsgField CMSG_126[] = { 126, MsgFieldInt(2), MsgFieldInt(4) };
constexpr MsgField CMSG_127[] = { 127 };
constexpr MsgField CMSG_128[] = { 128 };
constexpr MsgField CMSG_129[] = { 129, MsgFieldInt(1) };
constexpr MsgField CMSG_130[] = { 130, MsgFieldInt(1), MsgFieldInt(1) };
constexpr MsgField CMSG_131[] = { 131, MsgFieldInt(2) };
constexpr MsgField CMSG_132[] = {
    132, MsgFieldInt(2), MsgFieldInt(2), MsgFieldCount(4, 2), MsgFieldVar(), MsgFieldInt(1),
    MsgFieldInt(1), MsgFieldInt(1)
};
constexpr MsgField CMSG_133[] = { 133, MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1) };

// Server to client.
constexpr MsgField SMSG_308[] = { 308, MsgFieldInt(4), MsgFieldInt(2), MsgFieldInt(4) };
constexpr MsgField SMSG_309[] = { 309, MsgFieldInt(4) };
constexpr MsgField SMSG_310[] = { 310, MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_311[] = {
    311, MsgFieldInt(4), MsgFieldInt(1), MsgFieldStr(8), MsgFieldStr(8), MsgFieldStr(8),
    MsgFieldStr(8)
};
constexpr MsgField SMSG_312[] = { 312, MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_313[] = { 313, MsgFieldInt(4), MsgFieldStr(32) };
constexpr MsgField SMSG_314[] = { 314, MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_315[] = { 315, MsgFieldInt(1), MsgFieldInt(4) };
constexpr MsgField SMSG_316[] = { 316, MsgFieldInt(4), MsgFieldInt(2), MsgFieldInt(1) };
constexpr MsgField SMSG_317[] = {
    317, MsgFieldInt(2), MsgFieldInt(4), MsgFieldInt(2), MsgFieldInt(1)
};
constexpr MsgField SMSG_318[] = {
    318, MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(2), MsgFieldInt(1),
    MsgFieldInt(4)
};
constexpr MsgField SMSG_319[] = { 319, MsgFieldInt(2), MsgFieldInt(4) };
constexpr MsgField SMSG_320[] = { 320, MsgFieldInt(2), MsgFieldInt(4) };
constexpr MsgField SMSG_321[] = { 321, MsgFieldInt(2) };
constexpr MsgField SMSG_322[] = { 322, MsgFieldInt(2), MsgFieldInt(2) };
constexpr MsgField SMSG_323[] = { 323, MsgFieldInt(2), MsgFieldInt(1) };
constexpr MsgField SMSG_324[] = { 324, MsgFieldInt(2) };
constexpr MsgField SMSG_325[] = {
    325, MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(4)
};
constexpr MsgField SMSG_326[] = {
    326, MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(4), MsgFieldInt(4)
};
constexpr MsgField SMSG_327[] = { 327, MsgFieldInt(2), MsgFieldInt(1) };
constexpr MsgField SMSG_328[] = { 328, MsgFieldInt(2), MsgFieldInt(2), MsgFieldInt(1) };
constexpr MsgField SMSG_330[] = {
    330, MsgFieldInt(2), MsgFieldInt(4), MsgFieldInt(2), MsgFieldInt(1)
};
constexpr MsgField SMSG_331[] = { 331, MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(1) };
constexpr MsgField SMSG_332[] = { 332, MsgFieldInt(2), MsgFieldInt(4) };
constexpr MsgField SMSG_333[] = { 333, MsgFieldInt(2), MsgFieldInt(2) };
constexpr MsgField SMSG_334[] = { 334, MsgFieldInt(2), MsgFieldInt(4) };
constexpr MsgField SMSG_335[] = { 335, MsgFieldInt(2), MsgFieldInt(4) };
constexpr MsgField SMSG_336[] = { 336, MsgFieldInt(2), MsgFieldInt(4) };
constexpr MsgField SMSG_337[] = { 337, MsgFieldInt(2), MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_338[] = {
    338, MsgFieldInt(2), MsgFieldInt(4), MsgFieldInt(2), MsgFieldInt(1)
};
constexpr MsgField SMSG_339[] = { 339, MsgFieldInt(4), MsgFieldInt(1), MsgFieldInt(1) };
constexpr MsgField SMSG_340[] = { 340, MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_341[] = { 341, MsgFieldInt(4) };
constexpr MsgField SMSG_342[] = {
    342, MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4)
};
constexpr MsgField SMSG_343[] = { 343, MsgFieldInt(1), MsgFieldInt(1) };
constexpr MsgField SMSG_344[] = { 344, MsgFieldInt(4), MsgFieldInt(2) };
constexpr MsgField SMSG_345[] = { 345, MsgFieldInt(4), MsgFieldInt(1) };
constexpr MsgField SMSG_346[] = { 346, MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_347[] = {
    347, MsgFieldInt(2), MsgFieldStruct(7), MsgFieldInt(1), MsgFieldInt(2), MsgFieldInt(1),
    MsgFieldInt(2), MsgFieldInt(2), MsgFieldInt(2), MsgFieldInt(2)
};
constexpr MsgField SMSG_348[] = { 348, MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_349[] = {
    349, MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(2),
    MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(4), MsgFieldInt(4)
};
constexpr MsgField SMSG_350[] = {
    350, MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(2),
    MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(4), MsgFieldInt(4)
};
constexpr MsgField SMSG_351[] = {
    351, MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldStr(64), MsgFieldStruct(64),
    MsgFieldInt(4)
};
constexpr MsgField SMSG_352[] = {
    352, MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(2),
    MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4),
    MsgFieldStr(64), MsgFieldStruct(64), MsgFieldInt(4)
};
constexpr MsgField SMSG_353[] = {
    353, MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(2),
    MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4),
    MsgFieldStr(64), MsgFieldStruct(64), MsgFieldInt(4)
};
constexpr MsgField SMSG_354[] = {
    354, MsgFieldInt(2), MsgFieldInt(4), MsgFieldCount(3, 4), MsgFieldVar()
};
constexpr MsgField SMSG_355[] = { 355 };
constexpr MsgField SMSG_356[] = { 356 };
constexpr MsgField SMSG_357[] = { 357 };
constexpr MsgField SMSG_358[] = { 358, MsgFieldInt(1) };
constexpr MsgField SMSG_359[] = { 359, MsgFieldInt(2), MsgFieldInt(2) };
constexpr MsgField SMSG_360[] = { 360, MsgFieldInt(1), MsgFieldInt(4) };
constexpr MsgField SMSG_361[] = {
    361, MsgFieldInt(2), MsgFieldInt(4), MsgFieldCount(3, 4), MsgFieldVar()
};
constexpr MsgField SMSG_362[] = { 362 };
constexpr MsgField SMSG_363[] = { 363 };
constexpr MsgField SMSG_364[] = { 364, MsgFieldInt(1) };

// The client reads these and has no use for them.
int ItOnIgnored (const void *, void *) {
    return 1;
}

constexpr MsgSendDef SEND_DEFS[] = {
    MSG_SEND_DEF(CMSG_99),
    MSG_SEND_DEF(CMSG_100),
    MSG_SEND_DEF(CMSG_101),
    MSG_SEND_DEF(CMSG_102),
    MSG_SEND_DEF(CMSG_103),
    MSG_SEND_DEF(CMSG_104),
    MSG_SEND_DEF(CMSG_105),
    MSG_SEND_DEF(CMSG_106),
    MSG_SEND_DEF(CMSG_107),
    MSG_SEND_DEF(CMSG_108),
    MSG_SEND_DEF(CMSG_109),
    MSG_SEND_DEF(CMSG_110),
    MSG_SEND_DEF(CMSG_111),
    MSG_SEND_DEF(CMSG_112),
    MSG_SEND_DEF(CMSG_113),
    MSG_SEND_DEF(CMSG_114),
    MSG_SEND_DEF(CMSG_115),
    MSG_SEND_DEF(CMSG_117),
    MSG_SEND_DEF(CMSG_118),
    MSG_SEND_DEF(CMSG_119),
    MSG_SEND_DEF(CMSG_120),
    MSG_SEND_DEF(CMSG_121),
    MSG_SEND_DEF(CMSG_122),
    MSG_SEND_DEF(CMSG_123),
    MSG_SEND_DEF(CMSG_124),
    MSG_SEND_DEF(CMSG_125),
    MSG_SEND_DEF(CMSG_126),
    MSG_SEND_DEF(CMSG_127),
    MSG_SEND_DEF(CMSG_128),
    MSG_SEND_DEF(CMSG_129),
    MSG_SEND_DEF(CMSG_130),
    MSG_SEND_DEF(CMSG_131),
    MSG_SEND_DEF(CMSG_132),
    MSG_SEND_DEF(CMSG_133),
};

constexpr MsgRecvDef RECV_DEFS[] = {
    MSG_RECV_DEF(SMSG_308, ItOnAssign),
    MSG_RECV_DEF(SMSG_309, ItOnForward),
    MSG_RECV_DEF(SMSG_310, ItOnForward),
    MSG_RECV_DEF(SMSG_311, ItOnBookText),
    MSG_RECV_DEF(SMSG_312, ItOnItemValue),
    MSG_RECV_DEF(SMSG_313, ItOnInscription),
    MSG_RECV_DEF(SMSG_314, ItOnItemValue),
    MSG_RECV_DEF(SMSG_315, ItOnForward),
    MSG_RECV_DEF(SMSG_316, ItOnIgnored),
    MSG_RECV_DEF(SMSG_317, ItOnInventory),
    MSG_RECV_DEF(SMSG_318, ItOnInventory),
    MSG_RECV_DEF(SMSG_319, ItOnInventory),
    MSG_RECV_DEF(SMSG_320, ItOnInventory),
    MSG_RECV_DEF(SMSG_321, ItOnInventory),
    MSG_RECV_DEF(SMSG_322, ItOnInventory),
    MSG_RECV_DEF(SMSG_323, ItOnInventory),
    MSG_RECV_DEF(SMSG_324, ItOnInventory),
    MSG_RECV_DEF(SMSG_325, ItOnInventory),
    MSG_RECV_DEF(SMSG_326, ItOnInventory),
    MSG_RECV_DEF(SMSG_327, ItOnInventory),
    MSG_RECV_DEF(SMSG_328, ItOnInventory),
    MSG_RECV_DEF(SMSG_330, ItOnInventory),
    MSG_RECV_DEF(SMSG_331, ItOnInventory),
    MSG_RECV_DEF(SMSG_332, ItOnInventory),
    MSG_RECV_DEF(SMSG_333, ItOnInventory),
    MSG_RECV_DEF(SMSG_334, ItOnInventory),
    MSG_RECV_DEF(SMSG_335, ItOnInventory),
    MSG_RECV_DEF(SMSG_336, ItOnInventory),
    MSG_RECV_DEF(SMSG_337, ItOnInventory),
    MSG_RECV_DEF(SMSG_338, ItOnInventory),
    MSG_RECV_DEF(SMSG_339, ItOnForward),
    MSG_RECV_DEF(SMSG_340, ItOnItemValue),
    MSG_RECV_DEF(SMSG_341, ItOnItemValue),
    MSG_RECV_DEF(SMSG_342, ItOnMarket),
    MSG_RECV_DEF(SMSG_343, ItOnMarket),
    MSG_RECV_DEF(SMSG_344, ItOnItemValue),
    MSG_RECV_DEF(SMSG_345, ItOnItemValue),
    MSG_RECV_DEF(SMSG_346, ItOnForward),
    MSG_RECV_DEF(SMSG_347, ItOnEquipSpec),
    MSG_RECV_DEF(SMSG_348, ItOnDelete),
    MSG_RECV_DEF(SMSG_349, ItOnGeneral),
    MSG_RECV_DEF(SMSG_350, ItOnGeneral),
    MSG_RECV_DEF(SMSG_351, ItOnDetails),
    MSG_RECV_DEF(SMSG_352, ItOnGeneralDetails),
    MSG_RECV_DEF(SMSG_353, ItOnGeneralDetails),
    MSG_RECV_DEF(SMSG_354, ItOnForward),
    MSG_RECV_DEF(SMSG_355, ItOnForward),
    MSG_RECV_DEF(SMSG_356, ItOnForward),
    MSG_RECV_DEF(SMSG_357, ItOnForward),
    MSG_RECV_DEF(SMSG_358, ItOnForward),
    MSG_RECV_DEF(SMSG_359, ItOnViewList),
    MSG_RECV_DEF(SMSG_360, ItOnForward),
    MSG_RECV_DEF(SMSG_361, ItOnForward),
    MSG_RECV_DEF(SMSG_362, ItOnForward),
    MSG_RECV_DEF(SMSG_363, ItOnForward),
    MSG_RECV_DEF(SMSG_364, ItOnForward),
};

} // namespace

void ItemCliMsgRegister () {
    MsgChannelRegister(MSG_PROTOCOL_GAME, 0, SEND_DEFS, (unsigned) std::size(SEND_DEFS), RECV_DEFS,
                       (unsigned) std::size(RECV_DEFS));
}
