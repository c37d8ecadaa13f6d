#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Text as the program prints it: whatever bytes come in (typed lines, names,
// command-line words), what reaches the terminal is printable ASCII, counted
// right and kept within the terminal's width. Plain functions of their
// arguments; they keep nothing.

// The width every line the program prints keeps to, in columns.
const std::size_t kLineWidth = 80;

// Longest text printable() quotes back by default.
const std::size_t kQuoteLimit = 24;

// A short, printable rendering of arbitrary bytes: control and non-ASCII
// bytes become '?', and text longer than `limit` is cut there with "...".
// The one cleaning of everything the program repeats from outside.
std::string printable(const std::string& text, std::size_t limit = kQuoteLimit);

// "1 move", "0 moves", "2 games": a count with its noun (a regular plural).
std::string counted(long count, const std::string& noun);

// The columns a line takes on a terminal: its bytes, less the colour
// sequences (ESC '[' ... 'm') that take none.
std::size_t visibleWidth(const std::string& line);

// One line of text (no '\n' in it) broken at blanks into lines of at most
// `width` columns, the later ones starting with `indent`; every line ends in
// '\n'. A number stays on the line of the words beside it, up to a comma
// or the like ("depth 51,", "0.03 s)"). A word longer than a line stays
// whole on a line of its own.
std::string fitted(const std::string& line, std::size_t width = kLineWidth,
                   const std::string& indent = "  ");

// A word for a POSIX shell, so that a printed command runs when pasted:
// unchanged when it holds only characters no shell treats specially,
// else in single quotes; bytes outside printable ASCII are written as
// $'\ooo' escapes (bash, zsh and ksh read them), so nothing but printable
// ASCII is ever printed.
std::string shellWord(const std::string& word);

// Text from outside (a path, a file's contents) for a message: whole, with
// every byte outside printable ASCII and every backslash written as a
// \ooo escape, so that no control byte reaches the terminal and distinct
// texts stay distinct.
std::string escaped(const std::string& text);

// The words of a protocol line (UCI, as an engine hears or speaks it):
// separated by any run of blanks, tabs included, none empty.
std::vector<std::string> protocolWords(const std::string& line);
