/*
 * Checks that innermostMessage follows a chain built with std::throw_with_nested down to the first
 * failure, and that typeid tells a derived exception from its base.
 */
#include "core/Errors.h"

#include <gtest/gtest.h>

namespace {

TEST(Errors, InnermostMessageFollowsNestedChain)
{
    try {
        try {
            try {
                throw core::DatabaseError("connection lost");
            } catch (...) {
                std::throw_with_nested(core::Exception("posting failed"));
            }
        } catch (...) {
            std::throw_with_nested(core::Exception("saving failed"));
        }
    } catch (const std::exception& e) {
        EXPECT_EQ(core::innermostMessage(e), "connection lost");
    }
}

TEST(Errors, InnermostMessageOfPlainFailureIsItsOwn)
{
    EXPECT_EQ(core::innermostMessage(core::ConvertError("'x' is not a valid integer value")),
              "'x' is not a valid integer value");
}

TEST(Errors, ExactClassesAreDistinguishable)
{
    // The error handler compares dynamic types exactly; derived classes must
    // not compare equal to their base.
    const core::Exception& base = core::ConvertError("x");
    EXPECT_NE(typeid(base), typeid(core::Exception));
    EXPECT_EQ(typeid(base), typeid(core::ConvertError));
    EXPECT_EQ(core::IOError("gone", 5).code(), 5);
}

} // namespace
