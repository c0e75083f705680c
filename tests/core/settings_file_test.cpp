/*
 * Tests SettingsFile, which loads a Settings value from an INI file and saves it back, all inside
 * a fresh temporary directory. The cases cover the defaults used when the file is absent, the
 * exact bytes and key order of a fresh save, and the rule for reading integers. They also check
 * that lines and keys the program does not write are kept, that problems are reported as messages,
 * and that saves fail on read-only files, symlinks and directories. Each test gets its own TempDir
 * and a SettingsFile bound to its Vantor.ini, and the helpers convert between UTF-8 test text and
 * the Windows-1251 bytes on disk.
 */
#include "shell/cp1251.h"
#include "shell/settings_file.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

using namespace vantor;
using vantor::test::TempDir;

namespace {

struct SettingsFileTest : ::testing::Test
{
    TempDir dir;
    // Initialised after dir because members are built in declaration order, so dir's path exists
    // when the SettingsFile is constructed; the file itself does not exist yet.
    SettingsFile file{dir.file("Vantor.ini")};
    // Filled by load; tests expect one entry per kind of problem, not one per faulty line.
    std::vector<std::string> problems;

    // Tests write the file the way the station stores it: text given here in UTF-8 lands on disk
    // as Windows-1251 bytes.
    void writeIni(const std::string &utf8) { dir.write("Vantor.ini", utf8ToCp1251(utf8)); }
    // Decodes the bytes back so expectations can be written as UTF-8 literals.
    std::string readIni() const { return cp1251ToUtf8(dir.read("Vantor.ini")); }
};

} // namespace

TEST_F(SettingsFileTest, WithoutAFileEveryValueIsItsDefaultAndNothingIsCreated)
{
    const Settings s = file.load(problems);
    EXPECT_EQ(s.OvenSetPoints, (std::array<int, 7>{50, 60, 70, 80, 90, 100, 110}));
    EXPECT_EQ(s.ZeroWeight, 0);
    EXPECT_EQ(s.ReferenceWeight, 300);
    EXPECT_EQ(s.ReferenceValue, 300);
    EXPECT_EQ(s.Delta, 1);
    EXPECT_EQ(s.DeltaX, 10);
    EXPECT_EQ(s.CalibrationPassword, "593");
    EXPECT_EQ(s.RecipePassword, "593");
    EXPECT_EQ(s.ServicePassword, "ЖВР519");
    EXPECT_EQ(s.run.running, 0);
    EXPECT_EQ(s.run.inWord, 54442);
    EXPECT_TRUE(problems.empty());
    // Loading alone never creates the file; only a save writes one.
    EXPECT_FALSE(std::filesystem::exists(dir.file("Vantor.ini")));
}

TEST_F(SettingsFileTest, AFreshFileHoldsTheWrittenKeysInWriteOrderInWindows1251)
{
    // Saving the defaults builds the whole file from nothing, so the expected text fixes the
    // section order, the key order, the CRLF line ends and the blank line before every section
    // after the first.
    ASSERT_TRUE(file.save(file.load(problems)));
    const std::string expected
        = "[Печь]\r\n70%=50\r\n80%=60\r\n90%=70\r\n100%=80\r\n110%=90\r\n120%=100\r\n130%=110\r\n"
          "\r\n[ВЕСЫ]\r\nДельта=1\r\nДельтаХ=10\r\nPassW=593\r\n"
          "\r\n[Производство]\r\nРабота=0\r\nРецепт=\r\nВес1=0\r\nВес2=0\r\nВес3=0\r\nВес4=0\r\n"
          "Перемес=0\r\nШаг=0\r\nДозатор=0\r\nМиксер=0\r\nА1=54442\r\nА2=0\r\nМикс=0\r\n"
          "НДозатор=\r\nНМиксер=\r\nСДозатор=0\r\nСМиксер=0\r\n4168-1=0\r\n4168-2=0\r\n"
          "\r\n[Система]\r\nPass=593\r\n";
    // Compared as raw bytes, so the encoding is checked and not only the text.
    EXPECT_EQ(dir.read("Vantor.ini"), utf8ToCp1251(expected));
}

