#include <iostream>

#include "tools/perft/perftCommand.h"

int main(int argc, char** argv) {
    return runPerftCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
