// The models linked to a character's model: auras, items in the hand,
// markers and weapon models. A removed one whose particles still live keeps
// its models until its last particle dies (trigger 21).

#include "client/present/avcharview.h"

#include <algorithm>
#include <initializer_list>

#include "base/rtl/file.h"
#include "base/rtl/handle.h"
#include "base/rtl/log.h"
#include "client/const/consteffect.h"
#include "client/present/avghost.h"

namespace {

// Where each kind's models hang; 0 takes the linked model's own skeleton id.
constexpr uint32_t AV_KEY_OWN       = 0;
constexpr uint32_t AV_KEY_LEFT_HAND = 0x932b878;
constexpr uint32_t AV_KEY_HAND      = 0x5f19ea9b;
constexpr uint32_t AV_KEY_FALLBACK  = 36543;

struct AvLinkKind {
    uint8_t  models;
    uint32_t keys[2];
};

constexpr AvLinkKind AV_LINK_KINDS_TABLE[AV_LINK_KINDS] = {
    { 1, { AV_KEY_HAND } },
    { 1, { AV_KEY_OWN } },
    { 1, { 39456 } },
    { 1, { AV_KEY_FALLBACK } },
    { 2, { AV_KEY_LEFT_HAND, AV_KEY_HAND } },
    { 2, { AV_KEY_LEFT_HAND, AV_KEY_HAND } },
    { 1, { AV_KEY_OWN } },
    { 2, { AV_KEY_LEFT_HAND, AV_KEY_HAND } },
    { 1, { AV_KEY_LEFT_HAND } },
    { 1, { AV_KEY_HAND } },
    { 1, { 2810767 } },
};

constexpr unsigned AV_LINK_CREATE_FLAGS = 2;
constexpr unsigned AV_LINK_FLAGS        = 2;
constexpr unsigned AV_LINK_DRAW_LAYER   = 2;
// An aura's model is made for a character of this radius.
constexpr float    AV_AURA_SIZE         = 14;

// The seconds until the last particle of the object's models dies; their
// emitters stop.
float StopEmitters (const IAgentView::LinkObject & object) {
    float seconds = 0;
    for (HModel model : object.models) {
        if (model)
            seconds = std::max(seconds, AvStopEmitters(model, true));
    }
    return seconds;
}

} // namespace

namespace IAgentView {

uint32_t CCharData::LinkAttachKey (unsigned kind, unsigned index, HModel model) const {
    uint32_t key = AV_LINK_KINDS_TABLE[kind].keys[index];
    if (key == AV_KEY_OWN)
        key = ModelGetSkeletonId(model);
    if (!key || !AnimData() || !AnimHasAttachKey(AnimData(), key))
        key = AV_KEY_FALLBACK;
    return key;
}

void CCharData::AttachLinkObject (unsigned kind, uint32_t key, uint32_t fileId, float scale, unsigned flags) {
    ASSERT(kind < AV_LINK_KINDS);
    if (IsDead() || !m_model)
        return;
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, fileId);
    if (!(flags & AV_LINK_FLAG_LOADING) && !ModelPreload(path))
        return;
    if (flags & AV_LINK_FLAG_UNIQUE) {
        for (const LinkObject * object = m_linkObjects.Head(); object; object = m_linkObjects.Next(object)) {
            if (object->kind == kind && object->key == key && !object->fading)
                return;
        }
    }
    const float baseScale = ModelGetBaseScale(m_model);
    if (baseScale != 1)
        scale = baseScale;
    LinkObject * object = new LinkObject;
    object->kind        = kind;
    object->key         = key;
    object->serial      = ++m_linkSerial;
    m_linkObjects.LinkTail(object);
    for (unsigned i = 0; i < AV_LINK_KINDS_TABLE[kind].models; ++i) {
        HModel model = ModelCreate(path, { 0, 0, 0 }, AV_LINK_CREATE_FLAGS, nullptr);
        if (scale != 0 && scale != 1)
            ModelSetScale(model, scale);
        ModelSetDrawLayer(model, AV_LINK_DRAW_LAYER);
        object->attachKeys[i] = LinkAttachKey(kind, i, model);
        ModelLink(m_model, object->attachKeys[i], model, AV_LINK_FLAGS);
        object->models[i] = model;
    }
}

void CCharData::FreeLinkObject (LinkObject * object) {
    for (unsigned i = 0; i < 2; ++i) {
        if (!object->models[i])
            continue;
        if (m_model)
            ModelUnlink(m_model, object->attachKeys[i], object->models[i]);
        HandleClose(object->models[i]);
    }
    delete object;
}

// Particles still in the air keep the object, fading, until trigger 21.
void CCharData::DetachLinkObject (LinkObject * object, bool immediate) {
    const float seconds = StopEmitters(*object);
    if (immediate || seconds <= 0) {
        FreeLinkObject(object);
        return;
    }
    object->fading = 1;
    AddTrigger(seconds, TRIGGER_TYPE_DETACH_FADED, object->serial, 0);
}

void CCharData::RemoveLinkObject (unsigned kind, uint32_t key) {
    LinkObject * next = nullptr;
    for (LinkObject * object = m_linkObjects.Head(); object; object = next) {
        next = m_linkObjects.Next(object);
        if (object->kind == kind && object->key == key && !object->fading)
            DetachLinkObject(object, false);
    }
}

void CCharData::RemoveLinkObjects (bool immediate, unsigned keepKind) {
    LinkObject * next = nullptr;
    for (LinkObject * object = m_linkObjects.Head(); object; object = next) {
        next = m_linkObjects.Next(object);
        if (object->kind == keepKind)
            continue;
        // One already fading waits for its trigger unless it must go now.
        if (!object->fading)
            DetachLinkObject(object, immediate);
        else if (immediate)
            FreeLinkObject(object);
    }
}

void CCharData::EndFadedLinkObject (uint32_t serial) {
    for (LinkObject * object = m_linkObjects.Head(); object; object = m_linkObjects.Next(object)) {
        if (object->serial == serial) {
            FreeLinkObject(object);
            return;
        }
    }
}

// Effect 0: the aura's model, at the character's size; the server names the
// aura, so one beyond the table is logged and dropped.
void CCharData::ShowAura (uint32_t aura, bool on) {
    if (aura >= CONST_AURAS) {
        LogPrintf(LOG_ERROR, "(AgentId=%d) aura %u out of range", (int) m_agentId, aura);
        return;
    }
    if (on)
        AttachLinkObject(AV_LINK_AURA, aura, ConstAuraGet(aura)->fileId, Radius() / AV_AURA_SIZE, 0);
    else
        RemoveLinkObject(AV_LINK_AURA, aura);
}

unsigned CCharData::CountLinkObjects (unsigned kind) const {
    unsigned count = 0;
    for (const LinkObject * object = m_linkObjects.Head(); object; object = m_linkObjects.Next(object))
        count += object->kind == kind;
    return count;
}

} // namespace IAgentView
