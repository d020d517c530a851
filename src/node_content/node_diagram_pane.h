#pragma once

#include "node_content/node_dialog_binding.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

class MermaidPreviewWidget;
class QCheckBox;
class QDMNodeContentWidget;
class QPushButton;

// The "流程图" page of a node's edit dialog: the program drawn as a Mermaid
// flowchart, or, while the dialog's left tab shows "状态图格式", the
// state-diagram view of the program. Renders 300 ms after the last edit,
// only while auto refresh is on and the preview can be seen; the refresh
// button renders at any time. It also keeps the read-only state-diagram view
// filled while that tab is current.
class NodeDiagramPane : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRefreshDelayMs = 300;
    // Where the "🌐 在线预览" button leads: the start page, without the diagram.
    static inline const char* kOnlineEditorUrl = "https://mermaid.live/";

    NodeDiagramPane(QDMNodeContentWidget* content, NodeDialogLocator locator, QWidget* parent = nullptr);

    // Connects to the dialog's widgets once they exist; later calls do nothing.
    void bind() { m_binding.bind(); }

    void refreshMermaidDiagram();
    void setMermaidAutoRefresh(bool enabled);
    bool mermaidAutoRefresh() const { return m_autoRefresh; }
    void switchToMermaidView();
    // The right-hand tab widget made this page current.
    void onShown();

    // The Mermaid text last handed to the preview ("📋 复制代码" copies it).
    QString lastDiagramSource() const { return m_lastDiagramSource; }

    MermaidPreviewWidget* preview() const { return m_preview; }
    QCheckBox* autoRefreshBox() const { return m_autoRefreshBox; }
    QPushButton* refreshButton() const { return m_refreshButton; }
    QPushButton* copyButton() const { return m_copyButton; }
    QPushButton* onlineButton() const { return m_onlineButton; }
    QTimer* refreshTimer() { return m_binding.refreshTimer(); }

public slots:
    void scheduleMermaidRefresh();
    void onRefreshMermaid();
    void onMermaidAutoRefreshChanged(Qt::CheckState state);
    void copyDiagramSource();
    void openOnlineEditor();

private:
    const NodeDialogWidgets& widgets() const { return m_binding.widgets(); }
    void connectToDialog();
    bool stateDiagramTabCurrent() const;
    void fillStateDiagramView();
    void onFormatTabChanged(int index);

    QPointer<QDMNodeContentWidget> m_content;
    NodeDialogBinding m_binding;
    bool m_autoRefresh = true;
    bool m_fillingView = false;
    QString m_lastDiagramSource;

    QCheckBox* m_autoRefreshBox = nullptr;
    MermaidPreviewWidget* m_preview = nullptr;
    QPushButton* m_refreshButton = nullptr;
    QPushButton* m_copyButton = nullptr;
    QPushButton* m_onlineButton = nullptr;
};
