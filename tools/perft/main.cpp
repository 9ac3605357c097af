/*
 * Hands the arguments after the program name to runPerftCommand and returns its status.
 */
#include <iostream>

#include "tools/perft/perft_command.hpp"

int main(int argc, char** argv) {
    return varnel::perft::runPerftCommand(std::vector<std::string>(argv + 1, argv + argc),
                                          std::cout, std::cerr);
}
