// The creation context. One server request is out at a time; the others
// wait in two throttles that the frame's per-frame pump empties: the
// profession preview (re-dresses every slot, so only the latest profession
// matters) and the slots' colours (only each slot's latest colour matters).
// Whether Create may be pressed depends on both, so every change of it is
// announced.

#include "client/ui/game/charcreate/crcontext.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/random.h"
#include "base/rtl/time.h"
#include "client/char/charcli.h"
#include "client/const/constaccount.h"
#include "client/const/constitem.h"
#include "client/item/itcli.h"
#include "client/pref/pref.h"
#include "client/ui/game/charcreate/crlocal.h"
#include "engine/sound/snd.h"
#include "engine/text/text.h"

namespace {

constexpr unsigned CRCTX_PROFESSION_GAP_MS = 50;
constexpr unsigned CRCTX_COLOR_GAP_MS      = 500;
constexpr unsigned CRCTX_MUSIC_MODE_THEME  = 4;
constexpr unsigned CHAPTER_4               = 4;  // no creation map

enum : unsigned {
    CRCTX_PREF_FLAG_NEW_CREATION = 13,
    CRCTX_PREF_FLAG_15           = 15,
    CRCTX_PREF_FLAG_16           = 16,
};

const uint8_t s_crSlotEquipSlots[EQUIPMENT_SLOTS] = { 4, 2, 3, 6, 5, 0, 1, 9, 9 };

// Professions 1 to 10.
const uint32_t s_crProfessionThemes[] = {
    0xbd8403a2, 0xbfc032e8, 0x84342cb6, 0x4362d1c8, 0xc7b94686,
    0x57339eec, 0xa068cdb1, 0xd22a5138, 0xbd6a64dc, 0xbec4444d,
};
STATIC_ASSERT(arrsize(s_crProfessionThemes) == CHAR_PROFESSIONS - 1);

unsigned CrAppearanceIndex (unsigned race, unsigned sex, unsigned profession) {
    ASSERT(race < CHAR_APPEARANCE_CHAPTERS && sex < CHAR_APPEARANCE_SEXES && profession < CHAR_PROFESSIONS);
    return race * CHAR_APPEARANCE_SEXES * CHAR_PROFESSIONS + sex * CHAR_PROFESSIONS + profession;
}

void CrBroadcast (unsigned msgId, uintptr_t value) {
    FrameBroadcastMsg(msgId, (void *) value, nullptr);
}

void CrPlayProfessionTheme (unsigned profession) {
    if (profession >= 1 && profession < CHAR_PROFESSIONS)
        SndSetMusicMode(CRCTX_MUSIC_MODE_THEME, s_crProfessionThemes[profession - 1]);
}

// Announces a change of the Create condition from before.
class CrCanCreateWatch {
public:
    explicit CrCanCreateWatch (const CharCreateContext & context)
        : m_context(context), m_before(context.CanCreate()) {}
    ~CrCanCreateWatch () {
        if (m_context.CanCreate() != m_before)
            CrBroadcast(UI_MSG_CHAR_CREATE_CAN_CREATE, 0);
    }
    CrCanCreateWatch (const CrCanCreateWatch &) = delete;
    CrCanCreateWatch & operator= (const CrCanCreateWatch &) = delete;

private:
    const CharCreateContext & m_context;
    const bool                m_before;
};

} // namespace

unsigned CharCreateSlotEquipSlot (unsigned slot) {
    ASSERT(slot < EQUIPMENT_SLOTS);
    return s_crSlotEquipSlots[slot];
}

