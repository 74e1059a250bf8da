// A character's model on the pre-game screens. A new appearance is taken in
// place whenever the composite can; only a rebuild replaces the model, and
// then the idle animation carries over so the character does not jump.

#include "client/ui/char/uichmodel.h"

#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "base/rtl/random.h"
#include "client/char/charcli.h"
#include "client/char/chardata.h"
#include "client/const/constchar.h"
#include "client/const/constitem.h"
#include "client/const/constmission.h"
#include "client/ui/uicharmodel.h"
#include "engine/gr/grmodelbound.h"

#include <cmath>

namespace {

// The display model whose composite is the controlled player.
UiCharDisplayModel * s_charDisplayControlled;

constexpr uint32_t UI_CHAR_DISPLAY_IDLE_SEQUENCE = 0x8985FC38;
constexpr unsigned UI_CHAR_DISPLAY_PLAY_REPLACED = 2;  // the idle set on a model that replaces another
constexpr uint32_t UI_CHAR_DISPLAY_EFFECT        = 4;
constexpr unsigned UI_CHAR_DISPLAY_STARTER_KINDS = 4;
// An idle start lands at a random hundredth of the sequence below one half.
constexpr unsigned UI_CHAR_DISPLAY_IDLE_STEPS = 50;
constexpr float    UI_CHAR_DISPLAY_IDLE_STEP  = 0.01f;

constexpr uint32_t s_charDisplayStarterColours[] = { 9, 2, 3, 4, 5, 6, 7, 8 };

constexpr int UI_CHAR_DISPLAY_HEIGHT_SMALLEST = -8;
constexpr int UI_CHAR_DISPLAY_HEIGHT_LARGEST  = 7;

uint32_t UiCharDisplayWithHeight (uint32_t appearance, int height) {
    const uint32_t mask = CharCliAppearanceSlotPack(CHAR_APPEARANCE_HEIGHT, ~0u);
    return (appearance & ~mask) | CharCliAppearanceSlotPack(CHAR_APPEARANCE_HEIGHT, (uint32_t) height);
}

uint32_t UiCharDisplayStarterColour (uint32_t wanted) {
    for (uint32_t colour : s_charDisplayStarterColours) {
        if (colour == wanted)
            return wanted;
    }
    return s_charDisplayStarterColours[RandomRange(0, arrsize(s_charDisplayStarterColours))];
}

} // namespace

UiCharDisplayModel::UiCharDisplayModel () {
    AddRef();  // the creator's
    m_sequence[UI_CHAR_MODEL_SET_IDLE].Add(UI_CHAR_DISPLAY_IDLE_SEQUENCE);
}

UiCharDisplayModel::~UiCharDisplayModel () {
    if (s_charDisplayControlled == this) {
        s_charDisplayControlled = nullptr;
        CpsSetControlledPlayer(nullptr);
    }
    ReleaseDrawModels();
    HandleCloseSafe(m_linked);
    HandleCloseSafe(m_model);
    HandleCloseSafe(m_composite);
}

void UiCharDisplayModel::ReleaseDrawModels () {
    for (HGrModel model : drawModels)
        HandleClose(model);
    drawModels.SetCount(0);
}

void UiCharDisplayModel::ApplyPlacement () {
    if (m_model)
        ModelSetPositionDir(m_model, position, facing);
}

void UiCharDisplayModel::SetAppearance (uint32_t appearanceWord) {
    appearance = appearanceWord;
    if (m_composite && CpsApplyAppearance(m_composite, appearanceWord, nullptr))
        return;

    HandleCloseSafe(m_composite);
    HModel model = nullptr;
    m_composite  = CpsCreatePlayer(0, 0, appearanceWord, position, &model, nullptr);
    ASSERT(m_composite);
    ASSERT(model);
    if (s_charDisplayControlled == this)
        CpsSetControlledPlayer(m_composite);
    if (!m_model) {
        m_model = model;
        PlaySequenceSet(UI_CHAR_MODEL_SET_IDLE, 0);
    } else {
        const float time = animTime;
        HandleClose(m_model);
        m_model = model;
        PlaySequenceSet(UI_CHAR_MODEL_SET_IDLE, UI_CHAR_DISPLAY_PLAY_REPLACED);
        // The model advances while drawing; its entries stay its own.
        TArray<HGrModel> advanced;
        ModelDraw(m_model, time, &advanced, 0);
        animTime = time;
    }
    ApplyPlacement();
    ReleaseDrawModels();
}

void UiCharDisplayModel::MakeControlled () {
    s_charDisplayControlled = this;
    CpsSetControlledPlayer(m_composite);
}

void UiCharDisplayModel::Place (const MathVec3 & newPosition, const MathVec3 & newFacing) {
    position = newPosition;
    facing   = newFacing;
    ApplyPlacement();
}

void UiCharDisplayModel::SetItemById (unsigned itemId, uint32_t colour, unsigned flags) {
    ASSERT(m_composite);
    CpsSetItemById(m_composite, itemId, colour, flags);
}

void UiCharDisplayModel::SetEquipSlot (unsigned itemId, unsigned slot) {
    ASSERT(slot < UI_CHAR_MODEL_EQUIP_SLOTS);
    ASSERT(m_composite);
    equipItems[slot] = itemId;
    UiCharModelSetItem(m_composite, m_model, equipItems, nullptr, slot, 0);
}

