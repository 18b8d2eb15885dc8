// The script tool: encrypts .lua scripts into .lcp files and decrypts them back, one file or a
// tree.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Runs the tool on its command-line arguments (without the program name); reports go to `out`,
// errors to `err`. Returns the process exit status.
int runScriptTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
