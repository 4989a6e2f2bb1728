// The arithmetic of the tally counter (Edit > "Counter ..."): which key
// presses which counter, the caption of its plus button, its tone, its bar
// and its starting count.
#pragma once

#include <cstdint>
#include <string>

// Counters 1..36 have keys: "1".."9" for 1..9, "0" for 10, "a".."z" for
// 11..36. The counter of a typed character, or 0 when it has none.
int counterofkey(char c);

// "+ 1".."+ 9", "+ 0", "+ A".."+ Z" for counters 1..36, "+" from 37 on.
std::string counterpluscaption(int counter);

// The tone of the counter at position `index` (from 0): 440 * 2^(index/12)
// hertz truncated to whole hertz, so the counters play an ascending chromatic
// scale from 440 Hz.
int countertonefrequency(int index);
inline constexpr int countertonemilliseconds = 130;

// The starting count of a cell: its number (either decimal separator)
// truncated to an integer, or 0 when the text is no number or lies outside
// the 32-bit range.
int32_t counterstart(const std::string &text);

// The bar of a counter: the integer part of 100 count / total, 0 while the
// total is 0.
int counterbar(int64_t count, int64_t total);