// Each stored text is read back through the first oven set point, whose default is 50, so every
// text the rule rejects reads as 50. Hex needs a 0x or 0X prefix and at least one digit, while a
// sign and surrounding spaces are accepted. Trailing letters, a decimal point, an empty value and
// overflow are rejected. 0xFFFFFFFF reads as -1, so 32 hex bits are taken as a bit pattern,
// whereas 0x100000000 needs 33 bits and falls back.
TEST_F(SettingsFileTest, IntegersFollowTheReadingRule)
{
    const struct
    {
        const char *stored;
        int read;
    } cases[] = {
        {"0x50", 80},       {"0X1f", 31},        {"abc", 50}, {"0x", 50},   {"12abc", 50},
        {"", 50},           {"-5", -5},          {"+7", 7},   {" 42 ", 42}, {"99999999999", 50},
        {"0xFFFFFFFF", -1}, {"0x100000000", 50}, {"1.5", 50},
    };
    for (const auto &c : cases) {
        // Each case rewrites the file from scratch; problems grows across iterations but is not
        // checked here.
        writeIni(std::string("[Печь]\n70%=") + c.stored + "\n");
        EXPECT_EQ(file.load(problems).OvenSetPoints[0], c.read) << "stored: " << c.stored;
    }
}

TEST_F(SettingsFileTest, SavedWordsAreCutToEightBitsAndWrittenBackCut)
{
    // Traced: 300 is 0x12C, whose low eight bits 0x2C give 44; 0x1FF keeps 0xFF, giving 255.
    writeIni("[Производство]\r\n4168-1=300\r\n4168-2=0x1FF\r\nРабота=2\r\n");
    const Settings s = file.load(problems);
    EXPECT_EQ(s.run.savedOutWord, 44);
    EXPECT_EQ(s.run.savedGateWord, 255);
    EXPECT_EQ(s.run.running, 1); // any number but 0
    ASSERT_TRUE(file.save(s));
    const std::string text = readIni();
    // Searched together with its CRLF, so a longer number such as 440 would not match.
    EXPECT_NE(text.find("4168-1=44\r\n"), std::string::npos);
    EXPECT_NE(text.find("Работа=1\r\n"), std::string::npos);
}

TEST_F(SettingsFileTest, KeysItDoesNotWriteSurviveInPlace)
{
    // Holds a comment before any section, an unknown key in a known section, keys the program
    // reads but never writes, and a whole unknown section, all with LF line ends.
    writeIni("; station settings\n"
             "[Печь]\n70%=55\nКомментарий=оставить\n"
             "[ВЕСЫ]\nВес нуля=12\nВес эталон=345\nЭталон=400\n"
             "[Цех]\nНомер=7\n");
    Settings s = file.load(problems);
    EXPECT_EQ(s.OvenSetPoints[0], 55);
    EXPECT_EQ(s.ReferenceValue, 400);
    s.ZeroWeight = 999; // the program never writes these
    s.OvenSetPoints[0] = 60;
    ASSERT_TRUE(file.save(s));
    const std::string text = readIni();
    // rfind at position 0 tests a prefix. The leading comment stays first and 70%= is changed in
    // its own line, with the unknown key left after it. Keys missing from the file are appended at
    // the end of their section using the file's LF ends, not CRLF.
    EXPECT_EQ(text.rfind("; station settings\n[Печь]\n70%=60\nКомментарий=оставить\n80%=60\n", 0),
              0u)
        << text;
    // Вес нуля keeps 12 although ZeroWeight was set to 999, and Дельта, absent from the file, is
    // added after the section's existing keys.
    EXPECT_NE(text.find("[ВЕСЫ]\nВес нуля=12\nВес эталон=345\nЭталон=400\nДельта=1\n"),
              std::string::npos);
    EXPECT_NE(text.find("[Цех]\nНомер=7\n"), std::string::npos);
    // No key for the service password is ever written.
    EXPECT_EQ(text.find("ServicePass"), std::string::npos);
}

