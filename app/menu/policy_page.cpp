/*
 * Turns an HTML page into a flat list of text blocks in a single pass. The loop in readPolicyPage
 * cuts the page into text and tags and hands them in page order to a PageReader, which gathers
 * text until a block tag closes the block and gives the next one its kind. Blanks are held back as
 * a flag until more text comes, so they are collapsed across tags and entities too. finish() has
 * to come last, since it stores the block still open.
 */
#include "app/menu/policy_page.hpp"

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/core/characters.hpp"

namespace varnel::app {
namespace {

using Kind = PageBlock::Kind;

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// the bytes of UTF-8 text may be. The length stays the same, so a position found in the result
// also holds in the source.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The character an entity's name (between "&" and ";") stands for, if it is one we read.
std::optional<char32_t> entity(std::string_view name) {
    if (name == "amp") return U'&';
    if (name == "lt") return U'<';
    if (name == "gt") return U'>';
    if (name == "quot") return U'"';
    if (name == "apos") return U'\'';
    if (name == "nbsp") return U' ';
    if (name.size() < 2 || name[0] != '#') return std::nullopt;
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    // Six digits are enough for the highest character, 10FFFF in hex, and keep `value` far from
    // overflowing. Leading zeros count towards the six.
    if (digits.empty() || digits.size() > 6) return std::nullopt;
    char32_t value = 0;
    for (char d : digits) {
        const int v = std::isdigit(static_cast<unsigned char>(d)) != 0 ? d - '0'
                      : hex && std::isxdigit(static_cast<unsigned char>(d)) != 0
                          ? std::tolower(static_cast<unsigned char>(d)) - 'a' + 10
                          : -1;
        if (v < 0) return std::nullopt;
        // "#x41" gives 4, then 4 * 16 + 1 = 65, the letter A. A hex letter in a decimal number has
        // v = -1 and makes the entity unknown.
        value = value * (hex ? 16 : 10) + static_cast<char32_t>(v);
    }
    // Controls and what is not a character are not shown.
    if (value < 0x20 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return U' ';
    return value;
}

// Gathers the text of the block being read, blanks collapsed.
class PageReader {
  public:
    void text(std::string_view s) {
        for (std::size_t i = 0; i < s.size(); ++i) {
            const char c = s[i];
            if (c == '&') {
                const auto end = s.find(';', i);
                // The limit keeps a lone "&" from pairing with a ";" far along the text. When no
                // entity is read, the "&" itself is put and the characters after it follow as
                // ordinary text.
                if (end != std::string_view::npos && end - i <= 10) {
                    if (const auto decoded = entity(s.substr(i + 1, end - i - 1))) {
                        std::string bytes;
                        platform::appendCodePoint(bytes, *decoded);
                        put(bytes);
                        i = end;
                        continue;
                    }
                }
            }
            put(std::string_view(&s[i], 1));  // the bytes of UTF-8 text pass as they are
        }
    }

    void tag(const std::string& name, bool closing) {
        if (name == "h1" || name == "h2" || name == "h3" || name == "p" || name == "li" ||
            name == "tr" || name == "ul" || name == "ol" || name == "table" || name == "div") {
            // The open block must be stored before the kind is set, because end() resets kind_ and
            // headerRow_. A closing tag sets no kind, so loose text after "</li>" becomes a
            // paragraph.
            end();
            if (!closing) kind_ = kindOf(name);
            if (!closing && name == "tr") headerRow_ = true;
        } else if (name == "td" || name == "th") {
            if (closing) return;
            if (name == "td") headerRow_ = false;
            if (!current_.empty()) current_ += ": ";
            // Drops the blank between two cells in the source, which would otherwise follow the
            // separator: "<th>Data</th> <td>Name</td>" gives "Data: Name".
            pendingBlank_ = false;
        } else if (name == "br") {
            blank();
        }
    }

    std::vector<PageBlock> finish() {
        end();
        // The blocks are moved out, so the reader is spent after this call.
        return std::move(blocks_);
    }

  private:
    static Kind kindOf(const std::string& name) {
        if (name == "h1") return Kind::Title;
        if (name == "h2" || name == "h3") return Kind::Heading;
        if (name == "li" || name == "tr") return Kind::Item;
        return Kind::Paragraph;
    }

    void blank() { pendingBlank_ = true; }

    // Adds text, a blank (or a run of blanks, line breaks and tabs) as one blank between words.
    void put(std::string_view bytes) {
        if (bytes == " " || bytes == "\n" || bytes == "\t" || bytes == "\r") {
            blank();
            return;
        }
        // The blank is written only once more text follows in the same block, so a block neither
        // starts nor ends with one.
        if (pendingBlank_ && !current_.empty()) current_ += ' ';
        pendingBlank_ = false;
        current_ += bytes;
    }

    void end() {
        // Empty blocks are dropped, so neighbouring tags such as "</p><p>" add nothing. A row
        // still marked as a header row had no "td" and is left out here.
        if (!current_.empty() && !(kind_ == Kind::Item && headerRow_))
            blocks_.push_back({kind_, current_});
        current_.clear();
        pendingBlank_ = false;
        headerRow_ = false;
        kind_ = Kind::Paragraph;
    }

    std::vector<PageBlock> blocks_;
    std::string current_;
    Kind kind_ = Kind::Paragraph;
    bool pendingBlank_ = false;
    bool headerRow_ = false;  // a table row with no data cell so far
};

}  // namespace

std::vector<PageBlock> readPolicyPage(std::string_view html) {
    PageReader reader;
    std::size_t at = 0;
    while (at < html.size()) {
        const auto open = html.find('<', at);
        reader.text(html.substr(at, open == std::string_view::npos ? open : open - at));
        if (open == std::string_view::npos) break;
        // Comments are looked for before the closing ">", since they may contain one themselves.
        // An unclosed comment swallows the rest of the page.
        if (html.substr(open, 4) == "<!--") {
            const auto end = html.find("-->", open + 4);
            at = end == std::string_view::npos ? html.size() : end + 3;
            continue;
        }
        const auto close = html.find('>', open);
        if (close == std::string_view::npos) {
            reader.text(html.substr(open));
            break;
        }
        std::string_view inside = html.substr(open + 1, close - open - 1);
        const bool closing = !inside.empty() && inside[0] == '/';
        if (closing) inside.remove_prefix(1);
        // The name ends at the first character that is no letter or digit, which drops attributes
        // and the slash of "<br/>". "<!DOCTYPE html>" gets an empty name, which tag() ignores.
        const auto nameEnd = std::find_if(inside.begin(), inside.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) == 0;
        });
        const std::string name =
            lower(inside.substr(0, static_cast<std::size_t>(nameEnd - inside.begin())));
        at = close + 1;
        // What these hold is never shown: skip to their end.
        if (!closing &&
            (name == "head" || name == "style" || name == "script" || name == "title")) {
            // The search ignores case and stops at the "</", so the closing tag is read as a tag
            // in the next round. Markup inside a script is thereby passed over; without an end tag
            // the rest of the page is skipped.
            const auto end = lower(html.substr(at)).find("</" + name);
            at = end == std::string::npos ? html.size() : at + end;
            continue;
        }
        reader.tag(name, closing);
    }
    return reader.finish();
}

}  // namespace varnel::app
