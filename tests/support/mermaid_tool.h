#pragma once

// The project's own Mermaid tool (scripts/install-mermaid.sh) for the tests
// that check texts with it. Header only: the tests that include it link the
// diagrams library, the shared test support does not.
#include "diagrams/state_diagram_renderer.h"
#include "support/test_paths.h"

#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

namespace testsupport {

inline QString bundledMermaidTool()
{
    return sourceDir() + QStringLiteral("/tools/mermaid/node_modules/.bin/mmdc");
}

// Why the tool cannot run here; empty when it can.
inline QString mermaidToolMissing()
{
    if (!QFileInfo(bundledMermaidTool()).isExecutable())
        return QStringLiteral("the Mermaid tool is not installed (scripts/install-mermaid.sh installs it)");
    if (StateDiagramRenderer::detectBrowserPath().isEmpty())
        return QStringLiteral("no Chromium-based browser is installed (Debian package chromium)");
    return {};
}

// The renderer runs the project's tool while this lives.
class UsingMermaidTool {
public:
    UsingMermaidTool() { QSettings().setValue(QLatin1String(StateDiagramRenderer::kMmdcSetting), bundledMermaidTool()); }
    ~UsingMermaidTool() { QSettings().remove(QLatin1String(StateDiagramRenderer::kMmdcSetting)); }
    UsingMermaidTool(const UsingMermaidTool&) = delete;
    UsingMermaidTool& operator=(const UsingMermaidTool&) = delete;
};

// Renders a text with the tool: empty when it rendered, else why not.
inline QString mermaidToolRefusal(const QString& text)
{
    StateDiagramRenderer renderer;
    // Chromium starts slowly when every core is busy with other tests.
    renderer.setRenderTimeout(120000);
    QSignalSpy completed(&renderer, &StateDiagramRenderer::renderCompleted);
    QSignalSpy failed(&renderer, &StateDiagramRenderer::renderFailed);
    renderer.render(text);
    // The renderer gives up on its own after its time-out; this only guards
    // against a renderer that never answers.
    if (!QTest::qWaitFor([&] { return !completed.isEmpty() || !failed.isEmpty(); }, 150000))
        return QStringLiteral("the renderer did not answer");
    return failed.isEmpty() ? QString() : renderer.statusText();
}

} // namespace testsupport