TEST_F(SettingsFileTest, GarbageLinesAreReportedAndKept)
{
    writeIni("[Печь]\n70%=65\nthis is no setting\n[broken\n");
    const Settings s = file.load(problems);
    EXPECT_EQ(s.OvenSetPoints[0], 65);
    ASSERT_EQ(problems.size(), 1u) << "one message for all of them";
    // Line numbers count from 1. The first line of the message names the file and the problem, and
    // the second line holds only the full path.
    EXPECT_EQ(problems[0],
              "Файл настроек Vantor.ini, строки 3, 4: не разделы и не ключи, "
              "оставлены как есть\n"
                  + dir.file("Vantor.ini"));
    // A save keeps the garbage lines verbatim.
    ASSERT_TRUE(file.save(s));
    const std::string text = readIni();
    EXPECT_NE(text.find("this is no setting\n"), std::string::npos);
    EXPECT_NE(text.find("[broken\n"), std::string::npos);
}

TEST_F(SettingsFileTest, AFloodOfGarbageLinesIsOneMessageWithTheirCountAndTheFirstLines)
{
    std::string text = "[Печь]\n";
    for (int i = 0; i < 1000; ++i)
        text += "garbage\n";
    writeIni(text);
    file.load(problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].rfind("Файл настроек Vantor.ini, строки 2, 3, 4, 5, 6 и ещё 995: ", 0),
              0u)
        << problems[0];

    problems.clear();
    writeIni("[Печь]\nlone line\n");
    file.load(problems);
    // A single bad line takes the singular wording of the message.
    EXPECT_EQ(problems,
              std::vector<std::string>{
                  "Файл настроек Vantor.ini, строка 2: не раздел и не ключ, оставлена "
                  "как есть\n"
                  + dir.file("Vantor.ini")});
}

TEST_F(SettingsFileTest, AReadOnlyFileIsNotReplaced)
{
    writeIni("[Печь]\n70%=65\n");
    // owner_read alone removes write permission for every class of user, the owner included.
    std::filesystem::permissions(dir.file("Vantor.ini"), std::filesystem::perms::owner_read);
    Settings s = file.load(problems);
    s.OvenSetPoints[0] = 99;
    // The test expects this result whether or not it runs as root, so the refusal cannot rest only
    // on the kernel's permission check.
    EXPECT_FALSE(file.save(s)) << "not even by the superuser";
    EXPECT_EQ(readIni(), "[Печь]\n70%=65\n");
}

TEST_F(SettingsFileTest, ALinkIsWrittenThroughAndOwnerAndModeAreKept)
{
    std::filesystem::create_directory(dir.file("real"));
    dir.write("real/station.ini", utf8ToCp1251("[Печь]\n70%=65\n"));
    ::chmod(dir.file("real/station.ini").c_str(), 0640);
    // Ownership can be given away only as root, so the owner check below is skipped otherwise.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(dir.file("real/station.ini").c_str(), 65534, 65534), 0);
    }
    // The link target is relative, so it resolves against the link's own directory.
    std::filesystem::create_symlink("real/station.ini", dir.file("Vantor.ini"));

    Settings s = file.load(problems);
    s.OvenSetPoints[0] = 99;
    ASSERT_TRUE(file.save(s));
    // The link itself stays: save writes into the file it points to instead of replacing the link
    // with a regular file.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("Vantor.ini")));
    EXPECT_NE(readIni().find("70%=99"), std::string::npos);
    struct stat st
    {
    };
    ASSERT_EQ(::stat(dir.file("real/station.ini").c_str(), &st), 0);
    // The 07777 mask keeps the permission, setuid, setgid and sticky bits and drops the file-type
    // bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(st.st_uid, 65534u);
    }
}

TEST_F(SettingsFileTest, TemporaryFilesOfAKilledSaveAreRemovedAtTheNextStart)
{
    writeIni("[Печь]\n70%=65\n");
    // Load removes this temporary-looking file but keeps the .bak copy and the settings file, as
    // the checks below require.
    dir.write("Vantor.ini.a1B2c3", "half a file");
    dir.write("Vantor.ini.bak", "the technician's copy");
    file.load(problems);
    EXPECT_FALSE(std::filesystem::exists(dir.file("Vantor.ini.a1B2c3")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("Vantor.ini.bak")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("Vantor.ini")));
}