CharCreateContext::CharCreateContext (FrameId sceneFrame) : m_sceneFrame(sceneFrame) {
    for (unsigned race = 0; race < CHAR_APPEARANCE_CHAPTERS; ++race)
        for (unsigned sex = 0; sex < CHAR_APPEARANCE_SEXES; ++sex)
            for (unsigned profession = 0; profession < CHAR_PROFESSIONS; ++profession)
                m_appearances[CrAppearanceIndex(race, sex, profession)] =
                    CharCreateRandomAppearance(race, profession, sex);
    PrefSetFlag(CRCTX_PREF_FLAG_NEW_CREATION, 1);
    PrefSetFlag(CRCTX_PREF_FLAG_15, 0);
    PrefSetFlag(CRCTX_PREF_FLAG_16, 0);
    m_sex = RandomNext() & 1;
    TextSetOption(m_sex == 1);
    const unsigned color = ConstCharCreateGetItemColor(RandomNext() % CHAR_CREATE_ITEM_COLORS);
    for (CharCreateSlotColor & record : m_slotColors)
        record.color = color;
}

uint32_t * CharCreateContext::CurrentAppearance () {
    return &m_appearances[CrAppearanceIndex(m_race, m_sex, m_profession)];
}

uint32_t CharCreateContext::GetAppearance () const {
    return m_appearances[CrAppearanceIndex(m_race, m_sex, m_profession)];
}

uint32_t CharCreateContext::GetAppearanceOf (unsigned sex) const {
    return m_appearances[CrAppearanceIndex(m_race, sex, m_profession)];
}

void CharCreateContext::SetProperty (unsigned property, unsigned choice) {
    ASSERT(property != CHAR_APPEARANCE_PROFESSION);
    ASSERT(property != CHAR_APPEARANCE_SEX);
    ASSERT(property != CHAR_APPEARANCE_RACE);
    ASSERT(property < CHAR_APPEARANCES);
    uint32_t *     appearance = CurrentAppearance();
    const unsigned value      = CharCreateChoiceValue(property, m_race, m_sex, m_profession, choice);
    const uint32_t updated    = (*appearance & ~CharCliAppearanceSlotPack(property, ~0u)) |
                             CharCliAppearanceSlotPack(property, value);
    if (updated == *appearance)
        return;
    *appearance = updated;
    CrBroadcast(UI_MSG_CHAR_CREATE_APPEARANCE, property);
}

void CharCreateContext::SetSex (unsigned sex) {
    ASSERT(sex < CHAR_APPEARANCE_SEXES);
    if (sex == m_sex)
        return;
    m_sex = sex;
    TextSetOption(sex == 1);
    CrBroadcast(UI_MSG_CHAR_CREATE_SEX, 0);
}

void CharCreateContext::SetChapter (unsigned chapter) {
    ASSERT(chapter != CHAPTER_4);
    ASSERT(chapter <= CHAR_APPEARANCE_CHAPTERS);
    CrCanCreateWatch watch(*this);
    if (!chapter) {
        m_pendingProfession = CHAR_CREATE_PROFESSION_NONE;
        return;
    }
    m_chapter         = chapter;
    m_race            = chapter - 1;
    uint32_t * packed = CurrentAppearance();
    *packed = (*packed & ~CharCliAppearanceSlotPack(CHAR_APPEARANCE_RACE, ~0u)) |
              CharCliAppearanceSlotPack(CHAR_APPEARANCE_RACE, m_race);
    const unsigned professionChapter = ConstCharGetProfessionChapter(m_profession);
    const unsigned profession        = (professionChapter == 1 || professionChapter == chapter) ? m_profession : 1;
    if (m_created || m_netRequestPending) {
        m_pendingProfession     = profession;
        m_lastProfessionRequest = TimeGetMs();
    } else {
        SendProfession(profession);
    }
    CrBroadcast(UI_MSG_CHAR_CREATE_CHAPTER, chapter);
}

bool CharCreateContext::IsProfessionAllowed (unsigned profession) const {
    const unsigned chapter = ConstCharGetProfessionChapter(profession);
    return chapter == 0 || chapter == m_chapter;
}

bool CharCreateContext::IsThrottled (uint32_t stamp, unsigned gapMs) const {
    return TimeGetMs() - stamp < gapMs;
}

