#pragma once
// What the texture files share: the texture object behind an HGrTexture, the
// texture data it shows (the DDI object the back end mirrors), the name cache
// of files being read, and the hooks the device calls.
//
// A texture object shows one data; non-modifiable data is shared by every
// object that loaded the same name, so a modification first gives the object
// private data (copy-on-write). Data is reference counted: each owning
// texture object and each queued modification that reads from it holds one.

#include "base/rtl/file.h"
#include "base/rtl/hash.h"
#include "base/rtl/list.h"
#include "base/rtl/prop.h"
#include "engine/gr/grimage.h"
#include "engine/gr/grlocal.h"
#include "engine/gr/grtex.h"

class GrTextureData;
class CIGrTexture2dData;
class IGrTexture;
struct GrTextureMod;

// The transparent stand-in for pixels a file could not give: one 4 x 4 DXT1
// block of 0xFF bytes.
constexpr Coord2u GR_TEXTURE_PLACEHOLDER_DIMS = { 4, 4 };
extern const uint8_t g_grTexturePlaceholder[8];

// A chain of the placeholder of the level count (one block per level).
ImgLevelChain GrTextureAllocPlaceholder (unsigned levels);

// ---------------------------------------------------------------------------
// Name cache of files being read
// ---------------------------------------------------------------------------

class GrTextureFileKey {
public:
    GrTextureFileKey (const wchar_t name[], unsigned keyBit) : m_name(name), m_keyBit(keyBit) {}
    uint32_t GetHash () const { return StrHash(m_name) ^ m_keyBit; }
    bool     operator== (const GrTextureFileKey & key) const {
        return m_keyBit == key.m_keyBit && !StrCmp(m_name, key.m_name);
    }

protected:
    const wchar_t * m_name;
    unsigned        m_keyBit;  // 0 for GR_TEXTURE_SINGLE_LEVEL loads
};

class GrTextureFile : public GrTextureFileKey {
public:
    GrTextureFile (const wchar_t name[], unsigned keyBit, GrTextureData * data, unsigned frame);
    ~GrTextureFile ();

    const wchar_t * Name () const { return m_name; }
    // The name, or the archive file id it encodes as "%#08x".
    void            GetKey (wchar_t key[], unsigned chars) const;

    THashLink       m_hashLink;
    TLink           m_pendingLink;
    GrTextureData * m_data;
    HFile           m_file = nullptr;
    unsigned        m_lastPoll;
    bool            m_readPending   = true;
    bool            m_absenceLogged = false;
};

// The hash and the pending list of one kind of texture (2D or cube).
class GrTextureFileCache {
public:
    GrTextureFileCache () : m_hash(&GrTextureFile::m_hashLink), m_pending(&GrTextureFile::m_pendingLink) {}

    GrTextureFile * Find (const wchar_t name[], unsigned keyBit) const { return m_hash.Find({ name, keyBit }); }
    GrTextureFile * Add (const wchar_t name[], unsigned keyBit, GrTextureData * data);
    // Back into the pending list to be read again.
    void            Requeue (GrTextureFile * file);
    // Out of the hash, so that later loads by name get data of their own.
    void            Forget (GrTextureFile * file) { m_hash.Remove(file); }
    // Reads what is ready: true unless the file is missing (a disk file that
    // does not open), in which case the data has the placeholder.
    bool            Poll (GrTextureFile * file, bool wait, unsigned * bytesRead);
    // Per-frame streaming: every pending file at most once in 10 frames,
    // stopping after 64 KiB of file data.
    void            EndFrame ();
    unsigned        Frame () const { return m_frame; }

private:
    THash<GrTextureFile, GrTextureFileKey> m_hash;
    TList<GrTextureFile>                   m_pending;
    unsigned                               m_frame = 0;
};

// ---------------------------------------------------------------------------
// Texture data
// ---------------------------------------------------------------------------

enum : unsigned {
    GR_FILE_NOT_FOUND,
    GR_FILE_NOT_IN_ARCHIVE,  // yet: the file may still arrive from the file servers
    GR_FILE_FORMAT_UNRECOGNIZED,
    GR_FILE_TOO_SMALL,
    GR_FILE_NOT_POW2,
};

class GrTextureData : public GrIdObject {
public:
    explicit GrTextureData (uint32_t flags);
    ~GrTextureData () override;

    virtual void            AddOwner (IGrTexture * texture, bool readOnly);
    virtual void            ReleaseOwner (IGrTexture * texture);
    virtual void            DiscardBits () = 0;
    // A new data whose first queued change copies this one; it runs once
    // the new data has its owner (RunQueued).
    virtual GrTextureData * CloneForModification (uint32_t flags) = 0;
    // Queued changes that can run now, without waiting.
    virtual void            RunQueued () {}
    // Reads a pending file now, then runs queued modifications with waiting.
    virtual void            Complete () = 0;
    virtual void            GetDesc (Coord2u * dims, unsigned * levels, uint32_t * flags) = 0;
    uint32_t                GetFlags () const { return m_flags; }
    virtual int             GetFormat () = 0;
    virtual unsigned        GetTextureType () const = 0;
    virtual bool            IsReady () const { return m_ready; }
    // True with at most one owner; the file then leaves the name cache.
    virtual bool            IsPrivate () { return false; }
    // Writes the level chain with GrImageSave; cube data cannot.
    virtual bool            Save (const wchar_t *) { return false; }

