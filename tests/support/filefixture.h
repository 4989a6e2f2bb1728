// A main window with a temporary folder for the file tests: paths in it, and
// files written and read back byte for byte.
#pragma once

#include <QFile>
#include <QTemporaryDir>

#include <string>

#include "support/mainformfixture.h"

class FileFixture : public MainFormFixture {
  protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
    }

    std::string path(const char *name) const { return dir.filePath(QString::fromUtf8(name)).toStdString(); }

    static void writebytes(const std::string &p, const std::string &bytes) {
        QFile f(QString::fromStdString(p));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    // The file's bytes, or "<missing>" when it cannot be read.
    static std::string readbytes(const std::string &p) {
        QFile f(QString::fromStdString(p));
        if (!f.open(QIODevice::ReadOnly))
            return "<missing>";
        return f.readAll().toStdString();
    }

    QTemporaryDir dir;
};
