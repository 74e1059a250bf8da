#pragma once
// The content tool's model writer: a text description of a model becomes
// the expanded model file (a chunk container of type 2 or 5) and its
// collision container, laid out field by field as the model loader reads
// them. Counts, sizes and offsets are the writer's: the text gives records.
//
// One record a line: a keyword, then name=value fields (numbers decimal or
// 0x hex, floats, lists joined by commas); '#' starts a comment. Records
// that belong to another (layers, emitters, obstacles) follow it.
//
//   model type=2                       container type
//   texture|sound|lineage|mtlname|spawnname NAME   name list entries; @ID: the archive file id
//   geometry flags= skelsig= vissig= class= uvsets=
//   light type= color=r,g,b intensity= start= end=
//   lightanim light= color=t,... intensity=t,... near=t,... far=t,...   key times
//   layered flags= blend= hash= shader=      then: layer flags= slot= hash= op= name= uv=
//   binary flags= name= hash=                then: btexture flags= name= uv=,
//                                                   bconst first= second= name=, uvanim first= second=
//         a layer's or btexture's uv= is written only when the geometry has uvsets=: 0 (the default)
//         reads the named texture, 1 to 6 the instance's blit texture 0 to 5 (what a composite paints:
//         0 the skin, 1 the second layer; a model given none there gets a copy of the named texture)
//   cloth flags= rigidness= sets= vertices= indices= locks= colliders= softlocks=
//         edges= reducededges= reduced= reducedindices= first= second=
//         groups=n,... matrices=t,...   (each group's transform count, the transforms; else first= and
//                                       second= zeros)
//   lightning flags= sources= targets=
//   geoset material= flags= fvf= vertices= lod1=i,... lod2=... lod4=... groups=w,... transforms=t,... seams=v,...
//          positions=x,y,z,... uvs=u,v,...   (of the first vertices; set 0; the rest are 0)
//          vdata=f,... (each vertex's floats) vgroups=g,... (group words) seamkeys=a,b,... (per seam)
//   mesh indices=i,... positions=x,y,z,...
//   streak transform=                       streakemitter
//   vistable objects=type,index,...
//   cloud transform= material= flipbook=x,y,start,count,fps   then: emitter attach=, obstacle type= drag=
//   skeleton flags= skelsig= vissig= class= impostor= id= scale= restore= soundrecords=
//   cylinder level= radius= top= bottom=    attach key= position=x,y,z vis= (0, or 1 + its visibility track)
//   bone pivot=x,y,z flags= positions=t,... rotations=t,... scales=t,...
//        at=x,y,z,... turns=x,y,z,w,... sizes=x,y,z,...   the keys' values (0 when left out)
//   vistrack id= default= keys=t,...        event time= kind=
//   sequence id= bank= start= end= first= last= loop= value=
//   deformer seq= key= bones=b,...          soundevent seq= time= sound= value=
//   soundfile kind= sound=                  a sound name listed under a hashed key
//   textrack hash= flags= translations=t,... scales=t,...
//   colortrack|scaletrack|scalartrack|bytetrack|vectortrack hash= keys=t,... values=...
//                                       per key: an ARGB word, a byte, a float or four floats
//   spawn time= model=
//   outline values=a,b,c,d                  solid kind= planes=n values=nx,ny,nz,d,... (0 when left out)
//   outline layer= flags= portal= portallayer= point=x,y,z   a prop's outline point

#include <cstdint>
#include <string>
#include <vector>

// False, with the line and its fault in *error, for a text it cannot write.
bool WorldModelWrite (const std::string & text, std::vector<uint8_t> * model, std::vector<uint8_t> * collision,
                      std::string * error);

// What the expanded form does not hold and the downloaded form may.
struct WorldModelPackOptions {
    float                 lodCosts[2] = {};  // the maximum reduction costs of levels 2 and 4
    std::vector<uint32_t> geosetFlags;       // per geoset: 0x2 keeps level 2, 0x4 level 4 unreduced
    bool                  wideSoundEvents = false;  // 21-byte sound events with u16 variants
    std::vector<uint8_t>  pictures[2];       // a UI model's impostor pictures (chunks 4003, 4010)
};

// The downloaded (compressed) model file of an expanded file and its
// collision container as WorldModelWrite makes them; false, with the fault
// in *error, for what the compressed form cannot hold (cloths: the cloth
// writer's; diffuse colours; the second mesh form).
bool WorldModelPack (const std::vector<uint8_t> & model, const std::vector<uint8_t> & collision,
                     const WorldModelPackOptions & options, std::vector<uint8_t> * packed, std::string * error);

// The coders, as the downloaded form stores values: delta-delta coded u32
// runs, one signed delta coded word against a base, a packed unit vector,
// a rotation's three angle words (X.Y.Z Euler angles), and texture
// coordinates as runs of integer parts and u16 fractions.
void WorldPackDeltaDelta (std::vector<uint8_t> * out, const uint32_t values[], unsigned count);
void WorldPackSignedDelta (std::vector<uint8_t> * out, uint16_t value, uint16_t base);
void WorldPackUnitVector (std::vector<uint8_t> * out, const float v[3]);
void WorldPackAngles (const float quat[4], uint16_t words[3]);
void WorldPackTexCoords (std::vector<uint8_t> * out, const float (*uv)[2], unsigned count);
