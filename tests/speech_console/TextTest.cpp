// Lower case of names (UTF-8, the same in every locale).

#include <gtest/gtest.h>

#include <clocale>

#include "speech_console/Text.h"

namespace {

TEST(Lower, BeyondAsciiAndTheSameInEveryLocale)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"Vorra.EXE", "vorra.exe"},
        {"Éclair", "éclair"},
        {"ÀÖØÞ", "àöøþ"},
        {"ŁÓDŹ ŽŮŘ", "łódź žůř"},
        {"İstanbul", "istanbul"},
        {"ΩΜΕΓΑ Άλφα", "ωμεγα άλφα"},
        {"МОСКВА Ёж", "москва ёж"},
        {"ՀԱՅ", "հայ"},
        {"ẞ Ỳ", "ß ỳ"},
        {"ＦＵＬＬ", "ｆｕｌｌ"},
        {"ÿ ß ı 日本", "ÿ ß ı 日本"},                    // no capital: unchanged
        {"A\xC3(B\xFF\xE2\x82", "a\xC3(b\xFF\xE2\x82"},  // broken UTF-8 kept byte for byte
    };
    for (const char* locale : {"C", "C.UTF-8"}) {
        std::setlocale(LC_ALL, locale);
        for (const Case& c : cases) EXPECT_EQ(console::text::lower(c.in), c.out) << c.in << " in " << locale;
    }
    std::setlocale(LC_ALL, "C");
}

}  // namespace
