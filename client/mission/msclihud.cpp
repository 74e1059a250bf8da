// The mission clock, the progress bars and the feat records: heads-up data
// the game server creates and updates. Updates for a clock, bar or feat the
// server never created are logged and dropped: they come from outside.

#include "client/mission/mscli_local.h"

#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"
#include "base/rtl/time.h"
#include "engine/frame/frame.h"

#include <cstring>

namespace {

constexpr unsigned MS_HUD_TEXT_CHARS     = 122;
constexpr unsigned MS_FEAT_TEXT_CHARS    = 64;
constexpr unsigned MS_FEAT_ITEM_CHARS    = 20;
constexpr unsigned MS_FEAT_REPEAT_MS     = 60000;
constexpr unsigned MS_MSG_FEAT_REQUEST   = 139;

struct MsClockStartMsg {
    uint32_t msgId;
    wchar_t  text[MS_HUD_TEXT_CHARS];
    uint32_t flags;
    uint32_t limit;
    uint32_t elapsed;
};

struct MsClockTextMsg {
    uint32_t msgId;
    wchar_t  text[MS_HUD_TEXT_CHARS];
    uint32_t flag;
};

struct MsValueMsg {
    uint32_t msgId;
    uint32_t value;
};

struct MsBarAddMsg {
    uint32_t msgId;
    uint32_t id;
    wchar_t  title[MS_HUD_TEXT_CHARS];
    wchar_t  text[MS_HUD_TEXT_CHARS];
    uint32_t kind;
    float    rate;
    float    value;
    uint32_t wordA;
    uint32_t wordB;
};

struct MsBarUpdateMsg {
    uint32_t msgId;
    uint32_t id;
    uint32_t kind;
    float    rate;
    float    value;
    uint32_t wordA;
    uint32_t wordB;
};

struct MsBarTextsMsg {
    uint32_t msgId;
    uint32_t id;
    wchar_t  title[MS_HUD_TEXT_CHARS];
    wchar_t  text[MS_HUD_TEXT_CHARS];
};

struct MsFeatEntryMsg {
    uint32_t msgId;
    uint32_t featId;
    uint32_t kind;
    uint32_t subId;
    uint32_t index;
    uint32_t value;
    wchar_t  text[MS_FEAT_TEXT_CHARS];
    uint32_t textCount;
    wchar_t  texts[MISSION_FEAT_TEXTS][MS_FEAT_ITEM_CHARS];
};

struct MsFeatKeyMsg {
    uint32_t msgId;
    uint32_t featId;
    uint32_t subId;
};
#if defined(_M_IX86) || defined(__i386__)
STATIC_ASSERT(sizeof(MsBarAddMsg) == 516);
STATIC_ASSERT(sizeof(MsFeatEntryMsg) == 476);
#endif

MissionCliContext * MsHud () {
    return MissionCliGetContext();
}

// ---------------------------------------------------------------------------
// Clock
// ---------------------------------------------------------------------------

void MsClockBroadcastSet (const MsClock & clock) {
    struct {
        uint32_t        bit0;
        uint32_t        bit1;
        const wchar_t * text;
    } payload = { clock.flags & 1, (clock.flags >> 1) & 1, clock.text };
    FrameBroadcastMsg(UI_MSG_MISSION_CLOCK_SET, &payload, nullptr);
}

void MsClockFree (MsClock ** slot) {
    if (!*slot)
        return;
    MemFree((*slot)->text);
    MemFree(*slot);
    *slot = nullptr;
}

void MsClockClearAndTell () {
    MsClockState & state = MsHud()->clockState;
    if (!state.clock)
        return;
    FrameBroadcastMsg(UI_MSG_MISSION_CLOCK_CLEARED, nullptr, nullptr);
    MsClockFree(&state.clock);
}

// ---------------------------------------------------------------------------
// Progress bars
// ---------------------------------------------------------------------------

wchar_t * MsDupOrNull (const wchar_t text[]) {
    return text[0] ? StrDup(text) : nullptr;
}

void MsProgressFree (MsProgress * bar) {
    MemFree((void *) bar->view.title);
    MemFree((void *) bar->view.text);
    MemFree(bar);
}

MsProgress * MsProgressFind (uint32_t id, uint32_t msgId) {
    MissionProgressTable & table = MsHud()->progress;
    MsProgress *           bar   = id < table.byId.Count() ? table.byId[id] : nullptr;
    if (!bar)
        LogPrintf(LOG_ERROR, "Mission message %u: no progress bar %u", msgId, id);
    return bar;
}

void MsProgressSetTexts (MsProgress * bar, const wchar_t title[], const wchar_t text[]) {
    MemFree((void *) bar->view.title);
    MemFree((void *) bar->view.text);
    bar->view.title = MsDupOrNull(title);
    bar->view.text  = MsDupOrNull(text);
}

void MsProgressSetValues (MsProgress * bar, uint32_t kind, float rate, float value, uint32_t wordA,
                          uint32_t wordB) {
    bar->view.kind  = (int8_t) kind;
    bar->view.rate  = rate;
    bar->view.value = value;
    bar->view.wordA = wordA;
    bar->view.wordB = wordB;
}

void MsProgressBroadcast (unsigned msgId, uint32_t id) {
    FrameBroadcastMsg(msgId, &id, nullptr);
}

// ---------------------------------------------------------------------------
// Feats
// ---------------------------------------------------------------------------

uint32_t MsFeatKey (uint32_t featId, uint32_t subId) {
    return featId << 16 | subId;
}

MsFeat * MsFeatFind (uint32_t featId, uint32_t subId) {
    uint32_t key = MsFeatKey(featId, subId);
    for (MsFeat * feat : MsHud()->feats.records)
        if (feat->key == key)
            return feat;
    return nullptr;
}

void MsFeatFreeEntries (MsFeat * feat) {
    for (MsFeatEntry * entry : feat->entries) {
        if (!entry)
            continue;
        MemFree(entry->buffer);
        MemFree(entry);
    }
    feat->entries.SetCount(0);
}

void MsFeatFree (MsFeat * feat) {
    MsFeatFreeEntries(feat);
    feat->~MsFeat();
    MemFree(feat);
}

// The main text and the further texts packed into one buffer.
MsFeatEntry * MsFeatEntryCreate (const MsFeatEntryMsg & msg) {
    unsigned count = msg.textCount < MISSION_FEAT_TEXTS ? msg.textCount : MISSION_FEAT_TEXTS;
    unsigned chars = StrLen(msg.text) + 1;
    for (unsigned i = 0; i < count; ++i)
        chars += StrLen(msg.texts[i]) + 1;

    MsFeatEntry * entry = (MsFeatEntry *) MEM_ALLOC_ZERO(sizeof(MsFeatEntry));
    entry->buffer       = (wchar_t *) MEM_ALLOC(chars * sizeof(wchar_t));
    entry->entry        = { msg.featId, msg.kind, msg.subId, msg.index, msg.value, entry->buffer, {} };
    wchar_t * next      = entry->buffer;
    next += StrCopyCount(next, msg.text, chars) + 1;
    for (unsigned i = 0; i < count; ++i) {
        entry->entry.texts[i] = next;
        next += StrCopyCount(next, msg.texts[i], chars) + 1;
    }
    return entry;
}

void MsFeatBroadcast (uint32_t featId, uint32_t subId) {
    uint32_t payload[2] = { featId, subId };
    FrameBroadcastMsg(UI_MSG_FEAT_PROGRESS, payload, nullptr);
}

} // namespace

