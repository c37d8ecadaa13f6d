#pragma once

#include <ostream>
#include <string>
#include <thread>

class ActivityIndicator;

// A signal that ends the program (Ctrl-C, kill, a hang-up) finds it either
// waiting, for a typed line or in a search that cannot be stopped, or busy
// between two waits. Before each wait the program says how it would end
// there: the text that erases nothing and says where the game stopped, as
// for q. A signal during the wait writes that text and ends the program at
// once; a signal between waits is held until the next wait begins, which
// then does not start, so the program ends by itself with that text.
class Interruptions {
public:
    virtual ~Interruptions() = default;
    // A wait starts: until endWait(), a signal halts `indicator` (if not
    // null, it erases its line), writes `ending` and ends the program.
    // Returns false, and no wait starts, when a signal came since the last
    // wait: the caller then writes `ending` itself and ends.
    virtual bool beginWait(const std::string& ending, ActivityIndicator* indicator) = 0;
    virtual void endWait() = 0;

    // For work that a signal stops rather than ends (a match): the first
    // signal that came outside a wait, or 0.
    virtual int heldSignal() { return 0; }
    // From now on a signal that comes while one is held ends the program at
    // once, by that signal: the second Ctrl-C of a match that is stopping.
    virtual void endOnSecondSignal() {}
};

// One wait in the scope of an object: begun at construction, ended at
// destruction. `interruptions` may be null: then every wait begins.
class WaitScope {
public:
    WaitScope(Interruptions* interruptions, const std::string& ending,
              ActivityIndicator* indicator = nullptr);
    ~WaitScope();
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;

    // False when a signal came before the wait: the caller must end.
    bool begun() const { return started; }

private:
    Interruptions* interruptions;
    bool started;
};

// The real signals: SIGINT, SIGTERM, SIGHUP and SIGQUIT, unless the program
// was started with them ignored. Their handler only writes the signal's number
// into a pipe (all it may safely do); a thread of its own reads the pipe and
// does the rest. At a signal during a wait it halts the indicator, writes
// the ending to `out`, flushes it, gives the terminal on `terminalFd` back
// the settings it had when this object was made (the line editor's and the
// keyboard's changes undone), and ends the program by the same signal, so
// that the shell sees how it ended.
//
// The program lends `out` for this object's life and writes to it only
// outside the waits. At most one exists at a time; destroying it stops the
// thread and gives the signals back their former handling.
class SignalWatcher : public Interruptions {
public:
    SignalWatcher(std::ostream& out, int terminalFd);
    ~SignalWatcher() override;
    SignalWatcher(const SignalWatcher&) = delete;
    SignalWatcher& operator=(const SignalWatcher&) = delete;

    bool beginWait(const std::string& ending, ActivityIndicator* indicator) override;
    void endWait() override;
    int heldSignal() override;
    void endOnSecondSignal() override;

    // After the program ended by itself on a signal held between waits (or
    // one that came as it finished): ends it by that signal now. Returns
    // only when no signal came.
    void endByHeldSignal();

private:
    void watch();

    std::ostream& out;
    std::thread watcher;
};
