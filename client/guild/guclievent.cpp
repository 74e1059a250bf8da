// The own guild's event history and announcement, the world map's guild
// locations and the maximum value.

#include "client/guild/gucli_local.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "client/comm/commcli.h"

#include <algorithm>

namespace {

constexpr unsigned GU_TEXT_ANNOUNCEMENT = 532;

struct GuMsgEvent {
    uint32_t msgId;
    uint32_t value;
    wchar_t  text[GUILD_TEXT_CHARS];
};

struct GuMsgAnnouncement {
    uint32_t msgId;
    wchar_t  text[GUILD_ANNOUNCEMENT_CHARS];
    wchar_t  author[GUILD_MEMBER_NAME_CHARS];
};

struct GuMsgRequestDone {
    uint32_t msgId;
    uint32_t serial;
    uint32_t result;
};

struct GuMsgValue {
    uint32_t msgId;
    uint32_t value;
};

} // namespace

void GuEventsEmpty (GuildCliContext * context) {
    for (GuildEvent * event : context->events)
        MemFree(event);
    context->events.SetCount(0);
}

void GuLocationsEmpty (GuildCliContext * context) {
    context->locations.SetCount(0);
    context->sideCounts[0] = context->sideCounts[1] = 0;
}

// The event's text is a coded text of the server's: one that does not
// decode refuses the event.
int GuOnEvent (const void * record, void *) {
    const GuMsgEvent & msg     = *(const GuMsgEvent *) record;
    GuildCliContext *  context = GuildCliGetContext();
    if (!TextCheckCoded(msg.text, "Guild event", msg.msgId))
        return 1;
    GuildEvent *       event   = (GuildEvent *) MEM_ALLOC_ZERO(sizeof(GuildEvent));
    event->value    = msg.value;
    StrCopy(event->text, msg.text, GUILD_TEXT_CHARS);
    event->sequence = context->events.Count();
    context->events.Add(event);
    GuBroadcast(UI_MSG_GUILD_EVENT_ADDED, event);
    return 1;
}

// Other players' texts go into the coded text only as literal arguments.
int GuOnAnnouncement (const void * record, void *) {
    const GuMsgAnnouncement & msg     = *(const GuMsgAnnouncement *) record;
    GuildCliContext *         context = GuildCliGetContext();
    GuCopyName(context->announcement, msg.text, GUILD_ANNOUNCEMENT_CHARS, "Guild announcement", msg.msgId);
    GuCopyName(context->author, msg.author, GUILD_MEMBER_NAME_CHARS, "Announcement's author", msg.msgId);
    if (*context->announcement)
        CommCliPostCodedText(COMM_CHANNEL_NOTICE,
                             TextEncodeParams(GU_TEXT_ANNOUNCEMENT, { { TEXT_PARAM_LITERAL_FIRST, context->author },
                                                                      { TEXT_PARAM_LITERAL_FIRST + 1,
                                                                        context->announcement } }));
    UiMsgGuildText payload = { context->announcement, GuildCliGetAnnouncementAuthor() };
    GuBroadcast(UI_MSG_GUILD_TEXT_CHANGED, &payload);
    return 1;
}

int GuOnRequestDone (const void * record, void *) {
    const GuMsgRequestDone & msg = *(const GuMsgRequestDone *) record;
    GuBroadcastWords(UI_MSG_GUILD_REQUEST_DONE, msg.serial, msg.result);
    return 1;
}

int GuOnMaxValue (const void * record, void *) {
    uint32_t          value   = ((const GuMsgValue *) record)->value;
    GuildCliContext * context = GuildCliGetContext();
    if (!value || value > context->maxValue)
        context->maxValue = value;
    return 1;
}

// ---------------------------------------------------------------------------
// Locations (messages 281 and 282)
// ---------------------------------------------------------------------------

void GuLocationAdd (const GuildLocation & location) {
    GuildCliContext * context = GuildCliGetContext();
    if (location.side > 1) {
        LogPrintf(2, "Guild: location of side %u dropped", location.side);
        return;
    }
    if (context->locationsComplete) {
        GuLocationsEmpty(context);
        context->locationsComplete = 0;
    }
    context->locations.Add(location);
    ++context->sideCounts[location.side];
}

void GuLocationsComplete (uint32_t word, uint32_t byte) {
    GuildCliContext * context = GuildCliGetContext();
    context->locationWord      = word;
    context->locationByte      = byte;
    context->locationsComplete = 1;
    std::stable_sort(context->locations.begin(), context->locations.end(),
                     [](const GuildLocation & a, const GuildLocation & b) { return a.key < b.key; });
    GuBroadcast(UI_MSG_GUILD_HALL_CHANGED, nullptr);
}

// ---------------------------------------------------------------------------
// Getters
// ---------------------------------------------------------------------------

const GuildLocation * GuildCliFindLocation (uint32_t key) {
    const TArray<GuildLocation> & locations = GuildCliGetContext()->locations;
    const GuildLocation * found = std::lower_bound(locations.begin(), locations.end(), key,
                                                   [](const GuildLocation & l, uint32_t k) { return l.key < k; });
    return found != locations.end() && found->key == key ? found : nullptr;
}

uint32_t GuildCliGetLocationValue () {
    return GuildCliGetContext()->locationByte;
}

const GuildEvent * GuildCliGetEvent (unsigned n) {
    const TArray<GuildEvent *> & events = GuildCliGetContext()->events;
    return n < events.Count() ? events[n] : nullptr;
}

const wchar_t * GuildCliGetAnnouncement () {
    return GuildCliGetContext()->announcement;
}

const wchar_t * GuildCliGetAnnouncementAuthor () {
    GuildCliContext * context = GuildCliGetContext();
    return *context->announcement ? context->author : L"";
}

uint32_t GuildCliGetMaxValue () {
    return GuildCliGetContext()->maxValue;
}
