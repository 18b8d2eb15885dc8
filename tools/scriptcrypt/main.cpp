/*
 * Passes the arguments after the program name to runScriptTool and exits with its status.
 */
#include <iostream>

#include "ScriptTool.h"

int main(int argc, char** argv) {
    return runScriptTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
