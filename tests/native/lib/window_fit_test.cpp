#include "lib/window_fit.hpp"

#include <gtest/gtest.h>

namespace kestrova {

TEST(WindowFit, ShrinksOnlyTheDimensionsThatDoNotFit) {
    EXPECT_EQ(fitted_size({1500, 900}, {1920, 1040}), std::nullopt);
    EXPECT_EQ(fitted_size({1500, 900}, {1500, 900}), std::nullopt);
    EXPECT_EQ(fitted_size({1500, 900}, {1366, 728}), (Size{1366, 728}));
    EXPECT_EQ(fitted_size({1500, 900}, {1600, 850}), (Size{1500, 850}));
    EXPECT_EQ(fitted_size({1500, 900}, {1280, 1024}), (Size{1280, 900}));
}

TEST(WindowFit, CentresOnTheWorkAreaWhereverItSits) {
    EXPECT_EQ(centred_in({1500, 900}, {0, 0, 1920, 1040}), (Position{210, 70}));
    // A work area below a top panel, and one on a monitor left of the primary.
    EXPECT_EQ(centred_in({1366, 728}, {0, 40, 1366, 728}), (Position{0, 40}));
    EXPECT_EQ(centred_in({1500, 900}, {-1920, 0, 1920, 1080}), (Position{-1710, 90}));
}

} // namespace kestrova
