// The privacy policy's page read as text: what is shown comes out, in order, and nothing else.
#include "app/menu/policy_page.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace varnel::app {

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it stays outside
// the unnamed namespace below; without it a failure would not show the kind and text this
// readably.
void PrintTo(const PageBlock& b, std::ostream* out) {
    *out << static_cast<int>(b.kind) << " \"" << b.text << "\"";
}

namespace {

using Kind = PageBlock::Kind;

TEST(PolicyPage, KeepsTheShownTextAsBlocks) {
    struct Case {
        const char* html;
        std::vector<PageBlock> blocks;
    };
    // Whitespace runs collapse, so "One\n  two" reads "One two". A row of th cells gives no block,
    // while two td cells join with ": ". Decimal 233 and hex 263A both decode, an unknown entity
    // stays as typed, and &#0; yields nothing.
    const Case cases[] = {
        {"<html><head><title>T</title><style>p { color: red }</style></head>"
         "<body><h1>Title</h1><p>One\n  two</p><h2>Part</h2></body></html>",
         {{Kind::Title, "Title"}, {Kind::Paragraph, "One two"}, {Kind::Heading, "Part"}}},
        {"<ul><li>first <em>item</em></li>\n<li>second</li></ul>",
         {{Kind::Item, "first item"}, {Kind::Item, "second"}}},
        {"<table><tr><th>Setting</th><th>Why</th></tr>"
         "<tr><td>Sound</td><td>so it stays off</td></tr></table>",
         {{Kind::Item, "Sound: so it stays off"}}},
        {"<p>A &amp; B &lt;c&gt; &#233;&#x263A; &bogus; &#0;x</p>",
         {{Kind::Paragraph, "A & B <c> \u00E9\u263A &bogus; x"}}},
        {"<p>kept<!-- <p>not shown</p> --> text</p><script>alert(1)</script>",
         {{Kind::Paragraph, "kept text"}}},
        {"<p>never closed <b", {{Kind::Paragraph, "never closed <b"}}},
        {"<P>Upper</P><STYLE>x</STYLE>", {{Kind::Paragraph, "Upper"}}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(readPolicyPage(c.html), c.blocks) << c.html;
}

// The page the game ships reads whole: its title first, every heading, the table rows as items.
TEST(PolicyPage, TheShippedPageReads) {
    std::ifstream in(VARNEL_TEST_ASSETS "/privacy/privacy.html");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto blocks = readPolicyPage(html);
    // Stops here when nothing was read, since front() and back() on an empty vector are undefined.
    // An unopened file gives an empty string and so ends here too.
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(blocks.front(), (PageBlock{Kind::Title, "Varnel and your privacy"}));
    const auto count = [&blocks](Kind kind) {
        return std::count_if(blocks.begin(), blocks.end(),
                             [kind](const PageBlock& b) { return b.kind == kind; });
    };
    EXPECT_EQ(count(Kind::Heading), 6);
    EXPECT_EQ(blocks.back().kind, Kind::Paragraph);
    for (const PageBlock& b : blocks) {
        // An unfinished tag is kept as text, as in "never closed <b" above, so this also catches a
        // cut-off page.
        EXPECT_EQ(b.text.find('<'), std::string::npos) << b.text;
        EXPECT_EQ(b.text.find("  "), std::string::npos) << b.text;
    }
}

}  // namespace
}  // namespace varnel::app
