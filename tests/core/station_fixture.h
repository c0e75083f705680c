#pragma once

#include "recipes/recipe_table.h"
#include "shell/cp1251.h"
#include "station.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vantor::test {

// A station in its own directory, driven the way the panel drives it: touches, the
// keyboard's keys, and its own clock, whose timers run the real 500 ms and 1000 ms
// handlers. Recipes and settings are files written before the start.
struct StationFixture : ::testing::Test
{
    TempDir dir;
    std::unique_ptr<Station> station;
    std::vector<std::string> errors; // what the error box showed

    void writeSettings(const std::string &utf8) { dir.write("Vantor.ini", utf8ToCp1251(utf8)); }
    void addRecipe(const Recipe &r)
    {
        RecipeTable table(dir.file("Recepts.edb"));
        table.setUp();
        table.open();
        table.Append();
        table.buffer() = r;
        table.Post();
        table.close();
    }

    void start()
    {
        station = std::make_unique<Station>(dir.path());
        station->setErrorBox([this](const std::string &m) { errors.push_back(m); });
        station->start();
    }
    // The station ends; true when it wrote its settings.
    bool close() { return station->close(); }

    Plant &plant() { return station->plant(); }
    const MainForm &form() const { return station->form(); }
    const BatchState &batch() const { return station->batch(); }

    void touch(const std::string &name) { ASSERT_TRUE(station->touch(name)) << name; }
    void type(const std::string &text)
    {
        for (std::size_t i = 0; i < text.size();) {
            std::size_t length = 1;
            while (i + length < text.size()
                   && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80)
                ++length;
            touch("Form2." + Keyboard::keyFor(text.substr(i, length)));
            i += length;
        }
    }
    void enter() { touch("Form2.Button51"); }

    void halfSecond() { station->advance(500); }
    void seconds(int n) { station->advance(1000LL * n); }

    // Chooses the recipe on the recipe page (the table's `row`-th, from 0) and starts a
    // run of `count` batches, as an operator does.
    void startRun(int row, int count)
    {
        touch("iSL2");
        for (int i = 0; i < row; ++i)
            station->rockerClick("iSwitchRocker3Way1", false);
        touch("dxfColorButton8");
        touch("StartB");
        type(std::to_string(count));
        enter();
        ASSERT_TRUE(batch().Running);
    }

    // Runs whole seconds until the mixer, or the doser, reaches the phase; at most a minute.
    void untilMixerPhase(int phase)
    {
        for (int i = 0; i < 60 && batch().MixerPhase != phase; ++i)
            seconds(1);
        ASSERT_EQ(batch().MixerPhase, phase);
    }
    void untilDoser(int step, int phase)
    {
        for (int i = 0; i < 60 && !(batch().DoserStep == step && batch().DoserPhase == phase); ++i)
            seconds(1);
        ASSERT_EQ(batch().DoserStep, step);
        ASSERT_EQ(batch().DoserPhase, phase);
    }
};

} // namespace vantor::test
