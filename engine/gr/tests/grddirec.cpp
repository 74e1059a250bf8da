#include "engine/gr/tests/grddirec.h"
#include "engine/gr/grtex.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <tuple>

namespace {

const char * const OPCODE_NAMES[DDI_CMDS] = {
    "CLEAR", "SET_CLIP_PLANES", "DESTROY_WINDOW", "COPY_TO_TEXTURE", "SET_CURSOR", "DESTROY_DEVICE",
    "DISABLE_CAPS", "DEVICE_INFO", "GET_WINDOW", "SET_FOG", "SET_FADE_RANGE", "IME", "CREATE_DEVICE",
    "RESET_DEVICE", "PERF_HUD", "PRESENT", "READ_BACK", "APPLY_CHANGES", "SET_RENDER_TARGET", nullptr,
    "SET_VIEWPORT", "DRAW_BATCH", "BATCH_MATERIAL", "BATCH_DRAW_GEOMETRY", "BATCH_DRAW_GEOSET", "BATCH_SHADER",
    "QUERY_ADAPTER", "ENUM_MODE", "DESTROY_ID", "SET_LIGHT", "PERF_GRAPH_SAMPLE", nullptr, "VALIDATE_SHADER",
    "PRELOAD_TEXTURES", "UPDATE_TEXTURE_RECT",
};

struct BackBuffer {
    const void * bits = nullptr;
    int          format = 0;
    Coord2u      size = {};
    unsigned     pitch = 0;
};

struct State {
    std::vector<DdiRecCall>    calls;
    std::map<uint32_t, unsigned> results;
    std::map<uint32_t, std::function<void(unsigned, const DdiCommand *)>> hooks;
    DdiCallbacks               callbacks = {};
    bool                       haveCallbacks = false;
    std::set<unsigned>         contexts;
    // {device, type, id} of the copies made.
    std::set<std::tuple<unsigned, unsigned, unsigned>> copies;
    // Series counts of the graphs whose description was read.
    std::map<std::pair<unsigned, unsigned>, unsigned> graphSeries;
    uint32_t                   caps = 0;
    std::vector<DdiRecMode>    modes = { std::begin(DDI_REC_MODES), std::end(DDI_REC_MODES) };
    int                        metrics[9] = { DDI_REC_METRICS[0], DDI_REC_METRICS[1], DDI_REC_METRICS[2],
                                              DDI_REC_METRICS[3], DDI_REC_METRICS[4], DDI_REC_METRICS[5],
                                              DDI_REC_METRICS[6], DDI_REC_METRICS[7], DDI_REC_METRICS[8] };
    BackBuffer                 backBuffer;
    // {device, texture id} of the texture copies made.
    std::map<std::pair<unsigned, unsigned>, DdiRecTexture> textures;
};

State & S () {
    static State s_state;
    return s_state;
}

std::string Format (const char * format, ...) {
    char    text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}

int Signed (uint32_t value) {
    return (int) value;
}

// The packet's size: fixed by its struct or by its count word.
uint32_t ExpectedBytes (const DdiCommand * cmd) {
    switch (cmd->opcode) {
        case DDI_CMD_CLEAR: return sizeof(DdiCmdClear);
        case DDI_CMD_SET_CLIP_PLANES: return DdiCmdSetClipPlanes::Bytes(((const DdiCmdSetClipPlanes *) cmd)->count);
        case DDI_CMD_DESTROY_WINDOW:
        case DDI_CMD_DESTROY_DEVICE:
        case DDI_CMD_RESET_DEVICE: return sizeof(DdiCmdEmpty);
        case DDI_CMD_COPY_TO_TEXTURE:
        case DDI_CMD_VALIDATE_SHADER: return sizeof(DdiCmdId);
        case DDI_CMD_SET_CURSOR: return sizeof(DdiCmdSetCursor);
        case DDI_CMD_DISABLE_CAPS:
        case DDI_CMD_PERF_HUD:
        case DDI_CMD_PRESENT:
        case DDI_CMD_APPLY_CHANGES: return sizeof(DdiCmdValue);
        case DDI_CMD_DEVICE_INFO: return sizeof(DdiCmdDeviceInfo);
        case DDI_CMD_GET_WINDOW: return sizeof(DdiCmdGetWindow);
        case DDI_CMD_SET_FOG: return sizeof(DdiCmdSetFog);
        case DDI_CMD_SET_FADE_RANGE: return sizeof(DdiCmdSetFadeRange);
        case DDI_CMD_IME: return sizeof(DdiCmdIme);
        case DDI_CMD_CREATE_DEVICE: return sizeof(DdiCmdCreateDevice);
        case DDI_CMD_READ_BACK: return sizeof(DdiCmdReadBack);
        case DDI_CMD_SET_RENDER_TARGET: return sizeof(DdiCmdSetRenderTarget);
        case DDI_CMD_SET_VIEWPORT: return sizeof(DdiCmdSetViewport);
        case DDI_CMD_DRAW_BATCH: return sizeof(DdiCmdDrawBatch);
        case DDI_CMD_BATCH_MATERIAL: return sizeof(DdiCmdBatchMaterial);
        case DDI_CMD_BATCH_SHADER: return sizeof(DdiCmdBatchShader);
        case DDI_CMD_BATCH_DRAW_GEOMETRY:
        case DDI_CMD_BATCH_DRAW_GEOSET: return sizeof(DdiCmdBatchDraw);
        case DDI_CMD_QUERY_ADAPTER: return sizeof(DdiCmdQueryAdapter);
        case DDI_CMD_ENUM_MODE: return sizeof(DdiCmdEnumMode);
        case DDI_CMD_DESTROY_ID: return sizeof(DdiCmdDestroyId);
        case DDI_CMD_SET_LIGHT: return sizeof(DdiCmdSetLight);
        case DDI_CMD_PERF_GRAPH_SAMPLE: return sizeof(DdiCmdPerfGraphSample);
        case DDI_CMD_PRELOAD_TEXTURES:
            return DdiCmdPreloadTextures::Bytes(((const DdiCmdPreloadTextures *) cmd)->wordCount);
        case DDI_CMD_UPDATE_TEXTURE_RECT: return sizeof(DdiCmdUpdateTextureRect);
        default: return sizeof(DdiCommand);
    }
}

Coord2u LevelDims (Coord2u dims, unsigned level) {
    return { dims.x >> level ? dims.x >> level : 1, dims.y >> level ? dims.y >> level : 1 };
}

// The copy of a texture, as a device builds it: its description, then every
// level of every face converted to ARGB 8888.
void CopyTexture (unsigned id, DdiRecTexture * copy) {
    const DdiCallbacks & cb = S().callbacks;
    cb.DdiTextureGetDesc(id, &copy->dims, &copy->levels, &copy->flags);
    EXPECT_TRUE(cb.DdiTextureGetFormat(id, 0, &copy->format, &copy->bitCount));
    copy->type = cb.DdiTextureGetType(id);
    unsigned faces = copy->type == DDI_TEXTURE_CUBE ? 6 : 1;
    copy->pixels.assign(faces, std::vector<std::vector<uint32_t>>(copy->levels));
    if (copy->flags & DDI_TEXTURE_RENDER_TARGET)
        return;
    for (unsigned face = 0; face < faces; ++face) {
        for (unsigned level = 0; level < copy->levels; ++level) {
            Coord2u                 dims   = LevelDims(copy->dims, level);
            std::vector<uint32_t> & pixels = copy->pixels[face][level];
            pixels.assign(dims.x * dims.y, 0);
            if (copy->type == DDI_TEXTURE_CUBE)
                cb.DdiTextureCubeBlt(id, face, (uint8_t *) pixels.data(), GR_FORMAT_ARGB_8888, dims.x * 4, level);
            else
                cb.DdiTextureBlt(id, (uint8_t *) pixels.data(), GR_FORMAT_ARGB_8888, dims.x * 4, level);
        }
    }
}

// Marks the object on the device the first time the back end meets it.
void UseId (unsigned deviceId, unsigned type, unsigned id) {
    State & s = S();
    if (id == DDI_INVALID_ID || !s.copies.insert({ deviceId, type, id }).second)
        return;
    ASSERT_TRUE(s.haveCallbacks);
    if (type == 10)
        CopyTexture(id, &s.textures[{ deviceId, id }]);
    s.callbacks.DdiIdMarkDevice(deviceId, type, id);
}

// Refreshes the rect of every level of a 2D copy.
void UpdateTextureRect (unsigned deviceId, const DdiCmdUpdateTextureRect * p) {
    auto found = S().textures.find({ deviceId, p->textureId });
    if (found == S().textures.end())
        return;
    DdiRecTexture & copy = found->second;
    if (copy.type != DDI_TEXTURE_2D || (copy.flags & DDI_TEXTURE_RENDER_TARGET))
        return;
    std::vector<uint8_t *> levels;
    std::vector<unsigned>  pitches;
    for (unsigned level = 0; level < copy.levels; ++level) {
        levels.push_back((uint8_t *) copy.pixels[0][level].data());
        pitches.push_back(LevelDims(copy.dims, level).x * 4);
    }
    ImgRect rect = { (unsigned) p->left, (unsigned) p->top, (unsigned) p->right, (unsigned) p->bottom };
    S().callbacks.DdiTextureBltRect(p->textureId, levels.data(), GR_FORMAT_ARGB_8888, { rect.x0, rect.y0 }, copy.dims,
                                    pitches.data(), rect, copy.levels);
}

std::string Floats (const float * values, unsigned count) {
    std::string text = "[";
    for (unsigned i = 0; i < count; ++i)
        text += Format(i ? " %g" : "%g", values[i]);
    return text + "]";
}

std::string DecodeInner (unsigned deviceId, const DdiCommand * cmd) {
    switch (cmd->opcode) {
        case DDI_CMD_BATCH_SHADER: {
            auto * p = (const DdiCmdBatchShader *) cmd;
            return Format("  BATCH_SHADER %u 0x%x", p->shaderId, p->shaderFlags);
        }
        case DDI_CMD_BATCH_MATERIAL: {
            auto * p = (const DdiCmdBatchMaterial *) cmd;
            return Format("  BATCH_MATERIAL %u %g", p->materialId, p->nearestDepth);
        }
        case DDI_CMD_BATCH_DRAW_GEOMETRY:
        case DDI_CMD_BATCH_DRAW_GEOSET: {
            auto *      p    = (const DdiCmdBatchDraw *) cmd;
            std::string text = Format("  %s %u %u %u %u 0x%x 0x%08x %u 0x%x", OPCODE_NAMES[cmd->opcode], p->modelId,
                                      p->submodel, p->geometryId, p->transformId, p->drawFlags, p->tint, p->sequence,
                                      p->lightMask);
            for (uint32_t i = 0; i < p->constantCount; ++i)
                text += Format(" c%u=", p->constants[i].index) + Floats(p->constants[i].value, 4);
            if (cmd->opcode == DDI_CMD_BATCH_DRAW_GEOSET)
                UseId(deviceId, 4, p->geometryId);
            return text;
        }
        default:
            ADD_FAILURE() << "packet " << cmd->opcode << " inside a draw batch";
            return Format("  BAD %u", cmd->opcode);
    }
}

void DecodeBatch (unsigned deviceId, const DdiCmdDrawBatch * batch, std::vector<std::string> * lines) {
    lines->push_back(Format("DRAW_BATCH 0x%08x", batch->ambient));
    const uint8_t * cursor = (const uint8_t *) batch + batch->head.size;
    const uint8_t * end    = (const uint8_t *) batch + batch->batchBytes;
    while (cursor < end) {
        auto * cmd = (const DdiCommand *) cursor;
        if (cmd->size != ExpectedBytes(cmd)) {
            ADD_FAILURE() << "inner packet " << cmd->opcode << " has " << cmd->size << " bytes";
            return;
        }
        if (cmd->opcode == DDI_CMD_BATCH_SHADER)
            UseId(deviceId, 7, ((const DdiCmdBatchShader *) cmd)->shaderId);
        lines->push_back(DecodeInner(deviceId, cmd));
        cursor += cmd->size;
    }
    EXPECT_EQ(cursor, end) << "batch byte count";
}

// Runs one top-level packet; its result before the per-opcode override.
unsigned Execute (unsigned deviceId, const DdiCommand * cmd, std::vector<std::string> * lines) {
    State & s = S();
    switch (cmd->opcode) {
        case DDI_CMD_CLEAR: {
            auto * p = (const DdiCmdClear *) cmd;
            lines->push_back(Format("CLEAR %u 0x%08x", p->flags, p->color));
            return DDI_OK;
        }
        case DDI_CMD_SET_CLIP_PLANES: {
            auto *      p    = (const DdiCmdSetClipPlanes *) cmd;
            std::string text = Format("SET_CLIP_PLANES %u %u", p->inFrame, p->count);
            for (uint32_t i = 0; i < p->count; ++i)
                text += Format(" ") + Floats(p->planes[i], 4);
            lines->push_back(text);
            return DDI_OK;
        }
        case DDI_CMD_COPY_TO_TEXTURE:
        case DDI_CMD_VALIDATE_SHADER: {
            auto * p = (const DdiCmdId *) cmd;
            lines->push_back(Format("%s %u", OPCODE_NAMES[cmd->opcode], p->id));
            return DDI_OK;
        }
        case DDI_CMD_SET_CURSOR: {
            auto * p = (const DdiCmdSetCursor *) cmd;
            UseId(deviceId, 10, p->textureId);
            lines->push_back(Format("SET_CURSOR %d %d %d", Signed(p->textureId), p->hotX, p->hotY));
            return DDI_OK;
        }
        case DDI_CMD_DESTROY_DEVICE:
            lines->push_back("DESTROY_DEVICE");
            s.contexts.erase(deviceId);
            return DDI_OK;
        case DDI_CMD_DESTROY_WINDOW:
        case DDI_CMD_RESET_DEVICE:
        case DDI_CMD_DEVICE_INFO:
            lines->push_back(OPCODE_NAMES[cmd->opcode]);
            return DDI_OK;
        case DDI_CMD_DISABLE_CAPS:
        case DDI_CMD_PERF_HUD:
        case DDI_CMD_PRESENT:
        case DDI_CMD_APPLY_CHANGES: {
            auto * p = (const DdiCmdValue *) cmd;
            lines->push_back(Format("%s 0x%x", OPCODE_NAMES[cmd->opcode], p->value));
            return DDI_OK;
        }
        case DDI_CMD_GET_WINDOW:
            *((const DdiCmdGetWindow *) cmd)->window = (void *) DDI_REC_WINDOW;
            lines->push_back("GET_WINDOW");
            return DDI_OK;
        case DDI_CMD_SET_FOG: {
            auto * p = (const DdiCmdSetFog *) cmd;
            lines->push_back(Format("SET_FOG 0x%08x %g %g %u", p->color, p->start, p->end, p->inFrame));
            return DDI_OK;
        }
        case DDI_CMD_SET_FADE_RANGE: {
            auto * p = (const DdiCmdSetFadeRange *) cmd;
            lines->push_back(Format("SET_FADE_RANGE %g %g %u", p->start, p->end, p->inFrame));
            return DDI_OK;
        }
        case DDI_CMD_IME: {
            auto * p = (const DdiCmdIme *) cmd;
            lines->push_back(Format("IME %u %u %u", p->command, p->arg1, p->arg2));
            return DDI_OK;
        }
        case DDI_CMD_CREATE_DEVICE: {
            auto * p = (const DdiCmdCreateDevice *) cmd;
            lines->push_back(Format("CREATE_DEVICE %u", p->adapter));
            s.callbacks     = *p->callbacks;
            s.haveCallbacks = true;
            s.contexts.insert(deviceId);
            for (unsigned mode = 0; mode < 3; ++mode) {
                for (unsigned i = 0; i < 9; ++i)
                    s.callbacks.DdiDeviceSetModeMetric(deviceId, mode, 17 + i, s.metrics[i], false);
            }
            return p->adapter ? DDI_ERR_NO_DEVICE : DDI_OK;
        }
        case DDI_CMD_READ_BACK: {
            auto * p = (const DdiCmdReadBack *) cmd;
            lines->push_back(Format("READ_BACK %d %u %u", p->format, p->width, p->height));
            const BackBuffer & back = s.backBuffer;
            p->callback(p->bits, p->format, { p->width, p->height }, (const uint8_t *) back.bits, back.format,
                        back.size, back.pitch);
            return DDI_OK;
        }
        case DDI_CMD_SET_RENDER_TARGET: {
            auto * p = (const DdiCmdSetRenderTarget *) cmd;
            UseId(deviceId, 10, p->textureId);
            lines->push_back(Format("SET_RENDER_TARGET %d %u", Signed(p->textureId), p->useDepthBuffer));
            return DDI_OK;
        }
        case DDI_CMD_SET_VIEWPORT: {
            auto * p = (const DdiCmdSetViewport *) cmd;
            lines->push_back(Format("SET_VIEWPORT %g %g %g %g %u", p->x0, p->y0, p->x1, p->y1, p->inFrame));
            return DDI_OK;
        }
        case DDI_CMD_DRAW_BATCH:
            DecodeBatch(deviceId, (const DdiCmdDrawBatch *) cmd, lines);
            return DDI_OK;
        case DDI_CMD_QUERY_ADAPTER: {
            auto * p = (const DdiCmdQueryAdapter *) cmd;
            lines->push_back(Format("QUERY_ADAPTER %u %u", p->adapter, p->capacity));
            if (p->adapter)
                return DDI_ERR_NO_DEVICE;
            if (p->description && p->capacity)
                wcsncpy(p->description, L"Recording adapter", p->capacity - 1)[p->capacity - 1] = 0;
            if (p->caps)
                *p->caps = s.caps;
            if (p->vidMem)
                *p->vidMem = DDI_REC_VIDMEM;
            return DDI_OK;
        }
        case DDI_CMD_ENUM_MODE: {
            auto * p = (const DdiCmdEnumMode *) cmd;
            lines->push_back(Format("ENUM_MODE %u %u", p->adapter, p->mode));
            if (p->adapter)
                return DDI_ERR_NO_DEVICE;
            if (p->mode >= s.modes.size())
                return DDI_ERR_NO_SUCH_MODE;
            *p->width       = s.modes[p->mode].mode[0];
            *p->height      = s.modes[p->mode].mode[1];
            *p->colorBits   = s.modes[p->mode].mode[2];
            *p->refreshRate = s.modes[p->mode].mode[3];
            return DDI_OK;
        }
        case DDI_CMD_DESTROY_ID: {
            auto * p = (const DdiCmdDestroyId *) cmd;
            lines->push_back(Format("DESTROY_ID %u %u", p->type, p->id));
            EXPECT_TRUE(p->type == 2 || p->type == 3 || p->type == 4 || p->type == 6 || p->type == 7 || p->type == 10)
                << "destroy of type " << p->type;
            EXPECT_EQ(1u, s.copies.erase({ deviceId, p->type, p->id })) << "destroy of an id never marked";
            s.textures.erase({ deviceId, p->id });
            return DDI_OK;
        }
        case DDI_CMD_SET_LIGHT: {
            auto * p = (const DdiCmdSetLight *) cmd;
            std::string text = Format("SET_LIGHT %u %u ", p->slot, p->type) + Floats(p->color, 3);
            text += Format(" ") + Floats(p->color2, 3);
            text += Format(" ") + Floats(p->vector, 3);
            text += Format(" %g %g", p->nearDist, p->farDist);
            lines->push_back(text);
            return DDI_OK;
        }
        case DDI_CMD_PERF_GRAPH_SAMPLE: {
            auto *   p   = (const DdiCmdPerfGraphSample *) cmd;
            auto     key = std::make_pair(deviceId, p->graphId);
            if (!s.copies.count({ deviceId, 6, p->graphId })) {
                const wchar_t *         title       = nullptr;
                unsigned                seriesCount = 0, toggleCount = 0;
                const wchar_t * const * seriesNames = nullptr;
                const wchar_t * const * toggleNames = nullptr;
                const uint32_t *        colors      = nullptr;
                float                   range[2];
                uint32_t                toggles = 0;
                s.callbacks.DdiPerfGraphGetData(p->graphId, &title, &seriesCount, &seriesNames, &colors, range,
                                                &toggleCount, &toggleNames, &toggles);
                s.graphSeries[key] = seriesCount;
                UseId(deviceId, 6, p->graphId);
            }
            lines->push_back(Format("PERF_GRAPH_SAMPLE %u ", p->graphId) + Floats(p->samples, s.graphSeries[key]));
            return DDI_OK;
        }
        case DDI_CMD_PRELOAD_TEXTURES: {
            auto *      p    = (const DdiCmdPreloadTextures *) cmd;
            std::string text = Format("PRELOAD_TEXTURES %u", p->wordCount);
            for (uint32_t i = 0; i < p->wordCount; ++i)
                text += Format(" 0x%x", p->words[i]);
            lines->push_back(text);
            for (uint32_t bit = 0; bit < 32 * p->wordCount; ++bit) {
                if ((p->words[bit / 32] >> (bit % 32) & 1) && s.callbacks.DdiTextureExists &&
                    s.callbacks.DdiTextureExists(bit))
                    UseId(deviceId, 10, bit);
            }
            return DDI_OK;
        }
        case DDI_CMD_UPDATE_TEXTURE_RECT: {
            auto * p = (const DdiCmdUpdateTextureRect *) cmd;
            lines->push_back(Format("UPDATE_TEXTURE_RECT %u %d %d %d %d", p->textureId, p->left, p->top, p->right,
                                    p->bottom));
            UpdateTextureRect(deviceId, p);
            return DDI_OK;
        }
        case DDI_CMD_BATCH_MATERIAL:
        case DDI_CMD_BATCH_DRAW_GEOMETRY:
        case DDI_CMD_BATCH_DRAW_GEOSET:
            ADD_FAILURE() << "Encountered draw command outside of draw batch";
            lines->push_back(Format("BAD %u", cmd->opcode));
            return DDI_ERR_UNKNOWN_COMMAND;
        default:
            lines->push_back(Format("UNKNOWN %u", cmd->opcode));
            return DDI_ERR_UNKNOWN_COMMAND;
    }
}

bool NeedsNoContext (uint32_t opcode) {
    return opcode == DDI_CMD_CREATE_DEVICE || opcode == DDI_CMD_QUERY_ADAPTER || opcode == DDI_CMD_ENUM_MODE;
}

} // namespace

