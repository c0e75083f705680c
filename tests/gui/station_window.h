#pragma once

#include <QTemporaryDir>
#include <QTest>

#include <initializer_list>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "forms/main_window.h"
#include "recipes/recipe_table.h"
#include "station.h"

// A recipe table at `file` holding recipes of these names and nothing else in them.
inline void writeRecipes(const std::string &file, std::initializer_list<const char *> names)
{
    vantor::RecipeTable table(file);
    table.setUp();
    table.open();
    for (const char *name : names) {
        table.Append();
        table.buffer().NAME = name;
        table.Post();
    }
    table.close();
}

// A station over its own temporary directory, shown in the main window.
class StationWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        prepareDirectory(m_dir.path());
        station = std::make_unique<vantor::Station>(m_dir.path().toStdString());
        window = std::make_unique<vantor::gui::MainWindow>(*station);
        station->start();
        window->refresh();
    }

    virtual void prepareDirectory(const QString &) { }

    // The main form ("Form1") or one of the frames over it ("Form2" …).
    QWidget *frame(const char *name) const
    {
        auto *f
            = window->findChild<QWidget *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
        EXPECT_NE(f, nullptr) << name;
        return f;
    }

    // The widget of that name in the main form or in the frame named; names repeat
    // between windows, as "Panel1" or "Button5" do.
    template <class W = QWidget> W *widget(const char *name, const char *in = "Form1") const
    {
        QWidget *top = frame(in);
        auto *w = top ? top->findChild<W *>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(w, nullptr) << name << " in " << in;
        return w;
    }

    static void click(QWidget *w)
    {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }

    void click(const char *name, const char *in = "Form1") const { click(widget(name, in)); }

    // The station's clock runs on as the clock driver would run it; the screen follows.
    void advance(int ms) const
    {
        station->advance(ms);
        window->refresh();
    }

    QString path(const char *file) const { return m_dir.filePath(QString::fromLatin1(file)); }

    QTemporaryDir m_dir;
    std::unique_ptr<vantor::Station> station;
    std::unique_ptr<vantor::gui::MainWindow> window;
};
