#include "memory_budget.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace scantk_cli {

MemoryBudget::Hold& MemoryBudget::Hold::operator=(Hold&& other) noexcept {
    if (this != &other) {
        release();
        budget_ = other.budget_;
        bytes_ = other.bytes_;
        other.budget_ = nullptr;
    }
    return *this;
}

void MemoryBudget::Hold::release() {
    if (budget_ != nullptr) budget_->give_back(bytes_);
    budget_ = nullptr;
}

MemoryBudget::Hold MemoryBudget::reserve(std::uint64_t bytes) {
    bytes = std::min(bytes, total_);
    std::unique_lock<std::mutex> guard(lock_);
    const std::uint64_t ticket = next_ticket_++;
    changed_.wait(guard, [&] { return serving_ == ticket && held_ + bytes <= total_; });
    held_ += bytes;
    ++serving_;
    changed_.notify_all();
    return Hold(this, bytes);
}

void MemoryBudget::give_back(std::uint64_t bytes) {
    std::lock_guard<std::mutex> guard(lock_);
    held_ -= bytes;
    changed_.notify_all();
}

namespace {

// The control group's memory limit (version 2, then version 1), or 0.
std::uint64_t cgroup_limit() {
    for (const char* file : {"/sys/fs/cgroup/memory.max", "/sys/fs/cgroup/memory/memory.limit_in_bytes"}) {
        std::ifstream in(file);
        std::string text;
        if (!(in >> text) || text == "max") continue;
        char* end = nullptr;
        const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
        if (end != text.c_str() && *end == '\0' && v > 0) return v;
    }
    return 0;
}

}  // namespace

std::uint64_t default_memory_budget() {
    const long pages = ::sysconf(_SC_PHYS_PAGES), page_size = ::sysconf(_SC_PAGE_SIZE);
    std::uint64_t usable = pages > 0 && page_size > 0 ? static_cast<std::uint64_t>(pages) * page_size : 1ull << 32;
    if (const std::uint64_t group = cgroup_limit(); group > 0) usable = std::min(usable, group);
    for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        struct rlimit limit {};
        if (::getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            usable = std::min<std::uint64_t>(usable, limit.rlim_cur);
    }
    return usable / 2;
}

bool parse_memory_size(const std::string& text, std::uint64_t& bytes) {
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.')) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    std::string unit(end);
    if (!unit.empty() && (unit.back() == 'B' || unit.back() == 'b')) unit.pop_back();
    if (unit.size() == 2 && unit[1] == 'i') unit.pop_back();
    double scale = 1;
    if (unit.size() == 1) {
        const std::string units = "KMGT";
        const auto at = units.find(static_cast<char>(std::toupper(static_cast<unsigned char>(unit[0]))));
        if (at == std::string::npos) return false;
        scale = std::pow(1024.0, static_cast<double>(at + 1));
    } else if (!unit.empty()) {
        return false;
    }
    const double total = v * scale;
    if (!std::isfinite(total) || total < 1 || total > 1e18) return false;
    bytes = static_cast<std::uint64_t>(total);
    return true;
}

std::string memory_text(std::uint64_t bytes) {
    const char* units[] = {"bytes", "KiB", "MiB", "GiB", "TiB"};
    double v = static_cast<double>(bytes);
    int unit = 0;
    while (v >= 1024 && unit < 4) v /= 1024, ++unit;
    char text[32];
    std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", v, units[unit]);
    return text;
}

}  // namespace scantk_cli
