/*
 * Runs the registered Google Test cases in one QApplication, offscreen unless QT_QPA_PLATFORM is
 * set, watching for unanswered dialogs.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "window_fixture.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    velinto::test::DialogResponder::WatchForUnansweredDialogs();
    return RUN_ALL_TESTS();
}
