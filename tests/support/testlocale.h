// Runs a test scope in a user's locale: the C library's (LC_ALL, which is
// what strtod, printf and their kin follow, and what the toolkit sets from
// the environment at start-up) and the program's decimal and thousands
// separators taken from it, as the application does. The previous locale and separator come back at
// the end of the scope.
//
// Tests that turn numbers into text or back run over `testlocales`: the C
// locale and a comma locale. The test command generates de_DE.UTF-8 when the
// machine lacks it; a locale that cannot be set fails the test rather than
// quietly running it in C.
#pragma once

#include <clocale>
#include <string>

#include <gtest/gtest.h>

#include "platform/numformat.h"

inline constexpr const char *testlocales[] = {"C", "de_DE.UTF-8"};

class Testlocale {
  public:
    explicit Testlocale(const char *name) : oldseparator_(decimalseparator()), oldgroup_(groupseparator()) {
        if (const char *old = std::setlocale(LC_ALL, nullptr))
            oldlocale_ = old;
        set_ = std::setlocale(LC_ALL, name) != nullptr;
        EXPECT_TRUE(set_) << "the locale " << name << " is not installed (localedef -i de_DE -f UTF-8 de_DE.UTF-8)";
        const char *point = std::localeconv()->decimal_point;
        setdecimalseparator(point && point[0] == ',' ? ',' : '.');
        // A thousands separator of more than one byte (fr_FR's narrow
        // no-break space) is a blank, no mark.
        const char *group = std::localeconv()->thousands_sep;
        setgroupseparator(group && group[0] != '\0' && group[1] == '\0' ? group[0] : '\0');
    }
    ~Testlocale() {
        std::setlocale(LC_ALL, oldlocale_.c_str());
        setdecimalseparator(oldseparator_);
        setgroupseparator(oldgroup_);
    }
    Testlocale(const Testlocale &) = delete;
    Testlocale &operator=(const Testlocale &) = delete;

    bool set() const { return set_; }

  private:
    std::string oldlocale_ = "C";
    char oldseparator_;
    char oldgroup_;
    bool set_ = false;
};

// A parameter name for INSTANTIATE_TEST_SUITE_P over `testlocales`
// ("C", "de_DE_UTF_8").
inline std::string testlocalename(const ::testing::TestParamInfo<const char *> &info) {
    std::string name = info.param;
    for (char &c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            c = '_';
    return name;
}
