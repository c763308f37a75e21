// Reed-Solomon correction over GF(929): Berlekamp-Massey's error locator
// and Forney's error values.
#include "codewords/reed_solomon.h"

namespace lattix {

namespace {

constexpr std::int32_t kP = kGfSize;

// Field tables and working storage. Fixed size and owned by the calling
// thread, so that calls on different threads never see each other's
// work (about 20 kB per thread that corrects, made on first use).
struct Workspace {
    std::int32_t power_table[kGfSize];
    std::int32_t inverse_table[kGfSize];
    std::int32_t syndromes[kMaxCheckWordsUsed + 3];  // S(1 .. n + 2)
    GfVector locator;                                // L(1 .. nu)
    GfVector positions;
    GfVector scaled_row;  // pivot row times the pivot's inverse
    std::int32_t roots[kMaxCheckWordsUsed + 2];
    std::int32_t accumulators[kMaxCheckWordsUsed + 2];
    std::int32_t erasure_locator[kMaxCheckWordsUsed + 1];  // G(0 .. e)
    std::int32_t modified[kMaxCheckWordsUsed + 1];         // T(1 .. n - e)
    std::int32_t connection[kMaxCheckWordsUsed + 2];       // Berlekamp-Massey C(0 .. 2 t)
    std::int32_t previous[kMaxCheckWordsUsed + 2];         // its B(0 .. 2 t)
    std::int32_t saved[kMaxCheckWordsUsed + 2];
    std::int32_t errata[kMaxErrors + 2];     // prod (1 - X x) over all places, degree m
    std::int32_t evaluator[kMaxErrors + 1];  // S(x) times that, mod x^m
    std::uint8_t place_taken[kGfSize];       // X values of the places, to find a repeat
    int locator_degree;
};

thread_local Workspace g_rs;

inline std::int32_t mul(std::int32_t a, std::int32_t b) { return (a * b) % kP; }
inline std::int32_t sub(std::int32_t a, std::int32_t b) { return (a - b + kP) % kP; }
inline std::int32_t reduce(std::int32_t a) {
    const std::int32_t r = a % kP;
    return r < 0 ? r + kP : r;
}

}  // namespace

void build_gf_tables() {
    g_rs.power_table[0] = 1;
    for (int i = 1; i < kGfSize; ++i) g_rs.power_table[i] = mul(3, g_rs.power_table[i - 1]);
    g_rs.inverse_table[0] = -1;
    // Smallest j with 3^j = x; 3 has order 928 so j = 0..927 covers every x.
    for (int j = kGfSize - 2; j >= 0; --j) {
        const std::int32_t x = g_rs.power_table[j];
        g_rs.inverse_table[x] = g_rs.power_table[(kGfSize - 1) - j];
    }
}

std::int32_t syndrome(const std::int32_t* cw, int c, int j) {
    if (cw == nullptr || c < 1) return 0;
    const std::int32_t root = g_rs.power_table[reduce(j) % (kGfSize - 1)];
    std::int32_t a = 0;
    for (int i = 0; i + 1 < c; ++i) {
        std::int32_t v = cw[i];
        if (v < 0 || v >= kP) v = reduce(v);
        a = (a + v) * root % kP;
    }
    return (a + reduce(cw[c - 1])) % kP;
}

int solve_system(int m, GfMatrix& a, GfVector& b, GfVector& x) {
    if (m < 1 || m > kMaxErrors) return 0;
    for (int r = 1; r <= m; ++r) {
        b[r] = reduce(b[r]);
        for (int k = 1; k <= m; ++k) a[r][k] = reduce(a[r][k]);
    }
    for (int i = 1; i <= m; ++i) {
        // Pivot: the largest entry of column i; a later row wins only when
        // strictly larger, so ties go to the upper row.
        int pivot = i;
        for (int r = i + 1; r <= m; ++r)
            if (a[r][i] > a[pivot][i]) pivot = r;
        if (pivot != i) {
            for (int k = i; k <= m; ++k) {
                const std::int32_t t = a[i][k];
                a[i][k] = a[pivot][k];
                a[pivot][k] = t;
            }
            const std::int32_t t = b[i];
            b[i] = b[pivot];
            b[pivot] = t;
        }
        if (i < m && a[i][i] == 0) return 0;
        if (i == m) break;
        // Row j loses A(j, i) times the pivot row scaled by the pivot's
        // inverse. The scaled row is formed once per column; each update is
        // then a single reduction, with the same residues as scaling per
        // element.
        const std::int32_t inv = g_rs.inverse_table[a[i][i]];
        std::int32_t* scaled = g_rs.scaled_row.data();
        for (int k = i; k <= m; ++k) scaled[k] = mul(a[i][k], inv);
        const std::int32_t scaled_b = mul(b[i], inv);
        for (int j = i + 1; j <= m; ++j) {
            const std::int32_t factor = a[j][i];
            if (factor == 0) continue;  // nothing to subtract
            b[j] = (b[j] + kP * kP - factor * scaled_b) % kP;
            std::int32_t* row = a[j].data();
            for (int k = i; k <= m; ++k) row[k] = (row[k] + kP * kP - factor * scaled[k]) % kP;
        }
    }
    for (int r = m; r >= 1; --r) {
        std::int32_t e = 0;
        for (int k = r + 1; k <= m; ++k) e = (e + mul(a[r][k], x[k])) % kP;
        if (a[r][r] == 0) return 0;
        x[r] = mul(sub(b[r], e), g_rs.inverse_table[a[r][r]]);
    }
    return 1;
}

namespace {

// S(first .. first + count - 1) of a word whose codewords are all 0..928,
// into s[first ..]: the Horner chains of all roots advance together.
void compute_syndromes(const std::int32_t* cw, int c, int first, int count, std::int32_t* s) {
    std::int32_t* roots = g_rs.roots;
    std::int32_t* acc = g_rs.accumulators;
    for (int j = 0; j < count; ++j) {
        roots[j] = g_rs.power_table[(first + j) % (kGfSize - 1)];
        acc[j] = 0;
    }
    for (int i = 0; i + 1 < c; ++i) {
        const std::int32_t v = cw[i];
        for (int j = 0; j < count; ++j) acc[j] = (acc[j] + v) * roots[j] % kP;
    }
    for (int j = 0; j < count; ++j) s[first + j] = (acc[j] + cw[c - 1]) % kP;
}

}  // namespace

int is_locator_root(int p, int nu) {
    if (p < 0 || p >= kGfSize || nu < 0 || nu > kMaxErrors) return 0;
    const std::int32_t x = g_rs.power_table[(kGfSize - 1) - p];  // 3^(-p)
    std::int32_t v = 0;
    for (int k = 1; k <= nu; ++k) v = mul((v + g_rs.locator[k]) % kP, x);
    return (v + 1) % kP == 0 ? 1 : 0;
}

namespace {

// The error locator of the syndromes s(1 .. 2 t): its degree nu, the
// largest in 1 .. t whose leading nu x nu block of the syndrome Hankel
// matrix is regular (0 when none is), and L(1 .. nu) in the workspace, the
// block's solution of H_nu L = -S(nu + 1 .. 2 nu). Returns nu.
//
// That block is regular exactly when the shortest linear recurrence of
// s(1 .. 2 nu) has length nu (a solution is such a recurrence, a shorter
// one would make a column of the block of the others, and a second one of
// length nu would give a shorter one), and its solution is then that
// recurrence. Berlekamp-Massey finds the shortest recurrence of every
// leading part of the syndromes in one pass, O(t^2): the last even part
// 2 nu whose recurrence has length nu gives the locator.
int find_error_locator(const std::int32_t* s, int t) {
    const int count = 2 * t;
    std::int32_t* conn = g_rs.connection;
    std::int32_t* prev = g_rs.previous;
    std::int32_t* saved = g_rs.saved;
    for (int i = 0; i <= count; ++i) conn[i] = prev[i] = 0;
    conn[0] = prev[0] = 1;
    int length = 0, shift = 1, nu = 0;
    std::int32_t last = 1;  // the discrepancy at the last length change
    for (int k = 0; k < count; ++k) {
        std::int32_t d = s[k + 1];
        for (int i = 1; i <= length; ++i) d = (d + conn[i] * s[k + 1 - i]) % kP;
        if (d == 0) {
            ++shift;
        } else {
            const std::int32_t factor = mul(d, g_rs.inverse_table[last]);
            const bool grows = 2 * length <= k;
            if (grows)
                for (int i = 0; i <= count; ++i) saved[i] = conn[i];
            for (int i = 0; i + shift <= count; ++i) conn[i + shift] = sub(conn[i + shift], mul(factor, prev[i]));
            if (grows) {
                length = k + 1 - length;
                for (int i = 0; i <= count; ++i) prev[i] = saved[i];
                last = d;
                shift = 1;
            } else {
                ++shift;
            }
        }
        // After s(1 .. k + 1): an even part whose recurrence has half its
        // length names a regular block.
        if ((k + 1) % 2 == 0 && length == (k + 1) / 2 && length >= 1) {
            nu = length;
            for (int j = 1; j <= nu; ++j) g_rs.locator[j] = conn[nu + 1 - j];
        }
    }
    g_rs.locator_degree = nu;
    return nu;
}

// The values at positions(1 .. m) that S(1 .. m) give (the unique
// solution of sum Y(i) X(i)^a = S(a), a = 1 .. m, X(i) = 3^position),
// subtracted from the word. False, with the word untouched, when two
// places share their X: the system is then singular. Forney's formula
// gives the solution in O(m^2): Y(i) = -W(1 / X(i)) / G'(1 / X(i)), with G
// the product of (1 - X x) over the places and W = S(x) G(x) mod x^m.
bool remove_error_values(std::int32_t* cw, int c, int m) {
    if (m < 1 || m > kMaxErrors) return false;
    std::uint8_t* taken = g_rs.place_taken;
    for (int i = 0; i < kGfSize; ++i) taken[i] = 0;
    for (int i = 1; i <= m; ++i) {
        const std::int32_t x = g_rs.power_table[g_rs.positions[i] % (kGfSize - 1)];
        if (taken[x] != 0) return false;
        taken[x] = 1;
    }
    std::int32_t* g = g_rs.errata;
    g[0] = 1;
    for (int i = 1; i <= m; ++i) {
        const std::int32_t x = g_rs.power_table[g_rs.positions[i] % (kGfSize - 1)];
        g[i] = 0;
        for (int j = i; j >= 1; --j) g[j] = sub(g[j], mul(x, g[j - 1]));
    }
    std::int32_t* w = g_rs.evaluator;
    for (int k = 0; k < m; ++k) {
        std::int32_t v = 0;
        for (int j = 0; j <= k; ++j) v = (v + g[j] * g_rs.syndromes[k - j + 1]) % kP;
        w[k] = v;
    }
    for (int i = 1; i <= m; ++i) {
        const int p = g_rs.positions[i] % (kGfSize - 1);
        const std::int32_t inv_x = g_rs.power_table[(kGfSize - 1 - p) % (kGfSize - 1)];
        std::int32_t numerator = 0;
        for (int k = m - 1; k >= 0; --k) numerator = (numerator * inv_x + w[k]) % kP;
        // G'(x) = sum j g(j) x^(j-1).
        std::int32_t derivative = 0;
        for (int j = m; j >= 1; --j) derivative = (derivative * inv_x + mul(j % kP, g[j])) % kP;
        if (derivative == 0) return false;  // cannot happen for distinct places
        const std::int32_t value = mul(kP - numerator, g_rs.inverse_table[derivative]) % kP;
        std::int32_t& word = cw[c - 1 - g_rs.positions[i]];
        word = sub(word, value);
    }
    return true;
}

// The nu roots of the error locator among the word's c positions, lowest
// first, into positions(1 .. nu). False when fewer are found.
bool find_error_positions(int c, int nu) {
    int found = 0;
    for (int p = 0; p < c && found < nu; ++p)
        if (is_locator_root(p, nu)) g_rs.positions[++found] = p;
    return found == nu;
}

// The two check codewords beyond n verify the corrected word.
bool verified(const std::int32_t* cw, int c, int n) {
    std::int32_t* s = g_rs.syndromes;
    compute_syndromes(cw, c, n + 1, 2, s);
    return s[n + 1] == 0 && s[n + 2] == 0;
}

bool valid_word(const std::int32_t* cw, int c, int n) {
    if (cw == nullptr || c < 1 || c > kMaxCorrectionCodewords || n < 0 || n > kMaxCheckWordsUsed) return false;
    for (int i = 0; i < c; ++i)
        if (cw[i] < 0 || cw[i] >= kGfSize) return false;
    return true;
}

}  // namespace

int correct_errors(std::int32_t* cw, int c, int n) {
    if (!valid_word(cw, c, n)) return -1;

    build_gf_tables();
    std::int32_t* s = g_rs.syndromes;
    compute_syndromes(cw, c, 1, n, s);
    const int nu = find_error_locator(s, n / 2);

    if (nu > 0) {
        if (!find_error_positions(c, nu)) return -1;
        // The Vandermonde system of the positions found is regular.
        remove_error_values(cw, c, nu);
    }
    return verified(cw, c, n) ? nu : -1;
}

int correct_with_erasures(std::int32_t* cw, int c, int n, const int* erasures, int e) {
    if (!valid_word(cw, c, n) || e < 0 || e > n || (e > 0 && erasures == nullptr)) return -1;
    for (int k = 0; k < e; ++k)
        if (erasures[k] < 0 || erasures[k] >= c) return -1;

    build_gf_tables();
    std::int32_t* s = g_rs.syndromes;
    compute_syndromes(cw, c, 1, n, s);

    // Erasure locator G(x) = prod (1 - X x) over the erased positions, and
    // the syndromes it leaves of the errors alone: T(i) = sum G(k) S(i + e - k),
    // in which every erased position cancels.
    std::int32_t* g = g_rs.erasure_locator;
    g[0] = 1;
    for (int k = 0; k < e; ++k) {
        const std::int32_t x = g_rs.power_table[c - 1 - erasures[k]];
        g[k + 1] = 0;
        for (int j = k + 1; j >= 1; --j) g[j] = sub(g[j], mul(x, g[j - 1]));
    }
    std::int32_t* t = g_rs.modified;
    for (int i = 1; i <= n - e; ++i) {
        std::int32_t v = 0;
        for (int k = 0; k <= e; ++k) v = (v + mul(g[k], s[i + e - k])) % kP;
        t[i] = v;
    }
    const int nu = find_error_locator(t, (n - e) / 2);
    if (nu + e > kMaxErrors) return -1;

    if (!find_error_positions(c, nu)) return -1;
    int found = nu;
    for (int k = 0; k < e; ++k) g_rs.positions[++found] = c - 1 - erasures[k];
    if (found > 0 && !remove_error_values(cw, c, found)) return -1;
    return verified(cw, c, n) ? found : -1;
}

}  // namespace lattix
