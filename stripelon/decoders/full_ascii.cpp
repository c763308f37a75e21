#include "decoders/full_ascii.h"

#include <cstring>

namespace stripelon {
namespace {

// The character a pair stands for, or -1.
int pair_value(char shift, char c) {
    if (c < 'A' || c > 'Z') return -1;
    const int k = c - 'A';
    switch (shift) {
        case '$': return 1 + k;  // control characters SOH..SUB
        case '+': return 'a' + k;
        case '/':
            if (c <= 'O') return '!' + k;  // ! " # $ % & ' ( ) * + , - . /
            return c == 'Z' ? ':' : -1;
        case '%': {
            static const char kPercent[] = "\x1b\x1c\x1d\x1e\x1f;<=>?[\\]^_{|}~\x7f";
            if (c <= 'T') return static_cast<unsigned char>(kPercent[k]);
            if (c == 'V') return '@';
            if (c == 'W') return '`';
            if (c >= 'X') return 0x7f;
            return -1;  // %U: NUL
        }
        default: return -1;
    }
}

bool is_shift(char c) { return c == '$' || c == '%' || c == '/' || c == '+'; }

}  // namespace

bool expand_full_ascii(const std::string& raw, std::string& out) {
    std::string text;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (!is_shift(raw[i])) {
            text += raw[i];
            continue;
        }
        if (i + 1 >= raw.size()) return false;
        const int v = pair_value(raw[i], raw[i + 1]);
        if (v <= 0) return false;
        text += static_cast<char>(v);
        ++i;
    }
    out = text;
    return true;
}

void expand_codeline_full_ascii(char* codeline) {
    char* read = codeline;
    char* write = codeline;
    while (*read != '\0') {
        const std::size_t length = std::strlen(read);
        std::string text(read, length);
        std::string expanded;
        if (expand_full_ascii(text, expanded)) text = expanded;
        // The expanded text is never longer, so it fits where it was.
        std::memmove(write, text.data(), text.size());
        write[text.size()] = '\0';
        write += text.size() + 1;
        read += length + 1;
    }
    write[0] = '\0';
}

}  // namespace stripelon
