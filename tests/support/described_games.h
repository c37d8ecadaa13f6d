#pragma once

#include <vector>

#include "play/description.h"

// The games a conformance test runs over: every built-in game's description
// and one more that exists only in the tests, a drop game of 5 columns of 4
// cells won by three in a row. It is made as a new game of the drop family
// is: one description, set with setDropBoard; nothing else in the program
// knows it, so whatever the suite asks of it, it asks of the description.

// The test-only game ("small"). Lives as long as the program.
const twoply::GameDescription& smallDropGame();

// The built-in games in listing order, then the test-only one.
const std::vector<const twoply::GameDescription*>& describedGames();
