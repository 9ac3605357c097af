// The fonts of the font folders as fallback faces: every regular-style font file found there,
// with the characters it covers, so that a character no chosen face has can still be drawn.
// Listing the folders and reading a file's character map happen only when a character first
// needs a fallback, and files are read one at a time in fallback order until one covers it:
// a text that the chosen faces draw costs nothing here.
#pragma once

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

struct FT_LibraryRec_;

namespace platform::sdl {

class FontCatalog {
  public:
    struct Face {
        std::filesystem::path file;
        bool colour = false;  // draws coloured pictures rather than outlines
        // For fonts of fixed-size pictures only (colour emoji): the size in pixels per em that
        // the pictures are made at, so a run can be scaled to the text's size. 0 for outlines.
        int strikePixels = 0;
        // What it covers: sorted, disjoint, inclusive ranges of code points.
        std::vector<std::pair<char32_t, char32_t>> ranges;
        bool read = false;
        bool has(char32_t c) const;
    };

    // `folders` are searched in order (a file name seen twice counts once, the first); files
    // named in `skip` are left out (the faces that are chosen by script already).
    FontCatalog(std::vector<std::filesystem::path> folders,
                std::vector<std::filesystem::path> skip);
    ~FontCatalog();
    FontCatalog(const FontCatalog&) = delete;
    FontCatalog& operator=(const FontCatalog&) = delete;

    // The first face, in fallback order, that covers `c`; with `colourOnly`, the first colour
    // face that does.
    std::optional<int> find(char32_t c, bool colourOnly);
    const Face& face(int index) const { return faces_[static_cast<std::size_t>(index)]; }

  private:
    void list();
    void read(Face& face);

    std::vector<std::filesystem::path> folders_;
    std::vector<std::filesystem::path> skip_;
    bool listed_ = false;
    std::vector<Face> faces_;
    FT_LibraryRec_* freetype_ = nullptr;
};

}  // namespace platform::sdl
