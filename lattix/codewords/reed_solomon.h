// Error correction of a symbol's codeword sequence: the Reed-Solomon code
// over GF(929) with generator 3 and check roots 3^1 ... 3^k: syndromes,
// the error locator of the syndromes (of the degree the largest regular
// leading block of their Hankel matrix gives, found by Berlekamp-Massey),
// an exhaustive root search and Forney's error values. Erasures are taken
// out of the syndromes first, so that the work grows with the square of
// the check codewords and with codewords times erasures, never with a cube.
//
// The field tables and all working storage are fixed storage of the
// calling thread: nothing is allocated per call, and calls on different
// threads do not interfere.
#pragma once

#include <array>
#include <cstdint>

namespace lattix {

inline constexpr int kGfSize = 929;
inline constexpr int kMaxCorrectionCodewords = 929;  // largest word length c
inline constexpr int kMaxCheckWordsUsed = 510;       // largest n (level 8)
inline constexpr int kMaxErrors = 255;               // largest t = n / 2

// Square matrices and vectors for the modular solver, indexed from 1 to m
// (m <= 255); index 0 is unused.
using GfMatrix = std::array<std::array<std::int32_t, 256>, 256>;
using GfVector = std::array<std::int32_t, 256>;

// Fills the power table (3^i mod 929, i = 0..928) and the inverse table
// (inverse of x for x = 1..928; -1 for 0). correct_errors calls it itself.
void build_gf_tables();

// Corrects cw[0..c-1] in place (cw[0] is the length descriptor, cw[c-1] the
// last check codeword; position p is cw[c-1-p]) using n check codewords,
// n = 2^(level+1) - 2. Returns the number of corrected codewords (0..n/2)
// or -1 when the word is not a valid codeword after correction (the two
// check codewords beyond n verify the result). On -1 the word may already
// have been changed and must be discarded.
// Invalid arguments also give -1 with cw untouched: cw null, c < 1,
// c > 929, n < 0, n > 510, or a codeword outside 0..928.
int correct_errors(std::int32_t* cw, int c, int n);

// correct_errors when the indices (into cw) of the e codewords that were
// not read are known: they are erasures, whose values are found without
// spending correction power on their places, so that 2 x errors +
// erasures up to n can be repaired instead of 2 x errors alone. Erased
// codewords may hold any value 0..928. Returns errors + erasures
// corrected, or -1 as correct_errors (also for e beyond n, more than 255
// places to solve, or an erasure index outside the word). The two check
// codewords beyond n still verify the result.
int correct_with_erasures(std::int32_t* cw, int c, int n, const int* erasures, int e);

// The word evaluated at 3^j by Horner's rule, 0..928. Needs
// build_gf_tables; j is taken mod 928. cw null or c < 1 gives 0.
std::int32_t syndrome(const std::int32_t* cw, int c, int j);

// Gaussian elimination mod 929 on the m x m system a * x = b (rows and
// columns 1..m, m <= 255). The pivot of column i is the row from i..m with
// the largest entry (the upper row on a tie). a and b are overwritten and
// the solution written to x(1..m). Returns 1 when solved, 0 when a zero
// pivot shows the system singular (or m is out of range). Entries must be
// 0..928. Needs build_gf_tables.
int solve_system(int m, GfMatrix& a, GfVector& b, GfVector& x);

// 1 when the error locator of this thread's last correct_errors call (of
// degree nu) vanishes at 3^(-p), else 0.
int is_locator_root(int p, int nu);

}  // namespace lattix
