#include "records_routes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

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

QJsonObject batchJson(const BatchRecord &b)
{
    QJsonArray bins;
    for (const BinDose &d : b.bins)
        bins.append(QJsonObject{{QStringLiteral("used"), d.used},
                                {QStringLiteral("targetKg"), d.targetKg},
                                {QStringLiteral("actualKg"), d.actualKg},
                                {QStringLiteral("dosingMs"), static_cast<qint64>(d.dosingMs)}});
    return {{QStringLiteral("run"), b.run},
            {QStringLiteral("recipe"), text(b.recipe)},
            {QStringLiteral("batch"), b.batch},
            {QStringLiteral("startMs"), static_cast<qint64>(b.startMs)},
            {QStringLiteral("endMs"), static_cast<qint64>(b.endMs)},
            {QStringLiteral("startWall"), text(b.startWall)},
            {QStringLiteral("endWall"), text(b.endWall)},
            {QStringLiteral("bins"), bins},
            {QStringLiteral("mixerWaitMs"), static_cast<qint64>(b.mixerWaitMs)},
            {QStringLiteral("additiveWaitMs"), static_cast<qint64>(b.additiveWaitMs)},
            {QStringLiteral("mixingMs"), static_cast<qint64>(b.mixingMs)},
            {QStringLiteral("unloadingMs"), static_cast<qint64>(b.unloadingMs)},
            {QStringLiteral("cycleMs"), static_cast<qint64>(b.cycleMs)},
            {QStringLiteral("pauses"), b.pauses},
            {QStringLiteral("pausedMs"), static_cast<qint64>(b.pausedMs)},
            {QStringLiteral("faults"), text(b.faults)}};
}

QJsonObject eventJson(const EventRecord &e)
{
    return {{QStringLiteral("plantMs"), static_cast<qint64>(e.plantMs)},
            {QStringLiteral("wall"), text(e.wall)},
            {QStringLiteral("kind"), text(e.kind)},
            {QStringLiteral("text"), text(e.text)}};
}

RecordsAnswer jsonAnswer(const QJsonDocument &document, int status = 200)
{
    return {status, "application/json", document.toJson(QJsonDocument::Compact), {}, {}};
}

RecordsAnswer problem(int status, const QString &message)
{
    return jsonAnswer(QJsonDocument(QJsonObject{{QStringLiteral("error"), message}}), status);
}

// Seconds of plant time as a filter's bound, in milliseconds; empty when not given.
bool secondsBound(const QUrlQuery &query, const QString &key, std::optional<std::int64_t> &ms)
{
    const QString value = query.queryItemValue(key, QUrl::FullyDecoded);
    if (value.isEmpty())
        return true;
    bool ok = false;
    const double seconds = value.toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || seconds < 0 || seconds > 1e12)
        return false;
    ms = static_cast<std::int64_t>(std::llround(seconds * 1000));
    return true;
}

// The trainee's review of the session in `sessionDir`, by the working directory's rules.
RecordsAnswer review(const std::string &workDir, const std::string &sessionDir)
{
    std::string rules = defaultReviewRules();
    std::string rulesName = "the default rules";
    const std::string rulesFile = workDir + "/review.rules";
    if (std::ifstream file(rulesFile, std::ios::binary); file) {
        std::ostringstream text;
        text << file.rdbuf();
        rules = text.str();
        rulesName = rulesFile;
    }
    std::ostringstream html;
    const std::string trouble = reportSession(sessionDir, rules, rulesName, html);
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

} // namespace

std::optional<RecordsAnswer> recordsAnswer(const std::string &workDir, const QString &path,
                                           const QUrlQuery &query)
{
    if (!path.startsWith(QLatin1String("/records/")))
        return std::nullopt;
    const QString what = path.mid(9);
    const bool csv = what.endsWith(QLatin1String(".csv"));
    const QString table = csv ? what.chopped(4) : what;
    if (what != QLatin1String("sessions") && what != QLatin1String("review")
        && table != QLatin1String("batches") && table != QLatin1String("events"))
        return std::nullopt;

    RecordFilter filter;
    filter.kind = query.queryItemValue(QStringLiteral("kind"), QUrl::FullyDecoded).toStdString();
    filter.text = query.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded).toStdString();
    if (!secondsBound(query, QStringLiteral("from"), filter.fromMs)
        || !secondsBound(query, QStringLiteral("to"), filter.toMs))
        return problem(400, QStringLiteral("from and to are seconds of plant time from 0"));
    try {
        const JournalDbReader reader(workDir + "/" + records::fileName);
        const std::vector<SessionInfo> sessions = workDirSessions(workDir);
        if (what == QLatin1String("sessions")) {
            QJsonArray list;
            for (const SessionInfo &s : sessions)
                list.append(sessionJson(s));
            return jsonAnswer(QJsonDocument(list));
        }
        std::string session
            = query.queryItemValue(QStringLiteral("session"), QUrl::FullyDecoded).toStdString();
        if (session.empty() && !sessions.empty())
            session = sessions.back().id;
        // Only a session that the records know: its name becomes a path below.
        if (std::none_of(sessions.begin(), sessions.end(),
                         [&](const SessionInfo &s) { return s.id == session; }))
            return problem(
                404,
                QStringLiteral("no session \"%1\" in %2")
                    .arg(QString::fromStdString(session), QLatin1String(records::fileName)));
        if (what == QLatin1String("review")) {
            if (session.find('/') != std::string::npos || session.starts_with('.'))
                return problem(404, QStringLiteral("no such session"));
            return review(workDir, workDir + "/sessions/" + session);
        }
        const QByteArray fileName = table.toLatin1() + '-'
            + QByteArray::fromStdString(session).replace('/', '_').replace('"', '_') + ".csv";
        if (table == QLatin1String("batches")) {
            const std::vector<BatchRecord> batches = reader.batches(session, filter);
            if (csv)
                return RecordsAnswer{200,
                                     "text/csv; charset=utf-8",
                                     QByteArray::fromStdString(batchesCsv(batches)),
                                     fileName,
                                     {}};
            QJsonArray rows;
            for (const BatchRecord &b : batches)
                rows.append(batchJson(b));
            return jsonAnswer(QJsonDocument(QJsonObject{{QStringLiteral("session"), text(session)},
                                                        {QStringLiteral("rows"), rows}}));
        }
        const std::vector<EventRecord> events = reader.events(session, filter);
        if (csv)
            return RecordsAnswer{200,
                                 "text/csv; charset=utf-8",
                                 QByteArray::fromStdString(eventsCsv(events)),
                                 fileName,
                                 {}};
        QJsonArray rows;
        for (const EventRecord &e : events)
            rows.append(eventJson(e));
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
