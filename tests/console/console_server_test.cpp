/*
 * Drives the console server through its HTTP routes and its live WebSocket channel, using the
 * server, station, token and captured log that the fixture provides. The HTTP tests check that
 * each route shown wants the token in the query or a Bearer header, that a records store that
 * cannot be read comes back as a JSON error naming its file, and that the review route marks the
 * running session only on an authorized POST. The live tests open pages with connectLive, send
 * numbered command lines and wait on the state, answer and error messages each page collects.
 * Tests that change limits call serve with them before opening any page.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "records/journal_db_writer.h"
#include "session/journal.h"
#include "session/session_folder.h"

using namespace vantor;
using namespace vantor::console;
using namespace vantor::console::test;

namespace {

TEST_F(ConsoleServerTest, EveryRequestNeedsTheToken)
{
    // A url built without a token argument carries the fixture's token, which is why this page is
    // served while the explicit empty and wrong offers below are refused.
    const Response page = get(url(QStringLiteral("/")));
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.contains("<title>Vantor"));
    // No cookie: a browser sends a cookie to every port of the host, and so to other servers.
    EXPECT_TRUE(page.cookie.isEmpty()) << page.cookie.toStdString();
    // The page asks for its own files with the token it came with.
    EXPECT_TRUE(page.body.contains(QByteArray("console.js?token=") + token.c_str()));

    // Three wrong offers: none at all, a 64-character string of one letter, and the real token
    // without its first character, so a comparison that accepts part of the token fails this test.
    for (const std::string &offered : {std::string(), std::string(64, 'd'), token.substr(1)}) {
        const std::size_t before = logged.size();
        EXPECT_EQ(get(url(QStringLiteral("/console.js"), offered)).status, 401) << offered;
        // An ASSERT rather than an EXPECT, because the next line reads logged.back(), which would
        // show an earlier line, or nothing, if this refusal had not been logged.
        ASSERT_EQ(logged.size(), before + 1) << "each refusal is logged";
        EXPECT_NE(logged.back().find("/console.js"), std::string::npos) << logged.back();
    }
    // One refused offer was most of the token, so this also checks that a near miss is not written
    // to the log.
    expectTokenNeverLogged();

    // The Bearer header alone, with no token in the query, is enough to be served.
    const QByteArray bearer = QByteArray("Authorization: Bearer ") + token.c_str();
    EXPECT_EQ(get(url(QStringLiteral("/console.js"), {}), bearer).status, 200);
    EXPECT_EQ(get(url(QStringLiteral("/charts.js"), {}), "Authorization: Bearer wrong").status,
              401);
    // Even the right token is refused when it comes in a cookie: only the query and the Bearer
    // header are taken.
    EXPECT_EQ(get(url(QStringLiteral("/charts.js"), {}),
                  QByteArray("Cookie: vantor_console=") + token.c_str())
                  .status,
              401);
    // With a good token an unknown path is 404, and a POST to the page is 405, so these statuses
    // are told apart from the 401 above.
    EXPECT_EQ(get(url(QStringLiteral("/nothing"))).status, 404);
    EXPECT_EQ(post(url(QStringLiteral("/"))).status, 405);
}

// The review marks the running session's journal before it replays it: a change, so it is
// asked for with POST and the token, never by a plain GET that any page can make.
TEST_F(ConsoleServerTest, OnlyAPostWithTheTokenMarksTheJournal)
{
    int marked = 0;
    server->setRunningSession("s1", [&] { ++marked; });
    // A GET is refused on its method even with the token, and the callback is not run.
    EXPECT_EQ(get(url(QStringLiteral("/records/review"))).status, 405);
    // An empty token argument sends no token, so this POST is refused before any marking.
    EXPECT_EQ(post(url(QStringLiteral("/records/review"), {})).status, 401);
    EXPECT_EQ(marked, 0);
    // Marked, though this session has neither rows nor a folder to review yet.
    EXPECT_EQ(post(url(QStringLiteral("/records/review"))).status, 404);
    // The mark comes before the lookup fails: the callback ran once although the answer is 404.
    EXPECT_EQ(marked, 1);
}

TEST_F(ConsoleServerTest, RecordsThatCannotBeReadSayWhy)
{
    // Two hundred bytes of one letter, which the records store cannot read, so every records route
    // should fail with 503 rather than with an empty result.
    dir.write("Journal.db", std::string(200, 'x'));
    for (const char *path : {"/records/sessions", "/records/batches.csv", "/records/review"}) {
        const QUrl u = url(QLatin1String(path));
        // The review route takes only POST, so the method is picked from the path.
        const Response r = u.path().endsWith(QLatin1String("review")) ? post(u) : get(u);
        EXPECT_EQ(r.status, 503) << path;
        const QString error
            = QJsonDocument::fromJson(r.body).object().value(QLatin1String("error")).toString();
        EXPECT_TRUE(error.contains(QLatin1String("Journal.db")))
            << path << ": " << r.body.toStdString();
    }
    // A from filter that is not a time gives 400 while the broken Journal.db is still in place, so
    // the query is checked before the store is opened.
    QUrl badFilter = url(QStringLiteral("/records/batches"));
    QUrlQuery query(badFilter);
    query.addQueryItem(QStringLiteral("from"), QStringLiteral("soon"));
    badFilter.setQuery(query);
    EXPECT_EQ(get(badFilter).status, 400);
    // Likewise an unknown records route is 404, not 503.
    EXPECT_EQ(get(url(QStringLiteral("/records/other"))).status, 404);
}

// A recorded session in which nothing the records keep has happened yet: Journal.db is
// made at its first row. Its records are there and empty, and its review reviews nothing.
TEST_F(ConsoleServerTest, AFreshSessionHasEmptyRecordsAndAReviewOfNothing)
{
    // The session has only a folder and a journal with one start line, and no Journal.db at all.
    const QString session = QStringLiteral("2026-12-13_07-55-12");
    std::filesystem::create_directories(dir.file("sessions/" + session.toStdString()));
    dir.write("sessions/" + session.toStdString() + "/journal", "0 start\n");
    // Every records query here names the session, since the listing alone does not need it.
    const auto ask = [&](const char *path) {
        QUrl u = url(QLatin1String(path));
        QUrlQuery query(u);
        query.addQueryItem(QStringLiteral("session"), session);
        u.setQuery(query);
        return get(u);
    };

    const Response sessions = get(url(QStringLiteral("/records/sessions")));
    ASSERT_EQ(sessions.status, 200) << sessions.body.toStdString();
    const QJsonArray list = QJsonDocument::fromJson(sessions.body).array();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0][QLatin1String("id")].toString(), session);
    // A session with no rows in the store is still listed, with a count of zero events.
    EXPECT_EQ(list[0][QLatin1String("events")].toInt(), 0);
    for (const char *path : {"/records/batches", "/records/events"}) {
        const Response r = ask(path);
        EXPECT_EQ(r.status, 200) << path << ": " << r.body.toStdString();
        // Each route answers with a rows array, present and empty, instead of an error about the
        // missing database.
        EXPECT_TRUE(QJsonDocument::fromJson(r.body)[QLatin1String("rows")].toArray().isEmpty())
            << path;
    }
    // In Russian unless English is asked for; another language is refused.
    const auto reviewIn = [&](const QString &lang) {
        QUrl reviewUrl = url(QStringLiteral("/records/review"));
        QUrlQuery reviewQuery(reviewUrl);
        reviewQuery.addQueryItem(QStringLiteral("session"), session);
        if (!lang.isEmpty())
            reviewQuery.addQueryItem(QStringLiteral("lang"), lang);
        reviewUrl.setQuery(reviewQuery);
        return post(reviewUrl);
    };
    // No lang parameter gives the Russian review.
    const Response review = reviewIn({});
    EXPECT_EQ(review.status, 200) << review.body.toStdString();
    // With no malfunction put in, the score is the full 100.
    EXPECT_TRUE(review.body.contains("id=\"score\">100<"));
    EXPECT_TRUE(review.body.contains(QStringLiteral("Неисправности не вводились.").toUtf8()));
    const Response english = reviewIn(QStringLiteral("en"));
    EXPECT_EQ(english.status, 200) << english.body.toStdString();
    EXPECT_TRUE(english.body.contains("No malfunction was put in."));
    // Any language other than en, or none, is refused with 400.
    EXPECT_EQ(reviewIn(QStringLiteral("de")).status, 400);
    // Neither the listing nor the review created Journal.db, so reading a fresh session never
    // makes the file.
    EXPECT_FALSE(std::filesystem::exists(dir.file("Journal.db")));
}

// The rows of a way the session left by a backtrack are listed, and downloaded, only when
// asked for, each with its branch; the batches' table comes with its fields' labels.
TEST_F(ConsoleServerTest, TheWaysLeftAreListedOnlyWhenAskedFor)
{
    {
        // The braces end the writer before any request is made. The logging callback discards its
        // lines.
        JournalDbWriter writer(dir.file("Journal.db"), [](const std::string &) {});
        writer.beginSession("s", "2026-12-13T10:00:00.000Z");
        BatchRecord b;
        b.session = "s";
        b.recipe = "left";
        // The batch with recipe left is committed first, and then the live rows are replaced with
        // one batch whose recipe is live, so left survives only on the way that was left.
        writer.addBatch(b);
        writer.commit();
        b.recipe = "live";
        writer.replaceLive({{}, {b}, {}});
    }
    const auto ask = [&](const char *path, const char *abandoned) {
        QUrl u = url(QLatin1String(path));
        QUrlQuery query(u);
        if (abandoned)
            query.addQueryItem(QStringLiteral("abandoned"), QLatin1String(abandoned));
        u.setQuery(query);
        return get(u);
    };
    // Each row becomes "recipe branch", with -1 standing for a missing branch; the live view alone
    // gives "live -1".
    const auto recipes = [](const Response &r) {
        QStringList list;
        for (const QJsonValue row :
             QJsonDocument::fromJson(r.body)[QLatin1String("rows")].toArray())
            list << row[QLatin1String("recipe")].toString() + QLatin1Char(' ')
                    + QString::number(row[QLatin1String("branch")].toInt(-1));
        return list.join(QLatin1Char(','));
    };
    const Response live = ask("/records/batches", nullptr);
    ASSERT_EQ(live.status, 200) << live.body.toStdString();
    EXPECT_EQ(recipes(live), QStringLiteral("live -1")) << "no branch in the live view";
    // With abandoned=1 both ways come back, the live one first with branch 0 and the one left with
    // branch 1.
    EXPECT_EQ(recipes(ask("/records/batches", "1")), QStringLiteral("live 0,left 1"));
    const QJsonArray fields = QJsonDocument::fromJson(live.body)[QLatin1String("fields")].toArray();
    ASSERT_FALSE(fields.isEmpty());
    // The fields array gives each column a key and a label, and the first column is run in both.
    EXPECT_EQ(fields[0][QLatin1String("key")].toString(), QStringLiteral("run"));
    EXPECT_EQ(fields[0][QLatin1String("label")].toString(), QStringLiteral("run"));
    // The session's batch count is 1, counting only the live way.
    EXPECT_EQ(QJsonDocument::fromJson(
                  get(url(QStringLiteral("/records/sessions"))).body)[0][QLatin1String("batches")]
                  .toInt(),
              1);
    const QByteArray csv = ask("/records/batches.csv", nullptr).body;
    const QByteArray all = ask("/records/batches.csv", "1").body;
    EXPECT_FALSE(csv.contains("left"));
    // Only the full download has a branch column, added after faults at the end of the header
    // line.
    EXPECT_TRUE(all.left(all.indexOf("\r\n")).endsWith(",faults,branch")) << all.toStdString();
    EXPECT_TRUE(all.contains(",left,"));
    // The abandoned flag takes 1, while yes is a bad request rather than a false one.
    EXPECT_EQ(ask("/records/events", "yes").status, 400);
}

TEST_F(ConsoleServerTest, LiveConnectionNeedsTheTokenToo)
{
    // No token, and a wrong one of full length, are both refused at the upgrade.
    for (const std::string &offered : {std::string(), std::string(64, 'x')}) {
        QTcpSocket raw;
        EXPECT_TRUE(upgradeStatus(server->port(), offered, raw).startsWith("HTTP/1.1 401"))
            << offered;
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return raw.state() == QAbstractSocket::UnconnectedState; }, 5000))
            << "the refused connection is closed";
    }
    // Neither refused upgrade left a client behind.
    EXPECT_EQ(server->clientCount(), 0);
    // Exactly two lines, one for each refusal, so nothing else in this test writes to the log.
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged.back().find("refused /live from 127.0.0.1: wrong token"), std::string::npos)
        << logged.back();
    expectTokenNeverLogged();

    QTcpSocket admitted;
    // 101 is the switch to the WebSocket protocol, granted only with the right token.
    EXPECT_TRUE(upgradeStatus(server->port(), token, admitted).startsWith("HTTP/1.1 101"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return server->clientCount() == 1; }, 5000));
}

TEST_F(ConsoleServerTest, CommandsRunAndTheStateFollows)
{
    const auto live = connectLive();
    ASSERT_TRUE(QTest::qWaitFor([&] { return live->count(QStringLiteral("state")) > 0; }, 5000));
    // The first message a page gets carries the malfunction names and the current state together.
    const QJsonObject hello = live->received.front();
    EXPECT_TRUE(hello.value(QLatin1String("malfunctionNames"))
                    .toArray()
                    .contains(QStringLiteral("bin3_empty")));
    EXPECT_FALSE(
        lampLit(hello.value(QLatin1String("state")).toObject(), QStringLiteral("bin 3 empty")));
    // As on the panel, a fresh plant has air, though no write has set the word's air bit yet.
    EXPECT_FALSE(
        lampLit(hello.value(QLatin1String("state")).toObject(), QStringLiteral("air missing")));

    const QJsonObject answer = command(*live, QStringLiteral("malfunction bin3_empty on"), 5);
    EXPECT_EQ(answer.value(QLatin1String("type")).toString(), QStringLiteral("answer"));
    EXPECT_EQ(answer.value(QLatin1String("answer")).toString(), QStringLiteral("ok"));
    // The wait needs both the lamp lit and the malfunction listed in the same state, so a state
    // that has only one of them does not pass.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QJsonObject state = live->last(QStringLiteral("state"));
            return lampLit(state.value(QLatin1String("state")).toObject(),
                           QStringLiteral("bin 3 empty"))
                && state.value(QLatin1String("state"))[QLatin1String("malfunctions")]
                       .toArray()
                       .contains(QStringLiteral("bin3_empty"));
        },
        5000));

    // An unknown command still gets an answer message, carrying the error text, rather than an
    // error message.
    EXPECT_EQ(command(*live, QStringLiteral("frobnicate"), 6).value(QLatin1String("answer")),
              QStringLiteral("error: unknown command frobnicate"));

    // The air lost shows at the panel's next refresh, and in the console with it.
    command(*live, QStringLiteral("malfunction air on"), 7);
    // One second of station time passes so that the panel refreshes and the lost air can show.
    command(*live, QStringLiteral("jump 1"), 8);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return lampLit(
                live->last(QStringLiteral("state")).value(QLatin1String("state")).toObject(),
                QStringLiteral("air missing"));
        },
        5000));
}

TEST_F(ConsoleServerTest, MalformedMessagesAreAnsweredAndRunNothing)
{
    const auto live = connectLive();
    // Three malformed messages: text that is not JSON, a line with a newline holding two commands,
    // and a binary frame. Each gets an error and none reaches the station.
    live->socket->sendTextMessage(QStringLiteral("freeze"));
    live->socket->sendTextMessage(QStringLiteral(R"({"id": 1, "line": "run\nfreeze"})"));
    live->socket->sendBinaryMessage(QByteArray("\x01\x02"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return live->count(QStringLiteral("error")) == 3; }, 5000));
    EXPECT_TRUE(live->last(QStringLiteral("error"))
                    .value(QLatin1String("message"))
                    .toString()
                    .contains(QLatin1String("text messages")));
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(station->frozen());
    // The channel survives the errors: a well-formed freeze on the same page runs at once.
    EXPECT_EQ(command(*live, QStringLiteral("freeze"), 2).value(QLatin1String("answer")),
              QStringLiteral("ok"));
    EXPECT_TRUE(station->frozen());
}

TEST_F(ConsoleServerTest, AFloodIsRefusedBeyondTheQueueAndNothingElseIsLost)
{
    ConsoleServer::Limits limits;
    // With room for 8 queued commands and 2 run a turn, 100 sent at once must overflow the queue.
    limits.queueCapacity = 8;
    limits.commandsPerTurn = 2;
    serve(limits);
    const auto live = connectLive();
    const int sent = 100;
    for (int id = 1; id <= sent; ++id)
        live->socket->sendTextMessage(QStringLiteral(R"({"id": %1, "line": "print Now"})").arg(id));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return live->count(QStringLiteral("answer")) + live->count(QStringLiteral("error"))
                == sent;
        },
        10000))
        << live->count(QStringLiteral("answer")) << " answers, "
        << live->count(QStringLiteral("error")) << " refusals";
    // At least the queue's 8 are answered and some are refused; how many depends on how fast the
    // server drains the queue.
    EXPECT_GE(live->count(QStringLiteral("answer")), 8);
    EXPECT_LT(live->count(QStringLiteral("answer")), sent);
    EXPECT_EQ(ran, live->count(QStringLiteral("answer"))) << "each accepted command ran once";
    // The latest refusal says the console is busy, so the error is the queue limit and not a
    // malformed message.
    EXPECT_TRUE(live->last(QStringLiteral("error"))
                    .value(QLatin1String("message"))
                    .toString()
                    .contains(QLatin1String("busy")));
    // Once the queue has drained, the console takes commands again.
    EXPECT_EQ(command(*live, QStringLiteral("print Now"), 1000).value(QLatin1String("type")),
              QStringLiteral("answer"));
}

TEST_F(ConsoleServerTest, AClientGoneMidMessageLeavesTheOthersServed)
{
    const auto live = connectLive();
    QTcpSocket raw;
    // A second client, upgraded by hand, so that it can send a frame that stops partway.
    ASSERT_TRUE(upgradeStatus(server->port(), token, raw).startsWith("HTTP/1.1 101"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->clientCount() == 2; }, 5000));
    // A masked text frame announcing 100 bytes, of which 10 come before the client goes.
    raw.write(QByteArray("\x81\xE4\x01\x02\x03\x04", 6) + QByteArray(10, 'x'));
    raw.flush();
    // The pause lets the server read the first bytes before the connection is dropped, so it is
    // left waiting inside a message.
    QTest::qWait(50);
    raw.abort();

    // The server removes the client that went while its message was unfinished.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->clientCount() == 1; }, 5000));
    EXPECT_EQ(command(*live, QStringLiteral("print Now"), 3).value(QLatin1String("type")),
              QStringLiteral("answer"));
    // Only the print ran: the unfinished message started nothing.
    EXPECT_EQ(ran, 1);
}

TEST_F(ConsoleServerTest, TwentyPagesAllFollowTheStation)
{
    std::vector<std::unique_ptr<Live>> pages;
    pages.reserve(20);
    for (int i = 0; i < 20; ++i)
        pages.push_back(connectLive());
    EXPECT_EQ(server->clientCount(), 20);
    // The jump is sent from one page only, and every page must see its result.
    command(*pages.front(), QStringLiteral("jump 30"), 1);
    // The station's time once the jump's answer has come is what every page's last state must
    // show.
    const qint64 after = station->now();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (const auto &page : pages)
                if (page->last(QStringLiteral("state")).value(QLatin1String("now")).toInteger()
                    != after)
                    return false;
            return true;
        },
        5000));
    // Each page's trends, pieced together from its messages, end at the jump's end.
    for (const auto &page : pages) {
        // Each trend row starts with its sample time, so the last row of the last message that has
        // trends gives the newest sample the page heard.
        qint64 lastSample = -1;
        for (const QJsonObject &m : page->received)
            for (const QJsonValue row : m.value(QLatin1String("trends")).toArray())
                lastSample = row[0].toInteger();
        EXPECT_EQ(lastSample, after);
    }
}

// A page hears what was added since its last message, so that one touch costs the same at
// any length of the session; pieced together, its timeline is the station's.
TEST_F(ConsoleServerTest, APageHearsOnlyWhatIsNew)
{
    ConsoleServer::Limits quick;
    // A push every 5 ms makes each command's state message come soon after its answer.
    quick.pushIntervalMs = 5;
    serve(quick);
    // Told what the panel's session tells: the station's inputs and the trainer's actions.
    station->setObserver(&server->timeline());
    commands->subscribe(&server->timeline());
    const auto live = connectLive();
    qint64 id = 1;
    // The message that tells what `line` did, and its size.
    const auto toldAfter = [&](const QString &line) {
        command(*live, line, id++);
        const std::size_t from = live->received.size();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                for (std::size_t i = from; i < live->received.size(); ++i)
                    if (live->received[i].value(QLatin1String("type")) == QLatin1String("state"))
                        return true;
                return false;
            },
            5000))
            << line.toStdString();
        for (std::size_t i = from; i < live->received.size(); ++i)
            if (live->received[i].value(QLatin1String("type")) == QLatin1String("state"))
                return std::pair(live->received[i], live->sizes[i]);
        return std::pair(QJsonObject(), qsizetype{0});
    };
    const QString touch = QStringLiteral("touch dxfColorButton8");
    std::pair<QJsonObject, qsizetype> atOneHour;
    std::pair<QJsonObject, qsizetype> atADay;
    // Twenty-four rounds of a jump of 3600 seconds and a touch, keeping the first touch's message
    // and the last one.
    for (int hour = 1; hour <= 24; ++hour) {
        // An operator's touch an hour: the story grows with the session.
        toldAfter(QStringLiteral("jump 3600"));
        const auto told = toldAfter(touch);
        if (hour == 1)
            atOneHour = told;
        atADay = told;
    }
    ASSERT_GE(server->timeline().events().size(), 24u);
    // The times have a digit more a day in.
    EXPECT_LE(std::abs(atADay.second - atOneHour.second), 8)
        << atOneHour.second << " bytes at one hour, " << atADay.second << " at a day";
    const QJsonArray added = atADay.first.value(QLatin1String("timeline")).toArray();
    // The touch's message holds only the event that was new, and not the whole timeline.
    ASSERT_EQ(added.size(), 1);
    // The timeline names the touched button by its label, not by its id.
    EXPECT_EQ(added[0][2].toString(), QStringLiteral("touch ВЫБРАТЬ"));
    // No reset was sent, so the last message was added to the page's copy rather than replacing
    // it.
    EXPECT_FALSE(atADay.first.contains(QLatin1String("timelineReset")));
    EXPECT_FALSE(atADay.first.contains(QLatin1String("trendsReset")));

    // The page's copy, as the page pieces it together, is the station's timeline.
    QJsonArray copy;
    for (const QJsonObject &m : live->received) {
        if (m.value(QLatin1String("timelineReset")).toBool())
            copy = {};
        for (const QJsonValue row : m.value(QLatin1String("timeline")).toArray()) {
            qsizetype at = copy.size();
            // Rows are placed by time, and a row with an equal time goes after the ones already
            // there. With times 10 and 30 in the copy, a row at 20 moves the place from 2 to 1 and
            // goes between them.
            while (at > 0 && copy[at - 1][0].toInteger() > row[0].toInteger())
                --at;
            copy.insert(at, row);
        }
    }
    std::vector<std::string> heard;
    for (const QJsonValue row : copy)
        heard.push_back(std::to_string(row[0].toInteger()) + " " + row[2].toString().toStdString());
    std::vector<std::string> kept;
    for (const TimelineEvent &e : server->timeline().events())
        kept.push_back(std::to_string(e.sessionMs) + " " + e.text);
    // The copy built from the messages matches the server's timeline event for event, in time and
    // text.
    EXPECT_EQ(heard, kept);
}

// The review replays the whole session; the panel answers meanwhile, and the review comes
// when it is made.
TEST_F(ConsoleServerTest, ThePanelAnswersWhileAReviewIsMade)
{
    // Eight hours of a shift, a touch and a rocker step an hour, recorded in a folder of
    // this working directory as the panel records its sessions.
    {
        // The script runs in a temporary folder while its journal is written to sessions/shift
        // under the fixture's directory, where the console looks for sessions.
        TempDir recordedIn;
        Journal journal(session::begin(recordedIn.path(), dir.file("sessions/shift")));
        std::ostringstream out;
        ScriptRunner runner(recordedIn.path(), out);
        runner.setJournal(&journal);
        std::string script = "start\n";
        // Each hour is a touch, a rocker step down, a wait of 0.5 s, a second touch and a wait of
        // 3599.5 s: 3600 s an hour, 28800 s over the eight hours.
        for (int hour = 0; hour < 8; ++hour)
            script += "touch iSL2\ndown iSwitchRocker3Way1\nwait 0.5\ntouch iSL1\nwait 3599.5\n";
        std::istringstream lines(script);
        ASSERT_EQ(runner.run(lines), 0) << out.str();
    }
    bool asked = false;
    // The callback only notes that the review asked for the running session to be marked.
    server->setRunningSession("shift", [&] { asked = true; });
    const auto live = connectLive();

    // An empty POST body with a content type is enough to ask for the review.
    QNetworkRequest request(url(QStringLiteral("/records/review")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/plain"));
    std::unique_ptr<QNetworkReply> review(http.post(request, QByteArray()));
    // Once the mark is asked for, the review has begun, so the checks below run while it is being
    // made.
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked; }, 5000));
    // A command and another records request are both answered while the review is still pending.
    EXPECT_EQ(command(*live, QStringLiteral("print Now"), 1).value(QLatin1String("type")),
              QStringLiteral("answer"));
    EXPECT_EQ(get(url(QStringLiteral("/records/sessions"))).status, 200);
    EXPECT_FALSE(review->isFinished()) << "the panel waited for the review";

    // The review may take up to a minute to replay eight hours.
    ASSERT_TRUE(QTest::qWaitFor([&] { return review->isFinished(); }, 60000));
    EXPECT_EQ(review->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    const QByteArray html = review->readAll();
    EXPECT_TRUE(html.contains("Учебный сеанс shift")) << html.left(300).toStdString();
    // The recorded shift put in no malfunction, so its score is the full 100.
    EXPECT_TRUE(html.contains("id=\"score\">100<")) << html.left(2000).toStdString();
    // Nor does the review leave records of its own in the working directory.
    EXPECT_FALSE(std::filesystem::exists(dir.file("Journal.db")));
}

} // namespace