unsigned DdiEntry (unsigned deviceId, unsigned bytes, const void * packets) {
    State & s = S();
    s.calls.push_back({ deviceId, {} });
    size_t         callIndex = s.calls.size() - 1;
    unsigned       result    = DDI_OK;
    const uint8_t * cursor   = (const uint8_t *) packets;
    while (bytes) {
        auto * cmd = (const DdiCommand *) cursor;
        if (cmd->size < sizeof(DdiCommand) || cmd->size > bytes || cmd->size != ExpectedBytes(cmd)) {
            ADD_FAILURE() << "packet " << cmd->opcode << " has " << cmd->size << " bytes";
            return DDI_ERR_UNKNOWN_COMMAND;
        }
        if (!NeedsNoContext(cmd->opcode)) {
            EXPECT_TRUE(s.contexts.count(deviceId)) << "packet " << cmd->opcode << " for device " << deviceId
                                                    << " without a context";
        }
        auto hook = s.hooks.find(cmd->opcode);
        if (hook != s.hooks.end())
            hook->second(deviceId, cmd);
        // A hook may have sent packets of its own: write to the call by index.
        std::vector<std::string> lines;
        unsigned packetResult = Execute(deviceId, cmd, &lines);
        auto     forced       = s.results.find(cmd->opcode);
        if (forced != s.results.end())
            packetResult = forced->second;
        auto & call = s.calls[callIndex].packets;
        call.insert(call.end(), lines.begin(), lines.end());
        result = (packetResult == DDI_ERR_DEVICE_LOST || packetResult == DDI_ERR_SKIPPED) ? DDI_OK : packetResult;
        uint32_t skip = DdiCommandSkipBytes(cmd);
        if (skip > bytes) {
            ADD_FAILURE() << "packet " << cmd->opcode << " skips " << skip << " of " << bytes << " bytes";
            return result;
        }
        cursor += skip;
        bytes -= skip;
    }
    return result;
}

