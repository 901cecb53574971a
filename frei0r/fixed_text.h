// A short text built at compile time into storage of its own: frei0r hosts
// keep the pointers a plug-in hands out for as long as it is loaded, so
// texts made from a catalogue row (the plug-in's name, a parameter's
// explanation with the row's frame limit) live in static constants.
#ifndef MORVEX_FREI0R_FIXED_TEXT_H
#define MORVEX_FREI0R_FIXED_TEXT_H

namespace morvex::frei0r {

struct FixedText {
    static constexpr int kCapacity = 512;
    char text[kCapacity] = {};
    int length = 0;
    bool fits = true;  // false once an append did not fit: a constant with fits false is a build error

    constexpr FixedText& Append(const char* s)
    {
        for (int i = 0; s[i] != '\0'; ++i) {
            if (length + 1 >= kCapacity) {
                fits = false;
                return *this;
            }
            text[length++] = s[i];
        }
        return *this;
    }

    constexpr FixedText& AppendNumber(unsigned value)
    {
        char digits[12] = {};
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        char reversed[12] = {};
        for (int i = 0; i < n; ++i) reversed[i] = digits[n - 1 - i];
        return Append(reversed);
    }
};

}  // namespace morvex::frei0r

#endif
