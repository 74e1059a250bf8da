#pragma once
// The map writer's Zones block: zone records of a map text become the
// stripped Zones chunk and its list of model names.
//
//   zonedef id= name=NAME                 a definition (id 0: the next free one)
//   zonelayer band= size= radius= density= scale= pattern= files=NAME:prob:flags,...
//                                         a model layer of the last definition;
//                                         prob: the cumulative probability
//   zonemodels names=NAME,... sizes=c,... groundcover models (names of layer files)
//                                         with their 4-bit texture size codes
//   zone def= seed= altitude= points=x,y,...
//                                         a polygon, clockwise; the altitude is stored
//                                         quantised to 50000 / 65536 units from -25000
// Names are the dependency list's: @ID for an archive file id.

#include <cstdint>
#include <string>
#include <vector>

#include "testing/world/worldrecords.h"

class WorldMapZones {
public:
    // False when the keyword is not a zones record; a fault goes to *fault.
    bool Read (const std::string & keyword, WorldRecordFields & fields, std::string * fault);
    bool Empty () const { return m_defs.empty() && m_zones.empty(); }
    // The stripped block: header, definitions, models, zones, end.
    std::vector<uint8_t> Block () const;
    // The definitions' file names in block order, joined by commas.
    std::string Names () const;

private:
    struct Layer {
        uint32_t                 band = 1, pattern = 0;
        float                    size = 0, radius = 0, density = 1, scale = 0;
        std::vector<std::string> files;
        std::vector<float>       probabilities;
        std::vector<uint32_t>    flags;
    };
    struct Def {
        uint32_t           id = 0;
        std::string        name;
        std::vector<Layer> layers;
    };

    std::vector<Def>         m_defs;
    std::vector<uint8_t>     m_models;  // the models chunk's body
    std::vector<uint8_t>     m_zones;
    unsigned                 m_zoneCount = 0;
};
