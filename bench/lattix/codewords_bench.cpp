// Speed of the codeword layer: error correction at levels 5 and 8 with
// growing damage (errors alone, and erasures with a few errors, as a
// second-chance reading of a crop leaves them), and codeword lookups per
// second.
//
// Ratios printed at the end are against baselines measured in the same
// run: for correction, computing the word's syndromes once (the least any
// decoder does); for the lookup, a linear search through one cluster table.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "codewords/reed_solomon.h"
#include "lattix/codeword_symbol_words.h"
#include "reading/codeword_classification.h"

namespace {

struct Word {
    std::vector<std::int32_t> clean;
    int n = 0;
};

Word symbol_word(int level, int columns, int bytes) {
    const auto words =
        codeword_test::read_symbol_words(fixtures::encode_pdf417({fixtures::licence_data(bytes, 11), level, columns}));
    if (!words.error.empty() || words.level != level) {
        std::fprintf(stderr, "could not read the level %d symbol: %s\n", level, words.error.c_str());
        std::exit(1);
    }
    return {words.cw, codeword_test::check_words_used(level)};
}

const Word& word_at(int level) {
    static const Word level5 = symbol_word(5, 10, 300);
    static const Word level8 = symbol_word(8, 20, 60);
    return level == 5 ? level5 : level8;
}

std::vector<std::int32_t> with_errors(const std::vector<std::int32_t>& clean, int errors) {
    std::mt19937 rng(static_cast<unsigned>(errors) * 7919u + 1u);
    std::vector<int> positions(clean.size());
    std::iota(positions.begin(), positions.end(), 0);
    std::shuffle(positions.begin(), positions.end(), rng);
    std::vector<std::int32_t> w = clean;
    std::uniform_int_distribution<int> offset(1, 928);
    for (int i = 0; i < errors; ++i) w[positions[i]] = (w[positions[i]] + offset(rng)) % 929;
    return w;
}

void BM_Syndromes(benchmark::State& state, int level) {
    const Word& word = word_at(level);
    lattix::build_gf_tables();
    const int c = static_cast<int>(word.clean.size());
    for (auto _ : state) {
        std::int32_t acc = 0;
        for (int j = 1; j <= word.n + 2; ++j) acc += lattix::syndrome(word.clean.data(), c, j);
        benchmark::DoNotOptimize(acc);
    }
}

void BM_CorrectErrors(benchmark::State& state, int level, int errors) {
    const Word& word = word_at(level);
    const std::vector<std::int32_t> damaged = with_errors(word.clean, errors);
    std::vector<std::int32_t> w(damaged.size());
    const int c = static_cast<int>(w.size());
    int result = 0;
    for (auto _ : state) {
        std::copy(damaged.begin(), damaged.end(), w.begin());
        result = lattix::correct_errors(w.data(), c, word.n);
        benchmark::DoNotOptimize(result);
    }
    if (result != errors || w != word.clean) state.SkipWithError("word not restored");
    state.counters["codewords"] = c;
}

// `erasures` codewords made unreadable (their places given) and `errors`
// more misread, at shuffled places.
void BM_CorrectErasures(benchmark::State& state, int level, int erasures, int errors) {
    const Word& word = word_at(level);
    const std::vector<std::int32_t> damaged = with_errors(word.clean, erasures + errors);
    std::vector<int> places(word.clean.size());
    std::iota(places.begin(), places.end(), 0);
    std::mt19937 rng(static_cast<unsigned>(erasures + errors) * 7919u + 1u);
    std::shuffle(places.begin(), places.end(), rng);  // the shuffle with_errors made
    places.resize(static_cast<std::size_t>(erasures));
    std::vector<std::int32_t> w(damaged.size());
    const int c = static_cast<int>(w.size());
    int result = 0;
    for (auto _ : state) {
        std::copy(damaged.begin(), damaged.end(), w.begin());
        result = lattix::correct_with_erasures(w.data(), c, word.n, places.data(), erasures);
        benchmark::DoNotOptimize(result);
    }
    if (result < 0 || w != word.clean) state.SkipWithError("word not restored");
    state.counters["codewords"] = c;
}

// Module counts of every codeword of every cluster, with some vectors that
// are not codewords mixed in, as a reader meets them.
std::vector<lattix::ModuleCounts> lookup_inputs() {
    std::vector<lattix::ModuleCounts> inputs;
    for (int cluster : {0, 3, 6})
        for (int v = 0; v < 929; ++v) {
            lattix::ModuleCounts m{};
            lattix::codeword_widths(cluster, v, m);
            inputs.push_back(m);
            if (v % 4 == 0) std::swap(m[1], m[2]), inputs.push_back(m);
        }
    return inputs;
}

void BM_Lookup(benchmark::State& state) {
    const auto inputs = lookup_inputs();
    for (auto _ : state) {
        int found = 0;
        for (const auto& m : inputs) found += lattix::lookup_codeword(m).value >= 0;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(inputs.size()));
}

// Baseline: the same answers by comparing against all 929 entries of the
// cluster table.
void BM_LookupLinearScan(benchmark::State& state) {
    const auto inputs = lookup_inputs();
    std::vector<lattix::ModuleCounts> tables[3];
    for (int k = 0; k < 3; ++k)
        for (int v = 0; v < 929; ++v) {
            lattix::ModuleCounts m{};
            lattix::codeword_widths(3 * k, v, m);
            tables[k].push_back(m);
        }
    for (auto _ : state) {
        int found = 0;
        for (const auto& m : inputs) {
            const int cluster = ((m[0] - m[2] + m[4] - m[6]) % 9 + 9) % 9;
            if (cluster % 3 != 0) continue;
            const auto& table = tables[cluster / 3];
            for (int v = 0; v < 929; ++v)
                if (table[v] == m) {
                    ++found;
                    break;
                }
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(inputs.size()));
}

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;  // per iteration
    std::map<std::string, double> rate;     // items per second
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            seconds[run.benchmark_name()] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (auto it = run.counters.find("items_per_second"); it != run.counters.end())
                rate[run.benchmark_name()] = it->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("syndromes/level5", BM_Syndromes, 5)->Unit(benchmark::kMicrosecond);
    for (int e : {0, 8, 16})
        benchmark::RegisterBenchmark(("correct/level5/errors" + std::to_string(e)).c_str(), BM_CorrectErrors, 5, e)
            ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("syndromes/level8", BM_Syndromes, 8)->Unit(benchmark::kMicrosecond);
    for (int e : {0, 50, 255})
        benchmark::RegisterBenchmark(("correct/level8/errors" + std::to_string(e)).c_str(), BM_CorrectErrors, 8, e)
            ->Unit(benchmark::kMillisecond);
    for (auto [level, erasures, errors] : {std::array<int, 3>{5, 40, 8}, {8, 200, 20}, {8, 240, 6}})
        benchmark::RegisterBenchmark(("correct/level" + std::to_string(level) + "/erasures" + std::to_string(erasures) +
                                      "_errors" + std::to_string(errors))
                                         .c_str(),
                                     BM_CorrectErasures, level, erasures, errors)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("lookup/index", BM_Lookup);
    benchmark::RegisterBenchmark("lookup/linear_scan", BM_LookupLinearScan);

    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nRatios against baselines of the same run:\n");
    for (int level : {5, 8}) {
        const std::string base = "syndromes/level" + std::to_string(level);
        if (!reporter.seconds.count(base)) continue;
        for (const auto& [name, s] : reporter.seconds)
            if (name.rfind("correct/level" + std::to_string(level), 0) == 0)
                std::printf("  %-26s %10.3f ms  = %8.1f x %s\n", name.c_str(), s * 1e3, s / reporter.seconds[base],
                            base.c_str());
    }
    if (reporter.seconds.count("correct/level5/errors16")) {
        const double ms = reporter.seconds["correct/level5/errors16"] * 1e3;
        std::printf("  level 5 with 16 errors: %.3f ms (goal under 1 ms: %s)\n", ms, ms < 1.0 ? "met" : "MISSED");
    }
    if (reporter.rate.count("lookup/index") && reporter.rate.count("lookup/linear_scan"))
        std::printf("  lookups: %.1f million per second, %.1f x the linear scan\n", reporter.rate["lookup/index"] / 1e6,
                    reporter.rate["lookup/index"] / reporter.rate["lookup/linear_scan"]);
    benchmark::Shutdown();
    return 0;
}
