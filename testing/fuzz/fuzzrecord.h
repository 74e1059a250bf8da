#pragma once
// A record of a receive table's message from fuzz input, laid out as the
// message layer's unpacker lays it out: the id, then each field as wide as
// on the wire read from the input, counts and lengths within their limits,
// short ints zero-extended, and the members of a last struct field once per
// item.

#include "net/msg/msg.h"
#include "testing/fuzz/fuzzinput.h"

#include <cstdint>
#include <vector>

std::vector<uint8_t> FuzzMakeRecord (const MsgRecvDef & def, FuzzInput & in);
