// The terminal (on Windows the console) that a command-line program runs in.
#pragma once

#include <string>

namespace lom {

/// True when the standard stream `fd` (0, 1 or 2) is a terminal.
bool is_terminal(int fd);

/// The width in columns of the terminal that standard output shows; 0 when standard output
/// is no terminal or the terminal does not say.
int terminal_columns();

/// Asks on the terminal itself, also when standard input is a pipe, without showing what is
/// typed: the line typed, or empty when there is no terminal to ask on.
std::string ask_unseen(const std::string& prompt);

}  // namespace lom
