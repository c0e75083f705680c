#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "running_panel.h"
#include "session/journal.h"

// The panel as main() builds it, over its own temporary directory, started; its clock is
// left to the test.
class RunningPanelFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        prepareDirectory();
        panel = std::make_unique<vantor::RunningPanel>(dir(), 1, recording());
        panel->start();
    }

    // The panel goes before whatever a subclass gave it.
    void TearDown() override { panel.reset(); }

    virtual void prepareDirectory() { }
    // The journal the panel records into; none by default.
    virtual vantor::Journal *recording() { return nullptr; }

    std::string dir() const { return m_dir.path().toStdString(); }
    std::string path(const char *file) const { return dir() + "/" + file; }
    QString qpath(const char *file) const { return QString::fromStdString(path(file)); }

    // The widget of that name in the window.
    template <class W = QWidget> W *widget(const char *name) const
    {
        auto *w = panel->window().findChild<W *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<vantor::RunningPanel> panel;
};
