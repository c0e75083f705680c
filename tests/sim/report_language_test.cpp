#include "session_report.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

using namespace vantor;

namespace {

// A session with something in every part of the report: a reaction and what it expected, a
// pause by the trainee and one by a fault, a batch, a breach of a rule and an event.
std::string report(Language lang)
{
    ReplayedSession s;
    s.id = "trial";
    s.endMs = 90000;
    s.events.push_back({"trial", 3000, "", eventKind::faultStop, "бункер 3 питатель"});
    BatchRecord batch;
    batch.run = 1;
    batch.batch = 1;
    batch.recipe = "ТРИ";
    batch.startMs = 1000;
    batch.cycleMs = 33000;
    batch.idealMs = 24000;
    s.batches.push_back(batch);
    const ReviewRules rules = parseReviewRules("cycle 25 weight 5\n", "rules", {});
    Review review = reviewSession({}, s.events, s.batches, {}, rules, s.endMs, lang);
    review.reactions.push_back({"feeder3", 3000, true,
                                "the run stops on the fault: stop it, or continue once the "
                                "feeder is mended",
                                9000, "touch StartB"});
    review.pauses.push_back({4000, 8300, "paused", true});
    review.pauses.push_back({20000, 1000, "бункер 3 питатель", false});
    std::ostringstream html;
    writeReportHtml(s, review, lang, html);
    return html.str();
}

// The report's text, the markup and what it keeps as it is (translate="no") left out, and
// its title, which is the session's name.
std::string ownText(std::string html)
{
    html = std::regex_replace(html, std::regex("<(style|title)>[\\s\\S]*?</\\1>"), " ");
    html = std::regex_replace(html, std::regex("<(td|span|p)[^>]*translate=\"no\"[^>]*>[^<]*<"),
                              "<");
    return std::regex_replace(html, std::regex("<[^>]*>|&[a-z]+;"), " ");
}

TEST(ReportLanguage, RussianByDefaultEnglishWhenAsked)
{
    const std::string ru = report(Language::ru);
    const std::string en = report(Language::en);
    EXPECT_NE(ru.find("<html lang=\"ru\">"), std::string::npos);
    EXPECT_NE(en.find("<html lang=\"en\">"), std::string::npos);
    // A text of each part, in each language; the other language's never.
    const std::pair<const char *, const char *> texts[] = {
        {"Учебный сеанс", "Training session"},
        {"Оценка по правилам", "Score by the rules"},
        {"Неисправности и первый ответ на панели", "Malfunctions and the first reaction"},
        {"ожидалось: производство останавливается по аварии", "expected: the run stops"},
        {">пауза<", ">paused<"},
        {"1 с, до конца", "1 s, to the end"},
        {"пуск 1 замес 1: 33 с при наименьших 24 с", "run 1 batch 1: 33 s against 24 s"},
        {">замес<", ">batch<"},
        {">ВЕС на весах, кг<", ">Scale weight, kg<"},
        {">остановка по аварии<", ">fault_stop<"},
    };
    for (const auto &[russian, english] : texts) {
        EXPECT_NE(ru.find(russian), std::string::npos) << russian;
        EXPECT_EQ(ru.find(english), std::string::npos) << english;
        EXPECT_NE(en.find(english), std::string::npos) << english;
        EXPECT_EQ(en.find(russian), std::string::npos) << russian;
    }
    // The plant's texts, names and script lines stay as they are in both.
    for (const std::string *html : {&ru, &en}) {
        EXPECT_NE(html->find("<td translate=\"no\">бункер 3 питатель</td>"), std::string::npos);
        EXPECT_NE(html->find("<td translate=\"no\">touch StartB</td>"), std::string::npos);
        EXPECT_NE(html->find("<td translate=\"no\">ТРИ</td>"), std::string::npos);
    }
    // No English word of its own in the Russian report, no Russian one in the English.
    EXPECT_FALSE(std::regex_search(ownText(ru), std::regex("\\b[a-z]{3,}\\b"))) << ownText(ru);
    EXPECT_FALSE(std::regex_search(ownText(en), std::regex("[\\xD0\\xD1][\\x80-\\xBF]")))
        << ownText(en);
}

TEST(ReportLanguage, LanguageNames)
{
    EXPECT_EQ(languageNamed("ru"), Language::ru);
    EXPECT_EQ(languageNamed("en"), Language::en);
    for (const char *wrong : {"", "RU", "de", "english"})
        EXPECT_EQ(languageNamed(wrong), std::nullopt) << wrong;
}

} // namespace
