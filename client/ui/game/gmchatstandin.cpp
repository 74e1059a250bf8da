// Stand-in of the chat window until it is built: the input never has focus.

#include "client/ui/game/gmchat.h"

#include "engine/standin/standin.h"

bool GmChatIsInputActive () {
    StandInLog("GmChatIsInputActive()");
    return false;
}
