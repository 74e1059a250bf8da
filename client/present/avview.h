#pragma once
// The base agent view: follows its agent's client-world position and
// direction, keeps the model posed on the ground, turns smoothly, fades with
// the distance from the camera, and carries the flags that drive the
// selection ring and the name label over the agent. The character, gadget
// and item views derive from it; the manager (avmgr*.cpp) owns every view.
//
// World z grows downward: up is (0, 0, -1) and a view's top lies at its z
// minus its height.

#include <cmath>
#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/list.h"
#include "base/rtl/math.h"
#include "engine/gr/grmodel.h"
#include "engine/map/map.h"
#include "engine/map/overlay/mapoverlay.h"
#include "engine/model/modelinst.h"
#include "engine/services/partition.h"
#include "engine/text/text.h"

// View flags (CAgentData::m_flags); derived views keep their own flag words.
enum : uint32_t {
    AV_FLAG_NO_ALTITUDE  = 0x1,     // the last altitude query failed
    AV_FLAG_DRAWN        = 0x2,     // drawn by the last collection
    AV_FLAG_FADED        = 0x4,     // a script lowered the base opacity; kept in cinematic mode
    AV_FLAG_NEAR_POINTER = 0x8,     // the pointer ray passes near the view
    AV_FLAG_HOVER        = 0x10,
    AV_FLAG_NEAR_FOCUS   = 0x20,    // within 1500 units of the focus point
    AV_FLAG_ALIGN_GROUND = 0x40,    // up is the ground normal
    AV_FLAG_SELECTED     = 0x80,
    AV_FLAG_AUTO_MARK    = 0x100,   // the automatic target while another manual one is set
    AV_FLAG_HIDDEN       = 0x200,
    AV_FLAG_FILTER_A     = 0x400,
    AV_FLAG_NO_NAME      = 0x800,   // no label from the nearby rule
    AV_FLAG_FILTER_B     = 0x1000,
    AV_FLAG_TURN_LEFT    = 0x2000,  // toward a larger angle
    AV_FLAG_TURN_RIGHT   = 0x4000,
};

// Beyond this distance from the camera a view is invisible and silent.
constexpr float AV_VIEW_DISTANCE = 5000.0f;
// The highlight a hovered agent's model carries.
constexpr uint32_t AV_EFFECT_HIGHLIGHT = 5;

struct AvSelectArt {
    uint32_t color;
    unsigned art;
};

// A name label: its coded text (null: no label), the full flag, its colour,
// its colour by the nearby rule and a value.
// UI_MSG_AGENT_FLOAT_NUMBER of a skill's number.
constexpr unsigned AV_FLOAT_KIND_SKILL = 7;
struct AvFloatSkillMsg {
    unsigned  agent;
    unsigned  kind;   // AV_FLOAT_KIND_SKILL
    CodedText name;
    uint32_t  skill;
    uint32_t  style;  // 2 with the float-text style flag, else 1
    uint32_t  values[3];
};

struct AvNameInfo {
    CodedText text;
    uint32_t  full;
    uint32_t  color;
    uint32_t  nearColor;
    uint32_t  value;
};

// UiMsgAgentNameShow and UiMsgAgentNameUpdate; the extra line (a title) is
// shown while hovered.
struct AvNameLabelMsg {
    uint32_t  agent;
    uint32_t  full[2];
    CodedText text;
    int32_t   style;  // -4 hovered, -5 selected, -6 otherwise
    uint32_t  color;
    uint32_t  value;
    uint32_t  hover;  // 0x100 when hovered
    CodedText extraText;
    uint32_t  extraColor;
    uint32_t  extraValue;
};

namespace IAgentView {

class CAgentData {
public:
    CAgentData (unsigned agent, uint32_t kind);
    CAgentData (const CAgentData &) = delete;
    CAgentData & operator= (const CAgentData &) = delete;
    virtual ~CAgentData ();