TEST_F(SettingsFileTest, AFailedSaveLeavesTheOldFileAndNoTemporaryFile)
{
    // A directory in the file's place cannot be replaced, even by the superuser.
    std::filesystem::create_directory(dir.file("Vantor.ini"));
    dir.write("Vantor.ini/keep", "x");
    // Saving fails because a directory stands where the file should go.
    EXPECT_FALSE(file.save(Settings{}));
    EXPECT_EQ(dir.read("Vantor.ini/keep"), "x");
    // Counting the entries proves that no temporary file was left beside it: only the Vantor.ini
    // directory remains.
    int entries = 0;
    for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(SettingsFileTest, AFileThatIsThereButCannotBeReadIsReportedAndItsPasswordsCountAsUnread)
{
    // First the file is simply missing: no message, and the passwords are not flagged.
    EXPECT_FALSE(file.load(problems).passwordsUnread) << "a missing file is no problem";
    EXPECT_TRUE(problems.empty());

    // A directory in its place: unreadable even for root.
    std::filesystem::create_directory(dir.file("Vantor.ini"));
    const Settings s = file.load(problems);
    // passwordsUnread separates a file that exists but cannot be read from one that does not
    // exist.
    EXPECT_TRUE(s.passwordsUnread);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0],
              "Файл настроек Vantor.ini не читается: взяты значения по умолчанию, "
              "пока файл не прочтётся, замки открывает только сервисный пароль\n"
                  + dir.file("Vantor.ini"));
    // The loaded defaults are not saved over the directory either.
    EXPECT_FALSE(file.save(s));
}

// An editor that saves in UTF-8, with a byte-order mark or without: the keys are found,
// a message says so, and the file goes back to Windows-1251 with each key once.
TEST_F(SettingsFileTest, AFileSavedAsUtf8IsReadAsSuchAndWrittenBackInWindows1251)
{
    // Runs once with the UTF-8 byte-order mark and once without. The bytes go through dir.write,
    // not writeIni, so they stay UTF-8 on disk.
    for (const std::string mark : {"\xEF\xBB\xBF", ""}) {
        problems.clear();
        dir.write("Vantor.ini",
                  mark + "[Печь]\r\n70%=75\r\n; заметка\r\n[Система]\r\nPass=ЖЖЖ\r\n");
        const Settings s = file.load(problems);
        EXPECT_EQ(s.OvenSetPoints[0], 75);
        EXPECT_EQ(s.RecipePassword, "ЖЖЖ");
        ASSERT_EQ(problems.size(), 1u);
        // The same single message appears whether or not the mark is present.
        EXPECT_EQ(problems[0],
                  "Файл настроек Vantor.ini сохранён в UTF-8: прочитан, при "
                  "выключении будет записан в Windows-1251\n"
                      + dir.file("Vantor.ini"));

        ASSERT_TRUE(file.save(s));
        const std::string bytes = dir.read("Vantor.ini");
        // The file must start with Windows-1251 bytes, with no byte-order mark left in front.
        EXPECT_EQ(
            bytes.rfind("[\xCF\xE5\xF7\xFC]\r\n70%=75\r\n; \xE7\xE0\xEC\xE5\xF2\xEA\xE0\r\n", 0),
            0u)
            << "Windows-1251 from the first byte, the comment kept";
        const std::string text = readIni();
        // Searching from index 2 skips the first header, so a second Печь would mean the UTF-8
        // section was kept beside a new one.
        EXPECT_EQ(text.find("Печь", 2), std::string::npos) << "one section, not two";
        EXPECT_NE(text.find("Pass=ЖЖЖ"), std::string::npos);
        problems.clear();
        file.load(problems);
        // Reloading the rewritten file raises no encoding message.
        EXPECT_TRUE(problems.empty()) << "Windows-1251 now";
    }
}
