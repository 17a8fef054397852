/*
 * Copies the command line into strings and returns MainProgram's result as exit code.
 */
#include "app/MainProgram.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    return MainProgram(args);
}
