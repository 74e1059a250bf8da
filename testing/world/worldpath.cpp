// The path chunk writer.

#include "testing/world/worldpath.h"
#include "testing/world/worldput.h"

#include <sstream>

namespace {

struct PathMapText {
    std::vector<uint8_t> seeds, vertices, trapezoids, xNodes, yNodes, sinks, refs, portals;
    uint32_t             counts[8] = {};  // seeds .. references, in the counts record's order
    uint8_t              rootKind = 0;
};

enum { COUNT_SEEDS, COUNT_VERTICES, COUNT_TRAPEZOIDS, COUNT_X, COUNT_Y, COUNT_SINKS, COUNT_PORTALS, COUNT_REFS };

struct PathText {
    uint32_t                 header[3] = { 0xEEFE704C, 12, 1 };
    std::vector<uint8_t>     starts;
    uint32_t                 startCount = 0;
    std::vector<PathMapText> maps;
    std::vector<uint16_t>    props;
    uint32_t                 width = 0, height = 0, entryCount = 0;
    std::vector<uint8_t>     cells, entries;
    uint32_t                 checksum = 0, mismatch = 0;
};

// '-' is none; x<i>, y<i>, s<i> name nodes; anything else is a number.
bool ParseIndex (const std::string & word, uint32_t * value) {
    static const char     kinds[] = "xys";
    static const uint32_t firsts[] = { 0, 0x40000000, 0x80000000 };
    if (word == "-") {
        *value = 0xFFFFFFFF;
        return true;
    }
    uint32_t first = 0;
    size_t   start = 0;
    for (unsigned i = 0; i < 3; ++i) {
        if (word[0] == kinds[i]) {
            first = firsts[i];
            start = 1;
        }
    }
    try {
        *value = first + (uint32_t)std::stoul(word.substr(start), nullptr, 0);
    } catch (...) {
        return false;
    }
    return true;
}

bool ReadIndexes (std::istringstream & line, unsigned count, uint32_t values[]) {
    std::string word;
    for (unsigned i = 0; i < count; ++i) {
        if (!(line >> word) || !ParseIndex(word, &values[i]))
            return false;
    }
    return true;
}

bool ReadFloats (std::istringstream & line, unsigned count, std::vector<uint8_t> * out) {
    for (unsigned i = 0; i < count; ++i) {
        float value;
        if (!(line >> value))
            return false;
        WorldPutF32(out, value);
    }
    return true;
}

void PutSubChunk (std::vector<uint8_t> * out, unsigned tag, const std::vector<uint8_t> & body) {
    WorldPutU8(out, tag);
    WorldPutU32(out, (uint32_t)body.size());
    out->insert(out->end(), body.begin(), body.end());
}

// A record of the current path map; false on a fault.
bool ParseMapRecord (const std::string & keyword, std::istringstream & line, PathMapText * map) {
    uint32_t v[6];
    if (keyword == "seed" || keyword == "vertex") {
        ++map->counts[keyword == "seed" ? COUNT_SEEDS : COUNT_VERTICES];
        return ReadFloats(line, 2, keyword == "seed" ? &map->seeds : &map->vertices);
    }
    if (keyword == "trap") {
        if (!ReadIndexes(line, 6, v))
            return false;
        for (unsigned i = 0; i < 4; ++i)
            WorldPutU32(&map->trapezoids, v[i]);
        WorldPutU16(&map->trapezoids, v[4]);
        WorldPutU16(&map->trapezoids, v[5]);
        ++map->counts[COUNT_TRAPEZOIDS];
        return ReadFloats(line, 6, &map->trapezoids);
    }
    if (keyword == "root")
        return ReadIndexes(line, 1, v) && (map->rootKind = (uint8_t)v[0], true);
    const struct {
        const char *           name;
        unsigned               fields, count;
        std::vector<uint8_t> * out;
    } records[] = {
        { "xnode", 4, COUNT_X, &map->xNodes }, { "ynode", 3, COUNT_Y, &map->yNodes },
        { "sink", 1, COUNT_SINKS, &map->sinks }, { "ref", 1, COUNT_REFS, &map->refs },
    };
    for (const auto & record : records) {
        if (keyword != record.name)
            continue;
        if (!ReadIndexes(line, record.fields, v))
            return false;
        for (unsigned i = 0; i < record.fields; ++i)
            WorldPutU32(record.out, v[i]);
        ++map->counts[record.count];
        return true;
    }
    if (keyword == "portal") {
        if (!ReadIndexes(line, 5, v))
            return false;
        for (unsigned i = 0; i < 4; ++i)
            WorldPutU16(&map->portals, v[i]);
        WorldPutU8(&map->portals, v[4]);
        ++map->counts[COUNT_PORTALS];
        return true;
    }
    return false;
}

bool ParseRecord (const std::string & keyword, std::istringstream & line, PathText * path, std::string * fault) {
    uint32_t v[3];
    if (keyword == "header")
        return ReadIndexes(line, 3, path->header);
    if (keyword == "start") {
        ++path->startCount;
        return ReadFloats(line, 2, &path->starts);
    }
    if (keyword == "map") {
        path->maps.emplace_back();
        return true;
    }
    if (keyword == "props") {
        std::string word;
        while (line >> word) {
            if (!ParseIndex(word, v))
                return false;
            path->props.push_back((uint16_t)v[0]);
        }
        return true;
    }
    if (keyword == "grid")
        return ReadIndexes(line, 2, v) && (path->width = v[0], path->height = v[1], true);
    if (keyword == "cell") {
        if (!ReadIndexes(line, 2, v))
            return false;
        WorldPutU8(&path->cells, v[0]);
        WorldPutU16(&path->cells, v[1]);
        return true;
    }
    if (keyword == "obstacle") {
        ++path->entryCount;
        return ReadFloats(line, 3, &path->entries);
    }
    if (keyword == "check")
        return ReadIndexes(line, 2, v) && (path->checksum = v[0], path->mismatch = v[1], true);
    if (path->maps.empty()) {
        *fault = keyword + " before any map";
        return false;
    }
    return ParseMapRecord(keyword, line, &path->maps.back());
}

void WriteChunk (const PathText & path, std::vector<uint8_t> * chunk) {
    for (uint32_t word : path.header)
        WorldPutU32(chunk, word);
    std::vector<uint8_t> body;
    WorldPutU16(&body, path.startCount);
    body.insert(body.end(), path.starts.begin(), path.starts.end());
    PutSubChunk(chunk, 7, body);

    body.clear();
    WorldPutU32(&body, (uint32_t)path.maps.size());
    for (const PathMapText & map : path.maps) {
        std::vector<uint8_t> counts, root;
        for (uint32_t count : map.counts)
            WorldPutU32(&counts, count);
        WorldPutU8(&root, map.rootKind);
        PutSubChunk(&body, 0, counts);
        PutSubChunk(&body, 11, map.seeds);
        PutSubChunk(&body, 1, map.vertices);
        PutSubChunk(&body, 2, map.trapezoids);
        PutSubChunk(&body, 3, root);
        PutSubChunk(&body, 4, map.xNodes);
        PutSubChunk(&body, 5, map.yNodes);
        PutSubChunk(&body, 6, map.sinks);
        PutSubChunk(&body, 10, map.refs);
        PutSubChunk(&body, 9, map.portals);
    }
    PutSubChunk(chunk, 8, body);

    body.clear();
    WorldPutU16(&body, (uint32_t)path.props.size());
    for (uint16_t prop : path.props)
        WorldPutU16(&body, prop);
    PutSubChunk(chunk, 12, body);

    body.clear();
    WorldPutU16(&body, path.width);
    WorldPutU16(&body, path.height);
    WorldPutU16(&body, path.entryCount);
    body.insert(body.end(), path.cells.begin(), path.cells.end());
    body.insert(body.end(), path.entries.begin(), path.entries.end());
    PutSubChunk(chunk, 13, body);

    body.clear();
    WorldPutU32(&body, path.checksum);
    WorldPutU8(&body, path.mismatch);
    PutSubChunk(chunk, 14, body);
    PutSubChunk(chunk, 255, {});
}

}  // namespace

bool WorldPathWrite (const std::string & text, std::vector<uint8_t> * chunk, std::string * error) {
    std::istringstream lines(text);
    std::string        raw;
    PathText           path;
    for (unsigned number = 1; std::getline(lines, raw); ++number) {
        raw = raw.substr(0, raw.find('#'));
        std::istringstream line(raw);
        std::string        keyword, fault;
        if (!(line >> keyword))
            continue;
        if (!ParseRecord(keyword, line, &path, &fault)) {
            *error = "line " + std::to_string(number) + ": " + (fault.empty() ? "bad " + keyword : fault);
            return false;
        }
    }
    chunk->clear();
    WriteChunk(path, chunk);
    return true;
}
