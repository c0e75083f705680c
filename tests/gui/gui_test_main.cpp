#include <QApplication>

#include <gtest/gtest.h>

#include "instruments/theme.h"

int main(int argc, char *argv[])
{
    // Test discovery runs this binary straight after linking, before ctest sets the
    // environment, and there may be no display at all.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // Windows closed by the tests must not end the application under the next test.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setFont(vantor::instruments::Theme::standard().font(11));
    return RUN_ALL_TESTS();
}
