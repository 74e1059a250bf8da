#pragma once
// Synthetic ARGB 8888 test images for the block codec benchmark: the same
// pixels on every platform (integer arithmetic and a fixed generator), so
// that an encoder's error can be compared with another encoder's run on the
// same images elsewhere.

#include <cstdint>
#include <vector>

namespace benchimages {

constexpr unsigned SIZE = 256;

struct Image {
    const char *          name;
    std::vector<uint32_t> pixels;  // SIZE x SIZE, row-major
};

class Rng {
public:
    explicit Rng (uint32_t seed) : m_state(seed) {}
    uint32_t Next () {
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }
private:
    uint32_t m_state;
};

inline uint32_t Clamp (int v) { return v < 0 ? 0 : v > 255 ? 255 : uint32_t(v); }

inline uint32_t Argb (int a, int r, int g, int b) {
    return Clamp(a) << 24 | Clamp(r) << 16 | Clamp(g) << 8 | Clamp(b);
}

// A triangle wave of period 512 over 0..255, a smooth stand-in for a sine.
inline int Wave (int t) {
    t &= 511;
    return t < 256 ? t : 511 - t;
}

// Stands in for a photograph: a sky over textured ground with a wavy
// horizon, soft-edged blobs and sensor grain on every channel.
inline std::vector<uint32_t> MakePhoto (unsigned size) {
    std::vector<uint32_t> pixels(size * size);
    Rng grain(11), blobs(13);
    struct Blob { int x, y, r, dr, dg, db; };
    std::vector<Blob> list;
    for (int i = 0; i < 24; ++i)
        list.push_back({ int(blobs.Next() % size), int(blobs.Next() % size), int(size / 32 + blobs.Next() % (size / 6)),
                         int(blobs.Next() % 121) - 60, int(blobs.Next() % 121) - 60, int(blobs.Next() % 121) - 60 });
    int scale = int(512 / size);
    for (unsigned yu = 0; yu < size; ++yu) {
        for (unsigned xu = 0; xu < size; ++xu) {
            int x = int(xu), y = int(yu), sx = x * scale, sy = y * scale;
            int horizon = 280 + Wave(3 * sx) / 12 - Wave(sx / 2 + 90) / 5;
            int r, g, b;
            if (sy < horizon) {
                r = 110 + sy / 4 + Wave(sx / 3) / 16;
                g = 150 + sy / 5;
                b = 235 - sy / 8;
            }
            else {
                int texture = Wave(7 * sx + 5 * sy) / 6 + Wave(11 * sy - 3 * sx) / 9;
                r = 70 + texture + (sy - horizon) / 5;
                g = 90 + texture * 3 / 4 + Wave(sx) / 10;
                b = 40 + texture / 2;
            }
            for (const Blob & d : list) {
                int dist2 = (x - d.x) * (x - d.x) + (y - d.y) * (y - d.y);
                if (dist2 < d.r * d.r) {
                    int weight = 256 - 256 * dist2 / (d.r * d.r);
                    r += d.dr * weight / 256;
                    g += d.dg * weight / 256;
                    b += d.db * weight / 256;
                }
            }
            uint32_t n = grain.Next();
            pixels[yu * size + xu] = Argb(255, r + int(n % 13) - 6, g + int(n / 13 % 13) - 6, b + int(n / 169 % 13) - 6);
        }
    }
    return pixels;
}

inline std::vector<Image> Make () {
    std::vector<Image> images;
    auto add = [&](const char * name, auto pixel) {
        Image image{ name, std::vector<uint32_t>(SIZE * SIZE) };
        for (unsigned y = 0; y < SIZE; ++y)
            for (unsigned x = 0; x < SIZE; ++x)
                image.pixels[y * SIZE + x] = pixel(int(x), int(y));
        images.push_back(std::move(image));
    };

    add("gradient", [](int x, int y) { return Argb(255, x, y, 255 - (x + y) / 2); });

    add("waves", [](int x, int y) {
        return Argb(Wave(3 * x + y), Wave(5 * x + 64), Wave(4 * y + 2 * x), Wave(7 * y + 3 * x + 100));
    });

    Rng noise(1);
    add("noise", [&](int, int) {
        uint32_t v = noise.Next();
        return Argb(v >> 16 & 255, v & 255, v >> 8 & 255, v >> 4 & 255);
    });

    // Smooth shading with sharp-edged discs over it, like a rendered scene.
    Rng discs(7);
    struct Disc { int x, y, r, color; };
    std::vector<Disc> list;
    for (int i = 0; i < 40; ++i)
        list.push_back({ int(discs.Next() % SIZE), int(discs.Next() % SIZE), int(4 + discs.Next() % 40),
                         int(discs.Next() & 0xFFFFFF) });
    add("discs", [&](int x, int y) {
        int r = 60 + Wave(2 * x) / 2, g = 80 + Wave(3 * y) / 3, b = 120 + (x - y) / 4, a = 255;
        for (const Disc & d : list) {
            if ((x - d.x) * (x - d.x) + (y - d.y) * (y - d.y) < d.r * d.r) {
                r = (d.color >> 16) & 255;
                g = (d.color >> 8) & 255;
                b = d.color & 255;
                a = 64 + (d.color & 127);
            }
        }
        return Argb(a, r, g, b);
    });

    // Flat rectangles of few colours with hard edges, and cut-out alpha.
    add("rectangles", [&](int x, int y) {
        uint32_t cell = uint32_t((x / 12) * 31 + (y / 7) * 17) % 9;
        static const uint32_t colors[9] = { 0xFFFFFF, 0x000000, 0xE02020, 0x20C040, 0x2040E0,
                                            0xF0E020, 0x808080, 0x40E0E0, 0xA05010 };
        int a = ((x + y) % 23) < 4 ? 0 : 255;
        return uint32_t(a) << 24 | colors[cell];
    });
    images.push_back({ "photo", MakePhoto(SIZE) });
    return images;
}

// The 16 pixels of block (bx, by).
inline void ReadBlock (const Image & image, unsigned bx, unsigned by, uint32_t pixels[16]) {
    for (unsigned i = 0; i < 16; ++i)
        pixels[i] = image.pixels[(by * 4 + i / 4) * SIZE + bx * 4 + i % 4];
}

} // namespace benchimages
