// varnel-uci: the computer opponent as a UCI engine, for any chess GUI or match runner.
#include <iostream>

#include "tools/uci/uci_program.hpp"

int main(int argc, char** argv) {
    return varnel::uci::runUciProgram(std::vector<std::string>(argv + 1, argv + argc), std::cin,
                                      std::cout, std::cerr);
}
