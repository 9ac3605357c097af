// Feeds arbitrary bytes to the UCI front end line by line: parsing, positions, moves and
// options must never crash. Searches are left out (they are slow and parse nothing).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tools/uci/uci_command.hpp"
#include "tools/uci/uci_session.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    varnel::uci::UciSession session([](std::string_view) {});
    std::size_t start = 0;
    while (start <= input.size()) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        const std::string_view line = input.substr(start, end - start);
        const auto command = varnel::uci::parseUciCommand(line);
        const bool slow =
            (command.kind == varnel::uci::CommandKind::Go && command.go.perft.value_or(9) > 2) ||
            command.kind == varnel::uci::CommandKind::Bench;
        if (!slow) {
            if (!session.handleLine(line)) break;
        }
        start = end + 1;
    }
    session.stopJob();
    return 0;
}
