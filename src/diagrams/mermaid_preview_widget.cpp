/*
 * Keeps one model for both kinds of diagram text and feeds it to one view. Each update empties
 * view and model, stops there if the text is blank, and otherwise parses and draws. Every
 * non-blank update ends in exactly one signal, renderCompleted or renderError, with the view
 * showing a message in the error case.
 */
#include "diagrams/mermaid_preview_widget.h"

#include "diagrams/flowchart_renderer.h"

#include <QVBoxLayout>

MermaidPreviewWidget::MermaidPreviewWidget(QWidget* parent) : QWidget(parent)
{
    setupPreviewUI();
}

MermaidPreviewWidget::~MermaidPreviewWidget()
{
    // The view's items point into the model: they go first.
    renderer->clear();
}

void MermaidPreviewWidget::setupPreviewUI()
{
    mainLayout = new QVBoxLayout(this);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    renderer = new FlowchartRenderer(this);
    mainLayout->addWidget(renderer);
    setLayout(mainLayout);
}

void MermaidPreviewWidget::resetDiagram()
{
    // The view first: its items point into the model.
    renderer->clear();
    model.clear();
}

void MermaidPreviewWidget::updateMermaidCode(const QString& code)
{
    currentCode = code;
    resetDiagram();
    if (code.trimmed().isEmpty())
        return;
    if (parser.parse(code, model)) {
        doRender();
        return;
    }
    renderer->showError(parser.errorMessage);
    emit renderError(parser.errorMessage);
}

void MermaidPreviewWidget::updateStateDiagramCode(const QString& code)
{
    resetDiagram();
    if (code.trimmed().isEmpty())
        return;
    if (stateParser.parse(code, model)) {
        doRender();
        return;
    }
    renderer->showError(stateParser.errorMessage);
    emit renderError(stateParser.errorMessage);
}

// Redraws by parsing the stored text again. It is passed by reference to the method that assigns
// it to currentCode, a self-assignment that QString permits.
void MermaidPreviewWidget::setTheme(const QString& newTheme)
{
    theme = newTheme;
    if (!currentCode.isEmpty())
        updateMermaidCode(currentCode);
}

void MermaidPreviewWidget::clear()
{
    currentCode.clear();
    resetDiagram();
}

// Parsing can succeed without nodes, for example when no flowchart line has a connector, so an
// empty model is reported as an error here.
void MermaidPreviewWidget::doRender()
{
    if (!model.nodes.isEmpty()) {
        renderer->render(model);
        emit renderCompleted();
        return;
    }
    renderer->showError(QStringLiteral("No valid nodes found"));
    emit renderError(QStringLiteral("empty model"));
}
