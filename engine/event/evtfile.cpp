// Playback of a recording, and the plain files that hold recordings.

#include "engine/event/evtlocal.h"
#include "base/os/exeio.h"
#include "base/os/ospath.h"
#include "base/rtl/error.h"
#include "base/rtl/program.h"
#include "base/rtl/str.h"

namespace {

void IgnoreNotify (IoFile *, unsigned, IoFileOp *, void *) {
}

IoFile * OpenFile (const wchar_t filename[], unsigned flags, uint64_t * size) {
    wchar_t path[EVT_PATH_CHARS];
    if (!filename || !PathFromString(path, filename, EVT_PATH_CHARS))
        return nullptr;
    // A file opened for reading only comes back with the reason it is not
    // writable as its result.
    unsigned error;
    return IoFileOpen(path, IgnoreNotify, &error, flags, nullptr, size, nullptr);
}

// The file name as UTF-8 for a fatal message.
void NameForMessage (char dest[], unsigned bytes, const wchar_t filename[]) {
    StrToUtf8(dest, filename, bytes);
}

} // namespace

bool EvtFileReadAll (const wchar_t filename[], TArray<uint8_t> * contents) {
    uint64_t size = 0;
    IoFile * file = OpenFile(filename, IO_FILE_OPEN_READ_ONLY, &size);
    if (!file)
        return false;
    bool ok = size <= 0x7FFFFFFF;
    if (ok) {
        contents->SetCount((unsigned) size);
        if (size)
            ok = IoFileRead(file, contents->Ptr(), 0, (unsigned) size, IO_FILE_SYNC, nullptr) == FILE_SUCCESS;
    }
    IoFileClose(file, IO_FILE_DONT_TRUNCATE);
    return ok;
}

bool EvtFileWriteAll (const wchar_t filename[], unsigned pieces, const void * const data[],
                      const unsigned bytes[]) {
    IoFile * file = OpenFile(filename, IO_FILE_OPEN_WRITE, nullptr);
    if (!file)
        return false;
    uint64_t offset = 0;
    bool ok = true;
    for (unsigned i = 0; ok && i < pieces; ++i) {
        if (!bytes[i])
            continue;
        ok = IoFileWrite(file, data[i], offset, bytes[i], IO_FILE_SYNC, nullptr) == FILE_SUCCESS;
        offset += bytes[i];
    }
    // Closing cuts off whatever an older, longer file left behind.
    IoFileClose(file, offset);
    return ok;
}

CEvtPlayback::CEvtPlayback (const wchar_t filename[])
: m_context(nullptr)
, m_curr(0)
, m_term(0)
, m_opened(false) {
    StrCopy(m_filename, filename, EVT_PATH_CHARS);
}

void CEvtPlayback::Open (EventContext * context) {
    ASSERT(!m_context);
    ASSERT(!m_opened);
    m_context = context;
    char name[EVT_PATH_CHARS * 3];
    NameForMessage(name, sizeof(name), m_filename);
    if (!EvtFileReadAll(m_filename, &m_data))
        ExeFatal("Failed to open playback file '%s'", name);
    m_opened = true;

    const uint8_t * cursor = m_data.Ptr();
    unsigned buildId;
    if (!EvtRecordReadHeader(&cursor, cursor + m_data.Count(), &buildId))
        ExeFatal("Invalid playback file '%s'", name);
    if (buildId != ProgramGetBuild())
        ExeFatal("Incorrect build id for playback file '%s': found %u, expected %u", name, buildId,
                 ProgramGetBuild());
    m_curr = EVT_FILE_HEADER_BYTES;
    m_term = m_data.Count();
}

bool CEvtPlayback::Feed () {
    ASSERT(m_context);
    ASSERT(m_opened);
    unsigned bytes = m_term - m_curr;
    if (!bytes)
        return false;
    EventPostStream(m_context, m_data.Ptr() + m_curr, &bytes);
    m_curr += bytes;
    ASSERT(m_curr <= m_term);
    return bytes != 0;
}
