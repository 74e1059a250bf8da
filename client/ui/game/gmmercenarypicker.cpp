// The mercenary roster's slot icons: one doll per slot in a row that
// scrolls sideways, each occupant in its look and equipment, the selected
// slot framed. The occupants fade in after every refill.

#include "client/ui/game/gmmercenary.h"

#include "client/char/chcliquerysub.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/game/gmdoll.h"
#include "client/ui/game/gmhairstyle.h"
#include "engine/controls/ctlframelist.h"

namespace {

constexpr uint32_t MERC_PICKER_ICON_STYLES = 0x1040;

class MercenaryPicker final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnTimer (void * msg) override;
    void OnChildNotify (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId List () const { return HairStyleRowList(m_frameId); }
    FrameId Icon (unsigned slot) const { return HairStyleRowIcon(m_frameId, slot); }
    void    Rebuild (unsigned count);
    void    Select (unsigned slot);
    void    Refill ();
    void    Fade (float value);

    unsigned      m_selected  = 0;
    unsigned      m_iconCount = 0;
    HairStyleFade m_fade;
};

void MercenaryPicker::OnCreate (void *) {
    HairStyleRowCreate(m_frameId);
}

void MercenaryPicker::Rebuild (unsigned count) {
    if (count == m_iconCount)
        return;
    m_iconCount = count;
    CtlFrameListRemoveAll(List());
    const GmDollCamera still = { 0, 0, 0 };
    for (unsigned slot = 0; slot < count; ++slot) {
        const FrameId icon = CtlFrameListAddItem(List(), MERC_PICKER_ICON_STYLES, (FrameChildCode) slot, HairStyleIconProc,
                                                 FrameMsgFromValue(slot));
        FrameSendMsg(icon, GM_DOLL_MSG_SET_CAMERA, (void *) &still, nullptr);
    }
}

void MercenaryPicker::Select (unsigned slot) {
    HairStyleRowSelect(m_frameId, m_selected, slot);
    m_selected = slot;
}

void MercenaryPicker::Refill () {
    for (unsigned slot = 0; slot < m_iconCount && slot < MERCENARY_SLOTS; ++slot) {
        const FrameId icon       = Icon(slot);
        uint32_t      appearance = MercenaryAppearance(slot);
        FrameSendMsg(icon, GM_DOLL_MSG_SET_APPEARANCE, &appearance, nullptr);
        if (appearance) {
            const CharHeroData * hero = CharCliFindHeroByHeroId(MercenaryHero(slot));
            for (unsigned entry = 0; entry < HERO_LOOK_ENTRIES; ++entry) {
                if (!hero->equipment[entry])
                    continue;
                GmDollItemId item = { hero->equipment[entry] & 0xffff, hero->equipment[entry] >> 16,
                                      hero->equipmentColor[entry] };
                FrameSendMsg(icon, GM_DOLL_MSG_SET_ITEM_ID, &item, nullptr);
            }
        }
        float hidden = 0;
        FrameSendMsg(icon, GM_DOLL_MSG_SET_FADE, &hidden, nullptr);
        if (appearance) {
            GmDollView view = { 0, 1 };
            FrameSendMsg(icon, GM_DOLL_MSG_SET_VIEW, &view, nullptr);
        }
    }
    m_fade.Start(m_frameId);
}

// Only occupants fade in: an empty slot's doll stays hidden.
void MercenaryPicker::Fade (float value) {
    for (unsigned slot = 0; slot < m_iconCount; ++slot) {
        float shown = slot >= MERCENARY_SLOTS || MercenaryAppearance(slot) ? value : 0.0f;
        FrameSendMsg(Icon(slot), GM_DOLL_MSG_SET_FADE, &shown, nullptr);
    }
}

void MercenaryPicker::OnTimer (void * msg) {
    float value = 0;
    if (m_fade.Step(m_frameId, *(const FrameMsgTimer *) msg, &value))
        Fade(value);
}

void MercenaryPicker::OnChildNotify (void * msg) {
    uint32_t slot = 0;
    if (!HairStyleRowPicked(*(const FrameNotifyMsg *) msg, &slot))
        return;
    UI_ASSERT_NAMED(slot <= m_iconCount, "index <= m_iconCount");
    FrameNotify(m_frameId, MERCENARY_PICKER_NOTIFY_PICK, slot, nullptr);
}

bool MercenaryPicker::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    const unsigned value = (unsigned) FrameMsgValue(msg);
    switch (hdr.msgId) {
        case MERCENARY_PICKER_MSG_COUNT:  Rebuild(value); break;
        case MERCENARY_MSG_SLOT:          Select(value); break;
        case MERCENARY_PICKER_MSG_REFILL: Refill(); break;
        default: return false;
    }
    *result = 1;
    return true;
}

} // namespace

int MercenaryPickerProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<MercenaryPicker>(hdr, msg, reply);
}
