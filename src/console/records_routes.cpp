/*
 * Answers the console's record requests from the work directory's records database and its session
 * folders: the list of sessions, or one session's batches or events as JSON or as a CSV file, and
 * the order for an HTML review report. recordsAnswer reads the path and query into a RecordFilter,
 * opens a JournalDbReader, settles the session through knownSession and then picks the table and
 * the form. reviewOrder gathers the session's folder, its journal, the language and the rules for
 * makeReview, which renders the report through reportSession. Bad query values answer 400, unknown
 * sessions 404, and records that cannot be read 503.
 */
#include "records_routes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "records/batch_fields.h"
#include "records/journal_db_reader.h"
#include "records/review_rules.h"
#include "session_list.h"
#include "session_report.h"

namespace vantor::console {

namespace {

QString text(const std::string &s)
{
    return QString::fromStdString(s);
}

QJsonObject sessionJson(const SessionInfo &s)
{
    return {{QStringLiteral("id"), text(s.id)},
            {QStringLiteral("started"), text(s.startedWall)},
            {QStringLiteral("batches"), s.batches},
            {QStringLiteral("events"), s.events}};
}

QJsonObject batchJson(const BatchRecord &b, bool branches)
{
    QJsonObject row;
    for (const BatchField &f : batchFields()) {
        const BatchValue value = f.get(b);
        // Each field's value is an integer, a text, or neither; neither becomes JSON null so every
        // row carries every field key.
        const QString key = QLatin1String(f.json);
        if (const auto *n = std::get_if<std::int64_t>(&value))
            row.insert(key, static_cast<qint64>(*n));
        else if (const auto *t = std::get_if<std::string>(&value))
            row.insert(key, text(*t));
        else
            row.insert(key, QJsonValue::Null);
    }
    // The branch number is only added when abandoned ways are asked for, since only then can rows
    // from several branches mix.
    if (branches)
        row.insert(QStringLiteral("branch"), b.branch);
    return row;
}

// The fields a table of batches shows, in order: key, label and form.
QJsonArray shownBatchFields()
{
    QJsonArray list;
    for (const BatchField &f : batchFields()) {
        if (f.shown)
            list.append(QJsonObject{{QStringLiteral("key"), QLatin1String(f.json)},
                                    {QStringLiteral("label"), QLatin1String(f.label)},
                                    {QStringLiteral("form"), QLatin1String(formName(f.form))}});
    }
    return list;
}

QJsonObject eventJson(const EventRecord &e, bool branches)
{
    QJsonObject row{{QStringLiteral("plantMs"), static_cast<qint64>(e.plantMs)},
                    {QStringLiteral("wall"), text(e.wall)},
                    {QStringLiteral("kind"), text(e.kind)},
                    {QStringLiteral("text"), text(e.text)}};
    if (branches)
        row.insert(QStringLiteral("branch"), e.branch);
    return row;
}

RecordsAnswer jsonAnswer(const QJsonDocument &document, int status = 200)
{
    // Compact JSON with the remaining two answer fields empty; the CSV and review answers fill
    // them.
    return {status, "application/json", document.toJson(QJsonDocument::Compact), {}, {}};
}

RecordsAnswer problem(int status, const QString &message)
{
    return jsonAnswer(QJsonDocument(QJsonObject{{QStringLiteral("error"), message}}), status);
}

} // namespace

bool secondsBound(const QUrlQuery &query, const QString &key, std::optional<std::int64_t> &ms)
{
    // An absent or empty value means no bound: true is returned and ms is left as it was.
    const QString value = query.queryItemValue(key, QUrl::FullyDecoded);
    if (value.isEmpty())
        return true;
    bool ok = false;
    const double seconds = value.toDouble(&ok);
    // Rejects text that is not a number, NaN and infinities, negatives and anything above 1e12
    // seconds, so the product by 1000 fits in int64; "1.5" gives 1500 ms and "0.0004" rounds to 0.
    if (!ok || !std::isfinite(seconds) || seconds < 0 || seconds > 1e12)
        return false;
    ms = static_cast<std::int64_t>(std::llround(seconds * 1000));
    return true;
}

bool isReviewPath(const QString &path)
{
    return path == QLatin1String("/records/review");
}

RecordsAnswer makeReview(const ReviewOrder &order)
{
    std::ostringstream html;
    // reportSession writes the report into html and returns a non-empty message when it cannot,
    // which becomes a 503.
    const std::string trouble = reportSession(order.sessionDir, order.journal, order.rules,
                                              order.rulesName, order.lang, html);
    if (!trouble.empty())
        return problem(503, QString::fromStdString(trouble));
    // The report prints alone: its own inline styles and pictures, nothing else.
    return {200,
            "text/html; charset=utf-8",
            QByteArray::fromStdString(html.str()),
            {},
            "default-src 'none'; style-src 'unsafe-inline'; img-src data:; "
            "frame-ancestors 'self'"};
}

namespace {

// The session a request names (default: the latest), when the records know it: its name
// becomes a path below. Else the answer.
std::variant<std::string, RecordsAnswer> knownSession(const std::vector<SessionInfo> &sessions,
                                                      const QUrlQuery &query)
{
    std::string session
        = query.queryItemValue(QStringLiteral("session"), QUrl::FullyDecoded).toStdString();
    // With no session named, the last one listed is taken; with none listed the name stays empty,
    // matches nothing and gives the 404 below.
    if (session.empty() && !sessions.empty())
        session = sessions.back().id;
    if (std::none_of(sessions.begin(), sessions.end(),
                     [&](const SessionInfo &s) { return s.id == session; }))
        return problem(404,
                       QStringLiteral("no session \"%1\" in %2")
                           .arg(QString::fromStdString(session), QLatin1String(records::fileName)));
    return session;
}

} // namespace

std::variant<ReviewOrder, RecordsAnswer> reviewOrder(const std::string &workDir,
                                                     const QUrlQuery &query)
{
    // The default rules stand unless a review.rules file in the work directory is found further
    // down.
    ReviewOrder order{{}, {}, defaultReviewRules(), "the default rules"};
    // In the page's language: Russian, the plant's own, unless English is asked for.
    const QString langName = query.queryItemValue(QStringLiteral("lang"));
    // An absent lang means Russian; a name languageNamed does not know gives nullopt and the 400
    // below.
    const std::optional<Language> lang
        = langName.isEmpty() ? Language::ru : languageNamed(langName.toStdString());
    if (!lang)
        return problem(400, QStringLiteral("lang is ru or en"));
    order.lang = *lang;
    try {
        // Constructing the reader comes before the session lookup; a runtime_error from it, from
        // listing sessions or from reading the journal ends in the 503 below.
        const JournalDbReader reader(workDir + "/" + records::fileName);
        const auto known = knownSession(workDirSessions(workDir), query);
        if (const auto *answer = std::get_if<RecordsAnswer>(&known))
            return *answer;
        const std::string &session = std::get<std::string>(known);
        // The name becomes a path segment under sessions, so one holding a slash or starting with
        // a dot, such as "a/b" or "..", is turned away.
        if (session.find('/') != std::string::npos || session.starts_with('.'))
            return problem(404, QStringLiteral("no such session"));
        order.sessionDir = workDir + "/sessions/" + session;
        order.journal = sessionJournalText(order.sessionDir);
    } catch (const std::runtime_error &e) {
        // The records or the session's journal cannot be read.
        return problem(503, QString::fromStdString(e.what()));
    }
    const std::string rulesFile = workDir + "/review.rules";
    // The rules file is optional: when it opens it is read whole and named as the rules' source,
    // otherwise the defaults stay.
    if (std::ifstream file(rulesFile, std::ios::binary); file) {
        std::ostringstream text;
        text << file.rdbuf();
        order.rules = text.str();
        order.rulesName = rulesFile;
    }
    return order;
}

std::optional<RecordsAnswer> recordsAnswer(const std::string &workDir, const QString &path,
                                           const QUrlQuery &query)
{
    if (!path.startsWith(QLatin1String("/records/")))
        return std::nullopt;
    // Nine characters strip "/records/": "/records/events.csv" gives what "events.csv", csv true
    // and table "events", while "sessions.csv" gives table "sessions", which matches nothing and
    // is not answered here.
    const QString what = path.mid(9);
    const bool csv = what.endsWith(QLatin1String(".csv"));
    const QString table = csv ? what.chopped(4) : what;
    // An empty result means this function does not answer the path at all, as opposed to an error
    // answer.
    if (what != QLatin1String("sessions") && table != QLatin1String("batches")
        && table != QLatin1String("events"))
        return std::nullopt;

    RecordFilter filter;
    filter.kind = query.queryItemValue(QStringLiteral("kind"), QUrl::FullyDecoded).toStdString();
    filter.text = query.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded).toStdString();
    if (!secondsBound(query, QStringLiteral("from"), filter.fromMs)
        || !secondsBound(query, QStringLiteral("to"), filter.toMs))
        return problem(400, QStringLiteral("from and to are seconds of plant time from 0"));
    const QString abandoned = query.queryItemValue(QStringLiteral("abandoned"));
    if (!abandoned.isEmpty() && abandoned != QLatin1String("0") && abandoned != QLatin1String("1"))
        return problem(400, QStringLiteral("abandoned is 1 (the ways left too) or 0"));
    // Empty or "0" both mean false, so abandoned ways are left out unless asked for.
    filter.abandoned = abandoned == QLatin1String("1");
    try {
        const JournalDbReader reader(workDir + "/" + records::fileName);
        const std::vector<SessionInfo> sessions = workDirSessions(workDir);
        // The session list takes no filter and has no CSV form, since only the exact word
        // "sessions" reaches it.
        if (what == QLatin1String("sessions")) {
            QJsonArray list;
            for (const SessionInfo &s : sessions)
                list.append(sessionJson(s));
            return jsonAnswer(QJsonDocument(list));
        }
        const auto known = knownSession(sessions, query);
        if (const auto *answer = std::get_if<RecordsAnswer>(&known))
            return *answer;
        const std::string &session = std::get<std::string>(known);
        // The file name joins table and session with slashes and double quotes replaced by
        // underscores, so session "s/1" gives "batches-s_1.csv".
        const QByteArray fileName = table.toLatin1() + '-'
            + QByteArray::fromStdString(session).replace('/', '_').replace('"', '_') + ".csv";
        if (table == QLatin1String("batches")) {
            // The reader applies the kind, text, time bounds and abandoned choice; the rows come
            // back already filtered.
            const std::vector<BatchRecord> batches = reader.batches(session, filter);
            if (csv)
                return RecordsAnswer{
                    200,
                    "text/csv; charset=utf-8",
                    QByteArray::fromStdString(batchesCsv(batches, filter.abandoned)),
                    fileName,
                    {}};
            QJsonArray rows;
            for (const BatchRecord &b : batches)
                rows.append(batchJson(b, filter.abandoned));
            return jsonAnswer(
                QJsonDocument(QJsonObject{{QStringLiteral("session"), text(session)},
                                          {QStringLiteral("fields"), shownBatchFields()},
                                          {QStringLiteral("rows"), rows}}));
        }
        const std::vector<EventRecord> events = reader.events(session, filter);
        if (csv)
            return RecordsAnswer{200,
                                 "text/csv; charset=utf-8",
                                 QByteArray::fromStdString(eventsCsv(events, filter.abandoned)),
                                 fileName,
                                 {}};
        QJsonArray rows;
        for (const EventRecord &e : events)
            rows.append(eventJson(e, filter.abandoned));
        // Every kind eventKinds lists is sent, whether or not any returned row carries it.
        QJsonArray kinds;
        for (const std::string &k : eventKinds())
            kinds.append(text(k));
        return jsonAnswer(QJsonDocument(QJsonObject{{QStringLiteral("session"), text(session)},
                                                    {QStringLiteral("kinds"), kinds},
                                                    {QStringLiteral("rows"), rows}}));
    } catch (const RecordsError &e) {
        return problem(503, QString::fromStdString(e.what()));
    }
}

} // namespace vantor::console
