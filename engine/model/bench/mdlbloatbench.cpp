// Speed of expanding downloaded model files with their levels of detail
// reduced: compressed megabytes per second through ModelBloatFile into an
// archive of its own, for a static model of heightfield geosets and for an
// animated one whose bones carry many rotation keys.

#include "engine/model/mdldecomp.h"

#include "base/rtl/file.h"
#include "base/rtl/handle.h"
#include "testing/world/worldmodel.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string List (const std::vector<float> & values) {
    std::string text;
    for (float v : values)
        text += (text.empty() ? "" : ",") + std::to_string(v);
    return text;
}

// geosets heightfields of n x n quads with texture coordinates.
std::string Heightfields (unsigned geosets, unsigned n) {
    std::vector<float> positions, uvs, indices;
    for (unsigned y = 0; y <= n; ++y)
        for (unsigned x = 0; x <= n; ++x) {
            positions.insert(positions.end(),
                             { x * 10.0f, y * 10.0f, 8 * std::sin(x * 0.5f) * std::cos(y * 0.7f) });
            uvs.insert(uvs.end(), { (float) x / n, (float) y / n });
        }
    for (unsigned y = 0; y < n; ++y)
        for (unsigned x = 0; x < n; ++x) {
            const float v = (float) (y * (n + 1) + x);
            indices.insert(indices.end(), { v, v + 1, v + n + 1, v + 1, v + n + 2, v + n + 1 });
        }
    std::string index;
    for (float i : indices)
        index += (index.empty() ? "" : ",") + std::to_string((unsigned) i);
    std::string text = "geometry\nlayered\nlayer flags=0x10\n";
    for (unsigned g = 0; g < geosets; ++g)
        text += "geoset fvf=0x15 vertices=" + std::to_string((n + 1) * (n + 1)) + " lod1=" + index +
                " positions=" + List(positions) + " uvs=" + List(uvs) + "\n";
    return text;
}

// bones with keys of every kind at every tick step.
std::string Skeleton (unsigned bones, unsigned keys) {
    std::string times;
    for (unsigned k = 0; k < keys; ++k)
        times += (times.empty() ? "" : ",") + std::to_string(k * 33 + (k % 3));
    std::string text = "skeleton\n";
    for (unsigned b = 0; b < bones; ++b)
        text += "bone positions=" + times + " rotations=" + times + " scales=" + times + "\n";
    return text + "sequence id=1 end=1000\n";
}

void Run (const char name[], const std::string & text, unsigned repeats) {
    std::vector<uint8_t> model, collision, packed;
    std::string          error;
    WorldModelPackOptions options;
    options.lodCosts[0] = 4;
    options.lodCosts[1] = 40;
    if (!WorldModelWrite(text, &model, &collision, &error) ||
        !WorldModelPack(model, collision, options, &packed, &error)) {
        printf("%s: %s\n", name, error.c_str());
        return;
    }
    bool                    ok    = true;
    const Clock::time_point start = Clock::now();
    for (unsigned r = 0; r < repeats; ++r)
        ok = ModelBloatFile(0x1000 + r % 16, (unsigned) packed.size(), packed.data(), nullptr) && ok;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    printf("%-10s %7zu bytes packed: %6.2f MB/s (%6.2f ms a file)%s\n", name, packed.size(),
           packed.size() * (double) repeats / seconds / 1e6, 1000 * seconds / repeats, ok ? "" : " FAILED");
}

} // namespace

int main () {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "mdlbloat_bench.dat";
    HArchive archive = ArchiveOpen(path.wstring().c_str(), FILE_OPEN_WRITE, nullptr, nullptr);
    if (!archive)
        return 1;
    ArchiveSetDefault(archive);
    Run("static", Heightfields(4, 24), 20);
    Run("animated", Skeleton(40, 60), 20);
    HandleClose(archive);
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return 0;
}
