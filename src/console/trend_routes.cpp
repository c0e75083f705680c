/*
 * Answers the console's trend requests from the historian rows in Journal.db. trendsAnswer picks
 * the session and then either lists its tags as JSON or reads the rows for the four fixed tags
 * plus any requested ones. It hands those rows to csv, which writes one row per distinct time and
 * carries each column's last value forward. Reader failures become 503 and bad queries become 400,
 * both as plain text through problem.
 */
#include "trend_routes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <map>
#include <set>

#include "figures.h"
#include "records/journal_db_reader.h"
#include "session_list.h"

namespace vantor::console {

namespace {

// The CSV's first columns, as the trends always had them, and the tags they show.
struct Column
{
    const char *header;
    const char *tag;
    // Turns a stored value into the value the column shows.
    int (*form)(int);
};

int asStored(int value)
{
    return value;
}

int stepNumber(int value)
{
    return speedStepNumber(value);
}

// Their order here is the CSV's column order after session_s.
constexpr Column firstColumns[] = {
    {"weight_kg", "ScaleWeight", asStored},
    {"oven_temperature_c", "OvenTemperature", asStored},
    {"set_point_c", "SetPoint", asStored},
    {"speed_step", "SpeedStep", stepNumber},
};

RecordsAnswer answer(int status, const QByteArray &type, const QByteArray &body)
{
    // No file name, and the console's usual content policy.
    return {status, type, body, {}, {}};
}

RecordsAnswer problem(int status, const QString &message)
{
    return answer(status, "text/plain; charset=utf-8", message.toUtf8() + '\n');
}

// One row wherever a column's tag changes; each value is the tag's last stored one.
QByteArray csv(const std::vector<HistorianSample> &rows, const std::vector<std::string> &extra)
{
    // Rows are indexed per tag by plant time; a later row for the same tag and time overwrites the
    // earlier one.
    std::map<std::string, std::map<std::int64_t, std::int64_t>> byTag;
    std::set<std::int64_t> times;
    for (const HistorianSample &h : rows) {
        byTag[h.tag][h.plantMs] = h.value;
        times.insert(h.plantMs);
    }
    const auto valueAt = [&](const std::string &tag, std::int64_t ms) -> QByteArray {
        // operator[] adds an empty series for a tag with no rows, and that tag then gives empty
        // cells on every row.
        const auto &series = byTag[tag];
        // Finds the last value at or before ms. Example: ScaleWeight stored at 0 and 2000 ms and
        // OvenTemperature at 1000 ms give rows at 0, 1000 and 2000. The weight at 1000 is its
        // value from 0, and the temperature at 0 is empty.
        auto it = series.upper_bound(ms);
        if (it == series.begin())
            return {};
        return QByteArray::number(static_cast<qint64>(std::prev(it)->second));
    };
    QByteArray out = "session_s";
    for (const Column &c : firstColumns)
        out += ',' + QByteArray(c.header);
    for (const std::string &tag : extra)
        out += ',' + QByteArray::fromStdString(tag);
    out += "\r\n";
    for (const std::int64_t ms : times) {
        // Milliseconds are written as seconds with three decimals, so 1500 becomes 1.500.
        out += QByteArray::number(static_cast<double>(ms) / 1000, 'f', 3);
        for (const Column &c : firstColumns) {
            const QByteArray v = valueAt(c.tag, ms);
            // An empty cell stays empty. Otherwise the fixed columns go through their form, while
            // extra tags are written as stored.
            out += ',' + (v.isEmpty() ? v : QByteArray::number(c.form(v.toInt())));
        }
        for (const std::string &tag : extra)
            out += ',' + valueAt(tag, ms);
        out += "\r\n";
    }
    return out;
}

} // namespace

std::optional<RecordsAnswer> trendsAnswer(const std::string &workDir,
                                          const std::string &runningSession, const QString &path,
                                          const QUrlQuery &query)
{
    if (path != QLatin1String("/trends/tags") && path != QLatin1String("/trends.csv"))
        return std::nullopt;
    RecordFilter filter;
    // Both bounds are checked before Journal.db is opened.
    if (!secondsBound(query, QStringLiteral("from"), filter.fromMs)
        || !secondsBound(query, QStringLiteral("to"), filter.toMs))
        return problem(400, QStringLiteral("from and to are seconds of plant time from 0"));
    try {
        const JournalDbReader reader(workDir + "/" + records::fileName);
        std::string session
            = query.queryItemValue(QStringLiteral("session"), QUrl::FullyDecoded).toStdString();
        // The session is the query's, else the running one, else the last one workDirSessions
        // lists. It stays empty when there is none.
        if (session.empty())
            session = runningSession;
        if (session.empty()) {
            const std::vector<SessionInfo> sessions = workDirSessions(workDir);
            if (!sessions.empty())
                session = sessions.back().id;
        }
        const std::vector<std::string> known = reader.historianTags(session);
        if (path == QLatin1String("/trends/tags")) {
            QJsonArray tags;
            for (const std::string &tag : known)
                tags.append(QString::fromStdString(tag));
            return answer(200, "application/json",
                          QJsonDocument(QJsonObject{{QStringLiteral("session"),
                                                     QString::fromStdString(session)},
                                                    {QStringLiteral("tags"), tags}})
                              .toJson(QJsonDocument::Compact));
        }
        // The four fixed tags are always read, whether the session keeps them or not. Requested
        // tags are checked against the known ones and added once each.
        std::vector<std::string> tags;
        for (const Column &c : firstColumns)
            tags.emplace_back(c.tag);
        std::vector<std::string> extra;
        const QString asked = query.queryItemValue(QStringLiteral("tags"), QUrl::FullyDecoded);
        for (const QString &name : asked.split(u',', Qt::SkipEmptyParts)) {
            const std::string tag = name.trimmed().toStdString();
            if (std::find(known.begin(), known.end(), tag) == known.end())
                return problem(400,
                               QStringLiteral("no tag \"%1\" in the trends; /trends/tags "
                                              "lists them")
                                   .arg(name.trimmed()));
            // A tag requested twice gives one column. A requested tag that is also a fixed one is
            // read only once but still written again as an extra column.
            if (std::find(extra.begin(), extra.end(), tag) == extra.end())
                extra.push_back(tag);
            if (std::find(tags.begin(), tags.end(), tag) == tags.end())
                tags.push_back(tag);
        }
        return answer(200, "text/csv; charset=utf-8",
                      csv(reader.historian(session, tags, filter), extra));
    } catch (const RecordsError &e) {
        // Errors from opening or reading Journal.db answer 503 with the reader's message.
        return problem(503, QString::fromStdString(e.what()));
    }
}

} // namespace vantor::console
