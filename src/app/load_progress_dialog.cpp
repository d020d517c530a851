#include "app/load_progress_dialog.h"

#include "graph/node_scene.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <utility>

qint64 LoadProgressDialog::monotonicMs()
{
    return QDeadlineTimer::current().deadline();
}

LoadProgressDialog::LoadProgressDialog(QWidget* window, Scene& scene, int minimumDurationMs, int updateIntervalMs,
                                       Clock clock)
    : m_scene(scene), m_dialog(QStringLiteral("正在加载节点和连线…"), QString(), 0, 1, window),
      m_minimumDurationMs(minimumDurationMs), m_updateIntervalMs(updateIntervalMs),
      m_nextUpdateAfterMs(updateIntervalMs), m_clock(std::move(clock))
{
    m_dialog.setWindowTitle(QStringLiteral("打开项目"));
    m_dialog.setWindowModality(Qt::WindowModal);
    // A load cannot stop half-way without losing the project it replaces.
    m_dialog.setCancelButton(nullptr);
    m_dialog.setAutoClose(false);
    m_dialog.setAutoReset(false);
    m_dialog.setMinimumDuration(minimumDurationMs);
    // The dialog's clock starts at its first value.
    m_dialog.setValue(0);
    m_startMs = m_lastUpdateMs = m_clock();
    m_scene.setLoadProgress([this](int done, int total) { show(done, total); });
}

LoadProgressDialog::~LoadProgressDialog()
{
    m_scene.setLoadProgress({});
}

void LoadProgressDialog::show(int done, int total)
{
    const qint64 now = m_clock();
    if (done < total && (now - m_startMs < m_minimumDurationMs || now - m_lastUpdateMs < m_nextUpdateAfterMs))
        return;
    // The update that brings the dialog up turns no event loop; the window
    // repaints from the next one on.
    const bool repaints = m_dialog.isVisible();
    if (m_dialog.maximum() != total)
        m_dialog.setMaximum(total > 0 ? total : 1);
    m_dialog.setValue(done);
    m_lastUpdateMs = m_clock();
    if (repaints)
        m_nextUpdateAfterMs = std::max<qint64>(m_updateIntervalMs, kLoadPerUpdate * (m_lastUpdateMs - now));
}
