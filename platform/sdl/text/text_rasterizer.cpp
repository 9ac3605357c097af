/*
 * Draws UTF-8 text into one RGBA picture, white with the glyph coverage in alpha. render() decodes
 * the text, cuts it at newlines, has renderLine() draw each line and stacks the results.
 * renderLine() works in two passes: it first renders every run to its own surface while gathering
 * width, ascent and descent, and then allocates the line and blits the runs into it. The order
 * matters because the size of the line is known only after the last run is rendered.
 */
#include "platform/sdl/text/text_rasterizer.hpp"

#include <SDL2/SDL_ttf.h>
#include <hb.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/sdl/text/text_runs.hpp"
#include "platform/sdl/text/unicode.hpp"

namespace platform::sdl {
namespace {

// Copies a rendered run (ARGB surface) into the line picture at (x, y), alpha-over.
void blit(const SDL_Surface* source, Picture& target, int x, int y) {
    // The pitch is in bytes and a pixel takes four, hence the division. Pixels outside the target
    // are skipped.
    for (int row = 0; row < source->h; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= target.height) continue;
        const auto* in = static_cast<const Uint32*>(source->pixels) + row * (source->pitch / 4);
        for (int col = 0; col < source->w; ++col) {
            const int tx = x + col;
            if (tx < 0 || tx >= target.width) continue;
            const auto alpha = static_cast<std::uint8_t>(in[col] >> 24);
            std::uint8_t* out =
                &target.pixels[(static_cast<std::size_t>(ty) * target.width + tx) * 4];
            // Colour is constant, so only alpha carries the shape. Where pixels meet, the larger
            // alpha stays: 120 drawn onto 200 leaves 200.
            out[0] = out[1] = out[2] = 255;
            out[3] = std::max(out[3], alpha);
        }
    }
}

// One run between the two passes of renderLine(). The surface is owned here until the blit loop
// frees it; the ascent is that of the run's own font and serves to line up baselines.
struct RenderedRun {
    SDL_Surface* surface = nullptr;
    int ascent = 0;
};

}  // namespace

Picture TextRasterizer::renderLine(std::u32string_view line, int pixelSize) {
    const auto runs =
        splitRuns(line, [this](FontFace face, char32_t c) { return fonts_.covers(face, c); });
    TTF_Font* primary = fonts_.font(FontFace::Latin, pixelSize);
    // SDL_ttf gives the descent as a negative number, so it is negated. Without a Latin font the
    // metrics are estimated: size 20 gives ascent 20 and descent 5.
    int ascent = primary != nullptr ? TTF_FontAscent(primary) : pixelSize;
    int descent = primary != nullptr ? -TTF_FontDescent(primary) : pixelSize / 4;
    int width = 0;

    std::vector<RenderedRun> rendered;
    const SDL_Color white{255, 255, 255, 255};
    for (const TextRun& run : runs) {
        TTF_Font* font = fonts_.font(run.face, pixelSize);
        // A face without a font falls back to the Latin one; with neither, the run is left out.
        if (font == nullptr) font = primary;
        if (font == nullptr) continue;
        // hb_tag_to_string writes four characters and no terminator; the fifth, zeroed byte ends
        // the string.
        char tag[5] = {};
        hb_tag_to_string(static_cast<hb_tag_t>(run.script), tag);
        // Fonts are cached and shared, so script and direction are set for each run; otherwise
        // those of an earlier run would still apply.
        TTF_SetFontScriptName(font, tag);
        TTF_SetFontDirection(font, run.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
        const std::string utf8 = encodeUtf8(run.text);
        SDL_Surface* surface = TTF_RenderUTF8_Blended(font, utf8.c_str(), white);
        if (surface == nullptr) continue;
        // blit() reads 32-bit pixels with alpha in the top byte, so the surface is brought to that
        // format first.
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        if (argb == nullptr) continue;
        rendered.push_back({argb, TTF_FontAscent(font)});
        ascent = std::max(ascent, TTF_FontAscent(font));
        descent = std::max(descent, argb->h - TTF_FontAscent(font));
        width += argb->w;
    }

    Picture image{width, ascent + descent, {}};
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4)
        image.pixels[i] = image.pixels[i + 1] = image.pixels[i + 2] = 255;
    int x = 0;
    for (const RenderedRun& run : rendered) {
        // In a line with ascent 20, a run with ascent 16 starts 4 rows down, which puts both
        // baselines on the same row.
        blit(run.surface, image, x, ascent - run.ascent);
        x += run.surface->w;
        SDL_FreeSurface(run.surface);
    }
    return image;
}

Picture TextRasterizer::render(std::string_view text, int pixelSize, LineAlign align) {
    std::vector<Picture> lines;
    const std::u32string all = decodeUtf8(text);
    std::size_t start = 0;
    // The comparison includes the end position, so a trailing newline yields a last empty line
    // that still adds its height: "a\n" gives two lines.
    while (start <= all.size()) {
        std::size_t end = all.find(U'\n', start);
        if (end == std::u32string::npos) end = all.size();
        lines.push_back(renderLine(std::u32string_view(all).substr(start, end - start), pixelSize));
        start = end + 1;
    }
    int width = 0;
    int height = 0;
    for (const Picture& line : lines) {
        width = std::max(width, line.width);
        height += line.height;
    }
    if (width == 0) return Picture{};
    Picture image{width, height,
                  std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 0)};
    int y = 0;
    for (const Picture& line : lines) {
        const int x = align == LineAlign::Left    ? 0
                      : align == LineAlign::Right ? width - line.width
                                                  : (width - line.width) / 2;
        for (int row = 0; row < line.height; ++row) {
            std::memcpy(&image.pixels[(static_cast<std::size_t>(y + row) * width + x) * 4],
                        &line.pixels[static_cast<std::size_t>(row) * line.width * 4],
                        static_cast<std::size_t>(line.width) * 4);
        }
        y += line.height;
    }
    return image;
}

}  // namespace platform::sdl
