// A picker of the hair style window: the choices of one appearance slot
// over a base appearance, one of them selected.

#include "client/ui/game/gmhairstyle.h"

#include "client/ui/controls/uictlinstance.h"

namespace {

class HairStylePicker final : public UiCtlInstance {
public:
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    HairStylePickerState m_state = { 0, 0, 0, 0 };
};

bool HairStylePicker::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    const uint32_t value = (uint32_t) (uintptr_t) msg;
    switch (hdr.msgId) {
        case HAIR_PICKER_MSG_BASE:   m_state.base = value; break;
        case HAIR_PICKER_MSG_SELECT: m_state.selected = value; break;
        case HAIR_PICKER_MSG_MAX:    m_state.max = value; break;
        case HAIR_PICKER_MSG_KIND:   m_state.kind = value; break;
        case HAIR_PICKER_MSG_REFILL: break;
        case HAIR_PICKER_MSG_GET:    *(HairStylePickerState *) reply = m_state; break;
        default: return false;
    }
    *result = 1;
    return true;
}

} // namespace

int HairStylePickerProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<HairStylePicker>(hdr, msg, reply);
}
