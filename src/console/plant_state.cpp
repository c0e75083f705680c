/*
 * Builds the JSON snapshot of the plant that the console page reads, from the station's plant,
 * batch, oven, settings, form and malfunction state. Small helpers turn each list (signal lamps,
 * lists of texts, pending malfunctions, number arrays, bin captions) into a QJsonArray, and
 * plantState gathers them with the scalar readings into one object under fixed keys.
 */
#include "plant_state.h"

#include <QJsonArray>

#include <string_view>

#include "plant/panel_readings.h"
#include "plant/signal_bits.h"
#include "station.h"

namespace vantor::console {

namespace {

QLatin1String latin1(std::string_view text)
{
    // Wraps the view without copying, passing its length explicitly so the text need not end in a
    // null; the view's storage must outlive the result, which here becomes a QString as soon as it
    // is put into JSON.
    return QLatin1String(text.data(), static_cast<qsizetype>(text.size()));
}

QJsonArray lampStates(const Station &station)
{
    QJsonArray out;
    // One object per entry of signalBits, in that table's order; whether the lamp is lit is worked
    // out from both the plant and the form, not stored in the bit.
    for (const SignalBit &b : signalBits) {
        out.append(
            QJsonObject{{QStringLiteral("name"), latin1(b.label)},
                        {QStringLiteral("group"), latin1(signalWordLabel(b.word))},
                        {QStringLiteral("lit"), signalLampLit(station.plant(), station.form(), b)},
                        {QStringLiteral("alarm"), b.alarm}});
    }
    return out;
}

QJsonArray texts(const std::vector<std::string> &values)
{
    QJsonArray out;
    for (const std::string &v : values)
        out.append(QString::fromStdString(v));
    return out;
}

// The delayed malfunction changes still to come, each with the time until it falls due.
QJsonArray pendingMalfunctions(const Station &station)
{
    QJsonArray out;
    for (const Malfunctions::Pending &p : station.malfunctionsPending()) {
        const std::string_view name = Malfunctions::names[p.which];
        out.append(
            QJsonObject{{QStringLiteral("name"),
                         QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))},
                        {QStringLiteral("on"), p.on},
                        {QStringLiteral("inMs"), static_cast<qint64>(p.dueMs - station.now())}});
    }
    return out;
}

template <typename Array> QJsonArray numbers(const Array &values)
{
    QJsonArray out;
    // Works for any iterable whose elements QJsonArray::append accepts, such as the set points and
    // bin weights below.
    for (const auto v : values)
        out.append(v);
    return out;
}

// What the panel writes beside each bin ("ПУСТ!" while it is empty).
QJsonArray binCaptions(const Station &station)
{
    QJsonArray out;
    for (const char *name : {"iLabel1b", "iLabel2b", "iLabel3b", "iLabel4b"}) {
        // dynamic_cast gives null both when the control is absent and when it is not a Label; an
        // empty string is then appended so the array keeps one entry per label in this fixed
        // order.
        const auto *label = dynamic_cast<const Label *>(station.control(name));
        out.append(label ? QString::fromStdString(label->caption) : QString());
    }
    return out;
}

} // namespace

QJsonObject plantState(const Station &station)
{
    const Plant &plant = station.plant();
    const BatchState &batch = station.batch();
    // Each key names one reading; the lists come from the helpers above and the rest are copied as
    // they stand.
    return {
        {QStringLiteral("lamps"), lampStates(station)},
        {QStringLiteral("weight"), scaleWeightShown(station.form())},
        {QStringLiteral("ovenTemperature"), plant.OvenTemperature},
        {QStringLiteral("speedStep"), station.oven().SpeedStep},
        {QStringLiteral("ovenSetPoints"), numbers(station.settings().OvenSetPoints)},
        {QStringLiteral("running"), batch.Running},
        {QStringLiteral("paused"), batch.Paused},
        {QStringLiteral("frozen"), station.frozen()},
        {QStringLiteral("ended"), station.ended()},
        {QStringLiteral("recipe"), QString::fromStdString(batch.SelectedRecipe)},
        {QStringLiteral("batchCount"), batch.BatchCount},
        {QStringLiteral("doserBatch"), batch.DoserBatch},
        {QStringLiteral("mixerBatch"), batch.MixerBatch},
        {QStringLiteral("binWeights"), numbers(batch.BinWeight)},
        {QStringLiteral("binCaptions"), binCaptions(station)},
        {QStringLiteral("doserPhase"), batch.DoserPhase},
        {QStringLiteral("mixerPhase"), batch.MixerPhase},
        {QStringLiteral("doserText"), QString::fromStdString(batch.DoserText)},
        {QStringLiteral("mixerText"), QString::fromStdString(batch.MixerText)},
        {QStringLiteral("malfunctions"), texts(station.malfunctionsOn())},
        {QStringLiteral("pending"), pendingMalfunctions(station)},
    };
}

} // namespace vantor::console
