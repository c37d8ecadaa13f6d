#!/usr/bin/env python3
"""Random classic (7x6) positions for timing `twoply solve`: records of
DISCS random moves from the empty board that leave the game open, with no
line the side to move can complete at once (so none is solved in one ply).

    python3 bench/solve/positions.py DISCS COUNT [SEED] > positions.txt
    time build/release/app/twoply solve classic < positions.txt
"""
import random
import sys

W, H = 7, 6


def has_line(cols, player):
    def at(c, r):
        return 0 <= c < W and 0 <= r < len(cols[c]) and cols[c][r] == player
    for c in range(W):
        for r in range(H):
            for dc, dr in ((1, 0), (0, 1), (1, 1), (1, -1)):
                if all(at(c + i * dc, r + i * dr) for i in range(4)):
                    return True
    return False


def can_win_now(cols, player):
    for c in range(W):
        if len(cols[c]) < H:
            cols[c].append(player)
            won = has_line(cols, player)
            cols[c].pop()
            if won:
                return True
    return False


def position(discs, rng):
    while True:
        cols = [[] for _ in range(W)]
        record = ""
        ok = True
        for ply in range(discs):
            player = ply % 2
            free = [c for c in range(W) if len(cols[c]) < H]
            c = rng.choice(free)
            cols[c].append(player)
            record += str(c + 1)
            if has_line(cols, player):
                ok = False
                break
        if ok and not can_win_now(cols, discs % 2):
            return record


def main():
    discs, count = int(sys.argv[1]), int(sys.argv[2])
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else discs)
    for _ in range(count):
        print(position(discs, rng))


main()
