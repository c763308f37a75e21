// The direct-solution Reed-Solomon decoder over GF(929) (trial solves of
// the syndrome Hankel matrix, an exhaustive root search and a Vandermonde
// solve for the values), kept beside the tests as the reference that the
// library's correction must equal on every input: the same return value
// and the same corrected word.
#pragma once

#include <cstdint>

#include "codewords/reed_solomon.h"

namespace lattix_reference {

void build_gf_tables();
std::int32_t syndrome(const std::int32_t* cw, int c, int j);
int solve_system(int m, lattix::GfMatrix& a, lattix::GfVector& b, lattix::GfVector& x);
int is_locator_root(int p, int nu);
int correct_errors(std::int32_t* cw, int c, int n);
int correct_with_erasures(std::int32_t* cw, int c, int n, const int* erasures, int e);

}  // namespace lattix_reference