    // The decoded file: gives the data its pixels or, for what cannot be
    // shown, logs and gives it the placeholder. Takes the chain.
    virtual void            SetFileBits (ImgLevelChain bits, int format, Coord2u dims, unsigned levels,
                                         const wchar_t key[]) = 0;
    virtual bool            DecodeFile (unsigned bytes, const void * data, ImgLevelChain * bits, int * format,
                                        Coord2u * dims, unsigned * levels) = 0;
    virtual void            SetPlaceholder () = 0;
    // The file messages of the kind of texture: format strings of one %s.
    virtual const wchar_t * FileMessage (unsigned message) const = 0;

    void AddFlags (uint32_t flags);
    bool IsRenderTarget () const { return (m_flags & DDI_TEXTURE_RENDER_TARGET) != 0; }
    // Level count for bits of levels levels: the given count only with
    // FORCE_MIP_LEVELS, else one or the full chain.
    unsigned ChooseLevels (Coord2u dims, unsigned levels) const;
    // Logs a file's dims that cannot be shown; true when they can.
    bool CheckFileDims (Coord2u dims, const wchar_t key[]) const;
    // The back end drops its copies; the first time only, until GetDesc.
    virtual void MarkChanged ();
    void DropFile ();

    Coord2u         m_dims = { 0, 0 };
    uint32_t        m_flags;
    int             m_format = GR_FORMATS;
    unsigned        m_levels = 0;
    unsigned        m_ownerCount = 0;
    IGrTexture *    m_readOnlyTexture = nullptr;
    bool            m_ready = false;
    bool            m_changed = false;
    bool            m_everSet = false;  // file pixels were set once: a later set is a reload
    GrTextureFile * m_file = nullptr;
};

// The modification record of one queued change (grtexmod.cpp).
enum : unsigned {
    GR_MOD_ADJUST_COLOR = 1,
    GR_MOD_BLT          = 3,
    GR_MOD_COPY         = 4,
    GR_MOD_REMOVE_LEVEL = 7,
    GR_MOD_UNPACK       = 8,
};

struct GrTextureModLink {
    CIGrTexture2dData * data = nullptr;
    GrTextureMod *      prev = nullptr;
    GrTextureMod *      next = nullptr;
};

struct GrTextureMod {
    GrTextureModLink m_linkSource;
    GrTextureModLink m_linkTarget;
    unsigned         m_modType = 0;
    union {
        float color[5];  // brightness, contrast, hue angle, saturation, value
        struct {
            Coord2u  destPos;
            ImgRect  sourceRect;
            unsigned sourceLevel;
            unsigned flags;
        } blt;
        bool     markChanged;
        unsigned unpackKey;
    };

    GrTextureMod () : color() {}
    // The link of the record in data's queue.
    GrTextureModLink &  LinkOf (const CIGrTexture2dData * data) {
        return m_linkTarget.data == data ? m_linkTarget : m_linkSource;
    }
    // The other data of the record, seen from data, or null.
    CIGrTexture2dData * Other (const CIGrTexture2dData * data) const {
        return m_linkTarget.data == data ? m_linkSource.data : m_linkTarget.data;
    }
};

class CIGrTexture2dData : public GrTextureData {
public:
    explicit CIGrTexture2dData (uint32_t flags);
    ~CIGrTexture2dData () override;

    // Both sides at least 4 and powers of two.
    static bool CheckDimsError (Coord2u dims);

    void            ReleaseOwner (IGrTexture * texture) override;
    void            DiscardBits () override;
    GrTextureData * CloneForModification (uint32_t flags) override;
    void            RunQueued () override { RunQueue(false); }
    void            Complete () override;
    void            GetDesc (Coord2u * dims, unsigned * levels, uint32_t * flags) override;
    int             GetFormat () override;
    unsigned        GetTextureType () const override { return DDI_TEXTURE_2D; }
    bool            IsReady () const override { return m_ready && !m_modHead; }
    bool            IsPrivate () override;
    bool            Save (const wchar_t fileName[]) override;
    void            SetFileBits (ImgLevelChain bits, int format, Coord2u dims, unsigned levels,
                                 const wchar_t key[]) override;
    bool            DecodeFile (unsigned bytes, const void * data, ImgLevelChain * bits, int * format,
                                Coord2u * dims, unsigned * levels) override;
    void            SetPlaceholder () override;
    const wchar_t * FileMessage (unsigned message) const override;
    void            MarkChanged () override;