uint32_t MsCountdown (uint32_t flags, uint32_t runningFlag, uint32_t base, uint32_t limit) {
    uint32_t elapsed = (flags & runningFlag) ? TimeGetMs() - base : base;
    if (!limit)
        return elapsed;
    return elapsed < limit ? limit - elapsed : 0;
}

MsClockState::~MsClockState () {
    Clear();
}

void MsClockState::Clear () {
    MsClockFree(&clock);
}

MissionProgressTable::~MissionProgressTable () {
    Clear();
}

void MissionProgressTable::Clear () {
    for (MsProgress * bar : list)
        MsProgressFree(bar);
    list.SetCount(0);
    byId.SetCount(0);
}

MissionFeatTable::~MissionFeatTable () {
    Clear();
}

void MissionFeatTable::Clear () {
    for (MsFeat * feat : records)
        MsFeatFree(feat);
    records.SetCount(0);
}

int MsClockOnCleared (const void *, void *) {
    MsClockClearAndTell();
    return 1;
}

int MsClockOnStart (const void * record, void *) {
    const MsClockStartMsg & msg = *(const MsClockStartMsg *) record;
    MsClockClearAndTell();
    MsClock * clock = (MsClock *) MEM_ALLOC(sizeof(MsClock));
    *clock          = { msg.limit, TimeGetMs() - msg.elapsed, msg.flags | MISSION_CLOCK_RUNNING, StrDup(msg.text) };
    MsHud()->clockState.clock = clock;
    MsClockBroadcastSet(*clock);
    return 1;
}

