#pragma once

#include <QPointer>
#include <QTabWidget>
#include <QTextEdit>

#include <functional>

// The widgets of a node's edit dialog that its side panes work with. The
// dialog lives in a higher layer; the layer that installs a pane tells it
// where these are. Any of them is null while there is no dialog.
struct NodeDialogWidgets {
    QPointer<QTextEdit> program;            // the program editor
    QPointer<QTabWidget> formatTabs;        // left: 0 "流程图格式", 1 "状态图格式"
    QPointer<QTextEdit> stateDiagramView;   // the read-only state-diagram view of tab 1
    QPointer<QTabWidget> rightTabs;         // 0 "数据编码", 1 "流程图", 2 "AI助手", 3 "注释"
};

using NodeDialogLocator = std::function<NodeDialogWidgets()>;
