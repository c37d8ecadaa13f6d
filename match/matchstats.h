#pragma once

#include <string>

#include "match/fault.h"
#include "play/matchstats.h"

namespace twoply {

// The statistics of a match between two players, A and B, computed as match
// tools for game engines compute them, always from A's side: a win is a game
// A won.
//
// Elo model: logistic. A score s (points per game, a draw half a point)
// means an Elo difference of -400 log10(1 / s - 1), and the SPRT's elo0 and
// elo1 are differences in that same unit, so the bounds a user chooses read
// like the "Elo difference" line the match prints. BayesElo, the other usual
// model, measures in a unit that stretches with the draw rate, which varies
// from mostly decisive four-in-a-row games to tic-tac-toe's draws; its elo0
// and elo1 would then mean something different for each game.

struct Tally {
    int wins = 0;  // A's
    int losses = 0;
    int draws = 0;

    int games() const { return wins + losses + draws; }
    void add(GameResult result);
};

// What the "Elo difference" line reports. With no games every field is 0
// except los, 50. A score of 1 (or 0) gives an infinite elo; an error bar
// whose interval reaches a score of 0 or 1 is infinite.
struct EloEstimate {
    double score = 0;      // points per game, 0..1
    double elo = 0;        // A's Elo advantage
    double margin = 0;     // half the width of the 95% interval of elo
    double los = 50;       // likelihood of superiority, percent: how sure A is stronger
    double drawRatio = 0;  // percent of the games drawn
};

double eloOfScore(double score);
double scoreOfElo(double elo);

// 1. The score s and the variance of one game's points around it, from the
//    trinomial counts: (W (1 - s)^2 + D (1/2 - s)^2 + L s^2) / N.
// 2. The 95% interval of the score, s +/- 1.96 sqrt(variance / N), mapped to
//    Elo; the error bar is half its width.
// 3. LOS from the decisive games only (draws say nothing of which side is
//    stronger): 1/2 (1 + erf((W - L) / sqrt(2 (W + L)))).
EloEstimate estimateElo(const Tally& tally);

// --- the sequential probability ratio test ---------------------------------

// H0: A's advantage is elo0; H1: it is elo1. alpha is the chance of accepting
// H1 when H0 holds, beta that of accepting H0 when H1 holds.
struct SprtSettings {
    double elo0 = 0;
    double elo1 = 50;
    double alpha = 0.05;
    double beta = 0.05;
};

// Reads "elo0=0,elo1=50,alpha=0.05,beta=0.05": any of the four keys, in any
// order, each at most once; the rest keep their defaults. Requires
// -1000 <= elo0 < elo1 <= 1000, and alpha and beta in (0, 1) with
// alpha + beta < 1. On a fault returns false and fills `fault` with one of
// the Sprt kinds (match/fault.h).
bool parseSprt(const std::string& text, SprtSettings& settings, MatchFault& fault);

enum class SprtDecision { Continue, AcceptH0, AcceptH1 };

struct SprtStatus {
    double llr = 0;    // the log-likelihood ratio of H1 against H0
    double lower = 0;  // accept H0 at or below: ln(beta / (1 - alpha))
    double upper = 0;  // accept H1 at or above: ln((1 - beta) / alpha)
    SprtDecision decision = SprtDecision::Continue;
};

// The generalised SPRT on the trinomial results (wins, draws, losses, with
// counts W, D, L and N games):
//   1. Under each hypothesis, the outcome distribution (pw, pd, pl) that
//      makes the games seen most likely among those whose expected score
//      pw + pd / 2 is that hypothesis's score (s0 of elo0, s1 of elo1).
//      Those distributions form one line, pd = t, pw = s - t / 2,
//      pl = 1 - s - t / 2, along which the log-likelihood
//      W ln pw + D ln pd + L ln pl is concave; its maximum is the smaller
//      root of N t^2 - (W b + D (a + b) + L a) t + D a b = 0, with a = 2 s
//      and b = 2 (1 - s), which always lies in [0, min(a, b)].
//   2. LLR = W ln(pw1 / pw0) + D ln(pd1 / pd0) + L ln(pl1 / pl0), a count of
//      0 adding nothing.
// No result needs to have been seen for the test to decide: all wins give
// N ln(s1 / s0), and all draws N ln(min(a1, b1) / min(a0, b0)), so a match
// that only one side wins or that is only drawn stops as soon as the
// evidence is strong enough. With no games the LLR is 0.
SprtStatus sprtStatus(const SprtSettings& settings, const Tally& tally);

// The shortest decimal text that reads back as exactly `value` ("0.5",
// "999.9999", "1.0000001"), so that distinct numbers print distinct.
std::string shortestNumber(double value);

}  // namespace twoply
