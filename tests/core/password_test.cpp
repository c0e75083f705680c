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

// "593" as earlier versions of the station stored it, at libsodium's interactive 64 MiB.
const std::string previousHash = "$argon2id$v=19$m=65536,t=2,p=1$yBWzjZinwXXhURIwnJGlOw$"
                                 "X0OCZAZrsDUqcEcOXAMK2NXE9b6TJhfUnkkorLg2zbA";

// The value of `key` in an INI text, up to the end of its line.
std::string valueOf(const std::string &ini, const std::string &key)
{
    const auto at = ini.find("\n" + key + "=");
    if (at == std::string::npos)
        return {};
    const auto from = at + key.size() + 2;
    return ini.substr(from, ini.find_first_of("\r\n", from) - from);
}

} // namespace

TEST(Password, TheStationHashesAtItsOwnCostsAndStillVerifiesEarlierHashes)
{
    const std::string own = hashPassword("593");
    EXPECT_NE(own.find("$m=8192,t=2,p=1$"), std::string::npos) << own;
    EXPECT_NE(hashPassword("593"), own) << "salted";
    EXPECT_FALSE(passwordNeedsRehash(own));

    EXPECT_TRUE(passwordMatches(previousHash, "593"));
    EXPECT_FALSE(passwordMatches(previousHash, "594"));
    EXPECT_TRUE(passwordNeedsRehash(previousHash));
    EXPECT_FALSE(passwordNeedsRehash("593")) << "a clear text stays as written";
}

TEST(Password, AHashAskingForMoreThanTheInteractiveLimitsIsRefusedUnverified)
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
        {"m=8192", "m=4194304", true}, // 4 GiB
        {"m=8192", "m=65537", true}, // a KiB beyond the interactive limit
        {"t=2", "t=4000000000", true},
        {"t=2", "t=3", true},
        {"p=1", "p=64", true},
        {"m=8192", "m=99999999999999999999", true}, // no number this side of 64 bits
        {"t=2", "t=1", false}, // cheaper: verified, and does not match
        {"m=8192", "m=65536", false}, // the interactive limit itself: verified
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
    const std::string costly = replaced(hashPassword("593"), "m=8192", "m=4194304");
    writeSettings("[Система]\nPass=" + costly + "\n");
    start();

    touch("iSL2");
    touch("dxfCB12");
    type("593");
    enter();
    EXPECT_EQ(form().dxfCB12.color, Color::clRed);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Пароль в файле настроек Vantor.ini непригоден: ", 0), 0u)
        << errors[0];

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

// A hash stored by an earlier version is stored again at the station's costs once it has
// opened its lock; a wrong password or the service password leaves it as it is.
TEST_F(PasswordLock, AnEarlierHashThatOpensItsLockIsStoredAgainAtTheStationsCosts)
{
    writeSettings("[ВЕСЫ]\nPassW=" + previousHash + "\n[Система]\nPass=" + previousHash + "\n");
    const auto openRecipeLock = [&](const std::string &password) {
        touch("iSL2");
        touch("dxfCB12");
        type(password);
        enter();
        seconds(1);
        const bool open = form().dxfCB12.color == Color::clGreen;
        touch("iSL1");
        return open;
    };

    start();
    EXPECT_FALSE(openRecipeLock("594"));
    EXPECT_TRUE(openRecipeLock("ЖВР519"));
    ASSERT_TRUE(close());
    EXPECT_EQ(valueOf(dir.read("Vantor.ini"), "Pass"), previousHash);

    start();
    EXPECT_TRUE(openRecipeLock("593"));
    ASSERT_TRUE(close());
    const std::string ini = dir.read("Vantor.ini");
    const std::string stored = valueOf(ini, "Pass");
    EXPECT_NE(stored.find("$m=8192,t=2,p=1$"), std::string::npos) << stored;
    EXPECT_EQ(valueOf(ini, "PassW"), previousHash) << "the calibration lock was not opened";

    start();
    EXPECT_FALSE(openRecipeLock("594"));
    EXPECT_TRUE(openRecipeLock("593"));
    EXPECT_TRUE(errors.empty());
}
