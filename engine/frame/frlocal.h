#pragma once
// Inside the frame toolkit: the frame record and the core's own parts.
//
// A frame record holds its parts in a fixed order; creation initialises them
// in that order and destruction tears them down in the order FrameDestroy
// gives, so every part finds the others intact. Parts that other files of
// this folder own join those sequences through frparts.h.

#include "engine/frame/frame.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frtext.h"
#include "base/rtl/array.h"
#include "base/rtl/hash.h"
#include "base/rtl/list.h"

struct CFrame;
struct FrameRelation;

// ---------------------------------------------------------------------------
// Message part (frmsg.cpp, frmsgbcast.cpp)
// ---------------------------------------------------------------------------

struct FrameClass {
    FrameProc proc;
    void *    param;
    uint32_t  flags;
};

// One subscription: in its id's list and in its frame's own list.
struct FrameBcastNode {
    CFrame * frame;
    unsigned msgId;
    TLink    idLink;
    TLink    frameLink;
};

struct FrameMsgPart {
    FrameMsgPart () : m_classes(4), m_regs(&FrameBcastNode::frameLink) {}

    // An entry that FrameSetClass may replace: its class released its param.
    FrameClass & ReplaceableClass (unsigned index) {
        ASSERT(index < m_classes.Count());
        ASSERT(!m_classes[index].param);
        return m_classes[index];
    }
    void PopClass (unsigned index) {
        ASSERT(index == m_classes.Count() - 1);
        m_classes.ShrinkCount(index);
    }

    TArray<FrameClass>    m_classes;  // index 0 base-most, top most derived
    FrameChildCode        m_childCode;
    FrameId               m_id;
    TList<FrameBcastNode> m_regs;
};

// ---------------------------------------------------------------------------
// Relation part (frrelation.cpp)
// ---------------------------------------------------------------------------

struct FrameCodeKey {
    const FrameRelation * m_parent;
    FrameChildCode        m_code;

    uint32_t GetHash () const;
    bool operator== (const FrameCodeKey & key) const { return m_parent == key.m_parent && m_code == key.m_code; }
};

struct FrameCodeNode : FrameCodeKey {
    THashLink       m_link;
    FrameRelation * m_relation;
};

// A form control's key: the parent and the hash of the control's name.
struct FrameFormKey {
    const FrameRelation * m_parent;
    uint32_t              m_hash;

    uint32_t GetHash () const;
    bool operator== (const FrameFormKey & key) const { return m_parent == key.m_parent && m_hash == key.m_hash; }
};

struct FrameFormNode : FrameFormKey {
    THashLink       m_link;
    FrameRelation * m_relation;
};

struct FrameRelationList : TList<FrameRelation> {
    using TList<FrameRelation>::TList;
    // The node when it is in this list, else null.
    FrameRelation * Find (const FrameRelation * relation) const;
};

// An iteration marker is a relation without parent or frame: it sits in a
// child or depth list so that a walk survives frames coming and going, and
// every walk skips it.
struct FrameRelation {
    FrameRelation () {
        m_children.SetLink(&FrameRelation::m_childLink);
        m_depth.SetLink(&FrameRelation::m_depthLink);
    }
    FrameRelation * GetParent () const { return m_parent; }
    bool IsMarker () const { return !m_frame; }

    // Under parent (null makes the root, which must be the first relation),
    // last in sibling order and on top of layer 0; entered in the tables.
    void Link (CFrame * frame, FrameRelation * parent, FrameChildCode childCode, const wchar_t formControlName[]);
    // Out of the parent's lists and the tables; popups and overlays must
    // have left their sets.
    void Unlink ();

    FrameRelation *      m_parent = nullptr;
    CFrame *             m_frame  = nullptr;
    FrameCodeNode        m_keyCode{};   // (parent, child code)
    FrameFormNode        m_keyForm{};   // (parent, control name hash), or hash 0
    FrameRelationList    m_children;    // sibling order
    FrameRelationList    m_depth;       // drawing order, by layer ascending
    int                  m_layer = 0;
    TLink                m_childLink;
    TLink                m_depthLink;
    TLink                m_popupLink;
    TLink                m_overlayLink;
};