void CharCreateContext::RequestProfession (unsigned profession) {
    ASSERT(profession >= 1 && profession < CHAR_PROFESSIONS);
    CrCanCreateWatch watch(*this);
    if (m_created || m_netRequestPending || IsThrottled(m_lastProfessionRequest, CRCTX_PROFESSION_GAP_MS)) {
        m_pendingProfession     = profession;
        m_lastProfessionRequest = TimeGetMs();
        return;
    }
    SendProfession(profession);
}

void CharCreateContext::SendProfession (unsigned profession) {
    m_pendingProfession     = CHAR_CREATE_PROFESSION_NONE;
    m_lastProfessionRequest = TimeGetMs();
    BeginRequest();
    CrSendProfession(TestOption(CHAR_CREATE_OPTION_PVP) ? 0 : m_chapter, profession);
    for (unsigned slot = 0; slot < EQUIPMENT_SLOTS; ++slot)
        if (s_crSlotEquipSlots[slot] != CHAR_CREATE_NO_EQUIP_SLOT)
            CrSendDye(s_crSlotEquipSlots[slot], m_slotColors[slot].color);
}

void CharCreateContext::SetProfessionConfirmed (unsigned profession) {
    if (profession >= CHAR_PROFESSIONS)
        return;
    m_profession = profession;
    CrBroadcast(UI_MSG_CHAR_CREATE_PROFESSION, 0);
    CrBroadcast(UI_MSG_CHAR_CREATE_APPEARANCE, CHAR_APPEARANCE_PROFESSION);
    EndRequest();
    if (m_state == CHAR_CREATE_STATE_PROFESSION)
        CrPlayProfessionTheme(profession);
}

void CharCreateContext::BeginRequest () {
    ASSERT(!m_netRequestPending);
    CrCanCreateWatch watch(*this);
    m_netRequestPending = 1;
}

void CharCreateContext::EndRequest () {
    CrCanCreateWatch watch(*this);
    m_netRequestPending = 0;
}

void CharCreateContext::Pump () {
    if (m_created || m_netRequestPending)
        return;
    CrCanCreateWatch watch(*this);
    if (m_pendingProfession != CHAR_CREATE_PROFESSION_NONE) {
        if (!IsThrottled(m_lastProfessionRequest, CRCTX_PROFESSION_GAP_MS))
            SendProfession(m_pendingProfession);
        return;
    }
    if (!m_slotsDeferred || IsThrottled(m_lastColorRequest, CRCTX_COLOR_GAP_MS))
        return;
    unsigned slot = 0;
    while (!(m_slotsDeferred & (1u << slot)))
        ++slot;
    SendSlotColor(slot);
}

void CharCreateContext::SetSlotColor (unsigned slot, unsigned color) {
    ASSERT(slot < EQUIPMENT_SLOTS);
    ASSERT(color < ITEM_COLORS);
    CharCreateSlotColor & record = m_slotColors[slot];
    if (record.color == color)
        return;
    CrCanCreateWatch watch(*this);
    record.flags |= CHAR_CREATE_SLOT_CHANGED;
    record.color = color;
    const uint32_t bit = 1u << slot;
    if (s_crSlotEquipSlots[slot] == CHAR_CREATE_NO_EQUIP_SLOT)
        return;
    // A PvP character's empty slot has nothing the server could dye.
    if (record.pvpItem || m_slotItems[slot] || !TestOption(CHAR_CREATE_OPTION_PVP)) {
        if (m_created || m_netRequestPending || IsThrottled(m_lastColorRequest, CRCTX_COLOR_GAP_MS)) {
            m_slotsDeferred |= bit;
            m_lastColorRequest = TimeGetMs();
        } else {
            SendSlotColor(slot);
        }
        m_slotsCustomized |= bit;
    } else {
        m_slotsDeferred &= ~bit;
    }
}

