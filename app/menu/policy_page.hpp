// The privacy policy's page read as plain text, for showing it inside the game where no browser
// opens: its title, headings, paragraphs and list items, with the markup and everything that is
// not shown text (the head, styles, scripts) left out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::app {

struct PageBlock {
    enum class Kind : std::uint8_t { Title, Heading, Paragraph, Item };
    Kind kind;
    std::string text;  // one line: blanks collapsed, entities decoded
    bool operator==(const PageBlock&) const = default;
};

// The blocks of the HTML page `html` in page order. Only text comes out: tags are dropped (a
// table row becomes an item of its cells joined by ": "; a row of headers is left out), the
// named entities for markup characters and numeric ones are decoded, and an unknown entity
// stays as written. Malformed markup never fails: what cannot be read as a tag is text.
std::vector<PageBlock> readPolicyPage(std::string_view html);

}  // namespace varnel::app
