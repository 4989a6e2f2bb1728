// Number formatting and parsing as the program shows and reads numbers.
//
// One formatter and one strict parser for the whole program, so the sheet, the
// files and the analyses agree on what a number looks like. The decimal
// separator is the locale's (set once at start-up from the system locale, and
// by tests to exercise both conventions).
#pragma once

#include <functional>
#include <string>
#include <string_view>

// The locale's decimal separator, '.' or ','.
char decimalseparator();
void setdecimalseparator(char sep);

// The locale's thousands separator when it is the other of the two marks
// ('.' under de_DE, ',' under en_US or ja_JP), else 0: none in the C
// locale, and a blank (fr_FR, ru_RU) is no mark a number is read with.
// setgroupseparator keeps only '.' or ',' differing from the decimal
// separator, and 0 otherwise.
char groupseparator();
void setgroupseparator(char sep);

// General format with up to 15 significant digits and the locale's separator,
// as the program writes numbers into the sheet: "3", "2.5", "0.0001", "1E-5",
// "1.23456789012346E20", "-0.5". No thousands separators; NaN and infinities are
// written "NAN", "INF" and "-INF".
std::string floattostr(double x);

// General format with the given number of significant digits (1..17):
// rounded half away from zero, trailing zeros dropped, fixed notation while
// the decimal exponent e lies in -4 <= e < digits, else mantissa + "E" +
// exponent (0.0001 stays "0.0001", 0.00001 is "1E-5"). The exponent has at
// least minexpdigits digits, padded with zeros: the result tables of the
// analyses write "1.2345E-06" and "1E20" with two.
// Every text reads back as a number: where rounding up would pass the
// largest double (within about 7e292 of it), 15 digits and more become 17
// ("1.7976931348623157E308"), fewer are cut toward zero ("1.7976E308").
std::string floattostrg(double x, int digits, int minexpdigits = 1);

// The general format with a given separator and lowest fixed-notation
// exponent, appended to out; x must be finite and non-zero. The vector-file
// writers use it with "." whatever the locale.
void appendgeneral(std::string &out, double x, int digits, char separator, int minfixedexponent,
                   int minexpdigits = 1);

// Fixed notation with the given number of decimals and the locale's separator.
std::string floattostrfixed(double x, int decimals);
// The same with a given separator: the files whose format defines the
// decimal point (the RASC depth fields) write '.' whatever the locale.
std::string floattostrfixed(double x, int decimals, char separator);

// floattostr's 15 significant digits with a point whatever the locale, for
// the files whose format defines the decimal mark (TPS, NTSYS, the native
// file's keyword lines): "2.25", "1E-5", "NAN".
std::string floattostrpoint(double x);

// Strict parse of a whole text: optional sign, digits with at most one decimal
// separator (either '.' or ',' is accepted, whatever the locale), optional
// exponent (E or e, optional sign, digits). No blanks, no thousands separators,
// no hexadecimal, no "inf" or "nan". Returns false and leaves v unchanged when
// the text is not such a number or overflows a double.
bool trystrtofloat(std::string_view s, double &v);

// Whether a text that trystrtofloat reads is a different number where the
// user's locale groups thousands with its mark: "2.000" and "-12.500" where
// '.' groups thousands (2 or 2000?), "1,250" where ',' does. Such a text is
// an optional sign, one to three digits not starting with 0, the group
// separator and exactly three digits; nothing else that trystrtofloat reads
// can be a number grouped by thousands ("0.500", "2.5", "1234.567", "2.000E3"
// cannot). Never true where the locale has no such mark (groupseparator 0).
bool isambiguousnumber(std::string_view s);

// The layout isambiguousnumber looks for, with `mark` in the place of the
// locale's thousands separator: sign, one to three digits not starting with
// 0, the mark, exactly three digits.
bool isgroupedform(std::string_view s, char mark);

// A number the user typed, pasted or brought in a file, as the sheet reads
// its cells: trystrtofloat, except that an ambiguous number (above) is no
// number, neither read one way nor the other without a word.
bool trystrtouserfloat(std::string_view s, double &v);

// The two readings of an ambiguous number, for the message that refuses
// it: "it reads 2000 where \".\" separates thousands and 2 where \".\" is the
// decimal separator" (the numbers in the general format).
std::string ambiguousreadings(std::string_view s);

// Strict parse of a decimal integer (optional sign, digits, fits in 32 bits).
bool trystrtoint(std::string_view s, int &v);

// A whole number typed into a window (blanks around it and a sign allowed);
// otherwise shows "'<text>' is not a valid integer value" and returns false,
// leaving v alone.
bool readinteger(const std::string &text, int &v);

// The text a number shows in a cell of `width` pixels (the data sheet, the
// result grids), `measure` giving the width of a text. A number is never cut
// short: it shows whole if it fits, else
// rounded to as many significant digits as fit (3.14159265358979 becomes
// "3.1416" or "3.14"), in exponent form where that is shorter ("1E15"), and
// when not even one digit fits, as "#" filling the width. A text that is not a
// number comes back unchanged, for the view to clip.
std::string fitnumbertext(const std::string &text, int width, const std::function<int(const std::string &)> &measure);
