/*
 * Draws UTF-8 text into an RGBA picture. Each line is split into runs, SDL_ttf renders every run
 * in white, and the results are resized if needed and copied side by side onto a shared baseline;
 * the finished lines are then stacked by alignment. The ink colour fills a line's picture before
 * any glyph arrives, so outline glyphs write only alpha while colour glyphs replace the ink with
 * their own. Fonts come from the shared cache and carry settings from one run to the next, so
 * script and direction are set before each rendering.
 */
#include "platform/sdl/text/text_rasterizer.hpp"

#include <SDL2/SDL_ttf.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/sdl/text/text_runs.hpp"
#include "platform/sdl/text/unicode.hpp"

namespace platform::sdl {
namespace {

// Copies a rendered run (ARGB surface) into the line picture at (x, y). Outline glyphs are
// coverage only and take the ink; colour glyphs keep their own colour, laid over what is there.
void blit(const SDL_Surface* source, Picture& target, int x, int y, bool colour) {
    for (int row = 0; row < source->h; ++row) {
        const int ty = y + row;
        // Parts of a run that fall outside the picture are clipped.
        if (ty < 0 || ty >= target.height) continue;
        // The pitch is in bytes and may include padding, so rows are stepped by pitch and not by
        // width.
        const auto* in = static_cast<const Uint32*>(source->pixels) + row * (source->pitch / 4);
        for (int col = 0; col < source->w; ++col) {
            const int tx = x + col;
            if (tx < 0 || tx >= target.width) continue;
            const Uint32 pixel = in[col];
            const auto alpha = static_cast<std::uint8_t>(pixel >> 24);
            std::uint8_t* out =
                &target.pixels[(static_cast<std::size_t>(ty) * target.width + tx) * 4];
            if (!colour) {
                // Taking the larger value, not the sum, keeps overlapping glyph edges from growing
                // too heavy. The colour is already the ink laid down by renderLine().
                out[3] = std::max(out[3], alpha);
                continue;
            }
            // The old alpha counts only as far as the new pixel lets it through. Alpha 128 over
            // 255 gives below 127 and total 255, so a channel of 200 over 100 becomes (200 * 128 +
            // 100 * 127) / 255 = 150.
            const int a = alpha, below = out[3] * (255 - a) / 255, total = a + below;
            // Nothing is visible from either layer, and dividing by the total would be a division
            // by zero.
            if (total == 0) continue;
            for (int channel = 0; channel < 3; ++channel) {
                const int value = static_cast<int>((pixel >> (16 - 8 * channel)) & 0xFF);
                out[channel] =
                    static_cast<std::uint8_t>((value * a + out[channel] * below) / total);
            }
            out[3] = static_cast<std::uint8_t>(total);
        }
    }
}

// A colour font's pictures come at one size: shrunk to the text's size by averaging the source
// pixels each target pixel covers (weighted by their alpha, so edges do not darken), or grown
// by taking the nearest.
SDL_Surface* scaled(SDL_Surface* source, double scale) {
    // At least one pixel each way, so a very small scale still gives a valid surface.
    const int width = std::max(1, static_cast<int>(std::lround(source->w * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(source->h * scale)));
    SDL_Surface* target =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    // The source stays the caller's to free, whether this succeeds or not.
    if (target == nullptr) return nullptr;
    const auto* in = static_cast<const Uint32*>(source->pixels);
    const int inPitch = source->pitch / 4;
    auto* out = static_cast<Uint32*>(target->pixels);
    const int outPitch = target->pitch / 4;
    for (int ty = 0; ty < height; ++ty) {
        const int y0 = std::min(source->h - 1, static_cast<int>(ty / scale));
        // Rows y0 up to but not including y1 feed this target row. At scale 0.25, target row 2
        // takes source rows 8 to 11; at scale 2, it would get the empty span 1 to 1, which the max
        // widens to the single row 1.
        const int y1 = std::max(y0 + 1, std::min(source->h, static_cast<int>((ty + 1) / scale)));
        for (int tx = 0; tx < width; ++tx) {
            const int x0 = std::min(source->w - 1, static_cast<int>(tx / scale));
            const int x1 =
                std::max(x0 + 1, std::min(source->w, static_cast<int>((tx + 1) / scale)));
            std::uint64_t sum[4] = {};
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    const Uint32 p = in[sy * inPitch + sx];
                    const Uint32 a = p >> 24;
                    sum[0] += ((p >> 16) & 0xFF) * a;
                    sum[1] += ((p >> 8) & 0xFF) * a;
                    sum[2] += (p & 0xFF) * a;
                    sum[3] += a;
                }
            }
            const auto count = static_cast<std::uint64_t>((y1 - y0) * (x1 - x0));
            Uint32 pixel = 0;
            // Alpha is averaged over all covered pixels, colour only by alpha. One opaque red
            // pixel among three clear ones gives alpha 255 / 4 = 63 and still full red. If all are
            // clear the pixel stays 0 and the division is avoided.
            if (sum[3] > 0) {
                pixel = static_cast<Uint32>(sum[3] / count) << 24 |
                        static_cast<Uint32>(sum[0] / sum[3]) << 16 |
                        static_cast<Uint32>(sum[1] / sum[3]) << 8 |
                        static_cast<Uint32>(sum[2] / sum[3]);
            }
            out[ty * outPitch + tx] = pixel;
        }
    }
    return target;
}

// A run waiting to be placed. The surface is owned by renderLine(), which frees it after copying;
// the ascent is measured from the surface's top to the baseline, after any resizing.
struct RenderedRun {
    SDL_Surface* surface = nullptr;
    int ascent = 0;
    bool colour = false;
};

std::uint8_t channel(float value) {
    // Values outside 0 to 1 are clamped first, as they would not fit a byte; 0.5 becomes 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

Picture TextRasterizer::renderLine(std::u32string_view line, int pixelSize, Color ink) {
    const auto runs = splitRuns(line, fonts_);
    TTF_Font* primary = fonts_.font(FontFace::Latin, pixelSize);
    // The Latin font sets the least height, so an empty line still takes up room. Without it the
    // size itself stands in: 20 gives ascent 20 and descent 5.
    int ascent = primary != nullptr ? TTF_FontAscent(primary) : pixelSize;
    // SDL_ttf reports the descent as a negative number, hence the sign.
    int descent = primary != nullptr ? -TTF_FontDescent(primary) : pixelSize / 4;
    int width = 0;

    std::vector<RenderedRun> rendered;
    const SDL_Color white{255, 255, 255, 255};
    for (const TextRun& run : runs) {
        TTF_Font* font = fonts_.font(run.face, pixelSize);
        if (font == nullptr) font = primary;
        if (font == nullptr) continue;
        // HarfBuzz writes four letters and no terminator; the fifth, zeroed byte ends the string.
        char tag[5] = {};
        hb_tag_to_string(static_cast<hb_tag_t>(run.script), tag);
        TTF_SetFontScriptName(font, tag);
        TTF_SetFontDirection(font, run.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
        const std::string utf8 = encodeUtf8(run.text);
        SDL_Surface* surface = TTF_RenderUTF8_Blended(font, utf8.c_str(), white);
        if (surface == nullptr) continue;
        // blit() and scaled() read pixels as 32-bit values with alpha in the top byte, so the
        // format is fixed here.
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        if (argb == nullptr) continue;
        const double scale = fonts_.pictureScale(run.face, pixelSize);
        int runAscent = TTF_FontAscent(font);
        if (scale != 1.0) {
            SDL_Surface* resized = scaled(argb, scale);
            SDL_FreeSurface(argb);
            if (resized == nullptr) continue;
            argb = resized;
            // The ascent shrinks with the picture, or the run would sit off the baseline.
            runAscent = static_cast<int>(std::lround(runAscent * scale));
        }
        rendered.push_back({argb, runAscent, fonts_.isColour(run.face)});
        // Ascent and descent grow separately, as the tallest and the deepest run may differ.
        // Ascent 20 with height 26 beside ascent 24 with height 28 needs 24 + 6 = 30 rows, and the
        // first run starts at row 4.
        ascent = std::max(ascent, runAscent);
        descent = std::max(descent, argb->h - runAscent);
        width += argb->w;
    }

    Picture image{width, ascent + descent, {}};
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0);
    const std::uint8_t inkRgb[3] = {channel(ink.r), channel(ink.g), channel(ink.b)};
    // Only the three colour bytes are written; alpha stays 0 until a glyph covers the pixel.
    for (std::size_t i = 0; i < image.pixels.size(); i += 4)
        std::copy(std::begin(inkRgb), std::end(inkRgb),
                  image.pixels.begin() + static_cast<long>(i));
    int x = 0;
    for (const RenderedRun& run : rendered) {
        blit(run.surface, image, x, ascent - run.ascent, run.colour);
        x += run.surface->w;
        SDL_FreeSurface(run.surface);
    }
    return image;
}

Picture TextRasterizer::render(std::string_view text, int pixelSize, LineAlign align, Color ink) {
    std::vector<Picture> lines;
    const std::u32string all = decodeUtf8(text);
    std::size_t start = 0;
    // The comparison includes the end, so "a\n" yields a second, empty line, and an empty text
    // yields one line of width 0.
    while (start <= all.size()) {
        std::size_t end = all.find(U'\n', start);
        if (end == std::u32string::npos) end = all.size();
        lines.push_back(
            renderLine(std::u32string_view(all).substr(start, end - start), pixelSize, ink));
        start = end + 1;
    }
    int width = 0;
    int height = 0;
    for (const Picture& line : lines) {
        width = std::max(width, line.width);
        height += line.height;
    }
    // No line has anything to show, so the height the empty lines add up to is dropped as well.
    if (width == 0) return Picture{};
    Picture image{width, height,
                  std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 0)};
    int y = 0;
    for (const Picture& line : lines) {
        const int x = align == LineAlign::Left    ? 0
                      : align == LineAlign::Right ? width - line.width
                                                  : (width - line.width) / 2;
        for (int row = 0; row < line.height; ++row) {
            // Lines occupy separate rows, so a plain copy does and no blending is needed. The
            // margins beside shorter lines stay fully transparent.
            std::memcpy(&image.pixels[(static_cast<std::size_t>(y + row) * width + x) * 4],
                        &line.pixels[static_cast<std::size_t>(row) * line.width * 4],
                        static_cast<std::size_t>(line.width) * 4);
        }
        y += line.height;
    }
    return image;
}

}  // namespace platform::sdl
