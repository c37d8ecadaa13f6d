#pragma once

#include "model/gamestate.h"

// What a CountingState saw, shared by a wrapped root and all its copies.
struct CallCounts {
    long duplicates = 0;
    long performMoves = 0;
    long evaluates = 0;
    long isFinals = 0;
    long allowedMoves = 0;
    long allowedCounts = 0;
    long liveCopies = 0;                     // copies made by duplicate() and not yet deleted
    long mostLiveCopies = 0;                 // the highest liveCopies ever reached
    bool evaluateArgumentsMismatch = false;  // evaluate or isFinal saw other ids
    int expectedA = 0;                       // than (expectedA, expectedB)
    int expectedB = 1;
};

// CountingState: wraps a real game state and forwards every operation to it,
// counting the calls in a shared CallCounts. duplicate() returns a wrapped
// copy that counts into the same record, so a search over a wrapped root is
// counted node by node.
//
// Owns the wrapped state and deletes it with itself. The counts are lent by
// the caller and must outlive every wrapper made from them.
class CountingState : public GameState {
public:
    CountingState(GameState* inner, CallCounts* counts, bool isCopy = false)
        : inner(inner), counts(counts), isCopy(isCopy) {}
    ~CountingState() override {
        if (isCopy) {
            --counts->liveCopies;
        }
        delete inner;
    }
    CountingState(const CountingState&) = delete;
    CountingState& operator=(const CountingState&) = delete;

    GameState* duplicate() override {
        ++counts->duplicates;
        if (++counts->liveCopies > counts->mostLiveCopies) {
            counts->mostLiveCopies = counts->liveCopies;
        }
        return new CountingState(inner->duplicate(), counts, true);
    }
    bool performMove(int player, Position& move) override {
        ++counts->performMoves;
        return inner->performMove(player, move);
    }
    long evaluate(int a, int b) override {
        ++counts->evaluates;
        noteArguments(a, b);
        return inner->evaluate(a, b);
    }
    bool isGameOver() override { return inner->isGameOver(); }
    void setGameOver(bool value) override { inner->setGameOver(value); }
    void setEval(long value) override { inner->setEval(value); }
    long getEval() override { return inner->getEval(); }
    bool isFinal(int a, int b) override {
        ++counts->isFinals;
        noteArguments(a, b);
        return inner->isFinal(a, b);
    }
    GameField* getField() override { return inner->getField(); }
    Position* getAllowedMoves(int& n) override {
        ++counts->allowedMoves;
        return inner->getAllowedMoves(n);
    }
    int getAllowedCount() override {
        ++counts->allowedCounts;
        return inner->getAllowedCount();
    }
    int getWinner() override { return inner->getWinner(); }
    void setWinner(int value) override { inner->setWinner(value); }

    GameState* wrapped() { return inner; }

private:
    void noteArguments(int a, int b) {
        if (a != counts->expectedA || b != counts->expectedB) {
            counts->evaluateArgumentsMismatch = true;
        }
    }

    GameState* inner;
    CallCounts* counts;
    bool isCopy;
};
