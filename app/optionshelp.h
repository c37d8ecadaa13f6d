#pragma once

#include <string>

// The help texts of `twoply`'s command line (app/options.h) that are built
// from the games, the searches and the levels, so that they never tell of
// a game or a level the program does not have. Each is one paragraph: the
// help fits it to the terminal's width.

// "four: a column 1..7; tictactoe: a cell 1..9, row by row from the top
// left; ...": what a move number names in each game.
std::string moveNumbersText();
// The text after the options: who moves first, what to type at a turn, the
// exit codes and the other commands.
std::string optionsFooter();
// --brain's help, with each game's default brain size.
std::string brainSizeHelp();
// The game argument's help: each game's word and title.
std::string gameHelp();
// --level's help: every level in one sentence.
std::string levelHelp();
