// Report text to plain text for the clipboard.
#include <gtest/gtest.h>

#include "platform/htmltext.h"

TEST(HtmlToText, MarkupBecomesPlainText) {
    const struct {
        const char *html;
        const char *text;
    } cases[] = {
        {"<b>p</b> = 0.05<br>n<ind x=120>12", "p = 0.05\r\nn\t12"},
        {"a<BR>b", "ab"},
        {"x &LT; y &lt; z", "x < y < z"},
        // As the report shows them: a p text "&gt;0.5" copies as ">0.5",
        // a name "a&b" escaped for the report as "a&b".
        {"&gt;0.5 &amp; &GT; &Amp;", ">0.5 & > &"},
        {"&amp;lt; &amp;amp;", "&lt; &amp;"},
        {"&quot; &nbsp; &gt &", "&quot; &nbsp; &gt &"},
        {"<font color=\"#FF0000\">red</font><hr>", "red"},
        {"H<sub>2</sub>O r<sup>2</sup>", "H2O r2"},
        {"line\r\nbreak kept", "line\r\nbreak kept"},
        {"<>x>y", "y"},
        {"a < b", "a < b"},
        {"trailing <", "trailing <"},
        {"", ""},
        {"&lt;b&gt;", "<b>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(htmltotext(c.html), c.text) << c.html;
}
