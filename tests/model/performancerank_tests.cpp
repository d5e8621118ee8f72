#include "model/results.h"

#include "printers.h"

#include <gtest/gtest.h>

#include <limits>

TEST(PerformanceRank, LeadsByFinishThenTimeThenMetres)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case { const char *name; PerformanceRank a, b; bool aLeads, bLeads; };
    const Case cases[] = {
        {"finished ahead of rowing", {1500, 400}, {1900, std::nullopt}, true, false},
        {"smaller finish time leads", {2000, 400}, {2000, 410}, true, false},
        {"equal times: more metres leads", {2001, 400}, {2000, 400}, true, false},
        {"equal finished ranks lead neither way", {2000, 400}, {2000, 400}, false, false},
        {"unfinished: more metres leads", {900, std::nullopt}, {800, std::nullopt}, true, false},
        {"unfinished equal metres lead neither way", {800, std::nullopt}, {800, std::nullopt}, false, false},
        {"NaN finish time compares false", {2000, nan}, {1000, 400}, false, false},
        {"NaN finish still ahead of unfinished", {2000, nan}, {1000, std::nullopt}, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a.leads(c.b), c.aLeads);
        EXPECT_EQ(c.b.leads(c.a), c.bLeads);
    }
}
