// Where a decoder writes its text: at most budget - 1 characters and a NUL
// at the output position. Characters beyond the room are dropped without
// failing the decode; a budget below 1 writes nothing at all.
#pragma once

namespace stripelon {

class TextSink {
public:
    TextSink(char* out, int budget) : out_(out), budget_(out == nullptr ? 0 : budget) {}

    // Starts the text again at the output position (an empty text).
    void restart() {
        written_ = 0;
        terminate();
    }
    void put(char c) {
        if (written_ < budget_ - 1) out_[written_++] = c;
        terminate();
    }
    int written() const { return written_; }

private:
    void terminate() {
        if (budget_ >= 1) out_[written_] = '\0';
    }

    char* out_;
    int budget_;
    int written_ = 0;
};

}  // namespace stripelon
