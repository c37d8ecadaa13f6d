#pragma once

#include "app/options.h"
#include "play/mover.h"

// How a computer of the terminal searches, from its options: the one setting
// (play/mover.h) that the match's players, the page and the UCI engine make
// too, so that --brain 5 plays as alphabeta:5 and --level 6 as expert:1.
//
//   --search alphabeta|minimax    one search at the side's brain size
//     with --time SECONDS         the time-bounded move, capped at the
//                                 brain size only where one was given
//   --search expert               the expert within --time (its default
//                                 1 s), capped likewise
//
// The expert's table is the caller's to lend (MoverSetting::searcher); left
// empty, each mover made makes one of its own.
twoply::MoverSetting moverSettingOf(const Options& options, int side);