void CharCreateContext::SendSlotColor (unsigned slot) {
    CharCreateSlotColor & record = m_slotColors[slot];
    const uint32_t        bit    = 1u << slot;
    m_slotsAwaiting |= bit;
    m_slotsDeferred &= ~bit;
    m_lastColorRequest = TimeGetMs();
    BeginRequest();
    if (record.pvpItem)
        CrSendPvpItem(record.pvpItem, record.color, s_crSlotEquipSlots[slot]);
    else
        CrSendDye(s_crSlotEquipSlots[slot], record.color);
    record.flags &= ~CHAR_CREATE_SLOT_CHANGED;
}

unsigned CharCreateContext::GetSlotColor (unsigned slot) const {
    ASSERT(slot < EQUIPMENT_SLOTS);
    return m_slotColors[slot].color;
}

unsigned CharCreateContext::GetSlotItem (unsigned slot) const {
    ASSERT(slot < EQUIPMENT_SLOTS);
    return m_slotItems[slot];
}

bool CharCreateContext::IsSlotBusy (unsigned slot) const {
    ASSERT(slot < EQUIPMENT_SLOTS);
    return ((m_slotsAwaiting | m_slotsDeferred) >> slot) & 1;
}

void CharCreateContext::OnItemAdded (unsigned itemId) {
    const unsigned equipSlot = ItemCliValidate(itemId) ? ItemCliGetEquipSlot(itemId) : CHAR_CREATE_NO_EQUIP_SLOT;
    for (unsigned slot = 0; slot < EQUIPMENT_SLOTS; ++slot) {
        if (s_crSlotEquipSlots[slot] != equipSlot || equipSlot == CHAR_CREATE_NO_EQUIP_SLOT)
            continue;
        m_slotItems[slot] = itemId;
        // Kept when the item leaves: the PvP item is what a new colour asks
        // for. Only an item sent in detail tells whether it is one.
        m_slotColors[slot].pvpItem = ItemCliIsDetailed(itemId) ? ItemCliGetPvpItemIndex(itemId) : 0;
        m_slotsAwaiting &= ~(1u << slot);
        CrBroadcast(UI_MSG_CHAR_CREATE_SLOT, slot);
        break;
    }
    EndRequest();
}

void CharCreateContext::OnItemRemoved (unsigned itemId) {
    for (unsigned slot = 0; slot < EQUIPMENT_SLOTS; ++slot) {
        if (!itemId || m_slotItems[slot] != itemId)
            continue;
        m_slotItems[slot] = 0;
        m_slotsAwaiting &= ~(1u << slot);
        CrBroadcast(UI_MSG_CHAR_CREATE_SLOT, slot);
        break;
    }
    EndRequest();
}

void CharCreateContext::SetOption (uint32_t option) {
    if ((m_options & option) == option)
        return;
    m_options |= option;
    CrBroadcast(UI_MSG_CHAR_CREATE_OPTIONS, 0);
}

void CharCreateContext::ClearOption (uint32_t option) {
    if (!(m_options & option))
        return;
    m_options &= ~option;
    CrBroadcast(UI_MSG_CHAR_CREATE_OPTIONS, 0);
}

void CharCreateContext::SetNameValid (bool valid) {
    CrCanCreateWatch watch(*this);
    m_nameValid = valid ? 1 : 0;
}

bool CharCreateContext::CanCreate () const {
    return m_nameValid && !m_netRequestPending && !m_slotsDeferred &&
           m_pendingProfession == CHAR_CREATE_PROFESSION_NONE;
}

void CharCreateContext::SetState (unsigned state) {
    ASSERT(state < CREATE_STATES);
    if (state == m_state)
        return;
    m_state = state;
    CrBroadcast(UI_MSG_CHAR_CREATE_STATE, 0);
    if (state == CHAR_CREATE_STATE_PROFESSION)
        CrPlayProfessionTheme(m_profession);
}

void CharCreateContext::SetCreated () {
    m_created = 1;
}
