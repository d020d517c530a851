#pragma once

#include <QProgressDialog>

#include <functional>

class Scene;

// The progress of opening a project over the main window. While it lives,
// the scene tells it how many nodes and edges are built; the modal dialog
// appears once the load has run for `minimumDurationMs` (not earlier on an
// estimate: a shorter load runs without event loop passes), and from then
// on every update lets the window repaint and answer (input to the window
// waits behind the modal dialog, so nothing edits the half-built project).
// The hook is removed again when it goes.
class LoadProgressDialog {
public:
    static constexpr int kMinimumDurationMs = 1000;
    // Updates closer together than this are left out: each one is an event
    // loop pass that repaints the window, and a few a second keep it
    // answering without slowing the load much.
    static constexpr int kUpdateIntervalMs = 200;
    // A repaint costs more the more the window shows (a canvas of many
    // thousand edges takes seconds): after an update the load works at
    // least this many times as long as the update took before the next, so
    // that the updates of a large project add a share of its load, not a
    // repaint of everything built so far every few items.
    static constexpr int kLoadPerUpdate = 4;

    // Milliseconds on a clock that never goes back; the load's time and its
    // updates' are read from it. The dialog times its own appearance after
    // the minimum duration on the real clock, so another clock goes with a
    // minimum duration of 0.
    using Clock = std::function<qint64()>;
    static qint64 monotonicMs();

    LoadProgressDialog(QWidget* window, Scene& scene, int minimumDurationMs = kMinimumDurationMs,
                       int updateIntervalMs = kUpdateIntervalMs, Clock clock = &monotonicMs);
    ~LoadProgressDialog();
    LoadProgressDialog(const LoadProgressDialog&) = delete;
    LoadProgressDialog& operator=(const LoadProgressDialog&) = delete;

    QProgressDialog& dialog() { return m_dialog; }

private:
    void show(int done, int total);

    Scene& m_scene;
    QProgressDialog m_dialog;
    int m_minimumDurationMs;
    int m_updateIntervalMs;
    qint64 m_nextUpdateAfterMs;   // of load since the last update
    Clock m_clock;
    qint64 m_startMs = 0;
    qint64 m_lastUpdateMs = 0;   // when the last update ended
};
