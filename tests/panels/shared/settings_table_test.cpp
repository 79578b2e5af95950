// The settings table's line rule: what a temperature or time table line gives, and what it refuses.
#include "instrument/settings_table.h"

#include <gtest/gtest.h>

TEST(TableLineRule, EachFormOfATemperatureOrTimeLine)
{
    struct Case {
        QString line;
        bool time;
        bool parsed;
        int row;
        QString value;
        bool preset;
    } cases[] = {
        {"0: 37 s", false, true, 0, "37", true},
        {"11: 100 u m", false, true, 11, "100", true},
        {"3: 0 m", false, true, 3, "", true},      // no entry
        {"4: 65 n s", false, true, 4, "65", false}, // a service row not in use
        {"x: 37 s", false, false, 0, "", false},
        {"5: 37", false, false, 0, "", false},      // no flag
        {"0: 01.30 s", true, true, 0, "01:30", true},
        {"4: 99.60 u m", true, true, 4, "cont", true},
        {"2: 00.00 m", true, true, 2, "", true},
        {"16: 37 s", false, false, 0, "", false},   // past the table's 16 rows
        {"1: 3x7 s", false, false, 0, "", false},   // no number
        {"1: 1.30 m", true, false, 0, "", false},   // no "hh.mm"
        {"1: 01.60 m", true, false, 0, "", false},  // no minute 60 but in continuous operation
        {"7: 70 x", false, false, 0, "", false},    // flags the table does not have
        {"8: 70 u q", false, false, 0, "", false},
        {"8: 70 s m", false, false, 0, "", false},
    };
    for (const Case& c : cases) {
        const std::optional<table::TableLine> l = table::ParseTableLine(c.line, c.time);
        ASSERT_EQ(l.has_value(), c.parsed) << c.line.toStdString();
        if (!l)
            continue;
        EXPECT_EQ(l->row, c.row) << c.line.toStdString();
        EXPECT_EQ(l->value, c.value) << c.line.toStdString();
        EXPECT_EQ(l->preset(), c.preset) << c.line.toStdString();
    }
}