void UiCharDisplayModel::ResetTextures () {
    ASSERT(m_composite);
    CpsResetTextures(m_composite);
}

void UiCharDisplayModel::LinkItemModel (uint32_t fileId) {
    if (m_linked || !m_model)
        return;
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, fileId);
    HModel linked = ModelCreate(path, { 0, 0, 0 }, 0, nullptr);
    if (!ModelIsLoaded(linked)) {
        HandleClose(linked);
        return;
    }
    m_linked = linked;
    ModelLink(m_model, ModelGetSkeletonId(m_linked), m_linked, 0);
}

void UiCharDisplayModel::DressStarter (unsigned chapter, uint32_t wantedColour) {
    ResetTextures();
    const uint32_t colour     = UiCharDisplayStarterColour(wantedColour);
    const unsigned profession = CharCliAppearanceSlotUnpack(CHAR_APPEARANCE_PROFESSION, appearance);
    // Appearances of the character list come from the server.
    if (!chapter || chapter > MISSION_CHAPTER_COUNT || profession >= CHAR_PROFESSIONS)
        return;
    for (unsigned kind = 0; kind < UI_CHAR_DISPLAY_STARTER_KINDS; ++kind) {
        unsigned second;
        unsigned itemId = ConstItemGetStarter(chapter, profession, kind, &second);
        if (itemId)
            CpsSetItemById(m_composite, itemId, colour, second);
    }
}

void UiCharDisplayModel::SetSequences (unsigned sequence, unsigned count, const uint32_t ids[]) {
    ASSERT(sequence < arrsize(m_sequence));
    ASSERT(!count || ids);
    m_sequence[sequence].SetCount(count);
    for (unsigned i = 0; i < count; ++i)
        m_sequence[sequence][i] = ids[i];
}

void UiCharDisplayModel::PlaySequenceSet (unsigned set, unsigned flags) {
    ASSERT(set < arrsize(m_sequence));
    ASSERT(m_model);
    const TArray<uint32_t> & ids = m_sequence[set];
    const uint32_t           id  = ids.Count() ? ids[RandomRange(0, ids.Count())]
                                               : m_sequence[UI_CHAR_MODEL_SET_IDLE][0];
    unsigned count;
    unsigned first;
    ModelFindSequences(m_model, id, &count, &first);
    sequenceIndex = count ? first + RandomRange(0, count) : 0;
    ModelSequenceData data;
    ModelQuerySequence(m_model, sequenceIndex, &data);
    sequenceLength = data.seconds;
    animTime       = 0;
    ModelPlaySequenceIndex(m_model, sequenceIndex, flags);
}

void UiCharDisplayModel::MarkIdleStart () {
    idleStart |= 1;
}

void UiCharDisplayModel::Update (float dt, TArray<HGrModel> * drawList) {
    ReleaseDrawModels();
    if (!m_model)
        return;
    animTime += dt;
    float elapsed = dt;
    if (idleStart & 1) {
        idleStart &= ~1u;
        elapsed = (float) (RandomNext() % UI_CHAR_DISPLAY_IDLE_STEPS) * UI_CHAR_DISPLAY_IDLE_STEP * sequenceLength;
    }
    TArray<HGrModel> drawn;
    ModelDraw(m_model, elapsed, &drawn, 0);
    for (HGrModel model : drawn)
        drawModels.Add((HGrModel) HandleDuplicate(model));
    if (drawList)
        AppendModels(drawList);
}

void UiCharDisplayModel::UpdateEffect () {
    if (m_model)
        ModelRemoveEffect(m_model, UI_CHAR_DISPLAY_EFFECT);
}

void UiCharDisplayModel::AppendModels (TArray<HGrModel> * list) const {
    ASSERT(list);
    for (HGrModel model : drawModels)
        list->Add(model);
}

void UiCharDisplayModel::GetAttachPoints (uint32_t key, TArray<MathVec3> * positions,
                                          TArray<MathVec3> * directions) const {
    if (m_model && ModelIsLoaded(m_model))
        ModelGetAttachPoints(m_model, key, positions, directions);
}

float UiCharDisplayModel::GetScale () const {
    return m_model ? ModelGetScale(m_model) : 1.0f;
}

void UiCharDisplayModel::Measure (float outRange[2], float * outHeight) {
    ASSERT(outRange);
    outRange[0] = 0;
    outRange[1] = 0;
    if (outHeight)
        *outHeight = 0;
    if (!m_composite || !m_model || !ModelIsLoaded(m_model) || !drawModels.Count())
        return;
    float smallest = 1;
    float largest  = 1;
    CpsApplyAppearance(m_composite, UiCharDisplayWithHeight(appearance, UI_CHAR_DISPLAY_HEIGHT_SMALLEST), &smallest);
    CpsApplyAppearance(m_composite, UiCharDisplayWithHeight(appearance, UI_CHAR_DISPLAY_HEIGHT_LARGEST), &largest);
    CpsApplyAppearance(m_composite, appearance, nullptr);
    const float centre[2] = { position.x, position.y };
    float       radius;
    float       zRange[2];
    GrBoundFromModels(drawModels.Count(), drawModels.Ptr(), centre, &radius, zRange);
    const float height = zRange[1] > zRange[0] ? zRange[1] - zRange[0] : 0;
    if (outHeight)
        *outHeight = height;
    outRange[0] = smallest * height / GetScale();
    outRange[1] = largest * height / GetScale();
}
