#include "shell/password.h"
#include "station_fixture.h"

#include <filesystem>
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

// A settings file that cannot be read gives no passwords: not the defaults in silence.
// Only the service password opens a lock until the file can be read again.
TEST_F(PasswordLock, AnUnreadableSettingsFileKeepsTheLocksClosedUntilItCanBeRead)
{
    std::filesystem::create_directory(dir.file("Vantor.ini"));
    start();
    ASSERT_EQ(errors.size(), 1u);
    const struct
    {
        const char *page;
        const char *name;
        const ColorButtonControl &button;
    } locks[] = {{"iSL2", "dxfCB12", form().dxfCB12},
                 {"iSL3", "dxfColorButton1", form().dxfColorButton1}};
    for (const auto &lock : locks) {
        touch(lock.page);
        touch(lock.name);
        type("593");
        enter();
        seconds(1);
        EXPECT_EQ(lock.button.color, Color::clRed) << lock.name;
        touch(lock.name);
        type("ЖВР519");
        enter();
        seconds(1);
        EXPECT_EQ(lock.button.color, Color::clGreen) << lock.name;
        touch("iSL1");
    }

    std::filesystem::remove(dir.file("Vantor.ini"));
    writeSettings("[ВЕСЫ]\nPassW=4321\n[Система]\nPass=1234\n");
    touch("iSL2");
    touch("dxfCB12");
    type("1234");
    enter();
    seconds(1);
    EXPECT_EQ(form().dxfCB12.color, Color::clGreen);
    touch("iSL3");
    touch("dxfColorButton1");
    type("593");
    enter();
    seconds(1);
    EXPECT_EQ(form().dxfColorButton1.color, Color::clRed);
}