    // Gives the data its pixels: levels levels of bits (the caller's block is
    // taken with transfer), the rest generated; then queued changes run.
    void SetBits (ImgLevelChain bits, int format, Coord2u dims, unsigned levels, bool transfer);
    // Reads the file again when the back end dropped the CPU copy.
    void Reload (bool wait);
    // A pending read done now; true when the data has no read pending.
    bool ReadNow ();
    // A small change: grows the rectangle the next send refreshes.
    void AddDirtyRect (const int32_t rect[4]);
    void AddDirtyAll ();

    // Modifications (grtexmod.cpp).
    void Enqueue (GrTextureMod * mod);
    void RunQueue (bool wait);
    bool HasQueue () const { return m_modHead != nullptr; }

    ImgLevelChain  m_bits = nullptr;
    int32_t        m_dirty[4] = {};
    GrTextureMod * m_modHead = nullptr;
    GrTextureMod * m_modTail = nullptr;
    TLink          m_modLink;
    TLink          m_dirtyLink;
};

// ---------------------------------------------------------------------------
// Texture objects
// ---------------------------------------------------------------------------

using FGrTextureRelease = void (*)(IGrTexture * texture, void * arg);

class IGrTexture : public RefObject {
public:
    IGrTexture (GrTextureData * data, bool readOnly);
    ~IGrTexture () override;

    GrTextureData *   m_data;
    FGrTextureRelease m_releaseCallback = nullptr;
    void *            m_releaseArg = nullptr;
};

// The object of a handle (asserting it), or null for a null handle.
IGrTexture *    IGrTextureFromHandle (HGrTexture texture);
HGrTexture      IGrTextureMakeHandle (IGrTexture * texture, const char typeName[]);
unsigned        IGrTextureGetId (const IGrTexture * texture);
unsigned        IGrTextureGetType (const IGrTexture * texture);
GrTextureData * IGrTextureGetData (const IGrTexture * texture);
IGrTexture *    IGrTextureNew (GrTextureData * data, bool readOnly);
void            IGrTextureComplete (IGrTexture * texture);
void            IGrTextureMakePrivate (IGrTexture * texture);
void            IGrTextureSetReleaseCallback (IGrTexture * texture, FGrTextureRelease callback, void * arg);
// GrTextureCreate without a handle; the object has no reference yet.
IGrTexture *    IGrTextureCreate (ImgLevelChain bits, int format, Coord2u dims, unsigned levels, uint32_t flags);
IGrTexture *    IGrTextureCreateEmpty (int format, Coord2u dims, unsigned levels, uint32_t flags);

// Unlinks the record from its queues, drops its source reference, frees it.
void GrTextureModDrop (GrTextureMod * mod);

// Sheets without handles, for the font pages. The allocation blits the
// image into its rect at once and returns the texture object with a reference,
// which IGrTextureSheetFree gives back.
class CIGrTextureSheet;
CIGrTextureSheet * IGrTextureSheetCreate (Coord2u dims, int format, uint32_t flags);
IGrTexture *       IGrTextureSheetAllocBlit (CIGrTextureSheet * sheet, Coord2u dims, ImgLevelChain bits, int format,
                                             Coord2u dataDims, unsigned levels, ImgRect * rect);
// Only the first rows of the image, whose dims may exceed the rect's height.
IGrTexture *       IGrTextureSheetAllocBlitRows (CIGrTextureSheet * sheet, Coord2u dims, ImgLevelChain bits,
                                                 int format, Coord2u dataDims, unsigned levels, unsigned rows,
                                                 ImgRect * rect);
void               IGrTextureSheetFree (IGrTexture * texture);
void               IGrTextureSheetDestroy (CIGrTextureSheet * sheet);

// Advanced whenever a texture object switches to private data.
unsigned GrTextureGetGeneration ();

// ---------------------------------------------------------------------------
// Module state shared between the 2D files
// ---------------------------------------------------------------------------

// Data with queued modifications, in the order they last got one.
TList<CIGrTexture2dData> & GrTextureModList ();
// The per-frame modification counter against its limit.
bool GrTextureModBudgetLeft ();
void GrTextureModCount (unsigned units);

// Hooks of the device's end of frame and sends.
void GrTextureEndFrame ();
void GrTextureFrameReset ();
void GrTextureSendDirtyRects ();
void GrTextureCubeEndFrame ();

// The texture callbacks, slots 30 to 37.
void     DdiTextureReleaseSource (unsigned textureId);
void     DdiTextureBlt (unsigned textureId, uint8_t * destBits, int destFormat, unsigned destPitch, unsigned level);
void     DdiTextureBltRect (unsigned textureId, uint8_t * const destBits[], int destFormat, Coord2u destPos,
                            Coord2u destDims, const unsigned destPitches[], ImgRect sourceRect, unsigned levels);
void     DdiTextureCubeBlt (unsigned textureId, unsigned face, uint8_t * destBits, int destFormat, unsigned destPitch,
                            unsigned level);
void     DdiTextureGetDesc (unsigned textureId, Coord2u * dims, unsigned * levels, unsigned * flags);
bool     DdiTextureGetFormat (unsigned textureId, unsigned candidate, int * format, unsigned * bitCount);
unsigned DdiTextureGetType (unsigned textureId);
bool     DdiTextureExists (unsigned textureId);
