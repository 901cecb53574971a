// The catalogue as others see it: the host guide's table of transitions is
// the catalogue's list, row for row, and the rows agree with the interface.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/catalogue/transition_catalogue.h"

namespace {

// The rows of the host guide's transitions table, as written.
std::vector<std::string> GuideTransitionRows()
{
    std::ifstream in(MORVEX_HOST_GUIDE);
    std::vector<std::string> rows;
    bool in_table = false;
    for (std::string line; std::getline(in, line);) {
        if (line == "| index | name | slug | what is seen |") in_table = true;
        else if (in_table && line.rfind("| ", 0) == 0 && line.rfind("|---", 0) != 0) rows.push_back(line);
        else if (in_table && line.rfind("|---", 0) != 0) break;
    }
    return rows;
}

TEST(Catalogue, HostGuideTableIsTheCatalogue)
{
    const std::vector<std::string> rows = GuideTransitionRows();
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(morvex::kTransitionCount)) << "host guide: " << MORVEX_HOST_GUIDE;
    for (int i = 0; i < morvex::kTransitionCount; ++i) {
        const morvex::TransitionListing& t = morvex::kTransitionList[i];
        EXPECT_EQ(rows[static_cast<std::size_t>(i)],
                  "| " + std::to_string(i) + " | " + t.name + " | `" + t.slug + "` | " + t.description + " |");
    }
}

TEST(Catalogue, RowsAreDistinctAndWithinTheInterface)
{
    std::set<std::string> slugs, routines;
    for (int i = 0; i < morvex::kTransitionCount; ++i) {
        const morvex::TransitionEntry& row = morvex::kTransitionCatalogue[i];
        EXPECT_NE(row.geometry, nullptr) << row.routine;
        for (const char* c = row.slug; *c != '\0'; ++c)
            EXPECT_TRUE((*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') || *c == '-') << row.slug;
        slugs.insert(row.slug);
        routines.insert(row.routine);
    }
    EXPECT_EQ(slugs.size(), static_cast<std::size_t>(morvex::kTransitionCount));
    EXPECT_EQ(routines.size(), static_cast<std::size_t>(morvex::kTransitionCount));
}

}  // namespace
