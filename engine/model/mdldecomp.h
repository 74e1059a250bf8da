#pragma once
// Expanding downloaded (compressed) model files into the expanded stream
// and the collision container the loader reads. Two expansions may run at
// once (the download's thread and the loader's): each keeps its state in
// its own state record and locals.

#include <cstdint>
#include <string>
#include <vector>

#include "base/services/riff.h"

class MdlCursor;

struct ModelBloatState;

// Expands the compressed file into streams 2 and 11 of the archive file id
// and, for a UI model, its pictures into streams 1 and 12. With state (may
// be null) a UI model takes two calls: the first expands, the second copies
// the pictures; *state stays set in between. False when the data is not a
// model container or a chunk failed to expand (the others are still written).
bool ModelBloatFile (uint32_t fileId, unsigned bytes, const void * data, ModelBloatState ** state);

// Expands the archive file's download (stream 0) into streams 2 and 11;
// false when there is no download.
bool ModelBloatFromDownload (uint32_t fileId);

// The checksum logged with a chunk that failed to expand.
uint32_t ModelDecompChecksum (const void * data, unsigned bytes);

// Logs the two lines of a chunk that failed to expand.
void ModelDecompLogFailure (const wchar_t name[], uint32_t chunkId, const void * data, unsigned bytes, uint32_t flags);

// Writes the expanded table chunks of src into expanded (the model) and
// collision. A chunk that fails is logged with name and left empty while
// the others are still written; false when any failed.
bool ModelDecompExpandTables (const wchar_t name[], HRiff src, HRiff expanded, HRiff collision);

// Copies chunk 4003 of a UI model's compressed container into stream 1 and
// chunk 4010 into stream 12; false without chunk 4003.
bool ModelUnpackUiPictures (uint32_t fileId, HRiff src);

// Reads the compressed stream (0) of a UI model and unpacks its pictures;
// false when it cannot be read.
bool IMdlDecompUnpackUiImpostor (uint32_t fileId);

// The sound event block of a compressed skeleton at *in: {u32 event word,
// u32 record count}, the events and the sound records. Each event is bound
// to its sequence among seqIds (the final sequences, sorted by id); one of
// a missing sequence is logged and dropped. Appends the keys, the events
// and the records to out and advances *in; false on bad data.
bool ModelExpandSoundEvents (const wchar_t name[], const uint32_t seqIds[], unsigned seqCount, const uint8_t ** in,
                             const uint8_t * end, TArray<uint8_t> * out, uint32_t * kept, uint32_t * records);

// The sequences (23-byte records) and sequence events (i32 times, kind
// bytes) of one skeleton source: the model itself, then its animation files.
struct ModelSeqSource {
    const uint8_t * seqs;
    unsigned        seqCount;
    const uint8_t * eventTimes;
    const uint8_t * eventKinds;
    unsigned        eventCount;
};

// Merges the sources' sequences: of equal ids only those of the earliest
// source stay, with that source's index as bank; their events are copied
// into one list and renumbered. False on bad data.
bool ModelMergeSequences (const ModelSeqSource sources[], unsigned sourceCount, TArray<uint8_t> * seqs,
                          TArray<uint8_t> * eventTimes, TArray<uint8_t> * eventKinds);

// count compressed bones at *in: all the expanded 16-byte bone records,
// then each bone's tracks with decoded times and rotations. False on bad data.
bool ModelExpandBones (const uint8_t ** in, const uint8_t * end, unsigned count, TArray<uint8_t> * out);

// count compressed texture-transform tracks at *in: all the 20-byte track
// records, then each track's translation and scale keys. False on bad data.
bool ModelExpandTextureTracks (const uint8_t ** in, const uint8_t * end, unsigned count, TArray<uint8_t> * out);

// The lower levels of detail of a geoset, reduced from its level-1 indices
// (checked against vertexCount) at the geometry's two maximum costs; a
// geoset flag 0x2 or 0x4 leaves level 2 or 4 unreduced. A reduction is kept
// only below 0.9 of the level-1 count; the seam vertices stay. False on bad data.
bool ModelReduceLevels (uint32_t fvf, unsigned vertexCount, const void * vertices, unsigned indexCount,
                        const uint16_t indices[], uint32_t geosetFlags, float cost2, float cost4, unsigned seamCount,
                        const uint16_t seams[], TArray<uint16_t> * level2, TArray<uint16_t> * level4);

// count tables at *in, each a header of headerBytes whose u32 at countAt is
// its entry count m, then m entries of entryBytes; copied to out as they
// are. False when they run past end.
bool ModelCopyTables (const uint8_t ** in, const uint8_t * end, unsigned count, unsigned headerBytes, unsigned countAt,
                      unsigned entryBytes, TArray<uint8_t> * out);

// The compressed geometry chunk (3000) as the expanded one (4000); a chunk
// of at most 4 bytes expands to nothing. False on bad data.
bool ModelExpandGeometry (const uint8_t * in, unsigned bytes, TArray<uint8_t> * out);

// One compressed geoset at the cursor, expanded: its vertex buffer built,
// levels 2 and 4 reduced at costs unless its flags keep them whole. False
// on bad data.
bool ModelExpandGeoset (MdlCursor * in, uint32_t blockFlags, const float costs[2], TArray<uint8_t> * out);

// A skeleton source's signatures and bone count, and copies of its
// sequences (23-byte records) and sequence events.
struct ModelAnimSource {
    uint32_t             skelSig   = 0;
    uint32_t             visSig    = 0;
    uint32_t             boneCount = 0;
    std::vector<uint8_t> seqs, times, kinds;
};

// Appends to sources (the model first) the archive animation files that the
// list chunk names and, depth first, those each of them names; a file that
// cannot be read or does not match the model is logged and skipped. Their
// names go to lineage. False when the list is malformed or the sources
// outgrow a bank byte.
bool ModelLoadAnimFiles (const uint8_t * list, unsigned listBytes, std::vector<ModelAnimSource> * sources,
                         std::vector<std::wstring> * lineage);

// The compressed skeleton chunk (3001) as the expanded one (4001), its
// sequences merged with the animation files of the list chunk (3005); the
// bounding cylinders also go to cylinders (4007) and the merged files'
// names to lineage. False on bad data.
bool ModelExpandSkeleton (const wchar_t name[], const uint8_t * in, unsigned bytes, const uint8_t * animList,
                          unsigned animListBytes, TArray<uint8_t> * out, TArray<uint8_t> * cylinders,
                          std::vector<std::wstring> * lineage);

// The animation file names of a compressed skeleton's list chunk {u32
// version 1, u32 count, count zero-terminated UTF-16 names}; an empty chunk
// names none. False when the chunk is malformed.
bool ModelReadAnimFileList (const void * data, unsigned bytes, std::vector<std::wstring> * names);
