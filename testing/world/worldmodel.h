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
//   cloth flags= rigidness= sets= vertices= indices= locks= colliders= softlocks=
//         edges= reducededges= reduced= reducedindices= first= second=
//   lightning flags= sources= targets=
//   geoset material= flags= fvf= vertices= lod1=i,... lod2=... lod4=... groups=w,... transforms=t,... seams=v,...
//   mesh indices=i,... positions=x,y,z,...
//   streak transform=                       streakemitter
//   vistable objects=type,index,...
//   cloud transform= material= flipbook=x,y,start,count,fps   then: emitter attach=, obstacle type= drag=
//   skeleton flags= skelsig= vissig= class= impostor= id= scale= restore= soundrecords=
//   cylinder level= radius= top= bottom=    attach key= position=x,y,z
//   bone pivot=x,y,z flags= positions=t,... rotations=t,... scales=t,...
//   vistrack id= default= keys=t,...        event time= kind=
//   sequence id= bank= start= end= first= last= loop= value=
//   deformer seq= key= bones=b,...          soundevent seq= time= sound= value=
//   textrack hash= flags= translations=t,... scales=t,...
//   colortrack|scaletrack|scalartrack|bytetrack|vectortrack hash= keys=t,...
//   spawn time= model=
//   outline values=a,b,c,d                  solid kind= planes=n

#include <cstdint>
#include <string>
#include <vector>

// False, with the line and its fault in *error, for a text it cannot write.
bool WorldModelWrite (const std::string & text, std::vector<uint8_t> * model, std::vector<uint8_t> * collision,
                      std::string * error);
