#pragma once
// Adds the trade client's descriptions of the game protocol to channel
// (MSG_PROTOCOL_GAME, 0). Once, before any game connection exists.

void TradeCliMsgRegister ();