// ---------------------------------------------------------------------------
// Timer part (frtimer.cpp)
// ---------------------------------------------------------------------------

struct FrameTimerNode {
    TLink    link;
    uint32_t code;
    float    period;
    float    elapsed;
    bool     cursor;  // a pass's place in the list, not a timer
};

struct FrameTimerPart {
    FrameTimerPart () : m_timers(&FrameTimerNode::link) {}

    CFrame *              m_frame = nullptr;  // null for a pass's cursor
    TLink                 m_link;             // in the list of frames with timers
    TList<FrameTimerNode> m_timers;           // newest first
    unsigned              m_count = 0;
};

// ---------------------------------------------------------------------------
// Parts that later pieces of the toolkit fill in
// ---------------------------------------------------------------------------

// Render cache part (frcache.cpp): written by every frame-list build.
struct FrameCachePart {
    unsigned m_drawLevel = 0;
};

// Content part (frcontent.cpp).
struct FrameDimming {
    float    elapsed = 0;
    HGrModel model   = nullptr;
    TLink    link;
};

struct FrameContentPart {
    float            m_fadeSeconds   = 0;
    float            m_fadeElapsed   = 0;
    uint32_t         m_fadeFlags     = 0;
    float            m_fadeSource    = 0;
    float            m_fadeTarget    = 0;
    uint32_t         m_invalidLayers = 0xffffffff;
    FrameDimming *   m_dimming       = nullptr;
    unsigned         m_layerCount    = 0;  // up to the highest layer ever used
    TArray<HGrModel> m_layers[FRAME_CONTENT_LAYERS];
    float            m_opacity       = 1;
    uint8_t          m_fadeState     = 0;  // none, in the fade list, in the destroy list
    TLink            m_fadeLink;     // in the fade list, then the destroy list
    TLink            m_redrawLink;   // in the redraw list while layers are invalid
};
struct FrameCursorArt;
struct FrameCursorPart {
    FrameCursorArt * m_art = nullptr;  // null: system cursor 0
};
struct FrameKeyPart {};
// Layout rules (frlayout.cpp), made with the first rule.
struct FrameLayoutRule;
struct FrameLayoutPart {
    TArray<FrameLayoutRule> * m_rules = nullptr;
};
struct FrameMousePart {
    uint32_t m_flags       = 0x11;  // FRAME_MOUSE_DEFAULT
    uint32_t m_buttonState = 0;     // bit per button whose down it got and still holds
};
struct FrameNonClientPart {};
struct FrameTooltipRecord;
struct FrameTooltipPart {
    FrameTooltipRecord * m_tip = nullptr;
};

// Rect part (frrect.cpp). Rects are all zero and FRAME_STATE_LAID_OUT clear
// before the first layout.
struct FrameRectPart {
    CFrame *      m_frame = nullptr;
    TLink         m_queueLink;           // in the relayout queue while linked
    FramePosition m_position = { FRAME_ANCHOR_FORM, 0, 0, 0, 0 };
    MathRect      m_client{};
    MathRect      m_viewport{};
    MathRect      m_window{};
    MathRect      m_clip{};              // FrameRectClip at the last layout
    int16_t       m_maxSize[2]{};
    int16_t       m_defSize[2]{};        // 0: the form's
    int16_t       m_scroll[2]{};         // added to every child's position
};

// Form binding (frform.cpp).
struct FrameFormPart {
    int      m_ctlSpec  = -1;           // the form control placing the frame
    uint32_t m_formHash = 0xffffffff;   // the form the frame itself is bound to
};

struct FrameTextPart {
    int m_style;  // FRAME_TEXT_STYLE_DEFAULT for none
};

struct FrameStateWord {
    uint32_t m_bits;

    bool Test (uint32_t bits) const { return (m_bits & bits) != 0; }
};

// ---------------------------------------------------------------------------
// The frame record
// ---------------------------------------------------------------------------