// The server may move a running clock back towards zero, never forward.
int MsClockOnValue (const void * record, void *) {
    const MsValueMsg & msg   = *(const MsValueMsg *) record;
    MsClock *          clock = MsHud()->clockState.clock;
    if (!clock)
        return 1;
    uint32_t base = msg.value;
    if (clock->flags & MISSION_CLOCK_RUNNING) {
        base = TimeGetMs() - msg.value;
        if ((int32_t) (base - clock->base) <= 0)
            return 1;
    } else if (base == clock->base) {
        return 1;
    }
    clock->base = base;
    MsClockBroadcastSet(*clock);
    return 1;
}

int MsClockOnFreeze (const void * record, void *) {
    const MsValueMsg & msg   = *(const MsValueMsg *) record;
    MsClock *          clock = MsHud()->clockState.clock;
    if (!clock) {
        LogPrintf(LOG_ERROR, "Mission message %u: no clock", msg.msgId);
        return 1;
    }
    clock->flags &= ~MISSION_CLOCK_RUNNING;
    clock->base = msg.value;
    return 1;
}

int MsClockOnText (const void * record, void *) {
    const MsClockTextMsg & msg   = *(const MsClockTextMsg *) record;
    MsClock *              clock = MsHud()->clockState.clock;
    if (!clock) {
        LogPrintf(LOG_ERROR, "Mission message %u: no clock", msg.msgId);
        return 1;
    }
    clock->flags = (clock->flags & ~1u) | (msg.flag & 1);
    MemFree(clock->text);
    clock->text = StrDup(msg.text);
    MsClockBroadcastSet(*clock);
    return 1;
}

int MissionCliGetClock (uint32_t * ms) {
    const MsClock * clock = MsHud()->clockState.clock;
    if (!clock) {
        *ms = 0;
        return 0;
    }
    *ms = MsCountdown(clock->flags, MISSION_CLOCK_RUNNING, clock->base, clock->limit);
    return 1;
}

int MsProgressOnAdd (const void * record, void *) {
    const MsBarAddMsg &    msg   = *(const MsBarAddMsg *) record;
    MissionProgressTable & table = MsHud()->progress;
    if (msg.id >= MISSION_PROGRESS_BARS || (msg.id < table.byId.Count() && table.byId[msg.id])) {
        LogPrintf(LOG_ERROR, "Mission message %u: progress bar %u out of range or in use", msg.msgId, msg.id);
        return 1;
    }
    MsProgress * bar = (MsProgress *) MEM_ALLOC_ZERO(sizeof(MsProgress));
    bar->view.id     = msg.id;
    MsProgressSetTexts(bar, msg.title, msg.text);
    MsProgressSetValues(bar, msg.kind, msg.rate, msg.value, msg.wordA, msg.wordB);
    MsGrowNull(&table.byId, msg.id);
    table.byId[msg.id] = bar;
    table.list.Add(bar);
    MsProgressBroadcast(UI_MSG_MISSION_PROGRESS_ADDED, msg.id);
    return 1;
}

