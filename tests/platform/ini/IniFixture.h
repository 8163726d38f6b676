/*
 * Gives each test a folder of its own, removed together with the fixture object, and moves bytes
 * to and from files there without decoding or line-end translation, so tests can compare contents
 * exactly.
 */
#pragma once
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// A temporary folder with helpers to put and take raw file bytes.
class IniFixture : public ::testing::Test {
 protected:
  QString path(const QString& name = QStringLiteral("test.ini")) const { return dir_.filePath(name); }

  void put(const QByteArray& bytes, const QString& name = QStringLiteral("test.ini")) const {
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
  }

  QByteArray take(const QString& name = QStringLiteral("test.ini")) const {
    QFile f(path(name));
    // The marker keeps a missing file apart from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }

  QTemporaryDir dir_;
};
