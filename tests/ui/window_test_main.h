#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include "ui/program.h"

namespace quorvel::testing {

// Runs a Qt Test class of the windows in an application set up as the program sets itself up,
// with a home and a runtime folder of its own, in which nothing of the user's is read and
// nothing may appear.
template <typename Test>
int RunWindowTests(int argc, char* argv[]) {
  QTemporaryDir home;
  QTemporaryDir runtime;
  qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
  qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
  qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
  QApplication app(argc, argv);
  ui::SetUpApplication();
  QApplication::setQuitOnLastWindowClosed(false);
  Test test;
  return QTest::qExec(&test, argc, argv);
}

}  // namespace quorvel::testing
