// The shipped language files read right in the program's code page.
#include "platform/inifile.h"
#include "platform/textfile.h"
#include <QFile>
#include <gtest/gtest.h>

namespace {

QString shipped(const char* language) { return QStringLiteral(TEVRALUX_DATA_DIR "/") + language + ".lng"; }

class ShippedLanguageCodePage : public ::testing::TestWithParam<const char*> {};

// Every byte decodes to some character, so a file in another code page would still round-trip; what
// gives it away is a byte that the code page leaves unused, or uses for a C1 control: no text holds those.
TEST_P(ShippedLanguageCodePage, DecodesToNoControlCharacters)
{
    QFile f(shipped(GetParam()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString decoded = text::decode(f.readAll());
    ASSERT_FALSE(decoded.isEmpty());
    int line = 1;
    for (QChar c : decoded) {
        if (c == '\n')
            ++line;
        const char16_t u = c.unicode();
        EXPECT_FALSE((u >= 0x80 && u <= 0x9F) || u == 0xFFFD || (u < 0x20 && u != '\r' && u != '\n' && u != '\t'))
            << GetParam() << ".lng line " << line << ": U+" << std::hex << int(u);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ShippedLanguageCodePage, ::testing::Values("english", "polski"));

TEST(ShippedLanguageCodePage, KnownTextsWithTheDegreeSignReadRight)
{
    const struct { const char* language; const char* section; const char* key; const char* text; } cases[] = {
        {"english", "panDraloSprawdzenie", "labOpisT1", "Temperature [°C]"},
        {"english", "panDraloSerwis", "labA", "A [°C/°C]"},
        {"polski", "panDraloSprawdzenie", "labOpisT1", "Temperatura [°C]"},
        {"polski", "panDraloKalibracja", "stgKol3", "Skalibrowana [°C]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IniFile(shipped(c.language)).readString(c.section, c.key, "(missing)"), QString::fromUtf8(c.text))
            << c.language << " " << c.section << "/" << c.key;
}

} // namespace