struct CFrame {
    FrameCachePart     cache;
    FrameContentPart   content;
    FrameCursorPart    cursor;
    FrameFormPart      form;
    TLink              link;
    FrameKeyPart       key;
    FrameLayoutPart    layout;
    FrameMousePart     mouse;
    FrameMsgPart       msg;
    FrameNonClientPart nonClient;
    FrameRectPart      rect;
    FrameRelation      relation;
    FrameStateWord     state;
    uint32_t           styles;
    FrameTextPart      text;
    FrameTimerPart     timer;
    FrameTooltipPart   tooltip;
    uintptr_t          userData;
};

// ---------------------------------------------------------------------------
// Message core (frmsg.cpp)
// ---------------------------------------------------------------------------

// The live frame of a valid id ("Validate(id)").
CFrame * FrameLookup (FrameId id);
// As FrameLookup, refusing 0 first ("frameId").
CFrame * FrameGet (FrameId frameId);

// Takes an id and counts the frame as live.
void FrameMsgPartInit (CFrame * frame, FrameChildCode childCode);
// Builds the stack from the frame procedure down its chain of bases; params
// receives each entry's create parameter, index for index.
void FrameMsgBuildClasses (CFrame * frame, FrameId parentId, FrameProc proc, void * createParam, TArray<void *> * params);
// FRAME_MSG_CREATE to every built class, base first.
void FrameMsgCreateClasses (CFrame * frame, const TArray<void *> & params);
// FRAME_MSG_DESTROY to every class, top first; frees the stack.
void FrameMsgDestroyClasses (CFrame * frame);
// The id turns dead and pending, subscriptions end, and the last live frame
// shuts every class down.
void FrameMsgPartDestroy (CFrame * frame);

// To the topmost dispatchable class; any id but create and destroy.
int  FrameMsgSend (CFrame * frame, unsigned msgId, void * msg, void * reply);
int  FrameMsgNotify (CFrame * child, unsigned notifyId, uintptr_t value, void * param);

// Broadcasts (frmsgbcast.cpp).
void FrameBcastDeliver (unsigned msgId, void * msg, void * reply);
void FrameBcastDropAll (CFrame * frame);

// ---------------------------------------------------------------------------
// Tree (frrelation.cpp)
// ---------------------------------------------------------------------------

// Into the popup or overlay set at creation, out of it at destruction.
void     FrameRelationAddToSets (CFrame * frame);
void     FrameRelationRemoveFromSets (CFrame * frame);
CFrame * FrameRelationRoot ();
// Skipping markers; null when none.
CFrame * FrameRelationLastChild (const CFrame * frame);
// The frame created under parent with that control name, or null.
CFrame * FrameRelationFindControl (const CFrame * parent, uint32_t nameHash);

// A step from `from` (a frame or marker under parent; ignored for relations
// 0, 1, 3 and 7) as FrameGetRelative takes it. levelChanged, when given, says
// whether the frame reached lies on another layer than `from`.
FrameRelation * FrameRelationStep (const FrameRelation * parent, unsigned relation, const FrameRelation * from, bool * levelChanged);
// Moves the marker next to the frame that the step from its place reaches
// (after it for relations 0, 1, 2 and 5, else before it) and returns that frame.
CFrame *        FrameRelationMarkerStep (FrameRelation * parent, FrameRelation * marker, unsigned relation);
// The popup set bottom to top, or the overlay set in creation order.
void            FrameRelationCopyPopups (TArray<CFrame *> * frames);
void            FrameRelationCopyOverlays (TArray<CFrame *> * frames);

// ---------------------------------------------------------------------------
// Life and state (frapi.cpp), timers (frtimer.cpp)
// ---------------------------------------------------------------------------

// Every change of the state word goes through here, so the parts hear of it.
void FrameSetState (CFrame * frame, uint32_t set, uint32_t clear);
void FrameDestroyRecord (CFrame * frame);

void FrameTimerPartInit (CFrame * frame);
void FrameTimerPartDestroy (CFrame * frame);

// ---------------------------------------------------------------------------
// Rects (frrect.cpp, frrectpass.cpp, frrectunit.cpp)
// ---------------------------------------------------------------------------

