// Stand-in of the gadget client's names: the gadget definitions are not kept
// yet, so no gadget has a name; each call is recorded in the stand-in call log.

#include "client/gadget/gdcli.h"

#include "engine/standin/standin.h"

CodedText GdCliGetName (uint32_t agent) {
    StandInLog("GdCliGetName(%u)", agent);
    return nullptr;
}
