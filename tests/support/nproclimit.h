// Threads the system refuses for real: a user whose process limit
// (RLIMIT_NPROC, which binds every user but root) is reached gets no new
// thread. A test case runs itself again in a child process as such a user
// (as nobody when the tests run as root); inside the child, Tnproclimit
// shuts the limit for a scope, so that no thread starts until it is lifted.
// The child starts as the user running the tests and becomes nobody only
// once it is running: a build tree that only its owner may enter (a clone in
// a private temporary folder) can then still be loaded.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>

#include <grp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

enum class Tboundchild {
    inchild, // this is the child: the case goes on here
    ran,     // the parent ran the child and checked that it passed
    nouser   // no user but root to run the child as: the case is skipped
};

// In the parent: runs the test case `name` (Suite.Case) in a child process
// as a user other than root and checks that it passed. In the child (the
// environment says so): inchild.
inline Tboundchild runasboundchild(const char *name) {
    static const char *const child = "ZORV_NPROC_CHILD";
    if (qEnvironmentVariableIsSet(child)) {
        // Root is not bound by the limit: the child goes on as nobody, and
        // stays one that the leak check at exit may inspect.
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0 ||
                                 ::prctl(PR_SET_DUMPABLE, 1) != 0))
            std::_Exit(77);
        return Tboundchild::inchild;
    }
    QTemporaryDir home;
    EXPECT_TRUE(home.isValid());
    ::chmod(home.path().toLocal8Bit().constData(), 0777);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(child), QStringLiteral("1"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + QLatin1String(name)});
    const bool ended = p.waitForFinished(120000);
    const std::string out = QString::fromLocal8Bit(p.readAll()).toStdString();
    EXPECT_TRUE(ended) << "the child did not end: " << out;
    if (ended && p.exitCode() == 77)
        return Tboundchild::nouser;
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << out;
    EXPECT_EQ(p.exitCode(), 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test."), std::string::npos) << out;
    return Tboundchild::ran;
}

// In the child: no thread starts while it lives (the user has a process
// already, and the limit is one); lifted when it ends, however the case
// ends (the leak check at exit starts a thread).
class Tnproclimit {
  public:
    Tnproclimit() {
        ::getrlimit(RLIMIT_NPROC, &open_);
        rlimit shut = open_;
        shut.rlim_cur = 1;
        shut_ = ::setrlimit(RLIMIT_NPROC, &shut) == 0;
    }
    ~Tnproclimit() { lift(); }
    Tnproclimit(const Tnproclimit &) = delete;
    Tnproclimit &operator=(const Tnproclimit &) = delete;
    bool shut() const { return shut_ && ::geteuid() != 0; }
    void lift() {
        if (shut_)
            ::setrlimit(RLIMIT_NPROC, &open_);
        shut_ = false;
    }

  private:
    rlimit open_{};
    bool shut_ = false;
};