void DdiRecReset () {
    State & s = S();
    s = State();
}

const std::vector<DdiRecCall> & DdiRecCalls () {
    return S().calls;
}

std::string DdiRecTrace () {
    std::string text;
    for (const DdiRecCall & call : S().calls) {
        for (const std::string & line : call.packets)
            text += line + "\n";
    }
    return text;
}

std::string DdiRecOps () {
    std::string text;
    for (const DdiRecCall & call : S().calls) {
        if (!text.empty())
            text += " | ";
        std::string names;
        for (const std::string & line : call.packets) {
            if (!names.empty())
                names += " ";
            names += line.substr(0, line.find(' ', line[0] == ' ' ? 2 : 0));
        }
        text += names;
    }
    return text;
}

void DdiRecClearTrace () {
    S().calls.clear();
}

void DdiRecSetResult (uint32_t opcode, unsigned result) {
    S().results[opcode] = result;
}

void DdiRecSetHook (uint32_t opcode, std::function<void(unsigned deviceId, const DdiCommand * cmd)> hook) {
    if (hook)
        S().hooks[opcode] = std::move(hook);
    else
        S().hooks.erase(opcode);
}

const DdiCallbacks * DdiRecCallbacks () {
    return S().haveCallbacks ? &S().callbacks : nullptr;
}

void DdiRecUseId (unsigned deviceId, unsigned type, unsigned id) {
    UseId(deviceId, type, id);
}

void DdiRecSetAdapterCaps (uint32_t caps) {
    S().caps = caps;
}

void DdiRecSetModes (std::vector<DdiRecMode> modes) {
    S().modes = std::move(modes);
}

void DdiRecSetMetric (unsigned metric, int value) {
    ASSERT_TRUE(metric >= 17 && metric < 26) << "metric " << metric;
    S().metrics[metric - 17] = value;
}

void DdiRecSetBackBuffer (const void * bits, int format, Coord2u size, unsigned pitch) {
    S().backBuffer = { bits, format, size, pitch };
}

const DdiRecTexture * DdiRecTextureCopy (unsigned deviceId, unsigned textureId) {
    auto found = S().textures.find({ deviceId, textureId });
    return found == S().textures.end() ? nullptr : &found->second;
}
