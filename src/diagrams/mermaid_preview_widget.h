#pragma once

#include "diagrams/flowchart_model.h"
#include "diagrams/mermaid_parser.h"
#include "diagrams/state_diagram_parser.h"

#include <QString>
#include <QWidget>

class FlowchartRenderer;
class QVBoxLayout;

// The one widget through which the program shows Mermaid text: flowchart or
// state-diagram text is parsed into the widget's model and drawn by the
// diagram view, or the parser's message is shown in its place.
class MermaidPreviewWidget : public QWidget {
    Q_OBJECT
public:
    explicit MermaidPreviewWidget(QWidget* parent = nullptr);
    ~MermaidPreviewWidget() override;

    void updateMermaidCode(const QString& code);
    void updateStateDiagramCode(const QString& code);
    void setTheme(const QString& theme);
    void clear();

    FlowchartRenderer* diagramView() const { return renderer; }
    const FlowchartModel& diagramModel() const { return model; }
    QString currentTheme() const { return theme; }

signals:
    void renderCompleted();
    void renderError(const QString& error);

private:
    void setupPreviewUI();
    void doRender();
    void resetDiagram();

    FlowchartRenderer* renderer = nullptr;
    QVBoxLayout* mainLayout = nullptr;
    MermaidParser parser;
    StateDiagramParser stateParser;
    FlowchartModel model;
    QString theme = QStringLiteral("light");
    QString currentCode;
};
