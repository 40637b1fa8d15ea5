// A non-negative int as decimal digits, written into a caller's buffer without formatting calls
// or allocation: the terminal encoders write thousands of numbers a frame. n 0..INT_MAX; the
// buffer holds kMaxDigits characters; no terminating zero.
#pragma once

constexpr int kMaxDigits = 10;

// Writes n's digits, most significant first; returns how many.
inline int writeDecimal(int n, char out[kMaxDigits]) {
    char reversed[kMaxDigits];
    int count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    for (int i = 0; i < count; ++i) out[i] = reversed[count - 1 - i];
    return count;
}