int MsProgressOnRemove (const void * record, void *) {
    const MsValueMsg & msg = *(const MsValueMsg *) record;
    MsProgressBroadcast(UI_MSG_MISSION_PROGRESS_REMOVED, msg.value);
    MsProgress * bar = MsProgressFind(msg.value, msg.msgId);
    if (!bar)
        return 1;
    MissionProgressTable & table = MsHud()->progress;
    table.byId[msg.value]        = nullptr;
    for (unsigned i = 0; i < table.list.Count(); ++i) {
        if (table.list[i] != bar)
            continue;
        table.list.DeleteOrdered(i);
        break;
    }
    MsProgressFree(bar);
    return 1;
}

int MsProgressOnUpdate (const void * record, void *) {
    const MsBarUpdateMsg & msg = *(const MsBarUpdateMsg *) record;
    MsProgress *           bar = MsProgressFind(msg.id, msg.msgId);
    if (!bar)
        return 1;
    MsProgressSetValues(bar, msg.kind, msg.rate, msg.value, msg.wordA, msg.wordB);
    MsProgressBroadcast(UI_MSG_MISSION_PROGRESS_CHANGED, msg.id);
    return 1;
}

int MsProgressOnTexts (const void * record, void *) {
    const MsBarTextsMsg & msg = *(const MsBarTextsMsg *) record;
    MsProgress *          bar = MsProgressFind(msg.id, msg.msgId);
    if (!bar)
        return 1;
    MsProgressSetTexts(bar, msg.title, msg.text);
    MsProgressBroadcast(UI_MSG_MISSION_PROGRESS_CHANGED, msg.id);
    return 1;
}

void MissionCliProgressAdvance (float seconds) {
    for (MsProgress * bar : MsHud()->progress.list) {
        float value = bar->view.value + seconds * bar->view.rate;
        bar->view.value = value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
    }
}

int MissionCliGetProgress (unsigned id, MissionProgressView * view) {
    const MissionProgressTable & table = MsHud()->progress;
    const MsProgress *           bar   = id < table.byId.Count() ? table.byId[id] : nullptr;
    if (!bar) {
        *view = {};
        return 0;
    }
    *view = bar->view;
    return 1;
}

int MsFeatOnEntry (const void * record, void *) {
    const MsFeatEntryMsg & msg  = *(const MsFeatEntryMsg *) record;
    MsFeat *               feat = MsFeatFind(msg.featId, msg.subId);
    if (!feat) {
        feat          = new (MEM_ALLOC_ZERO(sizeof(MsFeat))) MsFeat();
        feat->key     = MsFeatKey(msg.featId, msg.subId);
        feat->featId  = msg.featId;
        feat->subId   = msg.subId;
        MsHud()->feats.records.Add(feat);
    } else if (feat->complete) {
        MsFeatFreeEntries(feat);
        feat->complete = false;
    }
    MsGrowNull(&feat->entries, msg.index);
    if (MsFeatEntry * old = feat->entries[msg.index]) {
        MemFree(old->buffer);
        MemFree(old);
    }
    feat->entries[msg.index] = MsFeatEntryCreate(msg);
    return 1;
}

int MsFeatOnComplete (const void * record, void *) {
    const MsFeatKeyMsg & msg  = *(const MsFeatKeyMsg *) record;
    MsFeat *             feat = MsFeatFind(msg.featId, msg.subId);
    if (!feat)
        return 1;
    if (feat->complete)
        MsFeatFreeEntries(feat);
    feat->complete     = true;
    feat->completeTime = TimeGetMs();
    MsFeatBroadcast(msg.featId, msg.subId);
    return 1;
}

void MissionCliFeatRequest (unsigned featId, unsigned subId) {
    const MsFeat * feat = MsFeatFind(featId, subId);
    if (feat && feat->completeTime && TimeGetMs() - feat->completeTime < MS_FEAT_REPEAT_MS) {
        MsFeatBroadcast(featId, subId);
        return;
    }
    MsFeatKeyMsg request = { MS_MSG_FEAT_REQUEST, featId, subId };
    MsSendRecord(sizeof(request), &request);
}

const MissionFeatEntry * MissionCliFeatGetEntry (unsigned featId, unsigned subId, unsigned n) {
    const MsFeat * feat = MsFeatFind(featId, subId);
    if (!feat || n >= feat->entries.Count() || !feat->entries[n])
        return nullptr;
    return &feat->entries[n]->entry;
}