    virtual unsigned GetSelectArt (bool selected, AvSelectArt * out);
    virtual void     GetNameInfo (AvNameInfo * record, AvNameInfo * extra);
    virtual void     Update (float seconds);
    virtual void     Flush () {}
    virtual bool     HitTestRay (const MathVec3 & origin, const MathVec3 & direction, float * distance);
    // Appends this frame's graphics models; false when it drew nothing.
    virtual bool     CollectModels (bool culled, float seconds, TArray<HGrModel> * models) = 0;
    virtual bool     MatchFilter (uint32_t filter, float * bias);
    virtual void     OnTrigger (void *) {}

    void     SetFlag (uint32_t mask, bool on);
    void     RefreshNameLabel (uint32_t oldFlags, uint32_t newFlags, bool force);
    bool     IsNameShown () const;
    void     SetHover (bool on);
    void     SetSelected (bool on);
    void     SetAutoMark (bool on) { SetFlag(AV_FLAG_AUTO_MARK, on); }
    void     CreateSelectRing (bool selected);
    void     SetModel (HModel model);
    void     ReleaseModel ();
    void     SetScale (float scale, bool apply);
    void     SetBaseAlpha (uint8_t alpha) { m_baseAlpha = alpha; }
    void     SetFaded (bool on) { SetFlag(AV_FLAG_FADED, on); }
    void     SetAlignGround (bool on);
    void     UpdateFade ();
    float    GetGroundLevel (const MapPoint & point, MathVec3 * normal);
    void     GetActionPoint (uint32_t key, MathVec3 * point);
    void     GetVelocity (MathVec3 * out);
    bool     ConeTest (const MathVec3 & origin, const MathVec3 & direction, float maxLength, float slope) const;
    bool     ModelHitTest (HGrModel model, const MathVec3 & origin, const MathVec3 & direction, float * distance) const;
    void     ShowText (unsigned kind, const wchar_t * text, uint32_t valueWord, uint32_t a, uint32_t b);
    void     FloatNumber (unsigned kind, uint32_t a, uint32_t b);
    // A number under the name of the skill that made it (kind 7).
    void     FloatSkillName (uint32_t skill, CodedText name, uint32_t a, uint32_t b, uint32_t c);
    void     FloatText (const wchar_t * text, uint32_t a, uint32_t b, uint32_t c);

    float Radius () const { return m_bounds[1][0]; }
    float Height () const { return m_bounds[1][1]; }

    PartitionEntry m_partition;  // its stamps are the visibility stamps of the last collection
    TLink          m_managerLink;
    TLink          m_selectLink;
    unsigned       m_agentId     = 0;
    float          m_groundLevel = 0;
    float          m_bounds[3][2] = {};  // per bound axis: radius and height, times m_scale
    float          m_facingAngle = 0;
    MathVec2       m_facing      = { 1, 0 };
    uint32_t       m_flags       = 0;
    uint32_t       m_plane       = 0;
    HModel         m_model       = nullptr;
    MathVec3       m_groundNormal = { 0, 0, -1 };
    uint8_t        m_alpha       = 255;
    uint8_t        m_baseAlpha   = 255;
    MapPoint       m_altitudeKey = { INFINITY, INFINITY, UINT32_MAX, nullptr };
    MathVec3       m_position    = {};
    uint16_t       m_modelCount  = 0;
    uint16_t       m_modelFirst  = 0;
    float          m_scale       = 1;
    HMapOverlay    m_selectOverlay = nullptr;
    uint32_t       m_kind        = 0;
    MathVec3       m_velocity    = {};
    MathVec3       m_forward     = { 1, 0, 0 };
    MathVec3       m_up          = { 0, 0, -1 };

private:
    bool Turn (float seconds);
    void BuildPoseBasis (const MathVec3 & normal);
    void Pose ();
    bool TextAllowed () const;
};

} // namespace IAgentView

// One step of wrapping into -pi..pi.
float AvWrapAngle (float angle);
// The ray against a vertical cylinder {x, y, radius} whose top is bottom -
// height (z grows down); distance: the limit in, the nearer crossing out.
bool  AvRayCylinder (const MathCircle & cylinder, float bottom, float height, const MathVec3 & origin,
                     const MathVec3 & direction, float * distance);
