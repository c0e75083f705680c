#include "shell/password.h"
#include "station_fixture.h"

#include <stdexcept>

using namespace vantor;

namespace {

std::string replaced(std::string text, const std::string &from, const std::string &to)
{
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << text;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

using PasswordLock = test::StationFixture;

} // namespace

TEST(Password, AHashAskingForMoreThanTheStationSpendsIsRefusedUnverified)
{
    const std::string own = hashPassword("593");
    EXPECT_TRUE(passwordMatches(own, "593"));
    EXPECT_FALSE(passwordMatches(own, "594"));

    const struct
    {
        const char *from;
        const char *to;
        bool refused;
    } cases[] = {
        {"m=65536", "m=4194304", true}, // 4 GiB
        {"t=2", "t=4000000000", true},
        {"p=1", "p=64", true},
        {"m=65536", "m=99999999999999999999", true}, // no number this side of 64 bits
        {"t=2", "t=1", false}, // cheaper: verified, and does not match
    };
    for (const auto &c : cases) {
        const std::string stored = replaced(own, c.from, c.to);
        if (c.refused)
            EXPECT_THROW(passwordMatches(stored, "593"), std::runtime_error) << stored;
        else
            EXPECT_FALSE(passwordMatches(stored, "593")) << stored;
    }
}

TEST_F(PasswordLock, AnUnusableStoredPasswordKeepsTheLockClosedAndSaysSo)
{
    const std::string costly = replaced(hashPassword("593"), "m=65536", "m=4194304");
    writeSettings("[Система]\nPass=" + costly + "\n");
    start();

    touch("iSL2");
    touch("dxfCB12");
    type("593");
    enter();
    EXPECT_EQ(form().dxfCB12.color, Color::clRed);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("the stored password is unusable"), std::string::npos);

    seconds(1);
    touch("dxfCB12");
    type("ЖВР519"); // the service password still opens it
    enter();
    EXPECT_EQ(form().dxfCB12.color, Color::clGreen);
}
