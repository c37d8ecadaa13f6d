#pragma once

// How a board picture shows a cell's value: '.' empty (-1), 'X' id 0, 'O'
// id 1, '2'..'9' those ids, '?' any other value. Header-only and free of
// GoogleTest, for the tests' boards and the scan comparison that the fuzz
// target and the page's kernel check build without it.
inline char cellSymbol(int value) {
    switch (value) {
        case -1:
            return '.';
        case 0:
            return 'X';
        case 1:
            return 'O';
        default:
            return value >= 2 && value <= 9 ? static_cast<char>('0' + value) : '?';
    }
}
