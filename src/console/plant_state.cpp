#include "plant_state.h"

#include <QJsonArray>

#include <array>
#include <cstdint>

#include "plant/panel_readings.h"
#include "station.h"

namespace vantor::console {

namespace {

enum class Word { in, out, gate, fault };

// One lamp: a bit of a signal word. `litWhenSet` false: the lamp shows the bit clear (a
// bin full is "below high" cleared). `alarm`: a lit lamp is something wrong.
struct Lamp
{
    const char *name;
    Word word;
    int bit;
    bool litWhenSet;
    bool alarm;
};

constexpr std::array lamps{
    Lamp{"pre-bunker 1 empty", Word::in, in::PreBunker1Empty, true, false},
    Lamp{"pre-bunker 1 full", Word::in, in::PreBunker1BelowHigh, false, false},
    Lamp{"pre-bunker 2 empty", Word::in, in::PreBunker2Empty, true, false},
    Lamp{"pre-bunker 2 full", Word::in, in::PreBunker2BelowHigh, false, false},
    Lamp{"bin 1 empty", Word::in, in::Bin1Empty, true, true},
    Lamp{"bin 1 full", Word::in, in::Bin1BelowHigh, false, false},
    Lamp{"bin 2 empty", Word::in, in::Bin2Empty, true, true},
    Lamp{"bin 2 full", Word::in, in::Bin2BelowHigh, false, false},
    Lamp{"bin 3 empty", Word::in, in::Bin3Empty, true, true},
    Lamp{"bin 4 empty", Word::in, in::Bin4Empty, true, true},
    Lamp{"scale gate closed", Word::in, in::ScaleGateClosed, true, false},
    Lamp{"scale gate open", Word::in, in::ScaleGateOpen, true, false},
    Lamp{"mixer gate closed", Word::in, in::MixerGateClosed, true, false},
    Lamp{"mixer gate open", Word::in, in::MixerGateOpen, true, false},
    Lamp{"hatch closed", Word::in, in::HatchClosed, true, false},
    Lamp{"packer hopper full", Word::in, in::PackerCanTake, false, true},
    Lamp{"pre-bunker 1 feed", Word::out, out::PreBunker1Feed, true, false},
    Lamp{"pre-bunker 2 feed", Word::out, out::PreBunker2Feed, true, false},
    Lamp{"feeder 1", Word::out, out::Bin1Feeder, true, false},
    Lamp{"feeder 2", Word::out, out::Bin2Feeder, true, false},
    Lamp{"feeder 3", Word::out, out::Bin3Feeder, true, false},
    Lamp{"feeder 4", Word::out, out::Bin4Feeder, true, false},
    Lamp{"mixer motor", Word::out, out::MixerMotor, true, false},
    Lamp{"conveyor", Word::out, out::Conveyor, true, false},
    Lamp{"close scale gate", Word::gate, gate::CloseScale, true, false},
    Lamp{"open scale gate", Word::gate, gate::OpenScale, true, false},
    Lamp{"close mixer gate", Word::gate, gate::CloseMixer, true, false},
    Lamp{"open mixer gate", Word::gate, gate::OpenMixer, true, false},
    Lamp{"additive request", Word::gate, gate::AdditiveRequest, true, false},
    Lamp{"pre-bunker 1 feed fault", Word::fault, out::PreBunker1Feed, true, true},
    Lamp{"pre-bunker 2 feed fault", Word::fault, out::PreBunker2Feed, true, true},
    Lamp{"feeder 1 fault", Word::fault, out::Bin1Feeder, true, true},
    Lamp{"feeder 2 fault", Word::fault, out::Bin2Feeder, true, true},
    Lamp{"feeder 3 fault", Word::fault, out::Bin3Feeder, true, true},
    Lamp{"feeder 4 fault", Word::fault, out::Bin4Feeder, true, true},
    Lamp{"mixer motor fault", Word::fault, fault::MixerMotor, true, true},
    Lamp{"conveyor fault", Word::fault, fault::Conveyor, true, true},
    Lamp{"air missing", Word::fault, fault::AirPresent, false, true},
};

unsigned wordOf(const Plant &plant, Word word)
{
    switch (word) {
    case Word::in:
        return plant.InWord;
    case Word::out:
        return plant.OutWord;
    case Word::gate:
        return plant.GateWord;
    case Word::fault:
        return plant.FaultWord;
    }
    return 0;
}

const char *groupOf(Word word)
{
    switch (word) {
    case Word::in:
        return "inputs";
    case Word::out:
        return "outputs";
    case Word::gate:
        return "gates";
    case Word::fault:
        return "faults";
    }
    return "";
}

QJsonArray lampStates(const Station &station)
{
    QJsonArray out;
    for (const Lamp &lamp : lamps) {
        const bool set = TestBit(lamp.bit, wordOf(station.plant(), lamp.word));
        const bool lit = lamp.word == Word::fault && lamp.bit == fault::AirPresent
            ? !airLampShowsAir(station.form())
            : set == lamp.litWhenSet;
        out.append(QJsonObject{{QStringLiteral("name"), QLatin1String(lamp.name)},
                               {QStringLiteral("group"), QLatin1String(groupOf(lamp.word))},
                               {QStringLiteral("lit"), lit},
                               {QStringLiteral("alarm"), lamp.alarm}});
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
    for (const auto v : values)
        out.append(v);
    return out;
}

// What the panel writes beside each bin ("ПУСТ!" while it is empty).
QJsonArray binCaptions(const Station &station)
{
    QJsonArray out;
    for (const char *name : {"iLabel1b", "iLabel2b", "iLabel3b", "iLabel4b"}) {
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
