// The number field every window uses for numbers with decimals: typed key by
// key with either decimal mark, in the C locale and in a comma locale (the
// toolkit's as well as the C library's), it holds the number typed and shows
// it with the program's separator.
#include <gtest/gtest.h>

#include <QDoubleSpinBox>

#include <cmath>
#include <memory>
#include <string>

#include "platform/numberfield.h"
#include "platform/numformat.h"
#include "platform/widgets.h"
#include "support/testguilocale.h"
#include "support/typekeys.h"

namespace {

struct Typedcase {
    const char *typed;
    double value; // in a field of -10..15 with one decimal, holding 3 before
};

const Typedcase typedcases[] = {
    {"4.5", 4.5},
    {"4,5", 4.5},
    {"-0.5", -0.5},
    {"-0,5", -0.5},
    {"12", 12},
    {" 7.5", 7.5},
    {".5", 0.5},
    {",5", 0.5},
    {"4.55", 4.5}, // the field shows one decimal: the second is refused
    {"99", 9},     // the second 9 would pass the range
    {"-99", -9},
    {"4.5.1", 4.5}, // one mark only
    {"1e3", 13},    // no exponent
    {"x", 3},       // nothing taken: the field keeps its value
    {"-", 3},
    {"1 000", 1},   // no grouping: the blank and what follows are refused
};

class Numberfield : public ::testing::TestWithParam<const char *> {};

TEST_P(Numberfield, TakesEitherDecimalMarkAndShowsTheProgramsSeparator) {
    const Testguilocale guard(GetParam());
    for (const Typedcase &c : typedcases) {
        SCOPED_TRACE(c.typed);
        std::unique_ptr<QDoubleSpinBox> box(numberspin("box", -10, 15, 0.5, 1, 3));
        ASSERT_NE(dynamic_cast<Tnumberspin *>(box.get()), nullptr);
        typeinto(*box, c.typed);
        EXPECT_EQ(box->value(), c.value);
        EXPECT_EQ(box->text().toStdString(), floattostrfixed(c.value, 1));
    }
}

// The arrows and the program's own settings show the separator too, within
// the range.
TEST_P(Numberfield, StepsAndSetValuesShowTheSeparator) {
    const Testguilocale guard(GetParam());
    std::unique_ptr<QDoubleSpinBox> box(numberspin("box", 0.5, 9.5, 0.5, 1, 1));
    const std::string mark(1, decimalseparator());
    EXPECT_EQ(box->text().toStdString(), "1" + mark + "0");
    box->stepUp();
    EXPECT_EQ(box->value(), 1.5);
    EXPECT_EQ(box->text().toStdString(), "1" + mark + "5");
    box->setValue(12);
    EXPECT_EQ(box->value(), 9.5);
    EXPECT_EQ(box->objectName().toStdString(), "box");
}

INSTANTIATE_TEST_SUITE_P(Locales, Numberfield, ::testing::ValuesIn(testlocales), testlocalename);

} // namespace