// Null for the root.
inline CFrame * FrameParentOf (const CFrame * frame) {
    return frame->relation.m_parent ? frame->relation.m_parent->m_frame : nullptr;
}
void FrameRectQueue (CFrame * frame);
void FrameRectQueueChildren (CFrame * frame);
// Every frame from the root down loses its rects and is queued.
void FrameRectRelayoutAll ();
// Once per drawn step, parents before children.
void FrameRectLayoutPass ();
// From the window size in pixels; FRAME_MSG_SCREEN_SIZE when it changed.
void FrameRectSetScreenSize (unsigned width, unsigned height);
MathRect FrameRectScreen ();
MathVec2 FrameRectSize (const MathRect & rect);
MathVec2 FrameRectParentClientSize (const CFrame * frame);
MathRect FrameRectQueryInsets (CFrame * frame);
// The rect the position record gives in a parent client size, origin at the
// parent's client corner; inverted edge pairs collapse onto the far edge.
MathRect FrameRectAnchor (const CFrame * frame, const MathVec2 & parentSize);
// The first queued frame, out of the queue; null when it is empty.
CFrame * FrameRectDequeue ();
// The parent's viewport snapped outward, or the screen for popups, overlays
// and the root.
MathRect FrameRectClip (const CFrame * frame);
// What the clip of the last layout leaves of the frame's whole rect, or of
// its client rect: where its layers are drawn; collapsed when nothing is.
MathRect FrameRectDrawView (const CFrame * frame, bool client);
void     FrameRectResetUnits ();

// ---------------------------------------------------------------------------
// Forms (frform.cpp): placement of a frame bound to a form control, in the
// parent's pixels; y counts down from the parent's top edge.
// ---------------------------------------------------------------------------

MathVec2     FrameFormPos (const CFrame * frame, const MathVec2 & reference, const MathVec2 & parentScreenPos,
                           const MathVec2 & size);
MathVec2     FrameFormSize (const CFrame * frame, const MathVec2 & reference);
FrameIntSize FrameFormDefaultSize (const CFrame * frame);
// The DefSize of the form the frame is bound to; 0, 0 when unbound.
FrameIntSize FrameFormBoundSize (const CFrame * frame);
// Keeps the name a frame was created with, for the log's lines.
void         FrameFormNoteControlName (const wchar_t name[]);
// A control created under a frame already bound to a form takes the form's
// placement of its name, as if it had been there when the form was bound.
void         FrameFormBindNewControl (CFrame * frame, const CFrame * parent, const wchar_t name[]);

// ---------------------------------------------------------------------------
// Content layers (frcontent.cpp) and the render cache (frcache.cpp)
// ---------------------------------------------------------------------------

// Adds models to a layer being painted: moved in (the caller keeps none) or
// with a reference of the layer's own.
void FrameContentAdd (CFrame * frame, unsigned layer, unsigned count, const HGrModel models[], bool duplicate);
// The frame's opacity times its ancestors' up to the nearest popup or overlay.
float FrameContentEffectiveOpacity (const CFrame * frame);
// True when the frame or an ancestor hides it (FRAME_STATE_NOT_VISIBLE).
bool  FrameContentIsHidden (const CFrame * frame);
// The dimming quad of a modal frame, or null.
HGrModel FrameContentDimmingModel (const CFrame * frame);
// Binds models to a view that maps rect onto the viewport drawn into.
void FrameContentBindView (const MathRect & rect, unsigned count, const HGrModel models[]);
void  FrameCacheInvalidateCommands ();
void  FrameCacheInvalidateFrames ();
void  FrameCacheFrameCreated ();
void  FrameCacheFrameDestroyed (CFrame * frame);

// Layout rules (frlayout.cpp): the frame's children placed in its client
// size, and the size the rules need within the available size (0, 0 without
// rules).
void     FrameLayoutPlace (CFrame * frame);
MathVec2 FrameLayoutMeasure (CFrame * frame, const MathVec2 & available);

// 2D models (frmodel.cpp): one quad of vertex format 0x101 over rect, tagged
// and layered as every frame model; the caller keeps its material.
HGrModel FrameModelBuildQuad (const MathRect & rect, HGrMaterial material, const MathVec2 & texPos,
                              const MathVec2 & texSize);
