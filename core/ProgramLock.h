#pragma once
// One copy of the program works on a program folder at a time: the program
// and its command-line steps hold an exclusive flock() on dat/redazaz.lock for
// as long as they run. The system drops it when the process ends, even after
// a kill. It is a file of its own because the engine's fcntl locks on the
// database vanish whenever any descriptor of that file is closed, and a
// restore renames another file over the database.

#include <QString>

class ProgramLock {
public:
    ProgramLock() = default;
    ~ProgramLock();
    ProgramLock(const ProgramLock &) = delete;
    ProgramLock &operator=(const ProgramLock &) = delete;

    // Takes the lock of the current program folder without waiting; false
    // when another process holds it or the lock file cannot be made, and
    // problem() says which in Chinese.
    bool acquire();
    void release();
    bool held() const { return m_fd >= 0; }
    QString problem() const { return m_problem; }

    static QString lockFile();

    // The start of the program or of a step: takes the lock, or prints why
    // not (and shows it in a box when the program has windows) and is false.
    bool acquireOrSay(bool windows);

private:
    int m_fd = -1;
    QString m_problem;
};
